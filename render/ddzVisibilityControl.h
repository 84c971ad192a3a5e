// The visibility-culling control as the view changes reach it. The control block
// itself (heuristics and statistics per viewport) comes with the cullers; until
// then its rerun request does nothing.
//
// A view change marks its viewport for a visibility update: the viewport's next
// frame runs a full visibility pass of its culler (cull scope dvi_ePROCESS_ALL),
// while the traversal arrays stay as they are. Arrays are rebuilt only when
// segments come, go or change visibility, or when a culler's pass reports a
// change of what is visible; a gesture's pointer events therefore never
// regenerate them.
#pragma once

//! The culling control's request to rerun visibility culling.
constexpr int kVisibilityRerun = 101;

//! The numbered operations of the culling control for one viewport (0..4); 0. Nothing yet.
int ddzviscntrl(int request, int viewport);
//! Marks the main viewport id (0..4) for a visibility update; nothing for any other viewport.
void ddzMarkVisibilityUpdate(int viewport);
