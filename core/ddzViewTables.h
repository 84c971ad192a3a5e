// The views of the regular viewports (ids 0..4), kept by the viewing commands
// and read by the main viewports' projection.
#pragma once

#include "ddzViewMath.h"

//! The view of viewport id; null for an id outside 0..4.
ddzViewRecord* ddzViewOf(int id);
//! Every view back to its default (a new device).
void ddzResetViews();
