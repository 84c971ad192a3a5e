// A host script as parsed: one action per line, each with the place it came from.
// The parser (script_parser.h) builds it whole before anything runs; the runner
// (script_runner.h) plays it.
#pragma once

#include "script_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using pelk::kScriptArrayPadding;

//! Where an action was written: the file (an included one included) and its line.
struct ScriptPlace {
    std::string file;
    int line = 0;
};

//! One argument array handed to the driver: nothing (a null pointer), integers, floats or a C string.
struct ScriptArray {
    enum class Type { Null, Int, Float, Text };
    Type type = Type::Null;
    std::vector<int32_t> ints;
    std::vector<float> reals;
    std::string text;
};

struct EnvAction {
    std::string name, value;
};
//! Entry slot 18, then slots 12, 14, 15, 16 and class 1 codes 1 and 12, as the host opens its device.
struct OpenAction {};
//! Entry slot 11.
struct CloseAction {};
//! Any entry slot but 0; arguments in order, the rest null.
struct SlotAction {
    int slot = 0;
    std::vector<ScriptArray> arguments;
};
//! One command through entry slot 0; extras[k] is the (k+1)-th extra array of class 8.
struct CommandAction {
    int32_t commandClass = 0, code = 0;
    std::vector<int32_t> ints;
    std::vector<float> reals;
    std::array<ScriptArray, 6> extras;
};
//! Words of a host block written in place, from a byte offset.
struct SetAction {
    std::string block;
    int offset = 0;
    ScriptArray values;  // Int or Float
};

enum class EventKind { Resized, Exposed, ButtonPressed, StringEntered, FunctionKey, PointerMotion };
//! A host event: into the host's event queue, when due (at once, after a delay, or
//! after the driver's animation has shown a number of frames on its host timer).
struct EventAction {
    EventKind kind = EventKind::Resized;
    std::array<int32_t, 4> numbers{};  // x, y, width, height / x, y, button / keysym / x, y
    bool press = true;                 // keys
    int32_t state = 0;                 // keys and motion: the modifier mask
    std::string text;                  // strings
    enum class Timing { Now, AfterMilliseconds, AfterFrames };
    Timing timing = Timing::Now;
    int delay = 0;  // milliseconds or frames
};
//! The host's event loop until its queue is empty.
struct ProcessEventsAction {};
//! The host's event loop for a while.
struct WaitAction {
    int milliseconds = 0;
};
struct ClearCallsAction {};
struct SnapshotAction {
    std::string name;
};

struct ExpectPixelAction {
    int x = 0, y = 0;
    uint32_t colour = 0;
    int tolerance = 0;
};
//! A record of the driver's error list (class 1 code 19) from function, with message when given.
struct ExpectErrorAction {
    std::string function;
    std::optional<std::string> message;
};
struct ExpectNoErrorsAction {};
//! A recorded host call; numbers and text, when given, must match.
struct ExpectCallAction {
    std::string name;
    std::optional<std::vector<long>> numbers;
    std::optional<std::string> text;
};
struct ExpectCallCountAction {
    std::string name;
    int count = 0;
};
//! A value the last command or slot left in one of its arrays ("ints", "reals", "x1".."x6", "a1".."a10").
struct ExpectResultAction {
    std::string array;
    int index = 0;
    ScriptArray value;  // one Int or one Float
    float tolerance = 0.0f;
};
//! Words of a host block as the driver left them.
struct ExpectBlockAction {
    std::string block;
    int offset = 0;
    ScriptArray values;
    float tolerance = 0.0f;
};

using ScriptStep =
    std::variant<EnvAction, OpenAction, CloseAction, SlotAction, CommandAction, SetAction, EventAction,
                 ProcessEventsAction, WaitAction, ClearCallsAction, SnapshotAction, ExpectPixelAction,
                 ExpectErrorAction, ExpectNoErrorsAction, ExpectCallAction, ExpectCallCountAction, ExpectResultAction,
                 ExpectBlockAction>;

struct ScriptAction {
    ScriptPlace place;
    ScriptStep step;
};

struct Script {
    std::vector<ScriptAction> actions;
};
