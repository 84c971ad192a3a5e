#include "script_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

extern char** environ;

std::string scriptFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0.0f) return "0";  // also -0, which the script cannot spell
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string scriptString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\t': quoted += "\\t"; break;
            default: quoted += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
        }
    }
    return quoted + '"';
}

std::string scriptCommand(int32_t commandClass, int32_t code, const std::vector<int32_t>& ints,
                          const std::vector<float>& reals) {
    std::string line = "command ";
    line += std::to_string(commandClass);
    line += ' ';
    line += std::to_string(code);
    if (!ints.empty()) line += " ints";
    for (int32_t v : ints) {
        line += ' ';
        line += std::to_string(v);
    }
    if (!reals.empty()) line += " reals";
    for (float v : reals) {
        line += ' ';
        line += scriptFloat(v);
    }
    return line;
}

std::string scriptSetFloats(const std::string& block, int offset, const float* values, size_t count) {
    std::string line = "set ";
    line += block;
    line += ' ';
    line += std::to_string(offset);
    line += " float";
    for (size_t i = 0; i < count; ++i) {
        line += ' ';
        line += scriptFloat(values[i]);
    }
    return line;
}

std::vector<std::string> scriptSettings() {
    static const char* const prefixes[] = {"KOVA_", "ORBAN_", "JIGGLER_"};
    std::vector<std::string> lines;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (!equals) continue;
        for (const char* prefix : prefixes) {
            if (std::strncmp(*entry, prefix, std::strlen(prefix)) != 0) continue;
            lines.push_back("env " + std::string(*entry, static_cast<size_t>(equals - *entry)) + " " + scriptString(equals + 1));
            break;
        }
    }
    return lines;
}
