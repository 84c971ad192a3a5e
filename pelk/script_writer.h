// Script lines written by programs: numbers in the script's notation and the
// actions a host session is made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

//! The shortest decimal text that reads back as the same float (nan, inf and -inf by name).
std::string scriptFloat(float value);
//! TEXT in double quotes with the script's escapes (\" \\ \n \t); other control characters become blanks.
std::string scriptString(const std::string& text);
//! "command CLASS CODE ints ... reals ...", a section left out when empty.
std::string scriptCommand(int32_t commandClass, int32_t code, const std::vector<int32_t>& ints,
                          const std::vector<float>& reals = {});
//! "env NAME VALUE" for each of the host's settings in the environment (KOVA_*, ORBAN_*,
//! JIGGLER_*): what the driver reads when it opens, to be written before the open.
std::vector<std::string> scriptSettings();
//! "set BLOCK OFFSET float ...".
std::string scriptSetFloats(const std::string& block, int offset, const float* values, size_t count);
