/*
 * Describes each of the driver's 34 entry slots: what the slot does and the pointers it takes,
 * first argument first, kept in one table built on first use. slotSignature looks a slot up by its
 * number, and the in and out helpers keep the table's rows short.
 */
#include "entry_signatures.h"

#include <array>
#include <cstddef>

namespace pelk {

namespace {

using K = SlotParameter::Kind;

// An input pointer, taken as an integer unless a kind is given, as the text, event, packed and
// unused parameters give theirs.
SlotParameter in(const char* name, K kind = K::Int) { return {name, kind, false}; }
// A pointer the slot writes; every output in the table is an integer.
SlotParameter out(const char* name) { return {name, K::Int, true}; }

// A row's position is its slot number: row 0 is the command dispatcher, rows 27 to 30 the event
// slots, and rows 31 to 33 dynamic viewing.
const std::array<SlotSignature, 34>& table() {
    // A function-local static, built on the first call and shared by every later one.
    static const std::array<SlotSignature, 34> slots = {{
        {"command dispatcher (use \"command\")", {}},
        {"apply the attributes of a primitive kind", {in("kind")}},
        {"raster scan line (nothing yet)", {}},
        {"text at a device position", {in("x"), in("y"), in("count"), in("text", K::Text)}},
        {"pen move", {in("pen"), in("x"), in("y")}},
        {"arm dials", {in("channel")}},
        {"dials ready", {out("status")}},
        {"read dials (three pointers handed to the host)", {}},
        {"animation menu", {in("count"), in("unused", K::Any), in("texts", K::Packed)}},
        {"special choice entries", {in("flags")}},
        {"choice pair", {in("unused", K::Any), in("n"), in("unused", K::Any), out("device"), out("value")}},
        {"close", {}},
        {"workstation description", {}},
        {"nothing", {}},
        {"attribute defaults", {out("status")}},
        {"input defaults", {}},
        {"device geometry", {}},
        {"reset the text style", {}},
        {"open", {}},
        {"text output to the graphics side", {}},
        {"text output to the host side, bell", {}},
        {"reset the text style", {}},
        {"reset the text style", {}},
        {"text style", {in("channel")}},
        {"pointer position", {out("x"), out("y")}},
        {"function key held", {out("pressed")}},
        {"event (nothing)", {}},
        {"window configured", {in("event", K::Event)}},
        {"window exposed", {in("event", K::Event)}},
        {"pointer button", {in("event", K::Event)}},
        {"text entered", {in("text", K::Text)}},
        // The host's event record and the pivot are the host's own: a script passes null for them
        // (the driver then reads the pointer from the window system; no pivot).
        {"begin dynamic viewing", {in("kind"), in("state"), in("event", K::Any), in("pivot", K::Any)}},
        {"end dynamic viewing", {}},
        {"dynamic-viewing step", {in("event", K::Any)}},
    }};
    return slots;
}

}  // namespace

// at() checks the index, so a slot outside 0..33 throws std::out_of_range; a negative slot becomes
// a huge index in the cast and throws as well.
const SlotSignature& slotSignature(int slot) { return table().at(static_cast<size_t>(slot)); }

}  // namespace pelk
