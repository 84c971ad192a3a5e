// The host's event processor: evpNextEvent waits for the next event (queued
// records first, then due timers, then the window-system layer's messages, which
// it dispatches to the window procedures), and evpProcessEvent hands an input
// event to the bound driver's entry slots 27-30.
//
// The host sees the X input of the graphics window (ws_window) through the
// window system's messages, as an X host sees its widgets' events, and makes its
// event records of them:
//  - the graphics window configured (WM_SIZE, WM_MOVE posted from an X
//    configure): after its window procedure ran, a configure record with the
//    window's position as its parent sees it and its size (entry slot 27);
//  - the drawing surface (the driver's child of the graphics window) exposed
//    (WM_PAINT): the host takes the exposure, validating it, and its record
//    carries the invalid rectangle (slot 28), which the driver repairs;
//  - a button pressed on the drawing surface while a locate waits (mode 7):
//    a button record with the pointer from the window's top left (slot 29);
//  - a line typed into the host's input line (the driver forwards the keys
//    typed into the graphics window there) and ended by Return while the driver
//    waits for input (modes 5 and 7): a string record (slot 30).
// Each record goes through the host's queue, as a queued one does (and into the
// session trace). Keys and pointer motion go nowhere until dynamic viewing
// (entry slots 31-33) is served.
#include "pelk_internal.h"
#include "session_trace.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

namespace pelk {
namespace {

const kova_init_record* driver = nullptr;
std::deque<x11InputEvent> pending;
int mode = 0;

// Strings longer than a record holds, by the number their record carries; a few are kept at most.
std::map<int32_t, std::string> longTexts;
int32_t nextTextNumber = 1;
constexpr size_t kLongTextsKept = 256;

struct HostTimer {
    unsigned long id;
    DWORD due;
    wguiTimerProc proc;
    void* clientData;
};
std::vector<HostTimer> timers;
unsigned long nextTimerId = 1;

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

// Records carry window handles as 32-bit words: the window system's handles fit them (one that
// did not would name no window).
int32_t handleWord(HWND window) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(window);
    assert(value <= UINT32_MAX && "window-system handles fit a 32-bit word");
    return value <= UINT32_MAX ? static_cast<int32_t>(static_cast<uint32_t>(value)) : 0;
}

x11InputEvent baseEvent(int type, HWND window) {
    x11InputEvent e{};
    x11EventWord(e, X11_EVENT_TYPE) = type;
    x11EventWord(e, X11_EVENT_WINDOW) = handleWord(window);
    return e;
}

// The graphics window as the host knows it, null before a successful open.
HWND graphicsWindow() {
    const int32_t word = wsdcpt_c.ws_window;
    if (word == -1 || word == 0) return nullptr;
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(word)));
    return IsWindow(window) ? window : nullptr;
}

// The driver's drawing surface: its window inside the graphics window (the host's status bar is not).
bool isDrawingSurface(HWND hwnd, HWND graphics) {
    return hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) && GetParent(hwnd) == graphics && !isHostWindow(hwnd);
}

// Where a configured window is as X reports it: from its parent's client origin (the screen's for a
// top-level window), and its size.
x11InputEvent configureRecord(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    POINT origin{r.left, r.top};
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ScreenToClient(GetParent(window), &origin);
    return configureEvent(window, origin.x, origin.y, r.right - r.left, r.bottom - r.top);
}

int buttonOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: return 1;
        case WM_MBUTTONDOWN: return 2;
        case WM_RBUTTONDOWN: return 3;
        default: return 0;
    }
}

// One window message as the host handles it: dispatched to its window's procedure, and for the
// graphics window turned into the host's event record (queued). The drawing surface's paint is
// the host's own: it becomes an exposure record and is not dispatched.
bool dynamicViewingRecord(const MSG& msg, x11InputEvent* record);

void handleMessage(MSG& msg) {
    HWND graphics = driver ? graphicsWindow() : nullptr;
    if (graphics && msg.message == WM_PAINT && isDrawingSurface(msg.hwnd, graphics)) {
        RECT exposed{};
        if (!GetUpdateRect(msg.hwnd, &exposed, FALSE)) return;
        ValidateRect(msg.hwnd, nullptr);
        queueEvent(exposeEvent(graphics, exposed.left, exposed.top, exposed.right - exposed.left, exposed.bottom - exposed.top));
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (x11InputEvent record; dynamicViewingRecord(msg, &record)) {
        queueEvent(record);
        return;
    }
    if (!graphics || !IsWindow(graphics)) return;
    if ((msg.message == WM_SIZE || msg.message == WM_MOVE) && msg.hwnd == graphics) {
        queueEvent(configureRecord(graphics));
    } else if (const int button = buttonOf(msg.message); button && mode == 7 && isDrawingSurface(msg.hwnd, graphics)) {
        const int x = static_cast<int16_t>(LOWORD(msg.lParam)), y = static_cast<int16_t>(HIWORD(msg.lParam));
        queueEvent(buttonEvent(graphics, x, y, button));
    }
}

bool takeQueued(x11InputEvent* event) {
    if (pending.empty()) return false;
    *event = pending.front();
    pending.pop_front();
    return true;
}

// The next event without waiting: a queued record, a due timer (an empty event), or one window
// message (the record the host made of it, else an empty event). False when nothing waited.
bool nextWithoutWaiting(x11InputEvent* event) {
    if (takeQueued(event)) return true;
    *event = x11InputEvent{};
    if (runDueTimer()) return true;
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    handleMessage(msg);
    takeQueued(event);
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
    const size_t length = std::min<size_t>(text ? std::strlen(text) : 0, INT32_MAX);
    const size_t n = std::min<size_t>(length, X11_EVENT_STRING_MAX);
    x11EventWord(e, X11_EVENT_STRING_LENGTH) = static_cast<int32_t>(length);
    if (n > 0) std::memcpy(reinterpret_cast<char*>(e.words) + X11_EVENT_STRING_TEXT, text, n);
    if (length > n) {
        const int32_t number = nextTextNumber++;
        if (nextTextNumber <= 0) nextTextNumber = 1;
        longTexts[number] = std::string(text, length);
        if (longTexts.size() > kLongTextsKept) longTexts.erase(longTexts.begin());
        x11EventWord(e, X11_EVENT_STRING_HOST_TEXT) = number;
    }
    return e;
}

std::string eventText(const x11InputEvent& e) {
    const int32_t number = x11EventWord(e, X11_EVENT_STRING_HOST_TEXT);
    if (number != 0) {
        if (auto kept = longTexts.find(number); kept != longTexts.end()) return kept->second;
    }
    const char* text = reinterpret_cast<const char*>(e.words) + X11_EVENT_STRING_TEXT;
    const int32_t n = std::clamp(x11EventWord(e, X11_EVENT_STRING_LENGTH), 0, X11_EVENT_STRING_MAX);
    return std::string(text, strnlen(text, static_cast<size_t>(n)));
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

int inputMode() { return mode; }

bool processOneEvent() {
    x11InputEvent event{};
    if (!nextWithoutWaiting(&event)) return false;
    evpProcessEvent(&event);
    return true;
}

}  // namespace pelk

// ---- Dynamic viewing as the host runs it: a function key F1..F6 pressed over the graphics
// window begins an operation (entry slot 31), pointer motion while the key is held steps it
// (slot 33), the key's release ends it (slot 32); a wheel turn is one zoom (F2, begun and
// ended). Window messages become the host's records as the event loop meets them (pointer
// motion always, so that a session's trace has the pointer where its keys went down).
namespace pelk {
namespace {

constexpr int32_t kF1 = X11_KEYSYM_F1, kF2 = X11_KEYSYM_F1 + 1, kF6 = X11_KEYSYM_F1 + 5;
constexpr int32_t kWheelEvent = -999;
constexpr int32_t kWheelPercent = 10;  // the zoom of one notch, in percent
int32_t heldKey = 0;                   // the function key a gesture holds, 0 none

bool forGraphicsWindow(HWND hwnd) {
    const HWND window = graphicsWindow();
    return window && hwnd && (hwnd == window || GetParent(hwnd) == window);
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

void evpSetInputMode(int inputMode) {
    mode = inputMode;
    record("evpSetInputMode", {inputMode});
}

void evpNextEvent(void* buffer) {
    auto* event = static_cast<x11InputEvent*>(buffer);
    for (;;) {
        if (nextWithoutWaiting(event)) return;
        // Nothing to hand out: block on the window system unless a host timer is armed.
        if (timers.empty()) {
            MSG msg;
            if (GetMessageA(&msg, nullptr, 0, 0) > 0) handleMessage(msg);
            takeQueued(event);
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
        const std::string text = eventText(*event);  // whole, however long
        longTexts.erase(x11EventWord(*event, X11_EVENT_STRING_HOST_TEXT));
        slot(const_cast<char*>(text.c_str()), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
             nullptr);
    } else {
        slot(event, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

void evpFlush(void) {
    pending.clear();
    longTexts.clear();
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
