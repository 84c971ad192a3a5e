// One step of a view operation in one viewport: the pointer's motion turned into a
// change of the viewport's view record. Every step keeps the view finite (a step
// that would not is dropped) and answers whether the view changed.
#pragma once

#include "ddzDViewState.h"
#include "ddzTrackball.h"

//! Where one viewport's step starts from.
struct ddzDViewStep {
    int id;
    const ddzDViewGeometry& geometry;
    ddzDViewAnchor& anchor;
    double dx, dy;     // the pointer from the viewport's centre, y up
    bool anchorOnly;   // the operation's first event in this viewport: it only anchors
};

//! Pan: the picture follows the pointer. Motions below a pixel wait for more.
bool ddzDViewPan(const ddzDViewStep& step);
//! Zoom by vertical motion: H := (my / h + 1) H, never below 1 % of H in one step; about the
//! point `about` (pixels from the centre) when given, which keeps its place on the screen.
bool ddzDViewZoom(const ddzDViewStep& step, const double* about);
//! Wheel zoom: delta in 120ths of a notch, factor the zoom of one notch (0.1: 10 %); a factor
//! of 0 or less, or not a number, zooms nothing.
bool ddzDViewWheelZoom(const ddzDViewStep& step, int delta, double factor, const double* about);
//! Rotation with the virtual trackball; about the model point pivot (always a ball rotation,
//! the pivot keeping its place on the screen) when given.
bool ddzDViewRotate(const ddzDViewStep& step, ddzTrackballAxes axes, const float* pivot);
//! Depth range: both depth extents from the pointer's height (|M| at the viewport's bottom edge,
//! 0 at its top, M = 1.5 x the viewport's model scale) and the centre moved along the line of
//! sight by the horizontal motion. Only the larger of the two motions counts.
bool ddzDViewDepthRange(const ddzDViewStep& step);
//! Depth cueing: the cue fraction f moves by the vertical motion over h, within [0, 1].
bool ddzDViewDepthCue(const ddzDViewStep& step);
//! The view back to the host's when any of its values differs by more than 0.00001.
bool ddzDViewRestore(int id);
//! The host's snap of the viewport's view to the work plane; its answer.
bool ddzDViewSnap(int id);
