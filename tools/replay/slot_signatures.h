// What each entry slot reads through its pointers (wsgddz/kova_dso_init.cpp), so
// that a script is checked before it runs: an input the slot dereferences must be
// given, with its type; an output the script leaves out is a zeroed integer array.
#pragma once

#include "script.h"

#include <string>
#include <vector>

struct SlotParameter {
    enum class Kind { Int, Float, Text, Any };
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

//! Checks a slot's arguments against what it reads and adds a zeroed integer array for each
//! output left out; the fault, or an empty string.
std::string checkSlotArguments(int slot, std::vector<ScriptArray>& arguments);
