// End (entry slot 32), the re-render after dials, and the sync and method values
// of class 10.
#include "ddzDView.h"
#include "ddzDViewHost.h"
#include "ddzDViewState.h"

#include "dderr.h"
#include "ddzVisibilityControl.h"
#include "dvisi.h"
#include "pelk.h"

#include <GL/gl.h>

int ddzEndDView() {
    ddzDViewGesture& g = ddzDView();
    ddzDViewClearStatus();
    ddzDViewRestoreCursor();
    ddzDViewRelease();
    const bool open = ddzDViewDeviceOpen();
    // Viewports 4 down to 1, the order of the gesture's steps.
    for (int id = 4; id >= 1 && open; --id) {
        if (!(g.touched & (1 << id)) || !ddzDViewIs3D(id)) continue;  // deleted meanwhile: nothing to end
        dvisiSetDynamicViewing(id, false);
        dvisiSetTriadOnly(id, false);
        // Drawn during the gesture (perhaps as wireframe, perhaps the triad alone): the full picture once more.
        if (g.renderState[id] == 2) {
            if (g.sync) {
                ddzDViewRender(id, "ddzEndDView", 3959, "Error rendering viewport in ddzEndDView sync mode");
            } else if (g.planesChanged) {
                ddzDViewRender(id, "ddzEndDView", 3914, "Error rendering viewport in ddzEndDView cci_update");
            } else {
                ddzDViewRender(id, "ddzEndDView", 3921, "Error rendering viewport in ddzEndDView un-revert-from-wf");
            }
        }
        if (g.renderState[id] != 0) ddzDViewReportView(id);
    }
    if (open) {
        if (g.sync) {
            int32_t all = -1;
            MUEHandleDynamicViewing(&all, nullptr);
        }
        evpsndi(&comlist.comlist_value_48, nullptr, nullptr);
        glFinish();
        xmndyn(1);
    }
    g.eventType = 0;
    g.hasPivot = false;
    g.kind = 0;
    g.started = false;
    g.touched = 0;
    for (int& s : g.renderState) s = 0;
    g.methodLastUsed = ddzDViewMethod();
    return 0;
}

void ddzdial3dv(int viewport) {
    if (!ddzDViewDeviceOpen()) return;
    if (viewport < 1 || viewport > 4 || !ddzDViewIs3D(viewport)) {
        dderrorSet("ddzdial3dv", 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid viewport identifier");
        return;
    }
    ddzDViewRender(viewport, "ddzdial3dv", 4916, "Error rendering viewport in ddzdial3dv");
    ddzDView().renderState[viewport] = 1;  // drawn in full: an end only reports it
    dvisiSetDynamicViewing(viewport, false);
}

void ddzSetDViewSync(int on) {
    if (on != 0 && on != 1) return;
    ddzDViewGesture& g = ddzDView();
    const bool changed = g.stickySync != (on == 1);
    g.sync = g.stickySync = on == 1;
    if (changed && ddzDViewDeviceOpen()) ddzDViewShowSync(g.stickySync, !g.stickySync);
}

int ddzDViewMethodLastUsed() { return ddzDView().methodLastUsed; }

bool ddzDViewSyncOn() { return ddzDView().stickySync; }

bool ddzDViewGestureHeld() {
    const ddzDViewGesture& g = ddzDView();
    return g.kind != 0 || g.started || g.captured || g.cursorSaved;
}
