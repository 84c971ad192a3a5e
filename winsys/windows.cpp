// Window classes and windows: every window is a real X window; WS_CHILD windows
// are X subwindows of their parent, the others are children of the root (owned
// ones marked transient for their owner). Without a window manager there is no
// frame: a window's outer rectangle and its client area have the same size.
#include "winsys_internal.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <map>
#include <memory>

namespace winsys {
namespace {

// Registered classes are keyed by the lower-cased name, so registering, finding and unregistering
// a class all ignore case; every access goes through lowerCase.
std::map<std::string, WindowClass> classes;  // by lower-case name
// Each successful RegisterClassA takes the current value and then increments it, so the first
// class gets 0xC000, the second 0xC001, and so on.
ATOM nextAtom = 0xC000;
// Owns every live WindowRecord, in creation order. Erasing an entry frees the record, so pointers
// from findWindow or allWindows go stale once destroyRecord has run for that window.
std::vector<std::unique_ptr<WindowRecord>> windows;
// Maps X window ids back to records for findWindowByX. It must be updated wherever a record's
// xwindow changes: at creation, in recreateWithVisual and in destroyRecord.
std::map<::Window, WindowRecord*> byXWindow;
// Interned on the first describeTopLevel call and reused for every later top-level window.
Atom wmDeleteWindow = 0;

// Events that every X window created here selects, through the attributes given at creation.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | VisibilityChangeMask | KeyPressMask |
                            KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            FocusChangeMask;

// A null pointer yields an empty string. Bytes are cast to unsigned char before tolower so that
// values above 127 are not passed as negative ints.
std::string lowerCase(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

::Window xParentOf(const WindowRecord& w) {
    // A parent handle that no longer resolves falls back to the root, the same as having no
    // parent.
    if (w.parent) {
        if (WindowRecord* p = findWindow(w.parent)) return p->xwindow;
    }
    return rootWindow();
}

::Window createXWindow(WindowRecord& w, Visual* visual, int depth, Colormap colormap) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = kEventMask;
    attributes.colormap = colormap;
    // With no background pixmap the X server does not clear exposed areas. NorthWest bit gravity
    // keeps the existing contents anchored at the top-left corner on a resize.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    attributes.override_redirect = False;
    const unsigned long mask = CWEventMask | CWColormap | CWBackPixmap | CWBorderPixel | CWBitGravity;
    // X rejects a zero width or height, so the X size is clamped to at least 1 while the record
    // keeps 0.
    return XCreateWindow(display(), xParentOf(w), w.x, w.y, std::max(w.width, 1), std::max(w.height, 1), 0,
                         depth, InputOutput, visual, mask, &attributes);
}

void describeTopLevel(WindowRecord& w) {
    // Only windows without a parent get a title, class hint, close protocol and transient hint.
    if (w.parent) return;
    XStoreName(display(), w.xwindow, w.title.c_str());
    // res_name and res_class are both set to the class name; const_cast is needed because
    // XClassHint holds non-const char pointers.
    XClassHint hint{const_cast<char*>(w.className.c_str()), const_cast<char*>(w.className.c_str())};
    XSetClassHint(display(), w.xwindow, &hint);
    if (!wmDeleteWindow) wmDeleteWindow = XInternAtom(display(), "WM_DELETE_WINDOW", False);
    // Listing WM_DELETE_WINDOW asks a window manager to send a close request as a ClientMessage
    // instead of killing the client.
    XSetWMProtocols(display(), w.xwindow, &wmDeleteWindow, 1);
    if (w.owner) {
        if (WindowRecord* o = findWindow(w.owner)) XSetTransientForHint(display(), w.xwindow, o->xwindow);
    }
}

void sendSizeAndMove(WindowRecord& w) {
    // The handle is copied so the record can be looked up again after WM_SIZE. The WM_SIZE handler
    // may destroy the window and free w, so WM_MOVE is only sent if findWindow still finds the
    // handle.
    const HWND h = w.handle;
    const UINT type = w.iconic ? SIZE_MINIMIZED : SIZE_RESTORED;
    SendMessageA(h, WM_SIZE, type, MAKELPARAM(w.width, w.height));
    if (findWindow(h)) SendMessageA(h, WM_MOVE, 0, MAKELPARAM(w.x, w.y));
}

void mapOrUnmap(WindowRecord& w) {
    // Iconic windows are unmapped just like hidden ones.
    const bool shouldMap = w.visible && !w.iconic;
    if (shouldMap) {
        XMapWindow(display(), w.xwindow);
    } else {
        XUnmapWindow(display(), w.xwindow);
    }
    // Flushes so the map or unmap request reaches the server without waiting for the next event
    // read.
    XFlush(display());
}

void destroyRecord(WindowRecord* w) {
    const HWND h = w->handle;
    // Children and owned windows go first, as Windows destroys them with their parent or owner.
    for (WindowRecord* other : allWindows()) {
        if (other != w && (other->parent == h || other->owner == h) && findWindow(other->handle)) {
            DestroyWindow(other->handle);
        }
    }
    // Destroying children and owned windows sends messages whose handlers may have destroyed this
    // window too; if so, w is already freed and must not be touched.
    if (!findWindow(h)) return;
    SendMessageA(h, WM_DESTROY, 0, 0);
    // A WM_DESTROY handler may call DestroyWindow on this handle, so the record is checked again.
    if (!findWindow(h)) return;
    SendMessageA(h, WM_NCDESTROY, 0, 0);
    forgetWindowMessages(h);
    forgetWindowGl(h);
    if (w->dc) destroyDc(w->dc);
    // The map entry is removed before the X window goes away, so no lookup can return this record
    // afterwards.
    byXWindow.erase(w->xwindow);
    XDestroyWindow(display(), w->xwindow);
    // The screen's default colormap is shared and never freed; only colormaps created by
    // recreateWithVisual are freed here.
    if (w->colormap && w->colormap != DefaultColormap(display(), screenNumber())) {
        XFreeColormap(display(), w->colormap);
    }
    XFlush(display());
    // Erasing the owning unique_ptr frees the record, so w dangles from here on.
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [w](const std::unique_ptr<WindowRecord>& r) { return r.get() == w; }),
                  windows.end());
}

}  // namespace

WindowRecord* findWindow(HWND hwnd) {
    // A null handle returns null at once, which lets callers pass w->parent or w->owner straight
    // in; for example, IsWindowVisible's loop ends this way.
    if (!hwnd) return nullptr;
    for (auto& w : windows) {
        if (w->handle == hwnd) return w.get();
    }
    return nullptr;
}

WindowRecord* findWindowByX(::Window xwindow) {
    auto it = byXWindow.find(xwindow);
    return it == byXWindow.end() ? nullptr : it->second;
}

const WindowClass* findClass(const std::string& name) {
    auto it = classes.find(lowerCase(name.c_str()));
    return it == classes.end() ? nullptr : &it->second;
}

// The copy lets callers keep iterating while destruction erases entries from windows.
std::vector<WindowRecord*> allWindows() {
    std::vector<WindowRecord*> list;
    for (auto& w : windows) list.push_back(w.get());
    return list;
}

bool recreateWithVisual(WindowRecord& w, const XVisualInfo& visual) {
    // Returns true at once when the window already uses the requested visual id; nothing is
    // recreated.
    if (w.visual && XVisualIDFromVisual(w.visual) == visual.visualid) return true;
    XErrorTrap trap;
    Colormap colormap = XCreateColormap(display(), rootWindow(), visual.visual, AllocNone);
    ::Window replacement = createXWindow(w, visual.visual, visual.depth, colormap);
    // On failure, w, its old X window and its colormap are left unchanged and false is returned.
    if (trap.failed() || !replacement) {
        if (replacement) XDestroyWindow(display(), replacement);
        XFreeColormap(display(), colormap);
        return false;
    }
    // X children move over to the new window, which takes the old one's place.
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Only X children that have a record are moved, each at its recorded position. Without this,
    // they would be destroyed along with the old window, since X destroys subwindows with their
    // parent.
    if (XQueryTree(display(), w.xwindow, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            if (WindowRecord* child = findWindowByX(children[i])) {
                XReparentWindow(display(), child->xwindow, replacement, child->x, child->y);
            }
        }
        if (children) XFree(children);
    }
    // The replacement is registered in byXWindow and the old colormap freed before the old window
    // is destroyed, so lookups switch to the new id in one step.
    const ::Window old = w.xwindow;
    byXWindow.erase(old);
    if (w.colormap && w.colormap != DefaultColormap(display(), screenNumber())) XFreeColormap(display(), w.colormap);
    w.xwindow = replacement;
    w.visual = visual.visual;
    w.depth = visual.depth;
    w.colormap = colormap;
    byXWindow[replacement] = &w;
    // Title, class hint, protocols and transient hint are properties of each X window, so they
    // must be set again on the replacement; for child windows this does nothing.
    describeTopLevel(w);
    if (const WindowClass* cls = findClass(w.className)) {
        if (Cursor c = xCursorFor(cls->cursor)) XDefineCursor(display(), replacement, c);
    }
    XDestroyWindow(display(), old);
    // The replacement has never been mapped, so these fields are reset to match. mapOrUnmap then
    // maps it if it is visible and not iconic.
    w.mapped = false;
    w.visibility = Visibility::Unknown;
    mapOrUnmap(w);
    return true;
}

// Applies the class cursor to every window whose class name matches, ignoring case. When
// xCursorFor yields no cursor, XUndefineCursor makes the window use its parent's cursor.
void applyClassCursor(const WindowClass& cls) {
    const Cursor c = xCursorFor(cls.cursor);
    for (auto& w : windows) {
        if (lowerCase(w->className.c_str()) != lowerCase(cls.name.c_str())) continue;
        if (c) {
            XDefineCursor(display(), w->xwindow, c);
        } else {
            XUndefineCursor(display(), w->xwindow);
        }
    }
    if (display()) XFlush(display());
}

}  // namespace winsys

using namespace winsys;

extern "C" {

ATOM RegisterClassA(const WNDCLASSA* wc) {
    // Fails with ERROR_INVALID_PARAMETER for a null struct, name or procedure, or negative extra
    // byte counts.
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
        setError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string key = lowerCase(wc->lpszClassName);
    // Names that differ only in case count as duplicates.
    if (classes.count(key)) {
        setError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass cls;
    cls.name = wc->lpszClassName;
    cls.atom = nextAtom++;
    cls.style = wc->style;
    cls.proc = wc->lpfnWndProc;
    cls.classExtraBytes = wc->cbClsExtra;
    cls.windowExtraBytes = wc->cbWndExtra;
    cls.instance = wc->hInstance;
    cls.icon = wc->hIcon;
    cls.cursor = wc->hCursor;
    cls.background = wc->hbrBackground;
    // The atom is read before the class is copied into the map.
    const ATOM atom = cls.atom;
    classes[key] = cls;
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    // The instance argument is ignored. If any live window still uses the class, this fails
    // without setting an error code.
    const std::string key = lowerCase(className);
    for (auto& w : windows) {
        if (lowerCase(w->className.c_str()) == key) return FALSE;  // still in use
    }
    if (!classes.erase(key)) {
        setError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}

// Only the cursor, icon and background can be changed. Any other index sets
// ERROR_INVALID_PARAMETER and returns 0, the same value as a previous null handle.
LONG_PTR SetClassLongA(HWND hwnd, int index, LONG_PTR value) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) {
        setError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WindowClass& cls = classes[lowerCase(w->className.c_str())];
    LONG_PTR previous = 0;
    switch (index) {
        case GCL_HCURSOR:
            previous = reinterpret_cast<LONG_PTR>(cls.cursor);
            cls.cursor = reinterpret_cast<HCURSOR>(value);
            // A new class cursor takes effect at once on every existing window of the class.
            applyClassCursor(cls);
            return previous;
        case GCL_HICON:
            previous = reinterpret_cast<LONG_PTR>(cls.icon);
            cls.icon = reinterpret_cast<HICON>(value);
            return previous;
        case GCL_HBRBACKGROUND:
            previous = reinterpret_cast<LONG_PTR>(cls.background);
            cls.background = reinterpret_cast<HBRUSH>(value);
            return previous;
        default:
            setError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

LONG_PTR GetClassLongA(HWND hwnd, int index) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) {
        setError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const WindowClass& cls = classes[lowerCase(w->className.c_str())];
    switch (index) {
        case GCL_HCURSOR: return reinterpret_cast<LONG_PTR>(cls.cursor);
        case GCL_HICON: return reinterpret_cast<LONG_PTR>(cls.icon);
        case GCL_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(cls.background);
        default:
            setError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    const WindowClass* cls = className ? findClass(className) : nullptr;
    if (!cls) {
        setError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    if (!display()) {
        setError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    // A WS_CHILD window needs a valid parent. Otherwise the parent argument is an optional owner,
    // but if it is given it must still be valid.
    if ((child && !findWindow(parent)) || (!child && parent && !findWindow(parent))) {
        setError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto record = std::make_unique<WindowRecord>();
    WindowRecord& w = *record;
    w.handle = toHandle<HWND>(newHandleValue(HandleKind::Window));
    w.className = cls->name;
    w.proc = cls->proc;
    // WS_VISIBLE is kept out of the stored style. Visibility lives in w.visible, GetWindowLongA
    // adds the bit back, and ShowWindow applies it after WM_CREATE.
    w.style = style & ~WS_VISIBLE;
    w.exStyle = exStyle;
    w.parent = child ? parent : nullptr;
    w.owner = child ? nullptr : parent;
    w.instance = instance;
    // The menu argument serves as the control id only for child windows.
    w.id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
    w.title = windowName ? windowName : "";
    // CW_USEDEFAULT places the window at 0,0 and gives it a size of 640x480. Negative sizes are
    // clamped to 0.
    w.x = x == CW_USEDEFAULT ? 0 : x;
    w.y = y == CW_USEDEFAULT ? 0 : y;
    w.width = width == CW_USEDEFAULT ? 640 : std::max(width, 0);
    w.height = height == CW_USEDEFAULT ? 480 : std::max(height, 0);
    w.iconic = (style & WS_MINIMIZE) != 0;
    // Extra window bytes start zeroed, sized from the class; GetWindowLongA and SetWindowLongA
    // index into them.
    w.extraBytes.assign(static_cast<size_t>(cls->windowExtraBytes), 0);
    w.visual = DefaultVisual(display(), screenNumber());
    w.depth = DefaultDepth(display(), screenNumber());
    w.colormap = DefaultColormap(display(), screenNumber());

    XErrorTrap trap;
    w.xwindow = createXWindow(w, w.visual, w.depth, w.colormap);
    // On failure the record is dropped with its unique_ptr before it has been registered anywhere.
    if (trap.failed() || !w.xwindow) {
        setError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    describeTopLevel(w);
    if (Cursor c = xCursorFor(cls->cursor)) XDefineCursor(display(), w.xwindow, c);
    // The record goes into both lookups before WM_CREATE, so the window procedure can use the
    // handle while it is being created.
    byXWindow[w.xwindow] = &w;
    const HWND hwnd = w.handle;
    windows.push_back(std::move(record));

    // CREATESTRUCTA carries the resolved position and size and the caller's full style, including
    // WS_VISIBLE.
    CREATESTRUCTA create{param, instance, menu, parent, w.height, w.width, w.y, w.x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    // A WM_CREATE result of -1 aborts creation: the window is destroyed and null is returned.
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        setError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    if (style & WS_VISIBLE) {
        // The WM_CREATE handler may already have destroyed the window.
        if (!findWindow(hwnd)) return nullptr;
        ShowWindow(hwnd, SW_SHOW);
    }
    return findWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) {
        setError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    destroyRecord(w);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return findWindow(hwnd) != nullptr; }

BOOL ShowWindow(HWND hwnd, int cmdShow) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) return FALSE;
    // The return value is the previous visibility, not success.
    const BOOL wasVisible = w->visible;
    const bool wasIconic = w->iconic;
    switch (cmdShow) {
        case SW_HIDE: w->visible = false; break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        // Minimizing sets iconic, which mapOrUnmap turns into an unmap even though visible is
        // true.
        case SW_SHOWMINNOACTIVE: w->visible = true; w->iconic = true; break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        // Maximizing is treated like restoring; the size does not change.
        case SW_SHOWMAXIMIZED: w->visible = true; w->iconic = false; break;
        // Other commands, such as SW_SHOW and SW_SHOWNA, make the window visible and leave iconic
        // unchanged.
        default: w->visible = true; break;
    }
    mapOrUnmap(*w);
    if (w->visible != static_cast<bool>(wasVisible)) SendMessageA(hwnd, WM_SHOWWINDOW, w->visible, 0);
    // WM_SIZE and WM_MOVE go out the first time the window becomes visible and on every change to
    // or from minimized. The record is looked up again because a WM_SHOWWINDOW handler may have
    // destroyed it.
    if ((w = findWindow(hwnd)) && ((w->visible && !w->sizeSent) || w->iconic != wasIconic)) {
        w->sizeSent = true;
        sendSizeAndMove(*w);
    }
    return wasVisible;
}

// The comma operator discards ShowWindow's result; the return value says whether the window still
// exists afterwards.
BOOL CloseWindow(HWND hwnd) { return ShowWindow(hwnd, SW_MINIMIZE), findWindow(hwnd) != nullptr; }

BOOL ShowOwnedPopups(HWND hwnd, BOOL show) {
    if (!findWindow(hwnd)) return FALSE;
    for (WindowRecord* w : allWindows()) {
        // Only windows directly owned by hwnd are affected. SW_SHOWNA leaves their iconic state as
        // it is.
        if (w->owner != hwnd || !findWindow(w->handle)) continue;
        if (show && !w->visible) ShowWindow(w->handle, SW_SHOWNA);
        if (!show && w->visible) ShowWindow(w->handle, SW_HIDE);
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) return FALSE;
    // Pending X events are drained first. WM_PAINT is then sent directly, only if the window still
    // exists and has an update pending.
    drainXEvents();
    if ((w = findWindow(hwnd)) && w->hasUpdate) SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) {
        setError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Messages are sent only for real changes. For example, with SWP_NOMOVE and a new cx, only
    // WM_SIZE is sent, and the same x and y with no flags send nothing.
    const bool move = !(flags & SWP_NOMOVE) && (x != w->x || y != w->y);
    const bool size = !(flags & SWP_NOSIZE) && (cx != w->width || cy != w->height);
    if (!(flags & SWP_NOMOVE)) w->x = x, w->y = y;
    if (!(flags & SWP_NOSIZE)) w->width = std::max(cx, 0), w->height = std::max(cy, 0);
    // The X window is always moved and resized to the record's values, even when nothing changed.
    XMoveResizeWindow(display(), w->xwindow, w->x, w->y, std::max(w->width, 1), std::max(w->height, 1));
    XFlush(display());
    // Showing or hiding runs before the size and move messages. The record is looked up again
    // after each step because handlers may destroy the window.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if ((w = findWindow(hwnd)) && size) {
        SendMessageA(hwnd, WM_SIZE, w->iconic ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(w->width, w->height));
    }
    if ((w = findWindow(hwnd)) && move) SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->x, w->y));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // The repaint flag is ignored.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    WindowRecord* w = findWindow(hwnd);
    if (!w || !rect) {
        setError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    POINT origin{0, 0};
    // The position comes from mapping the client origin to the screen. With no frame, the outer
    // size equals the client size: a client at 100,50 of 640x480 gives {100,50,740,530}.
    ClientToScreen(hwnd, &origin);
    *rect = RECT{origin.x, origin.y, origin.x + w->width, origin.y + w->height};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    WindowRecord* w = findWindow(hwnd);
    if (!w || !rect) {
        setError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, w->width, w->height};
    return TRUE;
}

BOOL IsIconic(HWND hwnd) {
    WindowRecord* w = findWindow(hwnd);
    return w && w->iconic;
}

BOOL IsWindowVisible(HWND hwnd) {
    // Walks up the parent chain; any hidden or iconic window on the way makes the result FALSE.
    // Reaching a window without a parent gives TRUE, and a parent handle that no longer resolves
    // gives FALSE.
    for (WindowRecord* w = findWindow(hwnd); w; w = findWindow(w->parent)) {
        if (!w->visible || w->iconic) return FALSE;
        if (!w->parent) return TRUE;
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowRecord* w = findWindow(hwnd);
    return w && w->enabled;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) return FALSE;
    // Returns nonzero if the window was disabled before the call; no message is sent.
    const BOOL wasDisabled = !w->enabled;
    w->enabled = enable != FALSE;
    return wasDisabled;
}

HWND GetParent(HWND hwnd) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) return nullptr;
    // Returns the parent for child windows and the owner for top-level windows.
    return w->parent ? w->parent : w->owner;
}

LONG_PTR GetWindowLongA(HWND hwnd, int index) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) {
        setError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
        case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
        case GWL_STYLE: return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0));
        case GWL_USERDATA: return w->userData;
        case GWL_ID: return w->id;
        default:
            // Other indexes are byte offsets into the extra bytes, and offset plus sizeof(LONG)
            // must fit. With 8 extra bytes and a 4-byte LONG, index 4 works and index 5 fails.
            if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extraBytes.size()) {
                LONG value;
                // Copying bytewise avoids reading a LONG from a possibly unaligned offset.
                std::copy_n(w->extraBytes.data() + index, sizeof value, reinterpret_cast<unsigned char*>(&value));
                return value;
            }
            setError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) {
        setError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The old value is read first. Through GetWindowLongA, this also sets an error for an index
    // that cannot be read.
    const LONG_PTR previous = GetWindowLongA(hwnd, index);
    switch (index) {
        case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
        case GWL_USERDATA: w->userData = value; break;
        case GWL_ID: w->id = value; break;
        // Visibility cannot be changed through the style; only ShowWindow changes it.
        case GWL_STYLE: w->style = static_cast<DWORD>(value) & ~WS_VISIBLE; break;
        default:
            if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extraBytes.size()) {
                // The value is truncated to LONG before it is stored in the extra bytes.
                const LONG word = static_cast<LONG>(value);
                std::copy_n(reinterpret_cast<const unsigned char*>(&word), sizeof word, w->extraBytes.data() + index);
                break;
            }
            setError(ERROR_INVALID_PARAMETER);
            return 0;
    }
    return previous;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null procedure yields 0 without a call.
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // WM_CLOSE destroys the window. WM_PAINT goes through BeginPaint and EndPaint so the
        // update is cleared. WM_ERASEBKGND reports the background as erased without drawing
        // anything.
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_SYSCOMMAND:
            // The low four bits of the command are masked off before matching.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); return 0;
                case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
                case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
                case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
                default: return 0;
            }
        case WM_GETMINMAXINFO: return 0;
        default: (void)lParam; return 0;
    }
}

// Without an MDI frame the MDI default is the ordinary one.
LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_MDIACTIVATE is absorbed; all other messages go to DefWindowProcA.
    if (msg == WM_MDIACTIVATE) return 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    // Only top-level windows are searched, in creation order, and the first match is returned. A
    // null argument matches anything; the class name is compared without case, the title exactly.
    for (auto& w : windows) {
        if (w->parent) continue;
        if (className && lowerCase(className) != lowerCase(w->className.c_str())) continue;
        if (windowName && w->title != windowName) continue;
        return w->handle;
    }
    return nullptr;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
    WindowRecord* w = findWindow(hwnd);
    if (!w || !text || maxCount <= 0) return 0;
    // Copies at most maxCount-1 characters, always ends the buffer with a null and returns the
    // count copied. For "Hello" with maxCount 4, the buffer gets "Hel" and the result is 3.
    const int n = std::min(static_cast<int>(w->title.size()), maxCount - 1);
    std::copy_n(w->title.data(), n, text);
    text[n] = '\0';
    return n;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    WindowRecord* w = findWindow(hwnd);
    if (!w) return FALSE;
    w->title = text ? text : "";
    // Only top-level windows have their X name updated; child windows keep the title only in the
    // record.
    if (!w->parent) XStoreName(display(), w->xwindow, w->title.c_str());
    return TRUE;
}

}  // extern "C"

extern "C" Window winsysXWindow(HWND hwnd) {
    // Returns 0 for an unknown handle. The id changes after recreateWithVisual.
    WindowRecord* w = findWindow(hwnd);
    return w ? w->xwindow : 0;
}
