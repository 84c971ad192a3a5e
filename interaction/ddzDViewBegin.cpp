// Begin (entry slot 31): the sync toggle, the viewport under the pointer, the
// cursor and the mouse, each viewport's geometry, then the first step.
#include "ddzDView.h"
#include "ddzDViewHost.h"
#include "ddzDViewState.h"

#include "dderr.h"
#include "ddzDeviceSettings.h"
#include "dvisi.h"
#include "pelk.h"
#include "x11input.h"

namespace {

constexpr const char* kFunction = "ddzBeginDView";

// The first 3D viewport whose rectangle holds the pointer strictly inside; 0 for none.
int viewportUnder(double x, double y) {
    for (int id = 1; id <= 4; ++id) {
        if (!ddzDViewIs3D(id)) continue;
        const ddzDViewGeometry g = ddzDViewGeometryOf(id);
        if (g.x1 < x && x < g.x2 && g.y1 < y && y < g.y2) return id;
    }
    return 0;
}

// In sync mode every 3D viewport, 4 down to 1 (2D viewports have no view to turn); else the one picked.
void chooseMembers(ddzDViewGesture& g) {
    g.memberCount = 0;
    if (!g.sync) {
        g.members[g.memberCount++] = g.viewport;
        return;
    }
    for (int id = 4; id >= 1; --id) {
        if (ddzDViewIs3D(id)) g.members[g.memberCount++] = id;
    }
}

}  // namespace

void ddzBeginDView(const int32_t* kind, const int32_t* state, const x11InputEvent* event, const int32_t* pivot) {
    if (!kind || !ddzDViewDeviceOpen() || (event && !ddzDViewEventIsOurs(*event))) return;
    const int k = *kind;
    if (k < kDViewF1 || k > kDViewF6) {
        dderrorSet(kFunction, 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid dynamic viewing operation");
        return;
    }
    ddzDViewGesture& g = ddzDView();
    if (g.started && g.kind != k) ddzEndDView();  // another key without an end between: that gesture ends first
    const bool repeated = g.started && g.kind == k;
    const int modifiers = state ? *state : 0;
    g.eventType = event ? x11EventWord(*event, X11_EVENT_TYPE) : 0;
    const int method = ddzDViewMethod();

    // Control+F1 on its key press toggles the sync choice; F1 in methods 2 and 3 runs alone.
    const bool toggled = k == kDViewF1 && (modifiers & kDViewControl) && g.eventType == X11_EVENT_KEY_PRESS;
    if (toggled) g.stickySync = !g.stickySync;
    g.sync = g.stickySync && !(k == kDViewF1 && method != 1);

    ddzDViewClearStatus();
    double x = 0, y = 0;
    const bool located = ddzDViewPointer(event, &x, &y);
    y = ddzDViewFlip(y);
    g.hasPivot = pivot != nullptr;
    for (int i = 0; i < 3 && pivot; ++i) g.pivot[i] = static_cast<float>(pivot[i]);
    if (!repeated) g.startX = x, g.startY = y;
    xmndyn(2);
    // The triads show the new choice at once; it needs no viewport under the pointer.
    if (toggled) ddzDViewShowSync(g.stickySync, !g.stickySync);

    const int viewport = repeated && ddzDViewIs3D(g.viewport) ? g.viewport : located ? viewportUnder(x, y) : 0;
    if (viewport == 0) {
        evpimsg(1, "U", 0);
        g.kind = 0;
        ddzDViewCapture();
        return;
    }
    g.viewport = viewport;
    g.kind = k;
    g.state = modifiers;
    g.wheelDelta = 0;
    if (g.eventType == kDViewWheelEvent && k == kDViewF2) {
        g.wheelDelta = static_cast<int16_t>(static_cast<uint32_t>(x11EventWord(*event, 28)) >> 16);
        g.wheelFactor = x11EventWord(*event, 4) * 0.01;
    }
    if (ddzSettings().infoLevel > 0 && (modifiers & kDViewShift) && k <= kDViewF3) {
        dvisiSetCullerDiagnostic(k - kDViewF1 + 1, viewport);
    }
    ddzDViewSetCursor(ddzDViewCursor(k, method, modifiers));
    ddzDViewCapture();

    dvisiSetTriadOnly(viewport, false);
    chooseMembers(g);
    for (int i = 0; i < g.memberCount; ++i) {
        const int id = g.members[i];
        g.geometry[id] = ddzDViewGeometryOf(id);
        g.anchors[id].restart = true;
        // Every viewport of the gesture draws as dynamic viewing asks (revert to wireframe).
        dvisiSetDynamicViewing(id, true);
        g.touched |= 1 << id;
    }
    if (!g.started) {
        g.started = g.firstEvent = true;
        g.dynamicRender = g.statusShown = g.planesChanged = false;
        for (int& s : g.renderState) s = 0;
    }
    if (toggled) return;  // the toggle moves nothing
    ddzUpdateDView(event);
}
