// The third method's gestures on the clipping, capping and interference planes
// (three planes, each a point and a normal). With the clip motion 2 the planes move
// and turn in model coordinates as they are; with any other they follow the
// screen: each point and normal is carried into the view's frame (the 4x4 matrix
// of the orientation and the centre, inverted with the host's mlminv), moved or
// turned there, and carried back. Moves and turns need the planes switched on.
#pragma once

#include "ddzDViewSteps.h"

//! Moves every plane's point with the pointer: across the screen, or in depth (vertical motion).
bool ddzDViewMovePlanes(const ddzDViewStep& step, bool inDepth);
//! Turns every plane's normal as the trackball turns the view.
bool ddzDViewRotatePlanes(const ddzDViewStep& step);
//! Points at the origin, normals along x, y and z, no plane inverted.
bool ddzDViewResetPlanes(int id);
