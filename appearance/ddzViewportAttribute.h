// The rendering switches of one viewport, as the lighting and viewing commands send them.
#pragma once

#include <cstdint>

//! code 1 revert to wireframe, 2 anti-aliasing, 3 depth cueing, 4 back-face culling (the
//! host's value shows back faces), 5 two-sided lighting, 6 clipping controls, 7 the
//! transparency switch, 8 texture enable and 9 phong enable of the viewport's primitive class.
//! result: 1 when the viewport must be drawn again (codes 2..9), else 0. Code 6 reads six ints
//! of value and, when extra is not null, nine floats of it (ddzViewportAttribute.cpp).
void ddzSetViewportAttribute(int code, int viewport, const int32_t* value, const float* extra, int32_t* result);
