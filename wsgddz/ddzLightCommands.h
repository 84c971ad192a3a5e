// Class 9: the host's lights and rendering switches, read from its light table.
#pragma once

#include <cstdint>

void ddzc91(int32_t* ints, float* reals, void* const* extra);  // the lights of the current viewport
void ddzc92(int32_t* ints, float* reals, void* const* extra);  // the material of the current viewport
void ddzc94(int32_t* ints, float* reals, void* const* extra);  // a viewport's lights and rendering switches
void ddzc98(int32_t* ints, float* reals, void* const* extra);  // the model in stereo
//! Defines the lights of viewport v (1..4) from the host's light table.
void ddzDefineViewportLights(int v);
