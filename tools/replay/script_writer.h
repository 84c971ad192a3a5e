// Script lines written by programs: numbers in the script's notation and the
// actions a host session is made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

//! The shortest decimal text that reads back as the same float (nan, inf and -inf by name).
std::string scriptFloat(float value);
//! "command CLASS CODE ints ... reals ...", a section left out when empty.
std::string scriptCommand(int32_t commandClass, int32_t code, const std::vector<int32_t>& ints,
                          const std::vector<float>& reals = {});
//! "set BLOCK OFFSET float ...".
std::string scriptSetFloats(const std::string& block, int offset, const float* values, size_t count);
