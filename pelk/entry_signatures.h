// What each entry slot reads and writes through its pointers (wsgddz/kova_dso_init.cpp):
// the host's knowledge of the driver's entry table, used to check a host script
// before it runs and to write a session's trace.
#pragma once

#include <vector>

namespace pelk {

struct SlotParameter {
    // Text: a C string, or count characters (slot 3); Packed: the host's packed texts;
    // Event: the host's event record (x11input.h), its 32 words as integers.
    enum class Kind { Int, Float, Text, Packed, Event, Any };
    const char* name;
    Kind kind;
    bool output;
};

struct SlotSignature {
    const char* description;
    std::vector<SlotParameter> parameters;  // the pointers the slot reads, first argument first
};

//! The slot's signature; slot is 1..33 (slot 0 is the command dispatcher, reached by "command").
const SlotSignature& slotSignature(int slot);

}  // namespace pelk
