// Creating the graphics windows (classic and new layout), the rendering
// context, showing the windows, and the window geometry.
#include "ddzGraphicsWindows.h"

#include "GraphicsWindowState.h"
#include "ddzDeviceSettings.h"
#include "ddzDiagnosticMessage.h"
#include "ddzFindPixelFormat.h"
#include "dvisi.h"
#include "pelk.h"

#include <GL/gl.h>

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace {

// Builds the device's windows and its OpenGL context, and keeps the shared GraphicsWindowState
// record in step with them. ddzCreateGraphicsWindows first destroys the previous open's windows
// and resets the record, then registers the classes and creates the windows for the classic or the
// new layout. ddzCreateGraphicsChild is the one caller of ddzSetUpOpenGL, which stores the buffer
// and swap capabilities in the record. ddzShowGraphicsWindows is meant to follow a creation.
// ddzSyncWindowGeometry keeps the record's rectangle equal to the child's screen rectangle.
constexpr int kIconResource = 137;
constexpr DWORD kParentStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr int kStatusCreate = 0x400000;
// Control codes sent to wguiStatusWindowControl in this order, each with no argument, right after
// a bar has been made.
constexpr int kStatusConfiguration[] = {0x10, 0x800, 0x2000, 0x8000, 0x20000, 0x80000, 0x200000};

// Callers other than ddzRegisterChildClass ignore the atom. A second open's registration fails
// because the class already exists, but the class stays usable.
ATOM registerClass(const char* name, UINT style, WNDPROC proc, HICON icon, HBRUSH background, int extraBytes) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extraBytes;
    wc.hInstance = xwuGetAppContext();
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
}

// Null when the resource module was never loaded, so the classes then get no icon.
HICON applicationIcon() {
    GraphicsWindowState& s = ddzWindowState();
    return s.resourceModule ? LoadIconA(s.resourceModule, MAKEINTRESOURCEA(kIconResource)) : nullptr;
}

// A second open makes its windows anew; those of the previous open go first.
void destroyPreviousWindows() {
    GraphicsWindowState& s = ddzWindowState();
    // The child goes first, before the windows that contain or own it. In the new layout the
    // host's top window holds the parent, so it is left alone. IsWindow skips handles already
    // destroyed along with an earlier entry.
    for (HWND w : {s.childWindow, s.separateWindow, s.newLayout ? nullptr : s.parentWindow, s.topIconWindow,
                   s.ownerWindow}) {
        if (w && IsWindow(w)) DestroyWindow(w);
    }
    // Only the child class's registration and the resource module outlive the reset. Every other
    // field, including deviceOpen, shown and the redrawn size of -1, returns to its default.
    const ATOM childClass = s.childClassRegistered;
    const bool attempted = s.childClassAttempted;
    const HMODULE resources = s.resourceModule;
    s = GraphicsWindowState{};
    s.childClassRegistered = childClass;
    s.childClassAttempted = attempted;
    s.resourceModule = resources;
}

// 8 bits gives 255. From 31 bits on, the shift would overflow an int, so the largest int is used
// instead. 0 bits gives 0.
int channelMaximum(int bits) { return bits >= 31 ? 0x7fffffff : (1 << bits) - 1; }

}  // namespace

// The instance argument goes unused: the class takes xwuGetAppContext. Only the first call tries
// to register, so a failure stays 0 for the life of the process.
ATOM ddzRegisterChildClass(HINSTANCE) {
    GraphicsWindowState& s = ddzWindowState();
    if (!s.childClassAttempted) {
        s.childClassAttempted = true;
        s.childClassRegistered = registerClass("ORBAN Graphics Child", 0, ddzChildGraphicsInput, nullptr,
                                               static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2);
    }
    return s.childClassRegistered;
}

bool ddzCreateGraphicsChild(HWND parent, HINSTANCE instance) {
    GraphicsWindowState& s = ddzWindowState();
    if (!ddzRegisterChildClass(instance)) {
        ddzReportSystemFailure("ddzParentGraphicsInput graphics child RegisterClass failed");
        return false;
    }
    // The child covers the whole client area, e.g. 800x600 gives a child at 0,0 of 800x600. The
    // parent's size handler later takes the status bar's height off.
    RECT client{};
    GetClientRect(parent, &client);
    s.childWindow = CreateWindowExA(0, "ORBAN Graphics Child", nullptr, kChildStyle, 0, 0, client.right, client.bottom,
                                    parent, nullptr, instance, nullptr);
    if (!s.childWindow) {
        ddzReportSystemFailure("ddzParentGraphicsInput graphics child CreateWindow failed");
        return false;
    }
    // The DC from GetDC is kept in the record for the context. When the context fails, the child
    // still exists, and ddzCreateGraphicsWindows sees the null context.
    s.deviceContext = GetDC(s.childWindow);
    s.renderingContext = ddzSetUpOpenGL(s.deviceContext, s.childWindow);
    return s.renderingContext != nullptr;
}

HWND ddzRequestStatusBar(HWND window, HINSTANCE instance) {
    // The slots are in and out: after a success, slot 0 holds the new bar's handle, which may be
    // null.
    void* request[2] = {window, instance};
    if (!wguiStatusWindowControl(kStatusCreate, request)) {
        ddzReportSystemFailure(" Status Window creation failed !");
        return nullptr;
    }
    HWND bar = static_cast<HWND>(request[0]);
    if (bar) {
        for (int code : kStatusConfiguration) wguiStatusWindowControl(code, nullptr);
    }
    return bar;
}

HGLRC ddzSetUpOpenGL(HDC dc, HWND) {
    GraphicsWindowState& s = ddzWindowState();
    int format = 0;
    // A result of -1 means no format was found.
    if (ddzFindPixelFormat(dc, &format, 0) == -1) return nullptr;
    PIXELFORMATDESCRIPTOR pfd{};
    DescribePixelFormat(dc, format, sizeof pfd, &pfd);
    s.doubleBuffered = (pfd.dwFlags & PFD_DOUBLEBUFFER) != 0;
    s.swapCopy = (pfd.dwFlags & PFD_SWAP_COPY) != 0;
    s.swapExchange = (pfd.dwFlags & PFD_SWAP_EXCHANGE) != 0;
    // Reset at each setup. It is set only when the variable is present and the format swaps by
    // copy.
    s.forceBackBufferUpdate = false;
    if (silgenv_c("KOVA_FORCE_REFRESH_REPAIR")) {
        ddzDiagnosticMessage("ddzSetUpOpenGL: KOVA_FORCE_REFRESH_REPAIR found and set");
        if (s.swapCopy) {
            s.forceBackBufferUpdate = true;
            ddzDiagnosticMessage("\tForce back buffer update on swap copy system");
        } else {
            ddzDiagnosticMessage("\tSwap copy not supported so flag ignored");
        }
    }
    dvisiSetStencilSize(pfd.cStencilBits);
    if (!SetPixelFormat(dc, format, &pfd)) {
        ddzReportSystemFailure("SetPixelFormat failed");
        return nullptr;
    }
    // wglCreateContext needs the pixel format set first.
    HGLRC context = wglCreateContext(dc);
    if (!context) {
        ddzReportSystemFailure("wglCreateContext failed");
        return nullptr;
    }
    if (!wglMakeCurrent(dc, context)) {
        ddzReportSystemFailure("wglMakeCurrent failed");
        wglDeleteContext(context);  // nothing else will ever release it
        return nullptr;
    }
    // glGetString answers only with a context current, hence after wglMakeCurrent. The extension
    // check is a substring match.
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    s.swapHint = extensions && std::strstr(extensions, "GL_WIN_swap_hint");
    // The pointer may still be null when wglGetProcAddress fails; ddzSwapHintRect checks it before
    // each call.
    s.swapHintRect = s.swapHint ? reinterpret_cast<void (*)(int, int, int, int)>(wglGetProcAddress("glAddSwapHintRectWIN"))
                                : nullptr;
    if (ddzSettings().infoLevel != 0) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Found pixel format %d:\n%d color bits\n%d z depth\n%d dbuf\n%d swapcopy\n%d swaphint\n%d stencil bits",
                      format, pfd.cColorBits, pfd.cDepthBits, s.doubleBuffered, s.swapCopy, s.swapHint,
                      pfd.cStencilBits);
        ddzDiagnosticMessage(text);
    }
    // Stored only on success. ddzCreateGraphicsWindows describes this format again to read the
    // channel bits.
    s.pixelFormat = format;
    return context;
}

void ddzCreateGraphicsWindows(int32_t* window, int32_t* redMax, int32_t* greenMax, int32_t* blueMax,
                              int32_t* colourMax) {
    destroyPreviousWindows();
    GraphicsWindowState& s = ddzWindowState();
    s.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    s.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    s.x = s.y = 0;
    // Example: a 1920x1080 screen gives a 1632x896 surface (1080 × 0.83 = 896.4, truncated).
    s.width = static_cast<int>(static_cast<float>(s.screenWidth) * 0.85f);
    s.height = static_cast<int>(static_cast<float>(s.screenHeight) * 0.83f);
    s.infoWindows = silgenv_c("KOVA_OGL_INFO_WINDOWS") != nullptr;
    // A module the process could not find once stays missing: it is not looked for at every open.
    static bool resourceModuleMissing = false;
    if (!s.resourceModule && !resourceModuleMissing) {
        s.resourceModule = LoadLibraryA("orbanogl.dll");
        resourceModuleMissing = !s.resourceModule;
    }
    HICON icon = applicationIcon();
    HINSTANCE instance = xwuGetAppContext();
    registerClass("ORBAN Graphics Window", 0, ddzParentGraphicsInput, icon,
                  static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 0);
    registerClass("wguiTopIconWindow", CS_DBLCLKS, ddzTopWindowProc, icon, nullptr, 0);
    registerClass("wguiOwnerWindow", CS_DBLCLKS, ddzTopWindowProc, icon, nullptr, 0);
    xwuReadWindowStyle();
    s.newLayout = xwuUseNewUILayout() != 0;
    // Looked up at run time and called with no arguments when present.
    if (HMODULE user32 = GetModuleHandleA("user32.dll")) {
        if (auto disableGhosting = GetProcAddress(user32, "DisableProcessWindowsGhosting")) disableGhosting();
    }

    // The owner is off screen, has no size and no visible style. It owns the icon window (classic
    // layout) and the separate window (new layout).
    s.ownerWindow = CreateWindowExA(0, "wguiOwnerWindow", "ORBAN", WS_SYSMENU, -10, -10, 0, 0, nullptr, nullptr,
                                    instance, nullptr);
    if (!s.newLayout) {
        s.topWindow = s.ownerWindow;
        s.topIconWindow = CreateWindowExA(0, "wguiTopIconWindow", "ORBAN", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0,
                                          0, 0, s.ownerWindow, nullptr, instance, nullptr);
        // The parent's creation message builds the child, the context and the status bar.
        s.parentWindow = CreateWindowExA(0, "ORBAN Graphics Window", "ORBAN Graphics", kParentStyle, s.x, s.y, s.width,
                                         s.height, s.topIconWindow, nullptr, instance, nullptr);
    } else {
        // The new layout's top window is the full screen height and the surface's width.
        s.topWindow = wguiCreateTopWindow(0, 0, s.width, s.screenHeight);
        RECT client{};
        GetClientRect(s.topWindow, &client);
        s.parentWindow = wguiCreateGraphWnd("ORBAN Graphics Window", "ORBAN Graphics",
                                            WS_CHILD | WS_VISIBLE | kParentStyle, &client, s.topWindow, instance);
        if (s.parentWindow && ddzCreateGraphicsChild(s.parentWindow, instance)) {
            s.statusWindow = ddzRequestStatusBar(s.topWindow, instance);
        }
        if (s.parentWindow) {
            // The host built this window, so its procedure is replaced to route its messages
            // through ddzParentGraphicsInput.
            SetWindowLongA(s.parentWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ddzParentGraphicsInput));
        }
        // Made with the parent's class, this window also reaches ddzParentGraphicsInput, whose
        // creation handler does nothing in the new layout. It gets its own status bar but no
        // child.
        s.separateWindow = CreateWindowExA(0, "ORBAN Graphics Window", "ORBAN Graphics", kParentStyle, s.x, s.y,
                                           s.width, s.height, s.ownerWindow, nullptr, instance, nullptr);
        if (s.separateWindow) s.separateStatusWindow = ddzRequestStatusBar(s.separateWindow, instance);
        wguiSetGraphicsView(s.parentWindow);
    }

    // On any failure the five outputs keep whatever the caller put in them.
    if (!s.parentWindow || !s.childWindow || !s.renderingContext) return;
    PIXELFORMATDESCRIPTOR pfd{};
    DescribePixelFormat(s.deviceContext, s.pixelFormat, sizeof pfd, &pfd);
    *redMax = channelMaximum(pfd.cRedBits);
    *greenMax = channelMaximum(pfd.cGreenBits);
    *blueMax = channelMaximum(pfd.cBlueBits);
    *colourMax = std::max({*redMax, *greenMax, *blueMax});
    *window = ddzHandleWord(s.parentWindow);
}

void ddzShowGraphicsWindows() {
    GraphicsWindowState& s = ddzWindowState();
    // The variable forces a minimised start, whatever show state xwuGetShowState gives.
    const int show = silgenv_c("StartOrbanWindowsAsIcons") ? SW_SHOWMINIMIZED : xwuGetShowState();
    ShowWindow(s.childWindow, SW_SHOW);
    if (!s.newLayout) ShowWindow(s.parentWindow, SW_SHOW);
    ShowWindow(s.topWindow, show);
    // The device is cleared to the surface's size before the parent repaints.
    dvisiClearDevice(s.width, s.height);
    UpdateWindow(s.parentWindow);
    // The host draws its first picture after the show: the size the windows have now is asked for.
    s.shown = true;
    s.redrawnWidth = s.width;
    s.redrawnHeight = s.height;
}

void ddzSyncWindowGeometry(WindowGeometry& g) {
    GraphicsWindowState& s = ddzWindowState();
    // In the new layout, while the top window is minimised, the recorded position is left as it
    // was. Sizes are still read.
    const bool keepPosition = s.newLayout && IsIconic(s.topWindow);
    RECT r{};
    // Mode -1 reads the child's screen rectangle. ddursw runs only when the size differs from the
    // record.
    if (g.mode == -1) {
        GetWindowRect(s.childWindow, &r);
        if (!keepPosition) s.x = r.left, s.y = r.top;
        if (r.right - r.left != s.width || r.bottom - r.top != s.height) {
            s.width = r.right - r.left;
            s.height = r.bottom - r.top;
            ddursw();
        }
        return;
    }
    // A width of 0 is a query: it fills g from the record and changes no window.
    if (g.width == 0) {
        g.x = s.x, g.y = s.y, g.width = s.width, g.height = s.height;
        return;
    }
    RECT before{};
    GetWindowRect(s.parentWindow, &before);
    // g sets the parent's rectangle; the child follows from the parent's size handling.
    SetWindowPos(s.parentWindow, nullptr, g.x, g.y, g.width, g.height,
                 keepPosition ? SWP_NOZORDER | SWP_NOMOVE : SWP_NOZORDER);
    if (s.newLayout && before.right - before.left == g.width && before.bottom - before.top == g.height) {
        // No size message follows: bring the child to the parent's client size here.
        RECT client{}, child{};
        GetClientRect(s.parentWindow, &client);
        GetWindowRect(s.childWindow, &child);
        if (client.right != child.right - child.left || client.bottom != child.bottom - child.top) {
            // The status bar's height is taken off only when the child sits in the separate
            // window.
            const int statusHeight = GetParent(s.childWindow) == s.separateWindow ? s.statusHeight : 0;
            SetWindowPos(s.childWindow, nullptr, 0, 0, client.right, client.bottom - statusHeight, SWP_NOZORDER);
            WindowGeometry fromWindow{-1, 0, 0, 0, 0};
            // Brings the record up to date from the child before the two dducws calls (3, then 0)
            // and the host's resize.
            ddzSyncWindowGeometry(fromWindow);
            const int32_t redraw = 3, done = 0;
            dducws(&redraw);
            dducws(&done);
            xwurswc(s.width, s.height);
        }
    }
    // Whatever was asked, g returns the child's rectangle. It can differ from the parent's by the
    // frame and the status bar.
    GetWindowRect(s.childWindow, &r);
    if (!keepPosition) s.x = r.left, s.y = r.top;
    s.width = r.right - r.left;
    s.height = r.bottom - r.top;
    g.x = s.x, g.y = s.y, g.width = s.width, g.height = s.height;
}

void ddzSwapHintRect(int x, int y, int width, int height) {
    if (auto hint = ddzWindowState().swapHintRect) hint(x, y, width, height);
}

LRESULT ddzTopWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    GraphicsWindowState& s = ddzWindowState();
    switch (msg) {
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            // Removing the minimum tracking size lets the top windows shrink to nothing.
            if (info) info->ptMinTrackSize = POINT{0, 0};
            return 0;
        }
        case WM_SYSCOMMAND:
            // Close from the system menu is swallowed, so the top windows never close this way.
            if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
            if ((wParam & 0xFFF0) == SC_RESTORE && hwnd == s.ownerWindow) {
                // Default handling restores the owner first; only then are the mapped popups shown
                // again.
                const LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
                xwuShowMappedPopups(1);
                return result;
            }
            break;
        case WM_SIZE:
            // Popups are hidden on minimise and shown again on restore; maximise leaves them
            // alone.
            if (wParam == SIZE_MINIMIZED || wParam == SIZE_RESTORED) {
                const BOOL shown = wParam != SIZE_MINIMIZED;
                ShowOwnedPopups(GetParent(s.childWindow), shown);
                if (s.topIconWindow) ShowOwnedPopups(s.topIconWindow, shown);
            }
            break;
        default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
