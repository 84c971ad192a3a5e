// The host-script format of vistrel-replay: words and numbers, and what each
// action parses into. Malformed scripts and their messages are in test_replay_tool.cpp.
#include "script_lexer.h"
#include "script_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include <unistd.h>

namespace {

// Fetches action i as the step type Step. at() throws past the end and std::get throws
// std::bad_variant_access when the action holds another step, so a wrong parse fails the test with
// an exception instead of reading the wrong alternative.
template <typename Step>
const Step& stepAt(const Script& script, size_t i) {
    return std::get<Step>(script.actions.at(i).step);
}

// Parses text as if read from t.script, the name that lands in each action's place. On failure it
// records a non-fatal failure with the parser's message and still returns the script, so later
// stepAt calls may then throw.
Script parsed(const std::string& text) {
    const ScriptParseResult r = parseScriptText(text, "t.script");
    EXPECT_TRUE(r.ok) << r.error;
    return r.script;
}

// Decimal words take an optional sign and must fit int32. Hex words take 0x or 0X and up to 32
// bits, read as two's complement. So 0xFFFFFFFF gives -1, decimal 2147483648 is refused, and
// 0x100000000 is one bit too wide.
TEST(ReplayScriptWords, IntegersDecimalAndHex) {
    const struct {
        const char* word;
        bool ok;
        int32_t value;
    } cases[] = {
        {"0", true, 0},           {"-7", true, -7},          {"+12", true, 12},
        {"2147483647", true, 2147483647}, {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 0}, {"0x1E2630", true, 0x1E2630}, {"0XffFFff", true, 0xFFFFFF},
        {"0xFFFFFFFF", true, -1}, {"0x100000000", false, 0}, {"0x", false, 0},
        {"1.5", false, 0},        {"12a", false, 0},          {"-", false, 0},
        {"", false, 0},           {"nan", false, 0},
    };
    for (const auto& c : cases) {
        // v starts at a sentinel and is checked only on success, so nothing here says what a
        // failed parse leaves in v.
        int32_t v = 12345;
        EXPECT_EQ(parseScriptInt(c.word, v), c.ok) << c.word;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.word;
        }
    }
}

// Reals take decimal and exponent forms, and inf with an optional sign, but not infinity or hex.
// 1e39 is refused because it exceeds the largest float, about 3.4e38. NaN is checked on its own
// below because NaN never compares equal.
TEST(ReplayScriptWords, RealsWithNanAndInfinities) {
    const struct {
        const char* word;
        bool ok;
        float value;
    } cases[] = {
        {"1", true, 1.0f},          {"-0.25", true, -0.25f},  {"1e-3", true, 0.001f},
        {"3.5E2", true, 350.0f},    {"inf", true, INFINITY},  {"-inf", true, -INFINITY},
        {"+inf", true, INFINITY},   {"1e39", false, 0},       {"0x10", false, 0},
        {"infinity", false, 0},     {"1.2.3", false, 0},      {"", false, 0},
        {"--1", false, 0},          {"0.7801288", true, 0.7801288f},
    };
    for (const auto& c : cases) {
        float v = 99.0f;
        EXPECT_EQ(parseScriptFloat(c.word, v), c.ok) << c.word;
        if (c.ok) {
            // Exact equality holds because the parser must round each word to the same float as
            // the matching literal, such as 0.7801288f.
            EXPECT_EQ(v, c.value) << c.word;
        }
    }
    float v = 0;
    // NaN is accepted in either case and with a leading minus.
    for (const char* nan : {"nan", "NaN", "-nan"}) {
        ASSERT_TRUE(parseScriptFloat(nan, v)) << nan;
        EXPECT_TRUE(std::isnan(v)) << nan;
    }
}

// Spaces, tabs and a trailing carriage return separate words, and # starts a comment only outside
// quotes. A quoted string may hold spaces and the escapes backslash-quote, double backslash, \n
// and \t, and it may be empty. It must stand as a whole word, which the last two error cases check
// from both sides.
TEST(ReplayScriptWords, LinesSplitIntoWordsStringsAndComments) {
    const struct {
        const char* line;
        std::vector<std::pair<std::string, bool>> tokens;  // text, quoted
        const char* error;
    } cases[] = {
        {"  open  ", {{"open", false}}, nullptr},
        {"# all comment", {}, nullptr},
        {"set grdd_c 664 int 1   # current viewport", {{"set", false}, {"grdd_c", false}, {"664", false}, {"int", false}, {"1", false}}, nullptr},
        {"event string \"two words # not a comment\"", {{"event", false}, {"string", false}, {"two words # not a comment", true}}, nullptr},
        {"x \"a\\\"b\\\\c\\n\\t\" y", {{"x", false}, {"a\"b\\c\n\t", true}, {"y", false}}, nullptr},
        {"x \"\"", {{"x", false}, {"", true}}, nullptr},
        {"x\t\"tab\"\r", {{"x", false}, {"tab", true}}, nullptr},
        {"x \"open", {}, "unterminated string"},
        {"x \"a\\q\"", {}, "unknown escape \\q in a string"},
        {"x \"a\"b", {}, "a string must be followed by a space"},
        {"x a\"b\"", {}, "stray quote in \"a\""},
    };
    for (const auto& c : cases) {
        std::vector<ScriptToken> tokens;
        std::string error;
        const bool ok = tokenizeScriptLine(c.line, tokens, error);
        // ASSERT ends the whole test on a mismatch, so the token comparison below runs only when
        // the line parsed as expected.
        ASSERT_EQ(ok, c.error == nullptr) << c.line << ": " << error;
        if (!ok) {
            EXPECT_EQ(error, c.error) << c.line;
            continue;
        }
        ASSERT_EQ(tokens.size(), c.tokens.size()) << c.line;
        for (size_t i = 0; i < tokens.size(); ++i) {
            EXPECT_EQ(tokens[i].text, c.tokens[i].first) << c.line;
            EXPECT_EQ(tokens[i].quoted, c.tokens[i].second) << c.line;
        }
    }
}

// Each line becomes one action in order, ten in all, each carrying its file and line. For class 8
// commands the extra arrays sit at fixed indices: colours at 0, normals at 1, facet at 3, and
// extra N at N - 1, so extra 3 int 7 fills extras[2]. Arrays a line does not name stay Null.
TEST(ReplayScriptActions, OpenCommandsSlotsAndBlocks) {
    const Script s = parsed(
        "env KOVA_OGL_INFO \"1\"\n"
        "set tppost_c 388 int 0x8FB4D8\n"
        "open\n"
        "command 8 2 ints 3 0x12 reals 0 0 0 1 0 0 0 1 0 normals 0 0 1 0 0 1 0 0 1 facet 0 0 1\n"
        "command 8 9 ints 2 3 0 extra 3 int 7 colours 1 2 3\n"
        "command 1 9\n"
        "slot 3 int 10 int 20 int 5 string \"HELLO\"\n"
        "slot 8 int 2 null packed \"ANIMATION\" \"ABC\"\n"
        "slot 24\n"
        "close\n");
    ASSERT_EQ(s.actions.size(), 10u);
    EXPECT_EQ(stepAt<EnvAction>(s, 0).name, "KOVA_OGL_INFO");
    EXPECT_EQ(stepAt<EnvAction>(s, 0).value, "1");
    const SetAction& set = stepAt<SetAction>(s, 1);
    EXPECT_EQ(set.block, "tppost_c");
    EXPECT_EQ(set.offset, 388);
    EXPECT_EQ(set.values.ints, std::vector<int32_t>{0x8FB4D8});
    EXPECT_TRUE(std::holds_alternative<OpenAction>(s.actions[2].step));
    EXPECT_EQ(s.actions[2].place.line, 3);
    EXPECT_EQ(s.actions[2].place.file, "t.script");

    const CommandAction& area = stepAt<CommandAction>(s, 3);
    EXPECT_EQ(area.commandClass, 8);
    EXPECT_EQ(area.code, 2);
    EXPECT_EQ(area.ints, (std::vector<int32_t>{3, 0x12}));
    EXPECT_EQ(area.reals.size(), 9u);
    EXPECT_EQ(area.extras[1].type, ScriptArray::Type::Float);  // normals: the second extra array
    EXPECT_EQ(area.extras[1].reals.size(), 9u);
    EXPECT_EQ(area.extras[3].reals, (std::vector<float>{0, 0, 1}));  // facet: the fourth
    for (size_t k : {0u, 2u, 4u, 5u}) EXPECT_EQ(area.extras[k].type, ScriptArray::Type::Null) << k;
    const CommandAction& strip = stepAt<CommandAction>(s, 4);
    EXPECT_EQ(strip.extras[2].ints, std::vector<int32_t>{7});
    EXPECT_EQ(strip.extras[0].ints, (std::vector<int32_t>{1, 2, 3}));  // colours: the first
    EXPECT_TRUE(stepAt<CommandAction>(s, 5).ints.empty());

    const SlotAction& text = stepAt<SlotAction>(s, 6);
    ASSERT_EQ(text.arguments.size(), 4u);
    EXPECT_EQ(text.arguments[3].type, ScriptArray::Type::Text);
    EXPECT_EQ(text.arguments[3].text, "HELLO");
    // Packed texts: a count, then two characters a word followed by two blanks.
    const SlotAction& menu = stepAt<SlotAction>(s, 7);
    EXPECT_EQ(menu.arguments[1].type, ScriptArray::Type::Null);
    const std::vector<int32_t>& words = menu.arguments[2].ints;
    // ANIMATION has 9 characters, so a count word is followed by ceil(9 / 2) = 5 text words; ABC
    // has 3, so a count is followed by 2 words, giving 1 + 5 + 1 + 2 = 9. The first character of a
    // pair sits in the lowest byte, and an odd last character is padded with a blank.
    ASSERT_EQ(words.size(), 1u + 5u + 1u + 2u);
    EXPECT_EQ(words[0], 9);
    EXPECT_EQ(static_cast<uint32_t>(words[1]), 0x20204E41u);  // "AN  "
    EXPECT_EQ(static_cast<uint32_t>(words[5]), 0x2020204Eu);  // "N" and a blank
    EXPECT_EQ(words[6], 3);
    EXPECT_EQ(static_cast<uint32_t>(words[8]), 0x20202043u);  // "C"
    // The outputs a slot writes are zeroed integer arrays when the script leaves them out.
    const SlotAction& pointer = stepAt<SlotAction>(s, 8);
    ASSERT_EQ(pointer.arguments.size(), 2u);
    EXPECT_EQ(pointer.arguments[0].ints, std::vector<int32_t>{0});
}

// An event's timing comes from an optional after clause (milliseconds) or after-frames clause, and
// is Now without one. Key names ignore case, so f3 and F3 parse alike. The four numbers of resize
// are kept in the order written.
TEST(ReplayScriptActions, EventsAndTheirTiming) {
    const Script s = parsed(
        "open\n"
        "event resize 0 0 640 480\n"
        "event button 10 20 1 after 250\n"
        "event string \"stop\" after-frames 3\n"
        "event key f3 press state 1\n"
        "event key F6 release\n"
        "event motion 5 6\n");
    const EventAction& resize = stepAt<EventAction>(s, 1);
    EXPECT_EQ(resize.kind, EventKind::Resized);
    EXPECT_EQ(resize.numbers, (std::array<int32_t, 4>{0, 0, 640, 480}));
    EXPECT_EQ(resize.timing, EventAction::Timing::Now);
    const EventAction& button = stepAt<EventAction>(s, 2);
    EXPECT_EQ(button.timing, EventAction::Timing::AfterMilliseconds);
    EXPECT_EQ(button.delay, 250);
    const EventAction& text = stepAt<EventAction>(s, 3);
    EXPECT_EQ(text.text, "stop");
    EXPECT_EQ(text.timing, EventAction::Timing::AfterFrames);
    EXPECT_EQ(text.delay, 3);
    const EventAction& f3 = stepAt<EventAction>(s, 4);
    // F1..F6 map to consecutive codes, so F3 is 0xFFC0 and F6, three further, is 0xFFC3. Press and
    // the state word come from the line, the state given here as 1.
    EXPECT_EQ(f3.numbers[0], 0xFFC0);
    EXPECT_TRUE(f3.press);
    EXPECT_EQ(f3.state, 1);
    EXPECT_EQ(stepAt<EventAction>(s, 5).numbers[0], 0xFFC3);
    EXPECT_FALSE(stepAt<EventAction>(s, 5).press);
    EXPECT_EQ(stepAt<EventAction>(s, 6).kind, EventKind::PointerMotion);
}

// Actions are indexed in line order, including the command at index 7 that the two expect-result
// checks follow. An expect-error without a message parses to an empty optional, and the numbers of
// expect-call are kept as longs.
TEST(ReplayScriptActions, Checks) {
    const Script s = parsed(
        "open\n"
        "snapshot first.view\n"
        "expect-pixel 1 2 0xFF0000 3\n"
        "expect-error ddzcb3 \"Animation has not begun\"\n"
        "expect-error ddzc5\n"
        "expect-call evpimsg numbers 1 0 text \"U\"\n"
        "expect-calls x11abt 0\n"
        "command 10 4 ints 1\n"
        "expect-result reals 12 nan\n"
        "expect-result ints 63 -1\n"
        "expect-block grdd_c 4 float 1 0.78 tolerance 0.01\n");
    EXPECT_EQ(stepAt<SnapshotAction>(s, 1).name, "first.view");
    const ExpectPixelAction& pixel = stepAt<ExpectPixelAction>(s, 2);
    EXPECT_EQ(pixel.colour, 0xFF0000u);
    EXPECT_EQ(pixel.tolerance, 3);
    EXPECT_EQ(stepAt<ExpectErrorAction>(s, 3).message, std::optional<std::string>("Animation has not begun"));
    EXPECT_FALSE(stepAt<ExpectErrorAction>(s, 4).message);
    const ExpectCallAction& call = stepAt<ExpectCallAction>(s, 5);
    EXPECT_EQ(call.numbers, (std::optional<std::vector<long>>{{1, 0}}));
    EXPECT_EQ(call.text, std::optional<std::string>("U"));
    const ExpectResultAction& real = stepAt<ExpectResultAction>(s, 8);
    EXPECT_EQ(real.value.type, ScriptArray::Type::Float);
    EXPECT_TRUE(std::isnan(real.value.reals[0]));
    EXPECT_EQ(stepAt<ExpectResultAction>(s, 9).value.ints, std::vector<int32_t>{-1});
    const ExpectBlockAction& block = stepAt<ExpectBlockAction>(s, 10);
    EXPECT_EQ(block.values.reals.size(), 2u);
    EXPECT_FLOAT_EQ(block.tolerance, 0.01f);
}

// Includes are read relative to the including file, and their actions keep their own places.
TEST(ReplayScriptActions, IncludesKeepTheirPlaces) {
    char directory[] = "/tmp/vistrel-replay-include.XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string dir = directory;
    std::ofstream(dir + "/part.script") << "# a part\ncommand 2 1 ints 2 reals 0 0 1 1\n";
    // part.script is included twice, once quoted and once bare. The include lines themselves add
    // no action, so open, two commands and close make four.
    std::ofstream(dir + "/main.script") << "open\ninclude \"part.script\"\ninclude part.script\nclose\n";
    const ScriptParseResult r = parseScriptFile(dir + "/main.script");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.script.actions.size(), 4u);
    EXPECT_EQ(r.script.actions[1].place.file, dir + "/part.script");
    EXPECT_EQ(r.script.actions[1].place.line, 2);
    EXPECT_EQ(r.script.actions[3].place.file, dir + "/main.script");
    EXPECT_EQ(r.script.actions[3].place.line, 4);
    std::remove((dir + "/part.script").c_str());
    std::remove((dir + "/main.script").c_str());
    rmdir(directory);
}

}  // namespace
