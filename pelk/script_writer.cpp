/*
 * Formats the lines of a text script: commands with their integer and real operands, writes of
 * ints or floats into a named block at a byte offset, and env lines for the process's KOVA_,
 * ORBAN_ and JIGGLER_ settings. Floats, values and quoted strings go through shared helpers, so
 * every line spells them the same way. scriptPointCount tells which commands carry a point count
 * and where it is found.
 */
#include "script_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

extern char** environ;

namespace pelk {

// NaN, the infinities and both signed zeros get fixed spellings. Other values use to_chars'
// shortest form, which reads back as the same float.
std::string scriptFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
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
            // Only the quote, the backslash, newline and tab are escaped. Any other control
            // character or DEL becomes a space, so a quoted string never holds a raw control byte.
            default: quoted += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
        }
    }
    return quoted + '"';
}

std::string scriptValues(const std::vector<int32_t>& values) {
    std::string text;
    for (int32_t v : values) {
        text += ' ';
        text += std::to_string(v);
    }
    return text;
}

std::string scriptValues(const std::vector<float>& values) {
    std::string text;
    for (float v : values) {
        text += ' ';
        text += scriptFloat(v);
    }
    return text;
}

std::string scriptCommand(int32_t commandClass, int32_t code, const std::vector<int32_t>& ints,
                          const std::vector<float>& reals) {
    std::string line = "command " + std::to_string(commandClass) + " " + std::to_string(code);
    // Empty sections are left out, so scriptCommand(2, 1, {3}, {}) gives "command 2 1 ints 3".
    if (!ints.empty()) line += " ints" + scriptValues(ints);
    if (!reals.empty()) line += " reals" + scriptValues(reals);
    return line;
}

std::string scriptSetInts(const std::string& block, int offset, const int32_t* values, size_t count) {
    return "set " + block + " " + std::to_string(offset) + " int" + scriptValues(std::vector<int32_t>(values, values + count));
}

int64_t scriptPointCount(int32_t commandClass, int32_t code, const std::vector<int32_t>& ints) {
    // Class 2 codes 1, 2, 3 and 6 and class 8 code 2 carry the point count in ints[0], and class 8
    // code 9 carries it in ints[1]. Other commands give -1, and a counted command with too few
    // ints gives 0.
    const bool strip = commandClass == 8 && code == 9;
    const bool counted = (commandClass == 2 && (code == 1 || code == 2 || code == 3 || code == 6)) ||
                         (commandClass == 8 && (code == 2 || strip));
    const size_t at = strip ? 1 : 0;
    if (!counted) return -1;
    return ints.size() > at ? ints[at] : 0;
}

std::string scriptSetFloats(const std::string& block, int offset, const float* values, size_t count) {
    return "set " + block + " " + std::to_string(offset) + " float" + scriptValues(std::vector<float>(values, values + count));
}

std::vector<std::string> scriptSettings() {
    static const char* const prefixes[] = {"KOVA_", "ORBAN_", "JIGGLER_"};
    std::vector<std::string> lines;
    // Entries without '=' are skipped. The break stops after the first matching prefix, so each
    // entry gives at most one line, with its value quoted.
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

}  // namespace pelk
