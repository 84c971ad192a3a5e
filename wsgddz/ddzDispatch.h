// Entry slot 0: commands (class, code, ints, reals [, six more arrays for class 8])
// routed through a table per class. Results go back only through the arrays.
#pragma once

#include <cstdint>

//! A command handler; extra holds the six further arrays of class 8 (null elsewhere).
using ddzCommandHandler = void (*)(int32_t* ints, float* reals, void* const* extra);
//! The handler of a class that takes every code itself (class 6: the code is the host's string kind).
using ddzClassHandler = void (*)(int32_t code, int32_t* ints, float* reals);

//! Routes one command. Classes outside 1..16 and class 15 do nothing.
void ddzCommand(const int32_t* commandClass, const int32_t* code, int32_t* ints, float* reals,
                void* const* extra = nullptr);

//! Entry slot 0 as the host calls it: a5..a10 are the six further arrays of class 8, which
//! no other class reads, so only class 8 gathers them.
void ddzHostCommand(const int32_t* commandClass, const int32_t* code, int32_t* ints, float* reals, void* a5, void* a6,
                    void* a7, void* a8, void* a9, void* a10);

//! Which handler a (class, code) pair reaches: the handler (null for an accepted code
//! that does nothing), or the class's own handler of every code, and whether the pair
//! is an illegal option.
struct ddzRoute {
    bool known;
    ddzCommandHandler handler;
    ddzClassHandler classHandler = nullptr;
};
ddzRoute ddzRouteOf(int commandClass, int code);
