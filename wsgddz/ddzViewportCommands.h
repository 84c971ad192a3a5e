// The host's viewport, segment and modelling-transform commands (class 1 codes
// 5-8 and 11, class 5, class 10 code 1, class 13), with the per-viewport tables.
#pragma once

#include <cstdint>

void ddzc11(int32_t* ints, float* reals, void* const* extra);   // class 1 code 1: reset the tables
void ddzc13(int32_t* ints, float* reals, void* const* extra);   // class 1 code 3: overlay gone, window cleared
void ddzc1e(int32_t* ints, float* reals, void* const* extra);   // class 1 code 14: double buffering
void ddzc120(int32_t* ints, float* reals, void* const* extra);  // class 1 code 20: switch a display type
void ddzc121(int32_t* ints, float* reals, void* const* extra);  // class 1 code 21: may it be switched
void ddzca2(int32_t* ints, float* reals, void* const* extra);   // class 10 code 2: model-space relative factor
void ddzc15(int32_t* ints, float* reals, void* const* extra);   // class 1 code 5: create a 2D viewport
void ddzc16(int32_t* ints, float* reals, void* const* extra);   // class 1 code 6: delete a viewport
void ddzc17(int32_t* ints, float* reals, void* const* extra);   // class 1 code 7: make a viewport current
void ddzc18(int32_t* ints, float* reals, void* const* extra);   // class 1 code 8: render one or all
void ddzc1b(int32_t* ints, float* reals, void* const* extra);   // class 1 code 11: background colour
void ddzca1(int32_t* ints, float* reals, void* const* extra);   // class 10 code 1: define a 3D viewport
void ddzc5(int32_t code, int32_t* ints);                         // class 5: segments
void ddzcd(int32_t code, int32_t* ints, float* reals);           // class 13: modelling transforms
void ddzc51(int32_t* ints, float* reals, void* const* extra);
void ddzc52(int32_t* ints, float* reals, void* const* extra);
void ddzc53(int32_t* ints, float* reals, void* const* extra);
void ddzc54(int32_t* ints, float* reals, void* const* extra);
void ddzc5b(int32_t* ints, float* reals, void* const* extra);
void ddzc5c(int32_t* ints, float* reals, void* const* extra);
void ddzc5d(int32_t* ints, float* reals, void* const* extra);
void ddzcd2(int32_t* ints, float* reals, void* const* extra);
void ddzcd5(int32_t* ints, float* reals, void* const* extra);
void ddzcd6(int32_t* ints, float* reals, void* const* extra);

//! The host's viewport of a pixel rectangle: x, y from the window's lower left, width, height.
struct ddzHostViewport {
    int flag2D = 0;
    int flag3D[2] = {0, 0};
    float window[4] = {0, 0, 0, 0};  // normalised x0, y0, x1, y1
    int pixels[4] = {0, 0, 0, 0};
    int32_t background = 0;
    int hostValue = 0;
    int value3D = 0;                    // class 10 code 1's ints[1]
    float lightDirection[3] = {0, 0, 1};  // class 10 code 1's default light direction
};
//! The table entry of a host viewport id 1..4; null for any other id.
ddzHostViewport* ddzHostViewportOf(int id);
int ddzCurrentHostViewport();
//! Class 1 code 1's reset of the tables.
void ddzResetHostViewports();
