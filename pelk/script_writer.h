// Script lines written by programs: numbers in the script's notation and the
// actions a host session is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelk {

//! Every array reaches the driver padded with zeros to at least this many elements:
//! handlers read fixed positions of the host's arrays.
constexpr size_t kScriptArrayPadding = 64;

//! The shortest decimal text that reads back as the same float (nan, inf and -inf by name).
std::string scriptFloat(float value);
//! " V V ..." in the script's notation.
std::string scriptValues(const std::vector<int32_t>& values);
std::string scriptValues(const std::vector<float>& values);
//! TEXT in double quotes with the script's escapes (\" \\ \n \t); other control characters become blanks.
std::string scriptString(const std::string& text);
//! "command CLASS CODE ints ... reals ...", a section left out when empty.
std::string scriptCommand(int32_t commandClass, int32_t code, const std::vector<int32_t>& ints,
                          const std::vector<float>& reals = {});
//! "env NAME VALUE" for each of the host's settings in the environment (KOVA_*, ORBAN_*,
//! JIGGLER_*): what the driver reads when it opens, to be written before the open.
std::vector<std::string> scriptSettings();
//! Lines, markers and areas (class 2 codes 1, 2, 3, 6; class 8 codes 2 and 9) carry a
//! point count the driver follows through the reals and class 8's extras: the count
//! (ints[0], ints[1] for strips), or -1 for a command without one. A script gives at least
//! two reals a point (points in the plane), the arrays being padded to what points in
//! space read.
int64_t scriptPointCount(int32_t commandClass, int32_t code, const std::vector<int32_t>& ints);
//! "set BLOCK OFFSET int ...".
std::string scriptSetInts(const std::string& block, int offset, const int32_t* values, size_t count);
//! "set BLOCK OFFSET float ...".
std::string scriptSetFloats(const std::string& block, int offset, const float* values, size_t count);

}  // namespace pelk
