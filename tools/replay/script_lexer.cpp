/*
 * Breaks one script line into bare words and quoted strings, and turns words into 32-bit integers
 * or floats. The parser tokenises each line first, then reads numbers from the words as its
 * actions require. Quoted tokens carry a flag so a string is never taken for a keyword. Each
 * function returns false on failure; the tokenizer also leaves a reason in error.
 */
#include "script_lexer.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// '\r' counts as a blank, so lines from a file with CRLF endings tokenise like LF ones.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string lowerCase(std::string s) {
    // The unsigned char cast keeps tolower defined for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// A '#' starts a comment only where a token could begin; inside a bare word, as in abc#def, it is
// part of the word.
bool tokenizeScriptLine(const std::string& line, std::vector<ScriptToken>& tokens, std::string& error) {
    tokens.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        ScriptToken token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    token.text.push_back(c);
                    continue;
                }
                // A backslash as the last character leaves closed false, so it is reported as an
                // unterminated string.
                if (i == line.size()) break;
                const char e = line[i++];
                switch (e) {
                    case '"': token.text.push_back('"'); break;
                    case '\\': token.text.push_back('\\'); break;
                    case 'n': token.text.push_back('\n'); break;
                    case 't': token.text.push_back('\t'); break;
                    default: error = std::string("unknown escape \\") + e + " in a string"; return false;
                }
            }
            if (!closed) {
                error = "unterminated string";
                return false;
            }
            // After a closing quote only a blank, the end of the line or a comment may follow, so
            // "a"b is refused rather than split.
            if (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                error = "a string must be followed by a space";
                return false;
            }
        } else {
            while (i < line.size() && !isSpace(line[i])) {
                if (line[i] == '"') {
                    error = "stray quote in \"" + token.text + "\"";
                    return false;
                }
                token.text.push_back(line[i++]);
            }
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

bool parseScriptInt(const std::string& word, int32_t& value) {
    // The length test limits hex to eight digits after 0x, so bits cannot overflow. "0x" alone has
    // no digit, so it falls to the decimal path and fails on the 'x'.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        if (word.size() > 10) return false;
        uint32_t bits = 0;
        for (size_t i = 2; i < word.size(); ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(word[i]))) return false;
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
            bits = bits * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        value = static_cast<int32_t>(bits);
        return true;
    }
    size_t i = (!word.empty() && (word[0] == '-' || word[0] == '+')) ? 1 : 0;
    if (i == word.size()) return false;
    int64_t magnitude = 0;
    for (; i < word.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
        magnitude = magnitude * 10 + (word[i] - '0');
        // The magnitude is capped at 2^31, so -2147483648 is accepted and long digit strings stop
        // before the int64 overflows. +2147483648 passes this cap and is refused just below.
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    const int64_t signed_ = word[0] == '-' ? -magnitude : magnitude;
    if (signed_ > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(signed_);
    return true;
}

bool parseScriptFloat(const std::string& word, float& value) {
    const std::string lower = lowerCase(word);
    if (lower == "nan" || lower == "+nan" || lower == "-nan") {
        value = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (lower == "inf" || lower == "+inf") {
        value = std::numeric_limits<float>::infinity();
        return true;
    }
    if (lower == "-inf") {
        value = -std::numeric_limits<float>::infinity();
        return true;
    }
    // Plain decimal notation only: no hex floats, no "infinity" or "nan(...)" spellings.
    for (const char c : lower) {
        // The character filter runs before strtof, so "1e" and "." pass it; they are then refused
        // because strtof does not consume the whole word.
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != '-' && c != '+') return false;
    }
    if (lower.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(word.c_str(), &end);
    if (end != word.c_str() + word.size()) return false;
    if (std::isinf(parsed)) return false;  // a finite number too large for a float
    value = parsed;
    return true;
}
