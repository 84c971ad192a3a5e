// Reading the words of one script line, left to right, for the parser: each read
// names what it expects, and a wrong or missing word ends the parse with a
// message that says so.
#pragma once

#include "script.h"
#include "script_lexer.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

//! What ends a parse: the message that goes after "FILE:LINE: ".
struct ScriptParseError {
    std::string message;
};

[[noreturn]] void failParse(const std::string& message);
//! The text in double quotes, as messages show words.
std::string quoted(const std::string& text);

ScriptArray intArray(std::vector<int32_t> values);
ScriptArray floatArray(std::vector<float> values);

class ScriptWords {
public:
    //! The words of an action's line; word 0 is the action.
    ScriptWords(const std::vector<ScriptToken>& tokens, const std::string& action) : tokens_(tokens), action_(action) {}

    bool done() const { return next_ >= tokens_.size(); }
    const ScriptToken& peek() const { return tokens_[next_]; }
    //! Whether the next word is this keyword (not a string).
    bool peekIs(const char* keyword) const { return !done() && !peek().quoted && peek().text == keyword; }

    //! The next word or string; what names it in the message when there is none.
    const ScriptToken& take(const std::string& what);
    //! The next word, not a string.
    std::string word(const std::string& what);
    //! The next word or string, as text.
    std::string text(const std::string& what) { return take(what).text; }
    int32_t integer(const std::string& what);
    int32_t integerIn(const std::string& what, int64_t low, int64_t high);
    float real(const std::string& what);
    //! Numbers up to the next keyword or the end of the line.
    std::vector<int32_t> integers(const std::set<std::string>& keywords = {});
    std::vector<float> reals(const std::set<std::string>& keywords = {});
    //! Fails on any word left.
    void end() const;

private:
    template <typename Number, typename Parse>
    std::vector<Number> numbers(const char* what, Parse parse, const std::set<std::string>& keywords);

    const std::vector<ScriptToken>& tokens_;
    std::string action_;
    size_t next_ = 1;
};
