// Stereo viewing of the current 3D viewport.
#pragma once

#include <cstdint>

//! Shows the model in stereo with the settings (balance, eye separation, field of view; written
//! back as adjusted); status 0 when shown, 5 when it cannot be.
void ddzstm(float* settings, int32_t* status);
