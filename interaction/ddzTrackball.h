// The virtual trackball: pointer drags turned into view-space rotations (x right,
// y up, z towards the eye), which ddzTurnView applies to the orientation.
//
// A drag that starts inside the ball (radius R about the viewport's centre) turns
// about the screen's horizontal and vertical axes, the smaller motion damped; one
// that starts on or outside its rim spins about the line of sight, following the
// angle the pointer sweeps about the centre.
#pragma once

#include "ddzDViewState.h"

//! Which pointer motions a rotation follows.
enum class ddzTrackballAxes { Both, VerticalOnly, HorizontalOnly };

//! Anchors a drag at (dx, dy) from the centre: a ball rotation when it starts inside radius,
//! when an axis restriction applies or when forced (a pivot), otherwise a spin on the rim.
void ddzTrackballAnchor(ddzDViewAnchor& anchor, double dx, double dy, double radius, bool forceBall);

//! The rotation (row-major 3x3) of the drag from the anchor to (dx, dy) in a viewport of half
//! sizes w, h; false when it asks for none: both motions below a pixel, a radius below a pixel,
//! a spin about a point too close to the centre, or positions that are not finite. On true the
//! anchor moves to (dx, dy).
bool ddzTrackballStep(ddzDViewAnchor& anchor, double dx, double dy, double w, double h, double radius,
                      ddzTrackballAxes axes, double* rotation9);
