/*
 * Turns a dynamic-viewing gesture into effects on the host window: status-bar codes, cursors,
 * mouse capture, the triads' sync highlight and the notifications of a finished view. The kept
 * cursor and the capture flag live in the shared gesture record from ddzDView(), so each set pairs
 * with a restore and each capture with a release. Cursors come from the system or from a resource
 * module that is loaded on first need and kept in the window state. The sync display draws into
 * each buffer in turn, then puts back the draw buffer the host had.
 */
#include "ddzDViewHost.h"

#include "GraphicsWindowState.h"
#include "ddzBufferManager.h"
#include "dvisi.h"
#include "pelk.h"

#include <GL/gl.h>

#include <initializer_list>

namespace {

// Cursors of the resource module, and the system's north-south and up arrows.
constexpr int kPanCursor = 156, kZoomCursor = 151, kRotateCursor = 158, kSnapCursor = 154;
// ddzDViewCursor loads these two with a null module; every other number comes from the resource
// module.
constexpr int kSizeNorthSouth = 32645, kUpArrow = 32516;

// Which cursor each kind shows in each method (a resource number, or a system cursor's).
int cursorNumber(int kind, int method, int state) {
    // Shift switches a plane only in method 3 and only while button 2 is up. For example, F2 with
    // Shift gives the north-south arrow in method 3 but the zoom cursor in method 1.
    const bool planeSwitch = method == 3 && (state & kDViewShift) && !(state & kDViewButton2);
    switch (kind) {
        case kDViewF1: return method == 2 ? kRotateCursor : planeSwitch ? kSizeNorthSouth : kPanCursor;
        case kDViewF2: return method == 2 ? kRotateCursor : planeSwitch ? kSizeNorthSouth : kZoomCursor;
        case kDViewF3: return method == 2 ? kUpArrow : planeSwitch ? kSizeNorthSouth : kRotateCursor;
        case kDViewF4: return method == 1 ? kSnapCursor : kSizeNorthSouth;
        case kDViewF5: return kSnapCursor;
        default: return kSizeNorthSouth;
    }
}

HMODULE resourceModule() {
    GraphicsWindowState& s = ddzWindowState();
    // Because this flag is static, a failed load is never tried again in this process, even if the
    // window state's module is cleared later.
    static bool missing = false;  // looked for once: a module that is not there stays away
    if (!s.resourceModule && !missing) {
        s.resourceModule = LoadLibraryA("orbanogl.dll");
        missing = !s.resourceModule;
    }
    return s.resourceModule;
}

void status(int code) { wguiStatusWindowControl(code, nullptr); }

}  // namespace

void ddzDViewClearStatus() {
    for (int code : {0x800, 0x2000, 0x8000, 0x20000, 0x80000, 0x200000}) status(code);
}

void ddzDViewShowStatus(int method, int operation) {
    status(method == 1 ? 16 : method == 2 ? 64 : 256);
    // Index 0 is unused so that operations 1..4 index directly; operation 7 shares F3's code,
    // 0x4000.
    const int codes[5] = {0, 1024, 4096, 0x4000, 0x10000};
    if (operation == 0) {
        for (int i = 1; i <= 4; ++i) status(codes[i]);
    } else if (operation >= 1 && operation <= 4) {
        status(codes[operation]);
    } else if (operation == 7) {
        status(codes[3]);
    }
    if (operation == 0 || operation == 5) status(0x40000);
    if (operation == 0 || operation == 6) status(0x100000);
}

HCURSOR ddzDViewCursor(int kind, int method, int state) {
    const int number = cursorNumber(kind, method, state);
    if (number == kSizeNorthSouth || number == kUpArrow) return LoadCursorA(nullptr, MAKEINTRESOURCEA(number));
    HMODULE module = resourceModule();
    return module ? LoadCursorA(module, MAKEINTRESOURCEA(number)) : nullptr;
}

void ddzDViewSetCursor(HCURSOR cursor) {
    if (!cursor) return;
    ddzDViewGesture& g = ddzDView();
    const HCURSOR replaced = SetCursor(cursor);
    // Only the first replacement is kept, so a second set within one gesture does not lose the
    // cursor from before the gesture.
    if (!g.cursorSaved) {
        g.savedCursor = replaced;
        g.cursorSaved = true;
    }
}

void ddzDViewRestoreCursor() {
    ddzDViewGesture& g = ddzDView();
    if (!g.cursorSaved) return;
    // No cursor set before: the window's own arrow stands for it.
    SetCursor(g.savedCursor ? g.savedCursor : LoadCursorA(nullptr, IDC_ARROW));
    g.cursorSaved = false;
    g.savedCursor = nullptr;
}

void ddzDViewCapture() {
    ddzDViewGesture& g = ddzDView();
    if (HWND child = ddzWindowState().childWindow) {
        // captured is set only when a child window exists, so ddzDViewRelease calls ReleaseCapture
        // only after a capture made here.
        SetCapture(child);
        g.captured = true;
    }
}

void ddzDViewRelease() {
    ddzDViewGesture& g = ddzDView();
    if (!g.captured) return;
    ReleaseCapture();
    g.captured = false;
}

void ddzDViewShowSync(bool sync, bool justOff) {
    ddzBufferManager* buffers = dvisiBufferManager();
    if (!buffers) return;
    // The draw buffer is read before the passes so that the closing branch can put it back.
    const GLenum before = buffers->DrawBuffer();
    const bool both = buffers->IsDoubleBuffering();
    for (int pass = 0; pass < (both ? 2 : 1); ++pass) {
        if (pass == 0) dvisiSetDrawBufferToFront();
        else dvisiSetDrawBufferToBack();
        for (int id = 1; id <= 4; ++id) {
            if (ddzDViewIs3D(id)) dvisiSetSyncMode(id, sync, justOff);
        }
    }
    // The host's drawing goes on where it went.
    if (before == GL_BACK) dvisiSetDrawBufferToBack();
    else if (before == GL_FRONT_AND_BACK) buffers->SetDrawBufferToFrontAndBack();
    else dvisiSetDrawBufferToFront();
    // Flushes the triad drawing at once, because front-buffer drawing appears without a swap.
    glFlush();
}

void ddzDViewReportView(int id) {
    // The host routines take the id by address, so it is copied into a local int32_t.
    int32_t viewport = id;
    gvctps(&viewport);
    goctps(&viewport);
    MUEHandleDynamicViewing(&viewport, nullptr);
    evpsndi(&comlist.comlist_value_44, &viewport, nullptr);
}
