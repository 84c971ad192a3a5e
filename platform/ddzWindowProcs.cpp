// The window procedures of the parent graphics window (and the separate
// window) and of the graphics child: keep the child over the parent's client
// area above the status bar, keep the geometry record current, repair exposed
// parts of the picture from the back buffer, mark the back buffer stale when the
// window moves or changes size, ask the host to regenerate the picture after a
// resize (once the drag of the frame has ended), and pass keyboard input, close
// and minimise requests on to the host's windows.
//
// After the device's close the windows stay but the context is gone: the
// procedures then do window-system work alone. So do they for a window that is
// not the current device's (a host window an earlier open subclassed).
#include "ddzGraphicsWindows.h"

#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzDeviceSettings.h"
#include "ddzInputBridge.h"
#include "dvisi.h"
#include "pelk.h"
#include "x11input.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdio>

namespace {

constexpr UINT kHostEnterSizeMove = 0x8043;
constexpr UINT kHostExitSizeMove = 0x8044;
constexpr int kStatusLayout = 0x1000000;

LRESULT defaultHandling(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ddzWindowState().newLayout ? DefMDIChildProcA(hwnd, msg, wParam, lParam)
                                      : DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND iconPanel() {
    GraphicsWindowState& s = ddzWindowState();
    if (!s.iconPanel) s.iconPanel = xwuGetIconPanel();
    return s.iconPanel;
}

void forwardToInputRegion(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND region = xwuGetInputRegion();
    if (region && IsWindowEnabled(region)) {
        SendMessageA(region, msg, wParam, lParam);
        SetFocus(region);
    }
}

void invalidateBackBuffer() {
    if (ddzDeviceIsLive()) dvisiSetBackBufferInvalid();
}

LRESULT onCreate(HWND hwnd, LPARAM lParam) {
    if (ddzWindowState().newLayout) return 0;  // the new layout builds the child itself
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    HINSTANCE instance = create ? create->hInstance : nullptr;
    if (!ddzCreateGraphicsChild(hwnd, instance)) return 0;
    ddzWindowState().statusWindow = ddzRequestStatusBar(hwnd, instance);
    return 0;
}

LRESULT onMove(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    GraphicsWindowState& s = ddzWindowState();
    if (IsIconic(s.topWindow)) return 0;
    if (!ddzIsDeviceWindow(hwnd)) return defaultHandling(hwnd, msg, wParam, lParam);
    invalidateBackBuffer();
    WindowGeometry fromWindow{-1, 0, 0, 0, 0};
    ddzSyncWindowGeometry(fromWindow);
    return 0;
}

LRESULT onSize(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    GraphicsWindowState& s = ddzWindowState();
    if (wParam == SIZE_MINIMIZED || IsIconic(s.topWindow)) return 0;
    if (!ddzIsDeviceWindow(hwnd)) return defaultHandling(hwnd, msg, wParam, lParam);
    const int newWidth = LOWORD(lParam), newHeight = HIWORD(lParam);
    HWND bar = !s.newLayout ? s.statusWindow : (hwnd == s.separateWindow ? s.separateStatusWindow : nullptr);
    int statusHeight = 0;
    if (bar) {
        RECT r{};
        GetWindowRect(bar, &r);
        s.statusHeight = statusHeight = r.bottom - r.top;
        int layout[3] = {0, newHeight - statusHeight, newWidth};
        wguiStatusWindowControl(kStatusLayout, layout);
    }
    if (s.childWindow) {
        // A window lower than its status bar still keeps a drawing surface of one row: X takes no
        // window of no size, and every renderer divides by the surface's size.
        SetWindowPos(s.childWindow, nullptr, 0, 0, std::max(newWidth, 1), std::max(newHeight - statusHeight, 1),
                     SWP_NOZORDER);
        WindowGeometry fromWindow{-1, 0, 0, 0, 0};
        ddzSyncWindowGeometry(fromWindow);
        RECT child{};
        GetWindowRect(s.childWindow, &child);
        xwurswc(child.right - child.left, child.bottom - child.top);
    }
    ddzRedrawForNewSize();
    if ((wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED) && s.newLayout && hwnd != s.separateWindow) {
        InvalidateRect(GetParent(hwnd), nullptr, FALSE);
    }
    return s.newLayout ? defaultHandling(hwnd, msg, wParam, lParam) : 0;
}

// The end of a drag: the one redraw the drag's size changes owe the host.
void endSizeMove(HWND hwnd) {
    GraphicsWindowState& s = ddzWindowState();
    if (!ddzIsDeviceWindow(hwnd)) return;
    const bool owed = s.inSizeMove && s.redrawPending;
    s.inSizeMove = false;
    s.redrawPending = false;
    if (owed && ddzDeviceIsLive()) ddzRequestRedraw();
}

LRESULT onSysCommand(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    GraphicsWindowState& s = ddzWindowState();
    switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            if (xwuIsDraftingActive()) return 0;
            if (s.newLayout) return defaultHandling(hwnd, msg, wParam, lParam);
            ShowOwnedPopups(s.topIconWindow, FALSE);
            ShowOwnedPopups(s.topWindow, FALSE);
            CloseWindow(s.topWindow);
            return 0;
        case SC_CLOSE:
            if (xwuIsDraftingActive()) return 0;
            if (HWND panel = iconPanel(); panel && IsWindowEnabled(panel)) SendMessageA(panel, msg, wParam, lParam);
            return 0;
        default: return defaultHandling(hwnd, msg, wParam, lParam);
    }
}

// The child's update rectangle, repaired with OpenGL's rows (from the bottom); an exposure
// while a segment is open waits for its close.
int repairUpdate(HWND child, const RECT& update) {
    constexpr const char* kFunction = "ddzProcessPaintMsg";
    bool open = false;
    if (const int status = dvisiSegmentIsOpen(&open)) {
        dderrorSet(kFunction, 1, status, nullptr, __LINE__, "Error querying whether the segment is open!");
        return status;
    }
    if (ddzSettings().noRefresh != 0) return ddzOk;
    RECT client{};
    GetClientRect(child, &client);
    const int x = update.left, y = client.bottom - update.bottom;
    const int width = update.right - update.left, height = update.bottom - update.top;
    if (open) return dvisiQueueRepair(x, y, width, height);
    if (const int status = dvisiRepairGraphicsWindow(x, y, width, height)) {
        dderrorSet(kFunction, 1, status, nullptr, __LINE__, "Error repairing the graphics window in ddzProcessPaintMsg");
        return status;
    }
    return ddzOk;
}

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

bool ddzDeviceIsLive() {
    const GraphicsWindowState& s = ddzWindowState();
    return s.deviceOpen && s.renderingContext && wglGetCurrentContext() == s.renderingContext;
}

bool ddzIsDeviceWindow(HWND hwnd) {
    const GraphicsWindowState& s = ddzWindowState();
    return hwnd && (hwnd == s.parentWindow || hwnd == s.separateWindow || hwnd == s.childWindow);
}

int32_t ddzHandleWord(const void* handle) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    assert(value <= UINT32_MAX && "window-system handles fit a 32-bit word");
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

HWND ddzWindowFromWord(int32_t word) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(word)));
}

void ddzRedrawForNewSize() {
    GraphicsWindowState& s = ddzWindowState();
    if (!s.shown || (s.width == s.redrawnWidth && s.height == s.redrawnHeight)) return;
    s.redrawnWidth = s.width;
    s.redrawnHeight = s.height;
    if (s.inSizeMove) {
        s.redrawPending = true;  // the drag's end asks
        return;
    }
    s.redrawPending = false;
    if (ddzDeviceIsLive()) ddzRequestRedraw();
}

int ddzProcessPaintMsg() {
    GraphicsWindowState& s = ddzWindowState();
    HWND child = s.childWindow;
    if (!child || !IsWindow(child)) return ddzOk;
    HWND parent = GetParent(child);
    int status = ddzOk;
    RECT update{};
    if (GetUpdateRect(child, &update, FALSE)) {
        if (ddzDeviceIsLive()) status = repairUpdate(child, update);
        ValidateRect(child, nullptr);  // a failed repair must not come back as paint after paint
    }
    if (parent && GetUpdateRect(parent, nullptr, FALSE)) ValidateRect(parent, nullptr);
    return status;
}

int ddzExpose(const x11InputEvent* event) {
    if (!event) return ddzOk;
    const int x = x11EventWord(*event, X11_EVENT_EXPOSE_X), y = x11EventWord(*event, X11_EVENT_EXPOSE_Y);
    const int width = x11EventWord(*event, X11_EVENT_EXPOSE_WIDTH), height = x11EventWord(*event, X11_EVENT_EXPOSE_HEIGHT);
    if (ddzSettings().infoLevel >= 2) {
        std::printf("\nddzExpose:  rectangle:\n");
        std::printf("\tx = %i\n\ty= %i\n", x, y);
        std::printf("\twidth = %i\n\theight= %i\n", width, height);
    }
    const GraphicsWindowState& s = ddzWindowState();
    if (!ddzDeviceIsLive() || !ddzIsDeviceWindow(ddzWindowFromWord(x11EventWord(*event, X11_EVENT_WINDOW)))) return ddzOk;
    // The host's exposure need not have made an update region: the rectangle is invalidated first.
    if (width > 0 && height > 0) {
        const RECT exposed{x, y, clampToInt(static_cast<long long>(x) + width), clampToInt(static_cast<long long>(y) + height)};
        InvalidateRect(s.childWindow, &exposed, FALSE);
    }
    return ddzProcessPaintMsg();
}

LRESULT ddzParentGraphicsInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    GraphicsWindowState& s = ddzWindowState();
    switch (msg) {
        case WM_CREATE: return onCreate(hwnd, lParam);
        case WM_MOVE: return onMove(hwnd, msg, wParam, lParam);
        case WM_SIZE: return onSize(hwnd, msg, wParam, lParam);
        case WM_SETFOCUS:
            if (hwnd != s.separateWindow) SendMessageA(GetParent(hwnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
            return defaultHandling(hwnd, msg, wParam, lParam);
        case WM_PAINT: {
            const LRESULT result = defaultHandling(hwnd, msg, wParam, lParam);
            if (GetUpdateRect(hwnd, nullptr, FALSE)) ValidateRect(hwnd, nullptr);
            return result;
        }
        case WM_CLOSE:
            if (xwuIsDraftingActive()) return 0;
            if (HWND panel = iconPanel(); panel && IsWindowEnabled(panel)) SendMessageA(panel, WM_CLOSE, wParam, lParam);
            return 0;
        case WM_DISPLAYCHANGE:
            MessageBoxA(hwnd,
                        "Display Settings change detected:\nIf the graphics window does not respond, save all data,\n"
                        "exit the application, and restart it.",
                        "ORBAN Warning", MB_ICONWARNING);
            return defaultHandling(hwnd, msg, wParam, lParam);
        case WM_KEYDOWN:
        case WM_CHAR: forwardToInputRegion(msg, wParam, lParam); return 0;
        case WM_SYSCOMMAND: return onSysCommand(hwnd, msg, wParam, lParam);
        case WM_ENTERSIZEMOVE:
        case kHostEnterSizeMove:
            if (ddzIsDeviceWindow(hwnd)) {
                s.inSizeMove = true;
                s.redrawPending = false;
            }
            return defaultHandling(hwnd, msg, wParam, lParam);
        case WM_EXITSIZEMOVE:
            endSizeMove(hwnd);
            return defaultHandling(hwnd, msg, wParam, lParam);
        case kHostExitSizeMove:
            endSizeMove(hwnd);
            return 0;
        default: return defaultHandling(hwnd, msg, wParam, lParam);
    }
}

LRESULT ddzChildGraphicsInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: return 0;
        case WM_MOVE:
        case WM_SIZE:
            if (hwnd == ddzWindowState().childWindow) invalidateBackBuffer();
            return 0;
        case WM_PAINT:
            if (hwnd == ddzWindowState().childWindow) {
                ddzProcessPaintMsg();
            } else {
                ValidateRect(hwnd, nullptr);  // a child of an earlier open: nothing to repair
            }
            return 0;
        case WM_KEYDOWN:
        case WM_CHAR: forwardToInputRegion(msg, wParam, lParam); return 0;
        default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}
