// The clipping, capping and interference controls of a main viewport: stored and
// reported back. (The frame does not cut the model yet.)
#include "ddzMainViewport.h"

#include "ddzReports.h"

#include <algorithm>
#include <cmath>

namespace {

// Plane components that differ by no more than this count as unchanged, both in the change report
// of SetCCIControls and in SetCCIPlaneVectors.
constexpr float kTolerance = 0.00001f;

// True when any of the first n values differs by more than the tolerance; the test is written as
// !(<=) so a NaN on either side also counts as a difference.
bool differs(const float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (!(std::fabs(a[i] - b[i]) <= kTolerance)) return true;
    }
    return false;
}

// Exact comparison of two fixed-size arrays of the same type, with no tolerance, used for the
// per-plane active and inverted settings.
template <typename T, size_t N>
bool differs(const T (&a)[N], const T (&b)[N]) {
    return !std::equal(a, a + N, b);
}

}  // namespace

int ddzMainViewport::GetCCIControls(dviCCIControls* controls) {
    if (!controls) return ddzReports::report("ddzMainViewport::GetCCIControls", __LINE__, "Invalid output pointer");
    *controls = cci_;
    // The stored planes are turned back into the three points SetCCIControls took: origin, origin
    // plus normal 0, and origin plus normal 2. For example, origin (1,0,0) with normal 0 (0,1,0)
    // gives pointA (1,1,0).
    for (int i = 0; i < 3; ++i) {
        controls->origin[i] = cciPlanes_[i];
        controls->pointA[i] = cciPlanes_[i] + cciPlanes_[3 + i];
        controls->pointB[i] = cciPlanes_[i] + cciPlanes_[15 + i];
    }
    return ddzOk;
}

int ddzMainViewport::SetCCIControls(const dviCCIControls& c, bool* changed) {
    float planes[18];
    const float* o = c.origin;
    float n0[3], n2[3];
    // Normal 0 runs from the origin to pointA and normal 2 from the origin to pointB; normal 1 is
    // their cross product n2 × n0. For example, n0 (1,0,0) and n2 (0,1,0) give n1 (0,0,-1).
    for (int i = 0; i < 3; ++i) n0[i] = c.pointA[i] - o[i], n2[i] = c.pointB[i] - o[i];
    const float n1[3] = {n2[1] * n0[2] - n2[2] * n0[1], n2[2] * n0[0] - n2[0] * n0[2], n2[0] * n0[1] - n2[1] * n0[0]};
    // All three planes share the origin at offsets 0, 6 and 12; their normals sit at offsets 3, 9
    // and 15.
    for (int p = 0; p < 3; ++p) std::copy(o, o + 3, planes + 6 * p);
    std::copy(n0, n0 + 3, planes + 3);
    std::copy(n1, n1 + 3, planes + 9);
    std::copy(n2, n2 + 3, planes + 15);

    const dviCCIControls old = cci_;
    const bool switched = c.on != old.on;
    bool change = switched;
    // While the controls are off, only the on/off switch itself counts as a change. Cap colours
    // count for types 2 and 3, and the interference colour counts only for type 3.
    if (c.on) {
        change = change || c.type != old.type || c.clipMode != old.clipMode || c.showAxes != old.showAxes ||
                 differs(c.active, old.active) || differs(c.inverted, old.inverted) || differs(planes, cciPlanes_, 18);
        if (c.type == 2 || c.type == 3) {
            change = change || differs(c.capColour, old.capColour, 3) || c.useSegmentColours != old.useSegmentColours;
        }
        if (c.type == 3) change = change || differs(c.interferenceColour, old.interferenceColour, 3);
    }
    // The new controls and planes are stored whether or not anything changed.
    cci_ = c;
    std::copy(planes, planes + 18, cciPlanes_);
    if (changed) *changed = change;

    // Segment lists are compiled differently under capping.
    const bool typeCrossesClip = c.on && (c.type == 1) != (old.type == 1);
    // Turning the controls on or off invalidates only the three area arrays; the wireframe and
    // burn-through arrays are kept.
    if (switched) {
        hiddenLine_.valid = hiddenOver_.valid = shaded_.valid = false;
        traversalArraysInvalidated_ = true;
    }
    // Lists compiled under capping end with the stencil test on: a switch from or to a
    // capping type rebuilds them, whichever side of the switch the type was on.
    if ((switched && (c.type != 1 || old.type != 1)) || typeCrossesClip) {
        // On failure, the new controls are already stored when the abort is returned.
        if (ReconstructPreprocessSegments(false) != ddzOk) {
            return ddzReports::userAbort("ddzMainViewport::SetCCIControls", __LINE__);
        }
    }
    return ddzOk;
}

int ddzMainViewport::GetCCIPlaneVectors(float* vectors) {
    if (!vectors) return ddzReports::report("ddzMainViewport::GetCCIPlaneVectors", __LINE__, "Invalid output pointer");
    std::copy(cciPlanes_, cciPlanes_ + 18, vectors);
    return ddzOk;
}

int ddzMainViewport::SetCCIPlaneVectors(const float* vectors, bool* changed) {
    if (!vectors) return ddzReports::report("ddzMainViewport::SetCCIPlaneVectors", __LINE__, "Invalid plane vectors");
    bool change = false;
    for (int i = 0; i < 18; ++i) {
        // Only components that moved beyond the tolerance are overwritten, so small drifts never
        // build up in the stored planes; the other controls are left as they are.
        if (std::fabs(vectors[i] - cciPlanes_[i]) > kTolerance) {
            cciPlanes_[i] = vectors[i];
            change = true;
        }
    }
    if (changed) *changed = change;
    return ddzOk;
}
