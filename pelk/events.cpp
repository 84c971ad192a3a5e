// The host's event processor: evpNextEvent waits for the next event (queued
// synthetic events first, then due timers, then the window-system layer's
// messages, which it dispatches to the window procedures), and evpProcessEvent
// hands an input event to the bound driver's entry slots 26-30.
#include "pelk_internal.h"
#include "session_trace.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>

namespace pelk {
namespace {

const kova_init_record* driver = nullptr;
std::deque<x11InputEvent> pending;
int inputMode = 0;

struct HostTimer {
    unsigned long id;
    DWORD due;
    wguiTimerProc proc;
    void* clientData;
};
std::vector<HostTimer> timers;
unsigned long nextTimerId = 1;

x11InputEvent baseEvent(int type, HWND window) {
    x11InputEvent e{};
    x11EventWord(e, X11_EVENT_TYPE) = type;
    x11EventWord(e, X11_EVENT_WINDOW) = static_cast<int32_t>(reinterpret_cast<uintptr_t>(window));
    return e;
}

bool runDueTimer() {
    const DWORD now = GetTickCount();
    auto due = std::find_if(timers.begin(), timers.end(),
                            [now](const HostTimer& t) { return static_cast<int32_t>(now - t.due) >= 0; });
    if (due == timers.end()) return false;
    HostTimer timer = *due;
    timers.erase(due);  // Xt timers fire once
    timer.proc(timer.clientData, &timer.id);
    return true;
}

}  // namespace

const kova_init_record* bindDriver(const kova_init_record* record) {
    driver = traceSession(record);
    return driver;
}
const kova_init_record* boundDriver() { return driver; }

const kova_init_record* loadDriver(const char* path) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    auto init = reinterpret_cast<kova_dso_init_fn>(dlsym(library, "kova_dso_init"));
    const kova_init_record* record = init ? init() : nullptr;
    return record ? bindDriver(record) : nullptr;
}

void queueEvent(const x11InputEvent& event) {
    traceEventQueued(event);
    pending.push_back(event);
}
size_t queuedEvents() { return pending.size(); }

x11InputEvent buttonEvent(HWND window, int x, int y, int button) {
    x11InputEvent e = baseEvent(X11_EVENT_BUTTON, window);
    x11EventWord(e, X11_EVENT_POINTER_X) = x;
    x11EventWord(e, X11_EVENT_POINTER_Y) = y;
    x11EventWord(e, X11_EVENT_BUTTON_NUMBER) = button;
    return e;
}

x11InputEvent stringEvent(HWND window, const char* text) {
    x11InputEvent e = baseEvent(X11_EVENT_STRING, window);
    const size_t n = std::min<size_t>(text ? std::strlen(text) : 0, X11_EVENT_STRING_MAX);
    x11EventWord(e, X11_EVENT_STRING_LENGTH) = static_cast<int32_t>(n);
    std::memcpy(reinterpret_cast<char*>(e.words) + X11_EVENT_STRING_TEXT, text, n);
    return e;
}

x11InputEvent exposeEvent(HWND window, int x, int y, int width, int height) {
    x11InputEvent e = baseEvent(X11_EVENT_EXPOSE, window);
    x11EventWord(e, X11_EVENT_EXPOSE_X) = x;
    x11EventWord(e, X11_EVENT_EXPOSE_Y) = y;
    x11EventWord(e, X11_EVENT_EXPOSE_WIDTH) = width;
    x11EventWord(e, X11_EVENT_EXPOSE_HEIGHT) = height;
    return e;
}

x11InputEvent configureEvent(HWND window, int x, int y, int width, int height) {
    x11InputEvent e = baseEvent(X11_EVENT_RESIZE, window);
    x11EventWord(e, X11_EVENT_RESIZE_X) = x;
    x11EventWord(e, X11_EVENT_RESIZE_Y) = y;
    x11EventWord(e, X11_EVENT_RESIZE_WIDTH) = width;
    x11EventWord(e, X11_EVENT_RESIZE_HEIGHT) = height;
    return e;
}

x11InputEvent keyEvent(HWND window, int keysym, bool press, int x, int y, int state) {
    x11InputEvent e = baseEvent(press ? X11_EVENT_KEY_PRESS : X11_EVENT_KEY_RELEASE, window);
    x11EventWord(e, X11_EVENT_POINTER_X) = x;
    x11EventWord(e, X11_EVENT_POINTER_Y) = y;
    x11EventWord(e, X11_EVENT_KEYSYM) = keysym;
    x11EventWord(e, X11_EVENT_STATE) = state;
    return e;
}

x11InputEvent motionEvent(HWND window, int x, int y, int state) {
    x11InputEvent e = baseEvent(X11_EVENT_MOTION, window);
    x11EventWord(e, X11_EVENT_POINTER_X) = x;
    x11EventWord(e, X11_EVENT_POINTER_Y) = y;
    x11EventWord(e, X11_EVENT_STATE) = state;
    return e;
}

}  // namespace pelk

// ---- Dynamic viewing as the host runs it: a function key F1..F6 pressed over the graphics
// window begins an operation (entry slot 31), pointer motion while the key is held steps it
// (slot 33), the key's release ends it (slot 32); a wheel turn is one zoom (F2, begun and
// ended). Window messages become the host's records as the event loop meets them (pointer
// motion always, so that a session's trace has the pointer where its keys went down).
namespace pelk {
namespace {

constexpr int32_t kF1 = 0xFFBE, kF2 = 0xFFBF, kF6 = 0xFFC3;
constexpr int32_t kWheelEvent = -999;
constexpr int32_t kWheelPercent = 10;  // the zoom of one notch, in percent
int32_t heldKey = 0;                   // the function key a gesture holds, 0 none

HWND graphicsWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(wsdcpt_c.ws_window))); }

bool forGraphicsWindow(HWND hwnd) {
    const HWND window = graphicsWindow();
    return wsdcpt_c.ws_window != -1 && hwnd && (hwnd == window || GetParent(hwnd) == window);
}

// The X modifier mask: Shift 1, Control 4, buttons 1..3 0x100, 0x200, 0x400.
int32_t modifierState() {
    const std::pair<int, int32_t> keys[] = {{VK_SHIFT, 1}, {VK_CONTROL, 4}, {VK_LBUTTON, 0x100}, {VK_MBUTTON, 0x200}, {VK_RBUTTON, 0x400}};
    int32_t state = 0;
    for (const auto& [key, bit] : keys) state |= (GetKeyState(key) & 0x8000) ? bit : 0;
    return state;
}

POINT screenToGraphics(POINT p) {
    ScreenToClient(graphicsWindow(), &p);
    return p;
}

// The host's record of a window message that dynamic viewing follows; false for any other.
bool dynamicViewingRecord(const MSG& msg, x11InputEvent* record) {
    if (!forGraphicsWindow(msg.hwnd)) return false;
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP: {
            const int key = static_cast<int>(msg.wParam) - VK_F1;
            const bool repeat = msg.message == WM_KEYDOWN && (msg.lParam & (1L << 30));
            if (key < 0 || key > 5 || repeat) return false;
            const POINT p = screenToGraphics(msg.pt);  // where the pointer was as the key went
            *record = keyEvent(graphicsWindow(), kF1 + key, msg.message == WM_KEYDOWN, p.x, p.y, modifierState());
            return true;
        }
        case WM_MOUSEMOVE: {  // every one: where the pointer is when a key goes down is part of the session
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ClientToScreen(msg.hwnd, &p);
            p = screenToGraphics(p);
            *record = motionEvent(graphicsWindow(), p.x, p.y, modifierState());
            return true;
        }
        case WM_MOUSEWHEEL: {
            if (heldKey) return false;
            const POINT p = screenToGraphics(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
            *record = baseEvent(kWheelEvent, graphicsWindow());
            x11EventWord(*record, X11_EVENT_POINTER_X) = p.x;
            x11EventWord(*record, X11_EVENT_POINTER_Y) = p.y;
            x11EventWord(*record, 28) = static_cast<int32_t>(static_cast<uint32_t>(GET_WHEEL_DELTA_WPARAM(msg.wParam)) << 16);
            x11EventWord(*record, 4) = kWheelPercent;
            x11EventWord(*record, X11_EVENT_STATE) = modifierState();
            return true;
        }
        default: return false;
    }
}

void callSlot(int slot, void* a1 = nullptr, void* a2 = nullptr, void* a3 = nullptr) {
    driver->entries[slot](a1, a2, a3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Hands a record of dynamic viewing to the driver; false for a record of another kind.
bool processDynamicViewing(x11InputEvent* event) {
    const int32_t type = x11EventWord(*event, X11_EVENT_TYPE);
    int32_t key = x11EventWord(*event, X11_EVENT_KEYSYM), state = x11EventWord(*event, X11_EVENT_STATE);
    switch (type) {
        case X11_EVENT_KEY_PRESS:
            if (key < kF1 || key > kF6 || key == heldKey) return true;
            if (heldKey) callSlot(32);  // another key: the held one's operation ends first
            heldKey = key;
            callSlot(31, &key, &state, event);
            return true;
        case X11_EVENT_KEY_RELEASE:
            if (key != heldKey) return true;
            heldKey = 0;
            callSlot(32);
            return true;
        case X11_EVENT_MOTION:
            if (heldKey) callSlot(33, event);
            return true;
        case kWheelEvent:
            if (heldKey) return true;
            key = kF2;
            callSlot(31, &key, &state, event);
            callSlot(32);
            return true;
        default: return false;
    }
}

}  // namespace
}  // namespace pelk

using namespace pelk;

extern "C" {

void evpSetInputMode(int mode) {
    inputMode = mode;
    record("evpSetInputMode", {mode});
}

void evpNextEvent(void* buffer) {
    auto* event = static_cast<x11InputEvent*>(buffer);
    for (;;) {
        if (!pending.empty()) {
            *event = pending.front();
            pending.pop_front();
            return;
        }
        if (runDueTimer()) {
            *event = x11InputEvent{};
            return;
        }
        MSG msg;
        x11InputEvent record;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (dynamicViewingRecord(msg, &record)) {
                queueEvent(record);
                continue;
            }
            *event = x11InputEvent{};
            return;
        }
        // Nothing to hand out: block on the window system unless a host timer is armed.
        if (timers.empty()) {
            if (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
                if (dynamicViewingRecord(msg, &record)) {
                    queueEvent(record);
                    continue;
                }
            }
            *event = x11InputEvent{};
            return;
        }
        usleep(1000);
    }
}

void evpProcessEvent(void* buffer) {
    auto* event = static_cast<x11InputEvent*>(buffer);
    const int type = x11EventWord(*event, X11_EVENT_TYPE);
    if (!driver) return;
    const TraceHostLoop hostLoop;
    if (processDynamicViewing(event)) return;
    if (type < X11_EVENT_RESIZE || type > X11_EVENT_STRING) return;
    kova_entry slot = driver->entries[type];
    if (type == X11_EVENT_STRING) {
        slot(reinterpret_cast<char*>(event->words) + X11_EVENT_STRING_TEXT, nullptr, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr, nullptr, nullptr);
    } else {
        slot(event, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

void evpFlush(void) {
    pending.clear();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_MOUSEWHEEL, PM_REMOVE)) {
    }
    record("evpFlush");
}

unsigned long wguiXtAppAddTimeOut(void*, unsigned long intervalMs, wguiTimerProc proc, void* clientData) {
    if (!proc) return 0;
    const unsigned long id = nextTimerId++;
    timers.push_back(HostTimer{id, GetTickCount() + static_cast<DWORD>(intervalMs), proc, clientData});
    record("wguiXtAppAddTimeOut", {static_cast<long>(intervalMs)});
    traceTimerArmed();
    return id;
}

void wguiXtRemoveTimeOut(unsigned long id) {
    timers.erase(std::remove_if(timers.begin(), timers.end(), [id](const HostTimer& t) { return t.id == id; }),
                 timers.end());
    record("wguiXtRemoveTimeOut", {static_cast<long>(id)});
}

}  // extern "C"
