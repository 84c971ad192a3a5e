/*
 * Pulls the typed words of one parsed line in order, throwing ScriptParseError when a word is
 * missing, is a string where a bare word is needed, or is not a valid number. The message names
 * both the action and what was expected.
 */
#include "script_words.h"

void failParse(const std::string& message) { throw ScriptParseError{message}; }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

ScriptArray intArray(std::vector<int32_t> values) {
    ScriptArray a;
    a.type = ScriptArray::Type::Int;
    a.ints = std::move(values);
    return a;
}

ScriptArray floatArray(std::vector<float> values) {
    ScriptArray a;
    a.type = ScriptArray::Type::Float;
    a.reals = std::move(values);
    return a;
}

const ScriptToken& ScriptWords::take(const std::string& what) {
    // next_ starts at 1, past the action word, so a line with only the action fails on its first
    // read.
    if (done()) failParse(quoted(action_) + " needs " + what);
    return tokens_[next_++];
}

std::string ScriptWords::word(const std::string& what) {
    const ScriptToken& t = take(what);
    if (t.quoted) failParse("expected " + what + " for " + quoted(action_) + ", not a string");
    return t.text;
}

int32_t ScriptWords::integer(const std::string& what) {
    const std::string w = word(what);
    int32_t value = 0;
    if (!parseScriptInt(w, value)) failParse("bad integer " + quoted(w) + " for " + what + " of " + quoted(action_));
    return value;
}

// The bounds are 64-bit so a range can reach the full int32 limits; the word is parsed first, so a
// bad integer is reported before any range check.
int32_t ScriptWords::integerIn(const std::string& what, int64_t low, int64_t high) {
    const int32_t value = integer(what);
    if (value < low || value > high) {
        failParse(what + " of " + quoted(action_) + " must be " + std::to_string(low) + ".." + std::to_string(high) +
                  ", not " + std::to_string(value));
    }
    return value;
}

float ScriptWords::real(const std::string& what) {
    const std::string w = word(what);
    float value = 0;
    if (!parseScriptFloat(w, value)) failParse("bad number " + quoted(w) + " for " + what + " of " + quoted(action_));
    return value;
}

template <typename Number, typename Parse>
std::vector<Number> ScriptWords::numbers(const char* what, Parse parse, const std::set<std::string>& keywords) {
    std::vector<Number> values;
    // Reading stops at an unquoted keyword or the end of the line; a quoted keyword is read as a
    // value and fails as not a number, and a line with no numbers left gives an empty vector.
    while (!done() && !(keywords.count(peek().text) && !peek().quoted)) {
        const ScriptToken& t = tokens_[next_++];
        Number value{};
        if (t.quoted || !parse(t.text, value)) {
            failParse(std::string("bad ") + what + " " + quoted(t.text) + " in " + quoted(action_));
        }
        values.push_back(value);
    }
    return values;
}

std::vector<int32_t> ScriptWords::integers(const std::set<std::string>& keywords) {
    return numbers<int32_t>("integer", parseScriptInt, keywords);
}

std::vector<float> ScriptWords::reals(const std::set<std::string>& keywords) {
    return numbers<float>("number", parseScriptFloat, keywords);
}

void ScriptWords::end() const {
    if (!done()) failParse("unexpected " + quoted(peek().text) + " at the end of " + quoted(action_));
}
