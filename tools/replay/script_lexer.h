// The words of one script line, and the numbers a word can be.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptToken {
    std::string text;
    bool quoted = false;  // written as "..." (never a keyword or a number)
};

//! Splits a line into words and double-quoted strings (escapes \" \\ \n \t); a # outside
//! quotes starts a comment. False, with the reason in error, on a malformed string.
bool tokenizeScriptLine(const std::string& line, std::vector<ScriptToken>& tokens, std::string& error);

//! A 32-bit integer: decimal with an optional sign, or 0x followed by 1 to 8 hex digits (a bit
//! pattern: 0xFFFFFFFF is -1). False for anything else, or a decimal outside the 32-bit range.
bool parseScriptInt(const std::string& word, int32_t& value);

//! A 32-bit float: decimal or exponent notation, an integer, nan, inf, -inf. False for anything
//! else, or a finite number outside the float range.
bool parseScriptFloat(const std::string& word, float& value);
