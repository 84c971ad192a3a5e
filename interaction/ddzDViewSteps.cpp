#include "ddzDViewSteps.h"

#include "ddzViewMath.h"
#include "ddzViewTables.h"
#include "pelk.h"

#include <algorithm>
#include <cmath>

namespace {

// View units a pixel: the same across and up the screen (square pixels).
double unitsPerPixel(const ddzViewRecord& view, const ddzDViewGeometry& g) { return view.halfHeight / std::min(g.w, g.h); }

// Keeps a step only when it left the view usable; the view as it was otherwise.
bool keep(ddzViewRecord& view, const ddzViewRecord& before) {
    if (ddzViewIsFinite(view) && view.halfHeight > 0) return true;
    view = before;
    return false;
}

// A new half-height about a point of the screen (pixels from the centre), which stays in place.
void zoomTo(ddzViewRecord& view, const ddzDViewGeometry& g, double halfHeight, const double* about) {
    const double before = unitsPerPixel(view, g);
    view.halfHeight = static_cast<float>(halfHeight);
    if (!about) return;
    const double after = unitsPerPixel(view, g);
    const double step[3] = {about[0] * (before - after), about[1] * (before - after), 0};
    ddzMoveCentre(view, step);
}

bool sameWithin(const float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (!(std::fabs(a[i] - b[i]) <= 0.00001f)) return false;
    }
    return true;
}

void reanchor(const ddzDViewStep& s) {
    s.anchor.lastX = s.dx;
    s.anchor.lastY = s.dy;
}

// The view a step changes; null when the event only anchors (the operation's first event in
// this viewport, or a viewport gone meanwhile).
ddzViewRecord* viewToStep(const ddzDViewStep& s) {
    ddzViewRecord* view = ddzViewOf(s.id);
    if (s.anchorOnly || !view) {
        reanchor(s);
        return nullptr;
    }
    return view;
}

}  // namespace

bool ddzDViewPan(const ddzDViewStep& s) {
    ddzViewRecord* view = viewToStep(s);
    if (!view) return false;
    ddzDViewAnchor& a = s.anchor;
    const double mx = s.dx - a.lastX, my = s.dy - a.lastY;
    if (std::fabs(mx) < 1 && std::fabs(my) < 1) return false;  // a jitter: it adds up until it is a pixel
    const ddzViewRecord before = *view;
    const double u = unitsPerPixel(*view, s.geometry);
    const double step[3] = {-mx * u, -my * u, 0};
    ddzMoveCentre(*view, step);
    reanchor(s);
    return keep(*view, before);
}

bool ddzDViewZoom(const ddzDViewStep& s, const double* about) {
    ddzViewRecord* view = viewToStep(s);
    if (!view) return false;
    ddzDViewAnchor& a = s.anchor;
    const double my = s.dy - a.lastY;
    if (my == 0) return false;
    const ddzViewRecord before = *view;
    const double h = view->halfHeight;
    zoomTo(*view, s.geometry, std::max((my / s.geometry.h + 1) * h, 0.01 * h), about);
    reanchor(s);
    return keep(*view, before);
}

bool ddzDViewWheelZoom(const ddzDViewStep& s, int delta, double factor, const double* about) {
    ddzViewRecord* view = ddzViewOf(s.id);
    if (!view || !(factor > 0) || !std::isfinite(factor)) return false;
    const double c = std::abs(delta) * 0.008333334 * factor + 1;
    if (std::fabs(c - 1) < 1e-6 || !std::isfinite(c)) return false;
    const ddzViewRecord before = *view;
    const double h = view->halfHeight;
    zoomTo(*view, s.geometry, std::max(delta > 0 ? h * c : h / c, 0.01 * h), about);
    return keep(*view, before);
}

bool ddzDViewRotate(const ddzDViewStep& s, ddzTrackballAxes axes, const float* pivot) {
    ddzViewRecord* view = ddzViewOf(s.id);
    const ddzDViewGeometry& g = s.geometry;
    if (s.anchorOnly || !view) {
        ddzTrackballAnchor(s.anchor, s.dx, s.dy, g.radius, axes != ddzTrackballAxes::Both || pivot);
        return false;
    }
    double r[9];
    if (!ddzTrackballStep(s.anchor, s.dx, s.dy, g.w, g.h, g.radius, axes, r)) return false;
    const ddzViewRecord before = *view;
    // About a pivot: the centre's offset from the pivot, in view terms, is kept across the turn,
    // so the pivot stays where it was on the screen.
    double offset[3] = {0, 0, 0};
    if (pivot) {
        const double model[3] = {view->centre[0] - static_cast<double>(pivot[0]), view->centre[1] - static_cast<double>(pivot[1]),
                                 view->centre[2] - static_cast<double>(pivot[2])};
        const float* o = view->orientation;
        for (int i = 0; i < 3; ++i) offset[i] = o[3 * i] * model[0] + o[3 * i + 1] * model[1] + o[3 * i + 2] * model[2];
    }
    ddzTurnView(view->orientation, r);
    if (pivot) {
        double back[3];
        ddzViewToModel(view->orientation, offset, back);
        for (int j = 0; j < 3; ++j) view->centre[j] = static_cast<float>(pivot[j] + back[j]);
    }
    return keep(*view, before);
}

bool ddzDViewDepthRange(const ddzDViewStep& s) {
    ddzViewRecord* view = viewToStep(s);
    if (!view) return false;
    ddzDViewAnchor& a = s.anchor;
    double mx = s.dx - a.lastX, my = s.dy - a.lastY;
    if (std::fabs(mx) > std::fabs(my)) my = 0;
    else mx = 0;
    if (mx == 0 && my == 0) return false;
    const ddzViewRecord before = *view;
    const ddzDViewGeometry& g = s.geometry;
    // Each viewport's own M: its model scale, not the last one any viewport used.
    const double m = std::fabs(1.5 * view->modelScale);
    const double depth = std::clamp(m * (1 - (s.dy + g.h) / (2 * g.h)), 0.0, m);
    view->front = view->back = static_cast<float>(depth);
    const double step[3] = {0, 0, -mx * view->halfHeight / g.w};
    ddzMoveCentre(*view, step);
    reanchor(s);
    if (!keep(*view, before)) return false;
    return view->front != before.front || view->back != before.back || !std::equal(view->centre, view->centre + 3, before.centre);
}

bool ddzDViewDepthCue(const ddzDViewStep& s) {
    ddzViewRecord* view = viewToStep(s);
    if (!view) return false;
    ddzDViewAnchor& a = s.anchor;
    const double my = s.dy - a.lastY;
    if (my == 0) return false;
    const float before = view->cueFraction;
    view->cueFraction = static_cast<float>(std::clamp(before + my / s.geometry.h, 0.0, 1.0));
    reanchor(s);
    if (!std::isfinite(view->cueFraction)) view->cueFraction = before;
    return view->cueFraction != before;
}

bool ddzDViewRestore(int id) {
    ddzViewRecord* view = ddzViewOf(id);
    const ddzViewRecord* host = ddzHostViewOf(id);
    if (!view || !host) return false;
    const float projectionValue = view->projection == 1 ? view->perspective : view->orthographicDistance;
    const float hostProjectionValue = host->projection == 1 ? host->perspective : host->orthographicDistance;
    const float scalars[4] = {view->halfHeight, view->front, view->back, projectionValue};
    const float hostScalars[4] = {host->halfHeight, host->front, host->back, hostProjectionValue};
    if (sameWithin(view->centre, host->centre, 3) && sameWithin(view->orientation, host->orientation, 9) &&
        sameWithin(scalars, hostScalars, 4)) {
        return false;
    }
    const float cue = view->cueFraction;  // depth cueing is the gesture's setting, not the view's
    *view = *host;
    view->cueFraction = cue;
    return true;
}

bool ddzDViewSnap(int id) {
    int32_t viewport = id;
    return vwsSnapToWorkplane(&viewport) != 0;
}
