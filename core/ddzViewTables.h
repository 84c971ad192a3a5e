// The views of the regular viewports (ids 0..4), kept by the viewing commands
// and read by the main viewports' projection, and beside each the view as the
// host last set it (dynamic viewing turns the first and restores it from the second).
#pragma once

#include "ddzViewMath.h"

//! The view of viewport id; null for an id outside 0..4.
ddzViewRecord* ddzViewOf(int id);
//! The view of viewport id as the host last set it (class 10 code 3); null for an id outside 0..4.
ddzViewRecord* ddzHostViewOf(int id);
//! Every view back to its default (a new device).
void ddzResetViews();
