// The viewport calls of the visualization API: creation (cleared to the
// background in front and back), deletion, display type, background, rendering.
#include "ddzCullerConfiguration.h"
#include "dvisi.h"

#include "dderr.h"
#include "ddzReports.h"
#include "ddzBufferManager.h"
#include "ddzDView.h"
#include "ddzMainViewport.h"
#include "dviIDisplayListManager.h"
#include "dviIPrimitiveBuffer.h"
#include "dviIRenderer.h"
#include "dviISegmentManager.h"
#include "dviTypes.h"
#include "dviViewportManager.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

using ddzReports::report;
using ddzReports::userAbort;

// Reports a bad viewport id and returns report's status for the caller to pass back.
int badId(const char* function, int line) {
    return report(function, line, "Invalid viewport identifier", ddzError, reinterpret_cast<const void*>(4));
}

// One pending display-type switch per regular viewport id. waiting marks that a switch was asked
// for while a segment was open; type and hiddenOverColour are the arguments replayed at the close.
struct DeferredSwitch {
    bool waiting = false;
    int type = 0;
    int hiddenOverColour = 0;
};
// Indexed by viewport id 0..4. The overlay (-1) is never queued, because only ids of 0 or more are
// stored.
DeferredSwitch deferredSwitches[5];

// Packs the call arguments into one geometry. The background holds only red, green and blue.
ddzViewportGeometry geometryOf(int x, int y, int width, int height, float red, float green, float blue, double left,
                               double right, double bottom, double top) {
    ddzViewportGeometry g;
    g.x = x, g.y = y, g.width = width, g.height = height;
    g.background[0] = red, g.background[1] = green, g.background[2] = blue;
    g.left = left, g.right = right, g.bottom = bottom, g.top = top;
    return g;
}

// A new viewport starts cleared to its background in every buffer that shows.
void clearNewViewport(const ddzViewportGeometry& g) {
    dviIDisplayListManager* lists = dvisiDisplayListManager();
    // While a list compiles, nothing is cleared at all.
    if (lists && lists->CompilingList() != 0) return;  // it would be compiled into the open segment; the first render clears
    ddzBufferManager* buffers = dvisiBufferManager();
    dviIRenderer* renderer = dvisiRenderer();
    const bool doubleBuffering = buffers && buffers->IsDoubleBuffering();
    // Under double buffering both buffers receive the clear, so a later swap cannot show the old
    // contents.
    if (buffers) doubleBuffering ? buffers->SetDrawBufferToFrontAndBack() : buffers->SetDrawBufferToFront();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    renderer->Set2DDisplayExtents(g.x, g.y, g.width, g.height);
    renderer->Set2DClipExtents(g.x, g.y, g.width, g.height);
    // With the scissor test on, glClear touches only pixels inside the current scissor box. The
    // test stays enabled after this function returns.
    glEnable(GL_SCISSOR_TEST);
    gluOrtho2D(g.left, g.right, g.bottom, g.top);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(g.background[0], g.background[1], g.background[2], 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // glFlush pushes the clear of the front buffer to the screen without waiting for a swap.
    glFlush();
    // Drawing goes back to the back buffer. Under single buffering the front stays the draw
    // buffer.
    if (doubleBuffering) buffers->SetDrawBufferToBack();
}

// The overlay has its own calls: the regular ones take ids 0..4 only.
template <typename Create>
int createRegular(const char* function, int id, const ddzViewportGeometry& g, int displayType, int hiddenOverColour,
                  int switchable, Create create) {
    // Checks run in this order: viewport manager, renderer, open-segment report, id range, then a
    // free slot. Any of these failing creates nothing.
    dviViewportManager* viewports = dvisiViewportManager();
    if (!viewports) return report(function, __LINE__, "Invalid viewport manager pointer");
    if (!dvisiRenderer()) return report(function, __LINE__, "Invalid renderer pointer");
    dvisiCheckOpen(function);
    if (id < 0 || id > 4) return badId(function, __LINE__);
    if (dvisiViewport(id)) return report(function, __LINE__, "Viewport already in use", ddzError, reinterpret_cast<const void*>(4));
    dviIViewport* viewport = nullptr;
    // create is the caller's lambda, so the 2D and 3D paths share every other step.
    if (const int status = create(viewports, &viewport); status != ddzOk) {
        userAbort(function, __LINE__);
        // userAbort is called only to report. Out-of-memory is returned unchanged and every other
        // failure as ddzUserAbort.
        return status == ddzOutOfMemory ? status : ddzUserAbort;
    }
    viewport->SetDisplayType(displayType);
    viewport->SetHiddenOverColorIndex(hiddenOverColour);
    viewport->SetSwitchable(switchable != 0);
    // The clear comes after the settings but before the viewport is listed. The buffer manager
    // then records the viewport's rectangle under its id.
    clearNewViewport(g);
    if (dvisiAddViewportToList(id, viewport) != ddzOk) return userAbort(function, __LINE__);
    if (ddzBufferManager* buffers = dvisiBufferManager()) buffers->AddViewport(id, ddzBufferRect{g.x, g.y, g.width, g.height});
    return ddzOk;
}

}  // namespace

int dvisiCreate2DViewport(int id, int x, int y, int width, int height, float red, float green, float blue, double left,
                          double right, double bottom, double top, int displayType, int hiddenOverColour, int switchable) {
    const ddzViewportGeometry g = geometryOf(x, y, width, height, red, green, blue, left, right, bottom, top);
    const int status = createRegular("dvisiCreate2DViewport", id, g, displayType, hiddenOverColour, switchable,
                                     [&](dviViewportManager* m, dviIViewport** v) { return m->Create2DViewport(id, g, dvisiRenderer(), v); });
    if (status != ddzOk) return status;
    // 2D segments never collect: the buffer is emptied, but not under an open segment that collects in it.
    bool open = false;
    if (dviISegmentManager* segments = dvisiSegmentManager()) segments->SegmentIsOpen(&open);
    // The reinitialisation runs only if a primitive buffer exists and no segment is open. If it
    // fails, the viewport already exists but a user abort is returned.
    if (dviCurrentPrimitiveBuffer() && !open && dvisiReIntializePrimitiveBuffer(true) != ddzOk) {
        return userAbort("dvisiCreate2DViewport", __LINE__);
    }
    return ddzOk;
}

// The two host values of a 3D viewport are its decoration flags and its default cap size.
int dvisiCreate3DViewport(int id, int x, int y, int width, int height, float red, float green, float blue, double left,
                          double right, double bottom, double top, int decorationFlags, float defaultCapSize,
                          int displayType, int hiddenOverColour, int switchable) {
    const ddzViewportGeometry g = geometryOf(x, y, width, height, red, green, blue, left, right, bottom, top);
    ddzMainViewportOptions options;
    options.decorationFlags = decorationFlags;
    options.defaultCapSize = defaultCapSize;
    options.syncHighlight = ddzDViewSyncOn();  // made during sync mode: its triad says so
    const ddzCullerConfiguration& culling = ddzCullerConfig();
    options.cullerType = culling.cullerType;
    // Only a sortState of exactly 1 turns size sorting on.
    options.sortBySize = culling.sortState == 1;
    options.cullerOption = culling.complexityBar;
    return createRegular("dvisiCreate3DViewport", id, g, displayType, hiddenOverColour, switchable,
                         [&](dviViewportManager* m, dviIViewport** v) { return m->Create3DViewport(id, g, dvisiRenderer(), options, v); });
}

// A single overlay exists: if one is already there, the call returns ddzOk and ignores the new
// geometry. The overlay gets a black background, wireframe display and colour index 0. It is
// listed at -1, neither cleared nor given to the buffer manager.
int dvisiCreateOverlayViewport(int x, int y, int width, int height, double left, double right, double bottom, double top) {
    constexpr const char* kFunction = "dvisiCreateOverlayViewport";
    dviViewportManager* viewports = dvisiViewportManager();
    if (!viewports) return report(kFunction, __LINE__, "Invalid viewport manager pointer");
    dvisiCheckOpen(kFunction);
    if (viewports->Overlay()) return ddzOk;
    const ddzViewportGeometry g = geometryOf(x, y, width, height, 0, 0, 0, left, right, bottom, top);
    dviIViewport* overlay = nullptr;
    if (const int status = viewports->CreateOverlayViewport(g, dvisiRenderer(), &overlay); status != ddzOk) {
        userAbort(kFunction, __LINE__);
        return status == ddzOutOfMemory ? status : ddzUserAbort;
    }
    overlay->SetDisplayType(Wireframe);
    overlay->SetHiddenOverColorIndex(0);
    if (dvisiAddViewportToList(-1, overlay) != ddzOk) return userAbort(kFunction, __LINE__);
    return ddzOk;
}

int dvisiDeleteRegularViewport(int id) {
    constexpr const char* kFunction = "dvisiDeleteRegularViewport";
    dviViewportManager* viewports = dvisiViewportManager();
    if (!viewports) return report(kFunction, __LINE__, "Invalid viewport manager pointer");
    dvisiCheckOpen(kFunction);
    if (id < 0 || id > 4) return badId(kFunction, __LINE__);
    dviIViewport* viewport = dvisiViewport(id);
    if (!viewport) return report(kFunction, __LINE__, "Requested viewport not available");
    if (viewports->DeleteViewport(&viewport) != ddzOk) return userAbort(kFunction, __LINE__);  // clears the slot
    // The pending switch is dropped, so a later segment close cannot replay it on a deleted or
    // reused id.
    deferredSwitches[id] = DeferredSwitch{};
    if (ddzBufferManager* buffers = dvisiBufferManager()) buffers->DeleteViewport(id);
    return ddzOk;
}

int dvisiDeleteOverlayViewport() {
    constexpr const char* kFunction = "dvisiDeleteOverlayViewport";
    dviViewportManager* viewports = dvisiViewportManager();
    if (!viewports) return report(kFunction, __LINE__, "Invalid viewport manager pointer");
    dvisiCheckOpen(kFunction);
    dviIViewport* overlay = viewports->Overlay();
    // A missing overlay is not an error.
    if (!overlay) return ddzOk;
    if (viewports->DeleteViewport(&overlay) != ddzOk) return userAbort(kFunction, __LINE__);
    return ddzOk;
}

int dvisiSetViewportDisplayType(int id, int type, int hiddenOverColour) {
    constexpr const char* kFunction = "dvisiSetViewportDisplayType";
    // The viewport is looked up before the type is range-checked. Ids outside the list fail here
    // as "not available".
    dviIViewport* viewport = dvisiViewport(id);
    if (!viewport) return report(kFunction, __LINE__, "Requested viewport not available");
    if (type < Wireframe || type > MixedHiddenOver) {
        return report(kFunction, __LINE__, "Invalid display type specified", ddzError, reinterpret_cast<const void*>(4));
    }
    // A segment compiling now would take the switch's recompilations and frame into
    // its list: the switch waits for the segment's close (the buffers go stale now).
    bool open = false;
    if (dviISegmentManager* segments = dvisiSegmentManager()) segments->SegmentIsOpen(&open);
    // Only regular ids are queued, and a later request replaces an earlier one. For example, two
    // calls for viewport 2 during one open segment leave only the second to apply at the close.
    if (open && id >= 0) {
        deferredSwitches[id] = DeferredSwitch{true, type, hiddenOverColour};
        // Clearing the back-current state of all viewports marks their buffers stale until the
        // deferred switch renders.
        if (ddzBufferManager* buffers = dvisiBufferManager()) buffers->ClearBackCurrentAll();
        return ddzOk;
    }
    // The colour index is set before the display type, and the viewport is rendered only after
    // SetDisplayType succeeds.
    viewport->SetHiddenOverColorIndex(hiddenOverColour);
    if (viewport->SetDisplayType(type) != ddzOk) return userAbort(kFunction, __LINE__);
    return dvisiRenderViewport(id);
}

void dvisiApplyDeferredSwitches() {
    for (int id = 0; id < 5; ++id) {
        // Each slot is copied and cleared before the replay. If the replay has to wait again, it
        // queues into an empty slot that nothing resets afterwards.
        const DeferredSwitch pending = deferredSwitches[id];
        deferredSwitches[id] = DeferredSwitch{};
        if (pending.waiting) dvisiSetViewportDisplayType(id, pending.type, pending.hiddenOverColour);
    }
}

void dvisiForgetDeferredSwitches() {
    for (DeferredSwitch& pending : deferredSwitches) pending = DeferredSwitch{};
}

int dvisiSetViewportBackgroundColor(int id, float red, float green, float blue) {
    dviIViewport* viewport = dvisiViewport(id);
    if (!viewport) return report("dvisiSetViewportBackgroundColor", __LINE__, "Requested viewport not available");
    // The viewport's status is returned directly, with no open-segment check.
    return viewport->SetBackgroundColor(red, green, blue);
}

// The overlay alone is drawn over what the back holds, then shown with a swap
// after every stale viewport was brought up to date.
int dvisiRenderViewport(int id) {
    constexpr const char* kFunction = "dvisiRenderViewport";
    dviViewportManager* viewports = dvisiViewportManager();
    if (!viewports) return report(kFunction, __LINE__, "Invalid viewport manager pointer");
    ddzBufferManager* buffers = dvisiBufferManager();
    if (!buffers) return report(kFunction, __LINE__, "Invalid buffer manager pointer");
    dvisiCheckOpen(kFunction);
    // Ids -1 through 4 are valid, where -1 is the overlay's slot.
    if (id < -1 || id > 4) return badId(kFunction, __LINE__);
    if (!dvisiViewport(id)) return report(kFunction, __LINE__, "Requested viewport not available");
    const int status = viewports->RenderViewport(id);
    // ddzWarning from the manager means the render was held back; the caller sees success.
    if (status == ddzWarning) return ddzOk;  // waits for the open segment; its buffers stay stale
    if (status != ddzOk) return userAbort(kFunction, __LINE__);
    if (id == -1) {
        // The overlay is shown by putting the back buffer on screen; each regular viewport updates
        // its own display through its id.
        if (buffers->ShowBackBuffer() != ddzOk) return userAbort(kFunction, __LINE__);
        return ddzOk;
    }
    if (buffers->UpdateBufferDisplay(id) != ddzOk) return userAbort(kFunction, __LINE__);
    return ddzOk;
}

int dvisiSetDoubleBufferingState(bool on) {
    constexpr const char* kFunction = "dvisiSetDoubleBufferingState";
    ddzBufferManager* buffers = dvisiBufferManager();
    if (!buffers) return report(kFunction, __LINE__, "Invalid buffer manager pointer");
    dvisiCheckOpen(kFunction);
    // A failure is reported but ddzOk is still returned.
    if (buffers->SetDoubleBuffering(on) != ddzOk) report(kFunction, __LINE__, "Error setting double buffer state");
    return ddzOk;
}
