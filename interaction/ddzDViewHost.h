// What a gesture shows and tells outside the viewports: the host's status bar,
// the cursor and the mouse capture, the sync highlight of the triads, and the
// host's notifications of a finished view.
#pragma once

#include "ddzDViewState.h"

//! Clears the status fields dynamic viewing uses (codes 0x800 ... 0x200000, each alone).
void ddzDViewClearStatus();
//! The method's code (16, 64, 256), the operation's (1024 F1, 4096 F2, 0x4000 F3 and the triad
//! rotation, 0x10000 F4; all four for operation 0), 0x40000 for operations 0 and 5, 0x100000 for 0 and 6.
void ddzDViewShowStatus(int method, int operation);

//! The cursor of an operation kind in a method, with the modifier state of its key press: a cursor
//! of the resource module "orbanogl.dll" (loaded when the device did not find it; null without it)
//! or a system one.
HCURSOR ddzDViewCursor(int kind, int method, int state);
//! Sets a cursor (null: none changes). The first cursor replaced in a gesture is the one kept.
void ddzDViewSetCursor(HCURSOR cursor);
//! Puts back the kept cursor; nothing when none was kept.
void ddzDViewRestoreCursor();
//! The mouse goes to the drawing surface until the release.
void ddzDViewCapture();
void ddzDViewRelease();

//! Draws every 3D viewport's triad as the sync choice now stands, in the front and (double
//! buffering) the back buffer, then leaves the draw buffer as it was. With justOff the triads'
//! halo erases the highlight.
void ddzDViewShowSync(bool sync, bool justOff);

//! The host hears of viewport id's final view (gvctps, goctps, MUEHandleDynamicViewing, and the
//! event at comlist byte 44 with the viewport).
void ddzDViewReportView(int id);
