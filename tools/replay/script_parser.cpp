/*
 * Turns a host script into a Script before anything runs. Each line is tokenised, its first word
 * picks an action, and the matching Parser method reads the rest through ScriptWords, checks it
 * and appends a ScriptAction stamped with the current place. The Parser tracks the state the run
 * will have at each line: whether the device is open, which arrays the last command or slot left,
 * which snapshot names are taken and which files are being included. Actions that do not fit that
 * state are refused here. Faults are raised through failParse as a ScriptParseError, which parse
 * turns into one "FILE:LINE: message" and no script.
 */
#include "script_parser.h"

#include "host_block_table.h"
#include "script_words.h"
#include "slot_signatures.h"
#include "x11input.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <cstdint>
#include <set>
#include <sstream>

#include <sys/stat.h>

using pelk::HostBlock;
using pelk::findHostBlock;
using pelk::hostBlockNames;

namespace {

// These cap nested includes, entry slots (0..33), arguments per slot, and any wait or delay
// (600000 ms, ten minutes).
constexpr int kMaximumIncludeDepth = 16;
constexpr int kSlotCount = 34;
constexpr int kMaximumSlotArguments = 10;
constexpr int kLongestWaitMs = 600000;

// The arrays of the last command or slot, as expect-result may name them.
struct CallArrays {
    // Rebuilt by each command and slot and cleared by open and close. The sizes are the padded
    // lengths, so expect-result may index the padding too.
    std::string call;  // "command" or "slot 25"; empty before any
    struct Array {
        std::string name;
        ScriptArray::Type type;
        size_t size;
    };
    std::vector<Array> arrays;
};

// "a1", "x6": the names of argument and extra arrays.
std::string numbered(char prefix, size_t n) {
    std::string name(1, prefix);
    name += std::to_string(n);
    return name;
}

// Every listed array is at least kScriptArrayPadding long, so a slot given two values still offers
// that many indices to expect-result.
size_t paddedSize(size_t n) { return std::max(n, kScriptArrayPadding); }

// The host's packed text: a count word, then two characters a word, each pair followed by two blanks.
void appendPacked(const std::string& text, std::vector<int32_t>& words) {
    // Example: "abc" becomes 3, then 0x20206261 ('a', 'b' and two blanks), then 0x20202063 ('c', a
    // filling blank and two blanks). An empty text gives the count word 0 alone.
    words.push_back(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); i += 2) {
        const auto first = static_cast<unsigned char>(text[i]);
        const auto second = static_cast<unsigned char>(i + 1 < text.size() ? text[i + 1] : ' ');
        words.push_back(static_cast<int32_t>(uint32_t{first} | (uint32_t{second} << 8) | (uint32_t{' '} << 16) |
                                             (uint32_t{' '} << 24)));
    }
}

bool isName(const std::string& s, bool allowDots) {
    // A leading '.' or '-' is refused, so a name cannot be hidden or read like an option. Dots are
    // allowed only when allowDots is set, which is the case for snapshot names.
    if (s.empty() || s[0] == '.' || s[0] == '-') return false;
    return std::all_of(s.begin(), s.end(), [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || (allowDots && c == '.');
    });
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The trailing slash is kept so the result can be prepended as it is. A bare file name gives
    // "", which leaves an include relative to the current directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readFile(const std::string& path, std::string& text, std::string& reason) {
    struct stat info {};
    // stat catches a directory first, and it is reported as EISDIR rather than handed to the
    // stream.
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        reason = std::strerror(EISDIR);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// The longest line the host's input line takes (a longer one than its event record holds stays
// with the host, which hands it whole to the driver).
constexpr size_t kLongestHostString = 4096;

class Parser {
public:
    Script script;

    // The file's real path stays on includeStack_ while its lines are parsed, which lets include
    // refuse cycles. place_ is set before each line is tokenised, so even a tokenising error names
    // that line.
    void parseText(const std::string& text, const std::string& name, int depth) {
        includeStack_.push_back(scriptRealPath(name));
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            place_ = ScriptPlace{name, number};
            std::vector<ScriptToken> tokens;
            std::string error;
            if (!tokenizeScriptLine(line, tokens, error)) failParse(error);
            if (tokens.empty()) continue;
            if (tokens[0].quoted) failParse("a line starts with an action, not a string");
            if (tokens[0].text == "include") {
                include(tokens, name, depth);
            } else {
                parseAction(tokens);
            }
        }
        includeStack_.pop_back();
    }

    // Public so that parse can read it after an exception and prefix the message with file and
    // line.
    ScriptPlace place_;

private:
    void include(const std::vector<ScriptToken>& tokens, const std::string& name, int depth) {
        ScriptWords w(tokens, "include");
        std::string file = w.text("a file");
        w.end();
        if (file.empty()) failParse("\"include\" needs a file");
        // A relative include is resolved against the including script's directory, not the current
        // one, and the depth check comes before the file is read.
        if (file[0] != '/') file = directoryOf(name) + file;
        if (depth + 1 > kMaximumIncludeDepth) failParse("includes nest deeper than " + std::to_string(kMaximumIncludeDepth));
        // Compared as real paths: "./x.script" inside x.script is x.script again.
        if (std::find(includeStack_.begin(), includeStack_.end(), scriptRealPath(file)) != includeStack_.end()) {
            failParse(quoted(file) + " includes itself");
        }
        std::string text, reason;
        if (!readFile(file, text, reason)) failParse("cannot read " + quoted(file) + ": " + reason);
        // place_ is saved and restored around the nested parse, so it names the include line again
        // once the included file is done.
        const ScriptPlace saved = place_;
        parseText(text, file, depth + 1);
        place_ = saved;
    }

    void add(ScriptStep step) { script.actions.push_back(ScriptAction{place_, std::move(step)}); }

    void needOpen(const std::string& action) const {
        if (!open_) failParse(quoted(action) + " before open");
    }

    void parseAction(const std::vector<ScriptToken>& tokens) {
        const std::string& action = tokens[0].text;
        ScriptWords w(tokens, action);
        if (action == "env") return env(w);
        if (action == "open") {
            w.end();
            if (open_) failParse("\"open\" while the device is open");
            open_ = true;
            // open and close reset last_, so expect-result cannot reach arrays left from before
            // the device was reopened.
            last_ = CallArrays{};
            return add(OpenAction{});
        }
        if (action == "close") {
            w.end();
            needOpen(action);
            open_ = false;
            last_ = CallArrays{};
            return add(CloseAction{});
        }
        if (action == "slot") return slot(w);
        if (action == "command") return command(w);
        if (action == "set") return set(w);
        if (action == "event") return event(w);
        if (action == "process-events") {
            w.end();
            return add(ProcessEventsAction{});
        }
        if (action == "wait") {
            WaitAction a{w.integerIn("the milliseconds", 0, kLongestWaitMs)};
            w.end();
            return add(a);
        }
        if (action == "clear-calls") {
            w.end();
            return add(ClearCallsAction{});
        }
        if (action == "snapshot") return snapshot(w);
        if (action == "expect-pixel") return expectPixel(w);
        // expect-error and expect-no-errors require an open device at this point; expect-call and
        // expect-calls do not.
        if (action == "expect-error") {
            needOpen(action);
            ExpectErrorAction a;
            a.function = w.text("a function name");
            if (!w.done()) a.message = w.text("a message");
            w.end();
            return add(a);
        }
        if (action == "expect-no-errors") {
            needOpen(action);
            w.end();
            return add(ExpectNoErrorsAction{});
        }
        if (action == "expect-call") return expectCall(w);
        if (action == "expect-calls") {
            ExpectCallCountAction a;
            a.name = w.word("a host function name");
            a.count = w.integerIn("the count", 0, 1 << 30);
            w.end();
            return add(a);
        }
        if (action == "expect-result") return expectResult(w);
        if (action == "expect-block") return expectBlock(w);
        failParse("unknown action " + quoted(action));
    }

    void env(ScriptWords& w) {
        EnvAction a;
        a.name = w.word("a variable name");
        // The name must start with a letter or an underscore. isName would allow '-', so a dash is
        // refused separately.
        const bool startsWell = !a.name.empty() && (std::isalpha(static_cast<unsigned char>(a.name[0])) || a.name[0] == '_');
        if (!startsWell || !isName(a.name, false) || a.name.find('-') != std::string::npos) {
            failParse("bad variable name " + quoted(a.name));
        }
        a.value = w.text("a value");
        w.end();
        if (open_) failParse("\"env\" while the device is open: the driver reads its settings when it opens");
        add(a);
    }

    // kinds lists the words that end a run of values. "packed" gathers every quoted string that
    // follows into one int array: packed "ab" "c" gives 2, the word for "ab", 1, the word for "c".
    static ScriptArray slotArgument(ScriptWords& w, const std::set<std::string>& kinds) {
        const std::string kind = w.word("an argument kind (int, float, string, packed or null)");
        if (kind == "int" || kind == "float") {
            ScriptArray a = kind == "int" ? intArray(w.integers(kinds)) : floatArray(w.reals(kinds));
            if (a.ints.empty() && a.reals.empty()) failParse("\"" + kind + "\" needs at least one value");
            return a;
        }
        if (kind == "string") {
            ScriptArray a;
            a.type = ScriptArray::Type::Text;
            a.text = w.text("a string");
            return a;
        }
        if (kind == "packed") {
            std::vector<int32_t> words;
            do {
                appendPacked(w.text("a string"), words);
            } while (!w.done() && w.peek().quoted);
            return intArray(std::move(words));
        }
        if (kind == "null") return ScriptArray{};
        failParse("unknown argument kind " + quoted(kind) + " (int, float, string, packed or null)");
    }

    // The argument limit is checked only after all arguments are read. Slot 18 opens and slot 11
    // closes, so open_ follows them just as it follows the open and close actions.
    void slot(ScriptWords& w) {
        SlotAction a;
        a.slot = w.integer("the slot number");
        if (a.slot < 0 || a.slot >= kSlotCount) failParse("slot " + std::to_string(a.slot) + " is outside 0..33");
        if (a.slot == 0) failParse("slot 0 is the command dispatcher: use \"command\"");
        const std::set<std::string> kinds = {"int", "float", "string", "packed", "null"};
        while (!w.done()) a.arguments.push_back(slotArgument(w, kinds));
        if (a.arguments.size() > kMaximumSlotArguments) failParse("a slot takes at most 10 arguments");
        const std::string fault = checkSlotArguments(a.slot, a.arguments);
        if (!fault.empty()) failParse(fault);
        if (a.slot == 18) {
            if (open_) failParse("slot 18 (open) while the device is open");
        } else if (!open_) {
            failParse("slot " + std::to_string(a.slot) + " before open");
        }
        if (a.slot == 18) open_ = true;
        if (a.slot == 11) open_ = false;
        // Each argument becomes a1, a2, ... in order. Text and null arguments are listed too, but
        // expect-result refuses them because they hold no numbers.
        last_ = CallArrays{"slot " + std::to_string(a.slot), {}};
        for (size_t i = 0; i < a.arguments.size(); ++i) {
            const ScriptArray& arg = a.arguments[i];
            const size_t n = arg.type == ScriptArray::Type::Int ? arg.ints.size() : arg.reals.size();
            last_.arrays.push_back({numbered('a', i + 1), arg.type, paddedSize(n)});
        }
        add(std::move(a));
    }

    void command(ScriptWords& w) {
        needOpen("command");
        CommandAction a;
        a.commandClass = w.integer("the class");
        a.code = w.integer("the code");
        // colours, normals and facet are shorthands for extras 1, 2 and 4, and they share keys
        // with "extra N": colours 1 2 together with extra 1 int 3 is refused as given twice.
        const std::set<std::string> sections = {"ints", "reals", "colours", "normals", "facet", "extra"};
        std::set<std::string> seen;
        while (!w.done()) {
            const std::string section = w.word("a section (ints, reals, colours, normals, facet or extra)");
            if (!sections.count(section)) failParse("unknown section " + quoted(section) + " of \"command\"");
            std::string key = section;
            int extra = -1;
            if (section == "extra") {
                extra = w.integerIn("the extra array's number", 1, 6) - 1;
                key = "extra " + std::to_string(extra + 1);
            } else if (section == "colours") {
                extra = 0;
            } else if (section == "normals") {
                extra = 1;
            } else if (section == "facet") {
                extra = 3;
            }
            if (extra >= 0) key = "extra " + std::to_string(extra + 1);
            if (!seen.insert(key).second) failParse(quoted(section) + " given twice");
            if (section == "ints") {
                a.ints = w.integers(sections);
            } else if (section == "reals") {
                a.reals = w.reals(sections);
            } else if (section == "colours") {
                a.extras[0] = intArray(w.integers(sections));
            } else if (section == "normals" || section == "facet") {
                a.extras[static_cast<size_t>(extra)] = floatArray(w.reals(sections));
            } else {
                const std::string type = w.word("int or float");
                if (type == "int") {
                    a.extras[static_cast<size_t>(extra)] = intArray(w.integers(sections));
                } else if (type == "float") {
                    a.extras[static_cast<size_t>(extra)] = floatArray(w.reals(sections));
                } else {
                    failParse("extra array " + std::to_string(extra + 1) + " must be int or float, not " + quoted(type));
                }
            }
            // Checked after each section is read, so a command of another class fails on its first
            // extra array.
            if (extra >= 0 && a.commandClass != 8) failParse("extra arrays go with class 8 only");
        }
        fitPointCount(a);
        // ints and reals are always listed, even when empty, because each gets a padded size;
        // extras are listed only when given.
        last_ = CallArrays{"command", {}};
        last_.arrays.push_back({"ints", ScriptArray::Type::Int, paddedSize(a.ints.size())});
        last_.arrays.push_back({"reals", ScriptArray::Type::Float, paddedSize(a.reals.size())});
        for (size_t k = 0; k < a.extras.size(); ++k) {
            const ScriptArray& x = a.extras[k];
            if (x.type == ScriptArray::Type::Null) continue;
            const size_t n = x.type == ScriptArray::Type::Int ? x.ints.size() : x.reals.size();
            last_.arrays.push_back({numbered('x', k + 1), x.type, paddedSize(n)});
        }
        add(std::move(a));
    }

    // The point count the driver follows must not pass what the line gives (points of two or
    // three reals). Plane points given, the arrays are padded with zeros to what points in
    // space would read, as the context decides the dimension only when it runs.
    void fitPointCount(CommandAction& a) {
        // Example: a count of 4 with 8 reals passes as plane points (4 × 2 ≤ 8), and the reals
        // grow to 12, the last four zero. colours and normals are extended only when given with
        // their own type, to one colour index and three normal components per point. A zero or
        // negative count pads nothing.
        const int64_t count = pelk::scriptPointCount(a.commandClass, a.code, a.ints);
        const int64_t room = static_cast<int64_t>(paddedSize(a.reals.size()));
        if (count * 2 > room) {
            failParse("count " + std::to_string(count) + " asks for more points than the " + std::to_string(a.reals.size()) +
                      " reals given");
        }
        if (count <= 0) return;
        const size_t points = static_cast<size_t>(count);
        a.reals.resize(std::max(a.reals.size(), points * 3), 0.0f);
        ScriptArray& colours = a.extras[0];  // a colour index a point
        if (colours.type == ScriptArray::Type::Int) colours.ints.resize(std::max(colours.ints.size(), points), 0);
        ScriptArray& normals = a.extras[1];  // a normal a point
        if (normals.type == ScriptArray::Type::Float) normals.reals.resize(std::max(normals.reals.size(), points * 3), 0.0f);
    }

    // BLOCK OFFSET int|float V...: a block, a word offset inside it and the values that must fit.
    void blockWords(ScriptWords& w, std::string& block, int& offset, ScriptArray& values, const std::set<std::string>& stop) {
        // Example: offset 12 with two words needs bytes 12..19, so it is refused for a 16-byte
        // block. stop lists the words that end the run of values.
        block = w.word("a block name");
        const HostBlock* b = findHostBlock(block);
        if (!b) failParse("unknown block " + quoted(block) + " (" + hostBlockNames() + ")");
        offset = w.integer("the byte offset");
        if (offset < 0 || offset % 4 != 0) failParse("offset " + std::to_string(offset) + " is not a word offset");
        const std::string type = w.word("int or float");
        if (type == "int") {
            values = intArray(w.integers(stop));
        } else if (type == "float") {
            values = floatArray(w.reals(stop));
        } else {
            failParse("expected int or float, not " + quoted(type));
        }
        const size_t count = values.ints.size() + values.reals.size();
        if (count == 0) failParse("no values after " + quoted(type));
        if (static_cast<size_t>(offset) + 4 * count > b->size) {
            failParse("offset " + std::to_string(offset) + " and " + std::to_string(count) + " word(s) reach past the end of " +
                 block + " (" + std::to_string(b->size) + " bytes)");
        }
    }

    void set(ScriptWords& w) {
        SetAction a;
        // set does not require an open device.
        blockWords(w, a.block, a.offset, a.values, {});
        w.end();
        add(std::move(a));
    }

    void event(ScriptWords& w) {
        needOpen("event");
        EventAction a;
        const std::string kind = w.word("an event kind (resize, expose, button, string, key or motion)");
        if (kind == "resize" || kind == "expose") {
            a.kind = kind == "resize" ? EventKind::Resized : EventKind::Exposed;
            a.numbers = {w.integer("x"), w.integer("y"), w.integer("the width"), w.integer("the height")};
        } else if (kind == "button") {
            a.kind = EventKind::ButtonPressed;
            a.numbers = {w.integer("x"), w.integer("y"), w.integer("the button"), 0};
        } else if (kind == "string") {
            a.kind = EventKind::StringEntered;
            a.text = w.text("the string");
            if (a.text.size() > kLongestHostString) {
                failParse("a host string has at most " + std::to_string(kLongestHostString) + " characters");
            }
        } else if (kind == "key") {
            a.kind = EventKind::FunctionKey;
            const std::string key = w.word("a function key F1..F6");
            if (key.size() != 2 || (key[0] != 'F' && key[0] != 'f') || key[1] < '1' || key[1] > '6') {
                failParse("unknown key " + quoted(key) + " (F1..F6)");
            }
            // F1..F6 map onto consecutive keysyms from X11_KEYSYM_F1, so F3 is X11_KEYSYM_F1 + 2;
            // a lower-case f is accepted too.
            a.numbers[0] = X11_KEYSYM_F1 + (key[1] - '1');
            const std::string how = w.word("press or release");
            if (how != "press" && how != "release") failParse("expected press or release, not " + quoted(how));
            a.press = how == "press";
        } else if (kind == "motion") {
            a.kind = EventKind::PointerMotion;
            a.numbers = {w.integer("x"), w.integer("y"), 0, 0};
        } else {
            failParse("unknown event " + quoted(kind) + " (resize, expose, button, string, key or motion)");
        }
        // The modifier mask is read only for keys and motion. After it, at most one of after and
        // after-frames sets when the event is delivered; otherwise the timing stays Now.
        if ((a.kind == EventKind::FunctionKey || a.kind == EventKind::PointerMotion) && w.peekIs("state")) {
            w.word("state");
            a.state = w.integer("the modifier mask");
        }
        if (w.peekIs("after")) {
            w.word("after");
            a.timing = EventAction::Timing::AfterMilliseconds;
            a.delay = w.integerIn("the milliseconds", 0, kLongestWaitMs);
        } else if (w.peekIs("after-frames")) {
            w.word("after-frames");
            a.timing = EventAction::Timing::AfterFrames;
            a.delay = w.integerIn("the frames", 0, 1 << 20);
        }
        w.end();
        add(std::move(a));
    }

    void snapshot(ScriptWords& w) {
        needOpen("snapshot");
        SnapshotAction a{w.text("a name")};
        w.end();
        if (!isName(a.name, true)) failParse("bad snapshot name " + quoted(a.name) + " (letters, digits, _ - and .)");
        if (a.name.size() >= 5 && a.name.compare(a.name.size() - 5, 5, ".diff") == 0) {
            failParse("bad snapshot name " + quoted(a.name) + ": NAME.diff is the diff image of NAME");
        }
        // Names must be unique across the script and all its includes, since each snapshot names
        // its own file.
        if (!snapshots_.insert(a.name).second) failParse("snapshot " + quoted(a.name) + " taken twice");
        add(std::move(a));
    }

    void expectPixel(ScriptWords& w) {
        needOpen("expect-pixel");
        ExpectPixelAction a;
        a.x = w.integerIn("x", 0, 1 << 16);
        a.y = w.integerIn("y", 0, 1 << 16);
        // The colour is 0xRRGGBB only, so values above 0xFFFFFF are refused.
        a.colour = static_cast<uint32_t>(w.integerIn("the colour", 0, 0xFFFFFF));
        if (!w.done()) a.tolerance = w.integerIn("the tolerance", 0, 255);
        w.end();
        add(a);
    }

    void expectCall(ScriptWords& w) {
        ExpectCallAction a;
        a.name = w.word("a host function name");
        while (!w.done()) {
            const std::string section = w.word("numbers or text");
            // numbers and text may come in either order but each at most once. The run of numbers
            // ends at "text", and each value is widened to long.
            if (section == "numbers" && !a.numbers) {
                std::vector<long> numbers;
                for (int32_t v : w.integers({"text"})) numbers.push_back(v);
                a.numbers = numbers;
            } else if (section == "text" && !a.text) {
                a.text = w.text("the text");
            } else {
                failParse("unexpected " + quoted(section) + " in \"expect-call\" (numbers V..., text \"...\")");
            }
        }
        add(std::move(a));
    }

    void expectResult(ScriptWords& w) {
        ExpectResultAction a;
        a.array = w.word("an array (ints, reals, x1..x6 or a1..a10)");
        // The array is looked up in last_, so a name, type or index that the last command or slot
        // cannot supply fails here. The index is bounded by the padded size minus one. Int arrays
        // take one integer and no tolerance; float arrays take one real and an optional tolerance.
        if (last_.call.empty()) failParse("\"expect-result\" without a command or slot before it");
        const auto array = std::find_if(last_.arrays.begin(), last_.arrays.end(),
                                        [&](const CallArrays::Array& x) { return x.name == a.array; });
        if (array == last_.arrays.end()) failParse("the last " + last_.call + " has no array " + quoted(a.array));
        if (array->type != ScriptArray::Type::Int && array->type != ScriptArray::Type::Float) {
            failParse(quoted(a.array) + " of the last " + last_.call + " holds no numbers");
        }
        a.index = w.integerIn("the index", 0, static_cast<int64_t>(array->size) - 1);
        if (array->type == ScriptArray::Type::Int) {
            a.value = intArray({w.integer("the value")});
        } else {
            a.value = floatArray({w.real("the value")});
            if (!w.done()) a.tolerance = w.real("the tolerance");
        }
        w.end();
        add(std::move(a));
    }

    void expectBlock(ScriptWords& w) {
        ExpectBlockAction a;
        blockWords(w, a.block, a.offset, a.values, {"tolerance"});
        // tolerance is a stop word for blockWords, so it ends the values and is then read here,
        // for float values only.
        if (w.peekIs("tolerance")) {
            w.word("tolerance");
            if (a.values.type != ScriptArray::Type::Float) failParse("a tolerance goes with float values only");
            a.tolerance = w.real("the tolerance");
        }
        w.end();
        add(std::move(a));
    }

    // open_ tracks whether the device would be open at the current line. snapshots_ also holds
    // names taken in included files.
    bool open_ = false;
    CallArrays last_;
    std::set<std::string> snapshots_;
    std::vector<std::string> includeStack_;
};

ScriptParseResult parse(const std::string& text, const std::string& name) {
    ScriptParseResult result;
    Parser parser;
    try {
        parser.parseText(text, name, 0);
    } catch (const ScriptParseError& e) {
        // The message is prefixed with place_ as it stood when the error was raised, for example
        // a.script:7: unknown action "foo".
        result.error = parser.place_.file + ":" + std::to_string(parser.place_.line) + ": " + e.message;
        return result;
    }
    result.ok = true;
    result.script = std::move(parser.script);
    return result;
}

}  // namespace

ScriptParseResult parseScriptText(const std::string& text, const std::string& name) { return parse(text, name); }

// realpath allocates the result when given nullptr, so it is freed here. When the path cannot be
// resolved, for example for a missing file, the text is returned as given, and the include cycle
// check then compares it unresolved.
std::string scriptRealPath(const std::string& file) {
    char* real = realpath(file.c_str(), nullptr);
    if (!real) return file;
    std::string path = real;
    std::free(real);
    return path;
}

ScriptParseResult parseScriptFile(const std::string& path) {
    std::string text, reason;
    // A file that cannot be read yields "cannot read PATH: reason" with no line number, because no
    // line was reached.
    if (!readFile(path, text, reason)) {
        ScriptParseResult result;
        result.error = "cannot read " + path + ": " + reason;
        return result;
    }
    return parse(text, path);
}
