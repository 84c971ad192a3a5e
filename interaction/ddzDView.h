// Dynamic viewing: while a function key F1..F6 is held the host calls begin
// (entry slot 31), one update per pointer event (slot 33) and end (slot 32); each
// update turns the pointer's motion into a change of the view of the viewport
// under the pointer (or, in sync mode, of every 3D viewport, 4 down to 1) and
// renders it at once. The end renders the full picture again where a gesture
// drew and tells the host the final views.
//
// What F1..F5 do depends on the method (1..3); F6 changes the method:
//   F1  1 pan              2 rotate, vertical motion   3 move the clipping planes across the screen
//   F2  1 zoom (wheel too)  2 rotate, horizontal motion 3 move the planes in depth
//   F3  1 rotate (Control: the triad alone)  2 depth range  3 rotate the planes
//   F4  1 snap to the work plane  2 depth cueing        3 planes on (travel up) or off (down)
//   F5  restore the host's view (method 3: reset the planes)
// Control+F1 on its key press toggles sync mode; in method 3 Shift on the key press of
// F1..F3 switches plane 1..3 on (travel up) or off (down).
#pragma once

#include <cstdint>

struct x11InputEvent;

//! Begins an operation, or continues it for the key already held. kind: the keysym of F1..F6;
//! state: the X modifier mask of the key press; event: the host event record (null: the pointer
//! is read from the window system); pivot: a model point of three integers (null: none).
//! Nothing before the device is open, after its close, or for a record of another window.
void ddzBeginDView(const int32_t* kind, const int32_t* state, const x11InputEvent* event, const int32_t* pivot);
//! One step for a pointer event (event as for begin); 0.
int ddzUpdateDView(const x11InputEvent* event);
//! Ends the operation; 0.
int ddzEndDView();
//! Renders viewport id again after the host changed its view from dials or the 3D controller.
void ddzdial3dv(int viewport);

//! Class 10 code 8: sync mode (and the choice Control+F1 toggles) on (1) or off (0); other values nothing.
void ddzSetDViewSync(int on);
//! Class 10 code 9: the method of the last gesture (the current one before any).
int ddzDViewMethodLastUsed();
//! Whether sync mode is on: a 3D viewport made now shows it on its triad.
bool ddzDViewSyncOn();
//! Whether a gesture is under way (begun, not ended): the device's close ends it first.
bool ddzDViewGestureHeld();
