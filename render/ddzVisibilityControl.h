// A view change reaches the visibility-culling control (ddzviscntrl.h) so:
// a view change marks its viewport for a visibility update: the viewport's next
// frame runs a full visibility pass of its culler (cull scope dvi_ePROCESS_ALL),
// while the traversal arrays stay as they are. Arrays are rebuilt only when
// segments come, go or change visibility, or when a culler's pass reports a
// change of what is visible; a gesture's pointer events therefore never
// regenerate them.
#pragma once

#include "ddzviscntrl.h"

//! Marks the main viewport id (0..4) for a visibility update; nothing for any other viewport.
void ddzMarkVisibilityUpdate(int viewport);
