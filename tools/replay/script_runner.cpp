/*
 * Plays parsed actions through the bound driver's entry table and reports failures as they occur.
 * Script arrays are turned into zero-padded buffers, and the driver receives pointers to them.
 * play sends each action to its handler by type. slot and command keep their arrays in last_, so
 * later result checks read what the driver wrote; set writes straight into a host block; and
 * checks report through failed, which only clears passed_. open_ follows opens and closes so run
 * can close a device the script left open, and a failed open is the only thing that stops the run.
 */
#include "script_runner.h"

#include "host_block_table.h"
#include "host_session.h"
#include "pelk_test.h"
#include "window_capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using pelk::HostBlock;
using pelk::findHostBlock;

namespace {

// Gathers one lambda per action type into a single callable for std::visit; the guide below lets
// the lambdas' types be deduced from the braces.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A copy of a script array as the driver gets it: padded with zeros, a string with its terminator.
ScriptArray padded(const ScriptArray& a) {
    ScriptArray copy = a;
    // Short arrays are filled out to kScriptArrayPadding elements, so the driver can read that
    // many even when the script gave fewer; longer arrays keep their length.
    copy.ints.resize(std::max(copy.ints.size(), kScriptArrayPadding), 0);
    copy.reals.resize(std::max(copy.reals.size(), kScriptArrayPadding), 0.0f);
    // A text gets one more element than its length so the terminator always fits: a 3-character
    // string becomes at least 4 bytes, the last zero.
    copy.text.resize(std::max(copy.text.size() + 1, kScriptArrayPadding), '\0');
    return copy;
}

// A Null array gives the driver a null pointer; other types point into the vector their type
// names, so an array's values must be held in that member.
void* pointerTo(ScriptArray& a) {
    switch (a.type) {
        case ScriptArray::Type::Null: return nullptr;
        case ScriptArray::Type::Int: return a.ints.data();
        case ScriptArray::Type::Float: return a.reals.data();
        case ScriptArray::Type::Text: return a.text.data();
    }
    return nullptr;
}

// "a1", "x6": the names of argument and extra arrays.
std::string numbered(char prefix, size_t n) {
    std::string name(1, prefix);
    name += std::to_string(n);
    return name;
}

// Handles every message waiting in this thread's queue, so paints pending for the graphics window
// are done before its pixels are read.
void dispatchWindowMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

HWND ScriptRunner::graphicsWindow() const {
    // The handle is held in ws_window as a number; only its low 32 bits are used, zero-extended to
    // pointer width.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(wsdcpt_c.ws_window)));
}

void ScriptRunner::failed(const ScriptPlace& place, const std::string& what) {
    passed_ = false;
    std::printf("%s:%d: %s\n", place.file.c_str(), place.line, what.c_str());
    std::fflush(stdout);
}

bool ScriptRunner::run(const Script& script) {
    for (const ScriptAction& action : script.actions) {
        if (!play(action)) break;
    }
    // Events queued but never delivered by the end count as failures, each reported at the line
    // that sent it.
    for (const ScriptPlace& place : events_.dropUndelivered()) failed(place, "the event was never delivered");
    // Entry 11 closes the device, as slot() also records; all ten of its arguments are null here.
    if (open_) driver_->entries[11](nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    open_ = false;
    return passed_;
}

void ScriptRunner::slot(const SlotAction& a) {
    last_.arrays.clear();
    // Room for ten argument pointers; positions past the given arguments stay null.
    void* pointers[10] = {};
    for (size_t i = 0; i < a.arguments.size(); ++i) {
        // The arrays stay in last_ after the call so a later result check can read what the driver
        // wrote into them.
        last_.arrays.emplace_back(numbered('a', i + 1), padded(a.arguments[i]));
    }
    // Pointers are taken only once every array is in last_, because growing the vector moves the
    // arrays and a short string's characters move with it.
    for (size_t i = 0; i < last_.arrays.size(); ++i) pointers[i] = pointerTo(last_.arrays[i].second);
    driver_->entries[a.slot](pointers[0], pointers[1], pointers[2], pointers[3], pointers[4], pointers[5], pointers[6],
                             pointers[7], pointers[8], pointers[9]);
    // Entry 18 opens the device and 11 closes it, so open_ also follows those slots when they are
    // called by number.
    if (a.slot == 18) open_ = true;
    if (a.slot == 11) open_ = false;
}

void ScriptRunner::command(const CommandAction& a) {
    last_.arrays.clear();
    ScriptArray ints, reals;
    ints.type = ScriptArray::Type::Int;
    ints.ints = a.ints;
    reals.type = ScriptArray::Type::Float;
    reals.reals = a.reals;
    last_.arrays.emplace_back("ints", padded(ints));
    last_.arrays.emplace_back("reals", padded(reals));
    // Entry 0 takes six extra arrays; a Null extra is not stored and its pointer stays null.
    void* extras[6] = {};
    for (size_t k = 0; k < a.extras.size(); ++k) {
        if (a.extras[k].type == ScriptArray::Type::Null) continue;
        last_.arrays.emplace_back(numbered('x', k + 1), padded(a.extras[k]));
    }
    for (auto& [name, array] : last_.arrays) {
        // The digit in x1..x6 gives the extra its position back, so a skipped Null extra leaves a
        // gap instead of shifting the later ones forward.
        if (name[0] == 'x') extras[name[1] - '1'] = pointerTo(array);
    }
    // The driver takes class and code by pointer, so they are copied into locals; ints and reals
    // are always the first two arrays in last_.
    int32_t commandClass = a.commandClass, code = a.code;
    driver_->entries[0](&commandClass, &code, last_.arrays[0].second.ints.data(), last_.arrays[1].second.reals.data(),
                        extras[0], extras[1], extras[2], extras[3], extras[4], extras[5]);
}

void ScriptRunner::set(const SetAction& a) {
    const HostBlock* block = findHostBlock(a.block);
    // Values are copied in place, offset bytes into the block, four bytes each, as ints or floats
    // by the array's type.
    auto* bytes = static_cast<unsigned char*>(block->address) + a.offset;
    if (a.values.type == ScriptArray::Type::Int) {
        std::memcpy(bytes, a.values.ints.data(), 4 * a.values.ints.size());
    } else {
        std::memcpy(bytes, a.values.reals.data(), 4 * a.values.reals.size());
    }
}

void ScriptRunner::snapshot(const SnapshotAction& a, const ScriptPlace& place) {
    pelk::traceLine("snapshot " + a.name);
    dispatchWindowMessages();
    WindowImage image;
    if (!captureWindow(graphicsWindow(), image)) {
        failed(place, "snapshot " + a.name + ": cannot read the graphics window");
        return;
    }
    const SnapshotOutcome outcome = recordSnapshot(image, a.name, snapshots_);
    std::printf("%s\n", outcome.line.c_str());
    std::fflush(stdout);
    // A mismatching snapshot clears passed_ without calling failed, since its own line has already
    // been printed.
    if (!outcome.passed) passed_ = false;
}

bool ScriptRunner::play(const ScriptAction& action) {
    const ScriptPlace& place = action.place;
    auto check = [&](const std::string& failure) {
        if (!failure.empty()) failed(place, failure);
    };
    // Only a failed open sets this false, which ends run's loop over the actions.
    bool carryOn = true;
    std::visit(Overloaded{
                   [&](const EnvAction& a) { setenv(a.name.c_str(), a.value.c_str(), 1); },
                   [&](const OpenAction&) {
                       HostSession host(driver_);
                       open_ = host.Open();
                       // last_ is cleared on open and on close so result checks never read arrays
                       // from another session.
                       last_.arrays.clear();
                       if (!open_) {
                           failed(place, "the device did not open (entry slot 18 left ws_window at -1)");
                           carryOn = false;
                       }
                   },
                   [&](const CloseAction&) {
                       HostSession(driver_).Close();
                       open_ = false;
                       last_.arrays.clear();
                   },
                   [&](const SlotAction& a) { slot(a); },
                   [&](const CommandAction& a) { command(a); },
                   [&](const SetAction& a) { set(a); },
                   [&](const EventAction& a) { events_.deliver(a, place); },
                   [&](const ProcessEventsAction&) { events_.processQueued(); },
                   [&](const WaitAction& a) { events_.wait(a.milliseconds); },
                   [&](const ClearCallsAction&) { pelk::clearRecordedCalls(); },
                   [&](const SnapshotAction& a) { snapshot(a, place); },
                   [&](const ExpectPixelAction& a) {
                       // Pending messages are handled first so the pixel read sees what the driver
                       // last drew.
                       dispatchWindowMessages();
                       check(checkPixel(a, graphicsWindow()));
                   },
                   [&](const ExpectErrorAction& a) { check(checkError(a, driver_)); },
                   [&](const ExpectNoErrorsAction&) { check(checkNoErrors(driver_)); },
                   [&](const ExpectCallAction& a) { check(checkCall(a)); },
                   [&](const ExpectCallCountAction& a) { check(checkCallCount(a)); },
                   [&](const ExpectResultAction& a) { check(checkResult(a, last_)); },
                   [&](const ExpectBlockAction& a) { check(checkBlock(a)); },
               },
               action.step);
    return carryOn;
}
