#include "host_events.h"

#include "pelk_test.h"
#include "winsys_x11.h"

#include <X11/keysym.h>

#include <unistd.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Frames of the driver's animation are seen as re-armings of its host timer; a watch looks this often.
constexpr UINT kFrameWatchMs = 10;

struct Waiting {
    EventAction event;
    ScriptPlace place;
    size_t callsScanned = 0;  // recorded host calls looked at so far (frame watches)
    int armings = 0;
};

// Window-system timers carry no data of their own: the waiting events by timer id.
std::map<UINT_PTR, Waiting>& waiting() {
    static std::map<UINT_PTR, Waiting> events;
    return events;
}

HWND graphicsWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(wsdcpt_c.ws_window))); }

// The X window that has the input: the graphics parent's child (the drawing surface) when it has one.
Window inputXWindow() {
    Display* display = winsysDisplay();
    const Window parent = winsysXWindow(graphicsWindow());
    if (!display || !parent) return parent;
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    Window input = parent;
    if (XQueryTree(display, parent, &root, &up, &children, &count) && count > 0) input = children[count - 1];
    if (children) XFree(children);
    return input;
}

void sendKey(Display* display, Window window, KeySym keysym, bool press, unsigned state) {
    XEvent e{};
    e.xkey.type = press ? KeyPress : KeyRelease;
    e.xkey.display = display;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.keycode = XKeysymToKeycode(display, keysym);
    e.xkey.state = state;
    e.xkey.same_screen = True;
    XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, &e);
}

// The modifiers a key event names (Shift 1, Control 4) are held on the window system first, as a
// user holds them, and stay so until a key event names others.
unsigned heldModifiers = 0;

void pressKey(int keysym, bool press, int state) {
    Display* display = winsysDisplay();
    const Window window = inputXWindow();
    if (!display || !window) return;
    const std::pair<unsigned, KeySym> modifiers[] = {{ShiftMask, XK_Shift_L}, {ControlMask, XK_Control_L}};
    for (const auto& [mask, sym] : modifiers) {
        const bool wanted = static_cast<unsigned>(state) & mask;
        if (wanted != ((heldModifiers & mask) != 0)) sendKey(display, window, sym, wanted, heldModifiers);
        heldModifiers = wanted ? heldModifiers | mask : heldModifiers & ~mask;
    }
    sendKey(display, window, static_cast<KeySym>(keysym), press, static_cast<unsigned>(state));
    XSync(display, False);
}

// The window system's messages of what was just sent, taken in now: they carry the pointer as it is.
void takeInput() {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

void movePointer(int x, int y) {
    Display* display = winsysDisplay();
    const Window parent = winsysXWindow(graphicsWindow());
    if (!display || !parent) return;
    XWarpPointer(display, None, parent, 0, 0, 0, 0, x, y);
    XSync(display, False);
}

// The graphics window moved and sized as a window manager does it, through the X server: the window
// system then reports the configuration, from which the host makes its configure record. Its
// position counts from its parent's origin, as X gives it; a size below one pixel is one pixel.
void configureWindow(int x, int y, int width, int height) {
    Display* display = winsysDisplay();
    const Window window = winsysXWindow(graphicsWindow());
    if (!display || !window) return;
    XMoveResizeWindow(display, window, x, y, static_cast<unsigned>(std::max(width, 1)), static_cast<unsigned>(std::max(height, 1)));
    XSync(display, False);
}

// An X exposure of the drawing surface's rectangle (from its top left): the window system makes it a
// paint, which the host turns into its exposure record.
void exposeWindow(int x, int y, int width, int height) {
    Display* display = winsysDisplay();
    const Window window = inputXWindow();
    if (!display || !window || width <= 0 || height <= 0) return;
    XEvent e{};
    e.xexpose.type = Expose;
    e.xexpose.display = display;
    e.xexpose.window = window;
    e.xexpose.x = x;
    e.xexpose.y = y;
    e.xexpose.width = width;
    e.xexpose.height = height;
    XSendEvent(display, window, False, ExposureMask, &e);
    XSync(display, False);
}

void deliverNow(const EventAction& e) {
    const HWND window = graphicsWindow();
    const auto& n = e.numbers;
    switch (e.kind) {
        case EventKind::Resized: configureWindow(n[0], n[1], n[2], n[3]); break;
        case EventKind::Exposed: exposeWindow(n[0], n[1], n[2], n[3]); break;
        case EventKind::ButtonPressed: pelk::queueEvent(pelk::buttonEvent(window, n[0], n[1], n[2])); break;
        case EventKind::StringEntered: pelk::queueEvent(pelk::stringEvent(window, e.text.c_str())); break;
        // Keys and motion happen on the window system alone: the host's event loop makes its
        // records of them (dynamic viewing's), as it does of a user's.
        case EventKind::FunctionKey:
            pressKey(n[0], e.press, e.state);
            takeInput();
            break;
        case EventKind::PointerMotion:
            movePointer(n[0], n[1]);
            takeInput();
            break;
    }
}

void delayed(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = waiting().find(id);
    KillTimer(nullptr, id);
    if (it == waiting().end()) return;
    const EventAction event = it->second.event;
    waiting().erase(it);
    deliverNow(event);
}

// Counts the driver's timer armings since the watch began; the first starts the loop, each
// further one follows a frame.
void frameWatch(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = waiting().find(id);
    if (it == waiting().end()) {
        KillTimer(nullptr, id);
        return;
    }
    Waiting& w = it->second;
    const auto& calls = pelk::recordedCalls();
    if (w.callsScanned > calls.size()) w.callsScanned = 0;  // the record was cleared meanwhile
    for (; w.callsScanned < calls.size(); ++w.callsScanned) {
        w.armings += calls[w.callsScanned].name == "wguiXtAppAddTimeOut";
    }
    if (w.armings - 1 < w.event.delay) return;
    const EventAction event = w.event;
    KillTimer(nullptr, id);
    waiting().erase(it);
    deliverNow(event);
}

}  // namespace

HostEvents::~HostEvents() { dropUndelivered(); }

void HostEvents::deliver(const EventAction& event, const ScriptPlace& place) {
    switch (event.timing) {
        case EventAction::Timing::Now: deliverNow(event); return;
        case EventAction::Timing::AfterMilliseconds: {
            const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(event.delay), delayed);
            waiting()[id] = Waiting{event, place};
            return;
        }
        case EventAction::Timing::AfterFrames: {
            const UINT_PTR id = SetTimer(nullptr, 0, kFrameWatchMs, frameWatch);
            waiting()[id] = Waiting{event, place, pelk::recordedCalls().size(), 0};
            return;
        }
    }
}

void HostEvents::processQueued() {
    while (pelk::processOneEvent()) {
    }
}

void HostEvents::wait(int milliseconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    while (static_cast<int32_t>(GetTickCount() - end) < 0) {
        if (!pelk::processOneEvent()) usleep(1000);
    }
    processQueued();
}

std::vector<ScriptPlace> HostEvents::dropUndelivered() {
    std::vector<ScriptPlace> places;
    for (const auto& [id, w] : waiting()) {
        KillTimer(nullptr, id);
        places.push_back(w.place);
    }
    waiting().clear();
    return places;
}
