// Screen-door transparency: translucent areas drawn through one of eight 32 x 32
// polygon-stipple patterns, chosen by their transparency percentage.
#pragma once

#include <cstdint>

//! The transparency switch (class 9 code 2's host word, viewport attribute 7; class 1 code 1 clears it).
bool ddzTransparencySwitch();
void ddzSetTransparencySwitch(bool on);

//! Before an area of transparency t (percent): with the switch on and 0 < t < 100 the
//! stipple-enable list is called and pattern trunc(t x 0.08) set (with the stipple-pattern list);
//! otherwise stippling is switched off through the stipple-off list. Calls OpenGL only for changes.
void ddzSetTransparency(int transparency);
//! A list opens or closes: whether stippling is on and which pattern is set become unknown.
void ddzForgetTransparencyState();
//! Whether an area of this transparency is not drawn at all (fully transparent, switch on).
bool ddzFullyTransparent(int transparency);

//! Pattern index (0..7) as glPolygonStipple takes it: 32 rows of 4 bytes, the bottom row first.
void ddzStipplePattern(int index, uint8_t (&mask)[128]);
