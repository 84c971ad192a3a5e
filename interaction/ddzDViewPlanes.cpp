#include "ddzDViewPlanes.h"

#include "ddzViewTables.h"
#include "dvisi.h"
#include "pelk.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kFour = 4, kOne = 1;

bool planesOn(int id) {
    bool on = false;
    return dvisiQueryCCISwitch(id, &on) == 0 && on;
}

bool followScreen(int id) {
    int motion = 2;
    return dvisiQueryCCIClipMotion(id, &motion) == 0 && motion != 2;
}

// The view's frame, model to view (row-major 4x4), and its inverse through the host; false when
// the orientation is singular.
bool viewFrame(const ddzViewRecord& view, float* toView, float* toModel) {
    const float* o = view.orientation;
    std::fill(toView, toView + 16, 0.0f);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) toView[4 * r + c] = o[3 * r + c];
        toView[4 * r + 3] = -(o[3 * r] * view.centre[0] + o[3 * r + 1] * view.centre[1] + o[3 * r + 2] * view.centre[2]);
    }
    toView[15] = 1;
    return mlminv(toView, toModel, &kFour) == 0;
}

// matrix (4x4) times (v, w), the first three components back into v.
void transform(const float* matrix, float* v, float w) {
    const float in[4] = {v[0], v[1], v[2], w};
    float out[4];
    mlmmul(matrix, in, out, &kFour, &kFour, &kOne);
    std::copy(out, out + 3, v);
}

// Applies change to every point (points) or normal, in the view's frame when the planes follow
// the screen; the answer of the core is whether anything moved.
template <typename Change>
bool changePlanes(int id, bool points, Change change) {
    const ddzViewRecord* view = ddzViewOf(id);
    float planes[18];
    if (!view || dvisiQueryCCIPlaneVectors(id, planes) != 0) return false;
    float toView[16], toModel[16];
    const bool screen = followScreen(id);
    if (screen && !viewFrame(*view, toView, toModel)) return false;
    const float w = points ? 1.0f : 0.0f;
    for (int p = 0; p < 3; ++p) {
        float* v = planes + 6 * p + (points ? 0 : 3);
        if (screen) transform(toView, v, w);
        change(v);
        if (screen) transform(toModel, v, w);
    }
    if (!std::all_of(planes, planes + 18, [](float x) { return std::isfinite(x); })) return false;
    bool changed = false;
    return dvisiSetCCIPlaneVectors(id, planes, &changed) == 0 && changed;
}

}  // namespace

bool ddzDViewMovePlanes(const ddzDViewStep& s, bool inDepth) {
    ddzDViewAnchor& a = s.anchor;
    const ddzViewRecord* view = ddzViewOf(s.id);
    if (s.anchorOnly || !view) {
        a.lastX = s.dx, a.lastY = s.dy;
        return false;
    }
    const double mx = inDepth ? 0 : s.dx - a.lastX, my = s.dy - a.lastY;
    if (std::fabs(mx) < 1 && std::fabs(my) < 1) return false;
    if (!planesOn(s.id)) return false;
    a.lastX = s.dx, a.lastY = s.dy;
    const double u = view->halfHeight / std::min(s.geometry.w, s.geometry.h);  // view units a pixel
    const float step[3] = {static_cast<float>(mx * u), inDepth ? 0.0f : static_cast<float>(my * u),
                           inDepth ? static_cast<float>(-my * u) : 0.0f};
    return changePlanes(s.id, true, [&step](float* point) {
        for (int i = 0; i < 3; ++i) point[i] += step[i];
    });
}

bool ddzDViewRotatePlanes(const ddzDViewStep& s) {
    const ddzDViewGeometry& g = s.geometry;
    if (s.anchorOnly) {
        ddzTrackballAnchor(s.anchor, s.dx, s.dy, g.radius, false);
        return false;
    }
    if (!planesOn(s.id)) return false;
    double r[9];
    if (!ddzTrackballStep(s.anchor, s.dx, s.dy, g.w, g.h, g.radius, ddzTrackballAxes::Both, r)) return false;
    float turn[16] = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) turn[4 * i + j] = static_cast<float>(r[3 * i + j]);
    }
    turn[15] = 1;
    return changePlanes(s.id, false, [&turn](float* normal) { transform(turn, normal, 0.0f); });
}

bool ddzDViewResetPlanes(int id) {
    if (!planesOn(id)) return false;
    const float planes[18] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    dvisiSetCCIPlaneVectors(id, planes, nullptr);
    for (int p = 1; p <= 3; ++p) dvisiSetCCIInvertedPlane(id, p, 0, nullptr);
    return true;  // marked changed whatever they were: the viewport shows them as they now stand
}
