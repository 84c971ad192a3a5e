// Update (entry slot 33): the operation the key, the method and the key press's
// modifiers select, one step of it in each viewport of the gesture from that
// viewport's own pointer position, and a render of each viewport it changed.
#include "ddzDView.h"
#include "ddzDViewHost.h"
#include "ddzDViewPlanes.h"
#include "ddzDViewState.h"
#include "ddzDViewSteps.h"

#include "dvisi.h"

#include <cmath>

namespace {

enum class Op {
    None, Pan, Zoom, Wheel, Rotate, RotateVertically, RotateHorizontally, RotateTriad, DepthRange, DepthCue, Snap,
    Restore, ChangeMethod, MovePlanes, MovePlanesInDepth, RotatePlanes, SwitchPlanes, ResetPlanes, SwitchPlane
};

struct Operation {
    Op op;
    int code;    // 1 rotate, 2 pan, 3 zoom, 4 depth or plane move, 5 depth cue, 0 none: a change of code re-anchors
    int number;  // 1..6 the key, 7 the triad's rotation
};

Operation operationOf(const ddzDViewGesture& g, int method) {
    const bool shift = g.state & kDViewShift;
    if (g.eventType == kDViewWheelEvent && g.kind == kDViewF2) return {Op::Wheel, 3, 2};  // in every method
    switch (g.kind) {
        case kDViewF1:
            if (method == 3 && shift) return {Op::SwitchPlane, 0, 1};
            return method == 1 ? Operation{Op::Pan, 2, 1} : method == 2 ? Operation{Op::RotateVertically, 1, 1} : Operation{Op::MovePlanes, 4, 1};
        case kDViewF2:
            if (method == 3 && shift) return {Op::SwitchPlane, 0, 2};
            return method == 1 ? Operation{Op::Zoom, 3, 2} : method == 2 ? Operation{Op::RotateHorizontally, 1, 2} : Operation{Op::MovePlanesInDepth, 4, 2};
        case kDViewF3:
            if (method == 3) return shift ? Operation{Op::SwitchPlane, 0, 3} : Operation{Op::RotatePlanes, 1, 3};
            if (method == 2) return {Op::DepthRange, 4, 3};
            return g.state & kDViewControl ? Operation{Op::RotateTriad, 1, 7} : Operation{Op::Rotate, 1, 3};
        // Shift on F4 and F5 is kept for the measuring tools.
        case kDViewF4:
            if (shift) return {Op::None, 0, 4};
            return method == 1 ? Operation{Op::Snap, 0, 4} : method == 2 ? Operation{Op::DepthCue, 5, 4} : Operation{Op::SwitchPlanes, 0, 4};
        case kDViewF5:
            if (shift) return {Op::None, 0, 5};
            return method == 3 ? Operation{Op::ResetPlanes, 0, 5} : Operation{Op::Restore, 0, 5};
        case kDViewF6: return {Op::ChangeMethod, 0, 6};
        default: return {Op::None, 0, 0};
    }
}

// Vertical travel from the anchor past the threshold: 1 up, 0 down (the anchor moves), -1 neither.
int travel(ddzDViewAnchor& a, double dy, bool anchorOnly) {
    if (anchorOnly) {
        a.travelY = dy;
        return -1;
    }
    const double moved = dy - a.travelY;
    if (moved >= ddzDViewThreshold()) return a.travelY = dy, 1;
    if (moved <= -ddzDViewThreshold()) return a.travelY = dy, 0;
    return -1;
}

bool isPlaneOperation(Op op) {
    return op == Op::MovePlanes || op == Op::MovePlanesInDepth || op == Op::RotatePlanes || op == Op::SwitchPlanes ||
           op == Op::ResetPlanes || op == Op::SwitchPlane;
}

// One viewport's step; whether its view (or its planes) changed.
bool stepIn(const Operation& o, ddzDViewStep& s, const double* about) {
    ddzDViewGesture& g = ddzDView();
    const float* pivot = g.hasPivot ? g.pivot : nullptr;
    switch (o.op) {
        case Op::Pan: return ddzDViewPan(s);
        case Op::Zoom: return ddzDViewZoom(s, about);
        case Op::Wheel: return g.firstEvent && ddzDViewWheelZoom(s, g.wheelDelta, g.wheelFactor, about);
        case Op::Rotate:
        case Op::RotateTriad: return ddzDViewRotate(s, ddzTrackballAxes::Both, pivot);
        case Op::RotateVertically: return ddzDViewRotate(s, ddzTrackballAxes::VerticalOnly, pivot);
        case Op::RotateHorizontally: return ddzDViewRotate(s, ddzTrackballAxes::HorizontalOnly, pivot);
        case Op::DepthRange: return ddzDViewDepthRange(s);
        case Op::DepthCue: return ddzDViewDepthCue(s);
        case Op::Snap: return g.firstEvent && ddzDViewSnap(s.id);
        case Op::Restore: return g.firstEvent && ddzDViewRestore(s.id);
        case Op::MovePlanes: return ddzDViewMovePlanes(s, false);
        case Op::MovePlanesInDepth: return ddzDViewMovePlanes(s, true);
        case Op::RotatePlanes: return ddzDViewRotatePlanes(s);
        case Op::ResetPlanes: return g.firstEvent && ddzDViewResetPlanes(s.id);
        case Op::SwitchPlanes:
        case Op::SwitchPlane: {
            const int on = travel(s.anchor, s.dy, s.anchorOnly);
            bool changed = false;
            if (on < 0) return false;
            if (o.op == Op::SwitchPlanes) dvisiSetCCISwitch(s.id, on, &changed);
            else dvisiSetCCIActivePlane(s.id, o.number, on, &changed);
            return changed;
        }
        default: return false;
    }
}

// F6, once an event whatever the sync: travel up lowers the method, down raises it, within 1..3.
void changeMethod(double dy) {
    ddzDViewGesture& g = ddzDView();
    ddzDViewAnchor& a = g.anchors[g.viewport];
    const bool anchorOnly = a.restart;
    a.restart = false;
    const int up = travel(a, dy, anchorOnly);
    if (anchorOnly) {
        ddzDViewShowStatus(ddzDViewMethod(), 0);  // every indicator: what the methods offer
        g.statusShown = true;
        return;
    }
    if (up < 0) return;
    const int method = ddzDViewMethod();
    ddzSetDViewMethod(up == 1 ? method - 1 : method + 1);
    if (ddzDViewMethod() != method) ddzDViewShowStatus(ddzDViewMethod(), 6);
}

// The pointer as viewport id sees it: where it is, or, when sync carries the gesture into a
// viewport it is not over, the same place in proportion to the picked viewport's rectangle.
bool pointerIn(int id, double x, double y, double* px, double* py) {
    const ddzDViewGesture& g = ddzDView();
    const ddzDViewGeometry& o = g.geometry[id];
    const ddzDViewGeometry& c = g.geometry[g.viewport];
    *px = x, *py = y;
    const bool inside = o.x1 < x && x < o.x2 && o.y1 < y && y < o.y2;
    if (id != g.viewport && !inside) {
        if (!c.usable) return false;
        *px = o.x1 + (x - c.x1) * (o.x2 - o.x1) / static_cast<double>(c.x2 - c.x1);
        *py = o.y1 + (y - c.y1) * (o.y2 - o.y1) / static_cast<double>(c.y2 - c.y1);
    }
    return std::isfinite(*px) && std::isfinite(*py);
}

}  // namespace

int ddzUpdateDView(const x11InputEvent* event) {
    ddzDViewGesture& g = ddzDView();
    if (g.kind == 0 || !ddzDViewDeviceOpen() || (event && !ddzDViewEventIsOurs(*event))) return 0;
    double x = 0, y = 0;
    if (!ddzDViewPointer(event, &x, &y)) return 0;
    y = ddzDViewFlip(y);
    const Operation o = operationOf(g, ddzDViewMethod());
    g.operation = o.number;
    if (o.op == Op::ChangeMethod) {
        const ddzDViewGeometry& c = g.geometry[g.viewport];
        changeMethod(y - c.cy);
    } else {
        const bool newOperation = o.code != 0 && o.code != g.lastOperationCode;
        for (int i = 0; i < g.memberCount; ++i) {
            const int id = g.members[i];
            const ddzDViewGeometry& geometry = g.geometry[id];
            // A viewport deleted since the begin, or too small to aim at, takes no step.
            if (!ddzDViewIs3D(id) || !geometry.usable) continue;
            double px = 0, py = 0, sx = 0, sy = 0;
            if (!pointerIn(id, x, y, &px, &py) || !pointerIn(id, g.startX, g.startY, &sx, &sy)) continue;
            ddzDViewAnchor& anchor = g.anchors[id];
            ddzDViewStep step{id, geometry, anchor, px - geometry.cx, py - geometry.cy, anchor.restart || newOperation};
            const double about[2] = {sx - geometry.cx, sy - geometry.cy};
            const bool changed = stepIn(o, step, g.hasPivot ? about : nullptr);
            anchor.restart = false;
            if (!changed) continue;
            if (isPlaneOperation(o.op)) g.planesChanged = true;
            if (o.op == Op::RotateTriad) dvisiSetTriadOnly(id, true);
            ddzDViewRender(id, "ddzUpdateDView", 3742, "Error rendering viewport in ddzUpdateDView");
        }
        g.lastOperationCode = o.code;
    }
    if (!g.statusShown) {
        ddzDViewShowStatus(ddzDViewMethod(), o.number);
        g.statusShown = true;
    }
    g.firstEvent = false;
    return 0;
}
