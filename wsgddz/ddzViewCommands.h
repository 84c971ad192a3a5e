// Class 10 codes 3 and 4: a viewport's view from the host, and back (layout in the .cpp).
#pragma once

#include <cstdint>

void ddzca3(int32_t* ints, float* reals, void* const* extra);
void ddzca4(int32_t* ints, float* reals, void* const* extra);
//! Class 10 code 8: ints[0] 0 or 1 switches dynamic viewing's sync mode; code 9: ints[0] = the last method used.
void ddzca8(int32_t* ints, float* reals, void* const* extra);
void ddzca9(int32_t* ints, float* reals, void* const* extra);
//! The scale factor of class 10 code 1: the view's model scale and the viewport's factor.
void ddzSetViewportScale(int id, float scale);
//! Class 1 code 1: the kept views and factors back to their defaults.
void ddzResetViewCommands();
