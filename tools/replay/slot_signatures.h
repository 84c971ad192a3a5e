// A script's slot arguments checked against what the slot reads, before it runs:
// an input the slot dereferences must be given, with its type; an output the
// script leaves out is a zeroed integer array.
#pragma once

#include "entry_signatures.h"
#include "script.h"

#include <string>
#include <vector>

//! Checks a slot's arguments against what it reads and adds a zeroed integer array for each
//! output left out; the fault, or an empty string.
std::string checkSlotArguments(int slot, std::vector<ScriptArray>& arguments);
