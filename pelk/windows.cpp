// The host's window shell: the application's top window and its graphics
// window for the new layout, status bars, the input line, and the layout
// queries, all plain windows of the window-system layer. Every call is recorded.
#include "pelk_internal.h"

#include <algorithm>
#include <string>
#include <utility>

namespace pelk {
namespace {

// The height of each status bar, which sits along the bottom of its parent's client area.
constexpr int kStatusBarHeight = 20;
bool newLayout = false;
// xwuGetShowState returns this value.
int showState = SW_SHOW;
bool draftingActive = false;
// When set, this takes the place of the host's own input line in xwuGetInputRegion.
HWND inputRegion = nullptr;
HWND iconPanel = nullptr;
// Every window made here, in creation order; destroyHostWindows empties it.
std::vector<HWND> created;
bool classesRegistered = false;
// When on, the top and graphics windows are still recorded but come back null.
bool windowServicesFail = false;

// Characters typed beyond this length are dropped.
constexpr size_t kLongestInputLine = 4096;
HWND inputLine = nullptr;
std::string typed;  // the input line so far

LRESULT hostWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The input line: characters collect until Return hands the line on.
LRESULT inputLineProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Key-downs are consumed without default processing; the text arrives as WM_CHAR.
    if (msg == WM_KEYDOWN) return 0;
    if (msg != WM_CHAR) return DefWindowProcA(hwnd, msg, wParam, lParam);
    const char c = static_cast<char>(wParam);
    if (c == '\r' || c == '\n') {
        const std::string line = typed;
        typed.clear();
        // In input modes 5 and 7 the line goes to the driver as a string event; otherwise it is
        // only recorded.
        if (inputMode() == 5 || inputMode() == 7) {
            const int32_t window = wsdcpt_c.ws_window;
            // The window number is widened through uint32_t, so a negative number is
            // zero-extended: -1 becomes the handle 0xFFFFFFFF, not a sign-extended value.
            queueEvent(stringEvent(reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(window))), line.c_str()));
        } else {
            record("xwuInputLine", {}, line);
        }
    } else if (c == '\b') {
        if (!typed.empty()) typed.pop_back();
    } else if (static_cast<unsigned char>(c) >= 0x20 && typed.size() < kLongestInputLine) {
        typed.push_back(c);
    }
    return 0;
}

void registerHostClasses() {
    // The flag makes registration happen only once; the results of RegisterClassA are not checked.
    if (classesRegistered) return;
    classesRegistered = true;
    const std::pair<const char*, WNDPROC> classes[] = {
        {"pelk Top Window", hostWindowProc}, {"pelk Status Bar", hostWindowProc}, {"pelk Input Line", inputLineProc}};
    for (const auto& [name, proc] : classes) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = name;
        RegisterClassA(&wc);
    }
}

// Null handles are not kept; the handle is returned unchanged so this can wrap CreateWindowExA.
HWND keep(HWND hwnd) {
    if (hwnd) created.push_back(hwnd);
    return hwnd;
}

long handleNumber(HWND hwnd) { return static_cast<long>(reinterpret_cast<uintptr_t>(hwnd)); }

}  // namespace

void setNewUILayout(bool on) { newLayout = on; }
void setShowState(int show) { showState = show; }
void setDraftingActive(bool on) { draftingActive = on; }
void setInputRegion(HWND window) { inputRegion = window; }
void setIconPanel(HWND window) { iconPanel = window; }
void failWindowServices(bool on) { windowServicesFail = on; }
// Returns a copy, so callers may destroy windows while iterating over it.
std::vector<HWND> hostWindows() { return created; }

bool isHostWindow(HWND hwnd) { return hwnd && std::find(created.begin(), created.end(), hwnd) != created.end(); }

HWND hostInputRegion() {
    // The existing line is reused while it is still a live window; a new one starts with nothing
    // typed.
    if (inputLine && IsWindow(inputLine)) return inputLine;
    registerHostClasses();
    typed.clear();
    // Never shown: it takes the keyboard's characters, not the X input focus.
    inputLine = keep(CreateWindowExA(0, "pelk Input Line", "", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                                     xwuGetAppContext(), nullptr));
    return inputLine;
}

void destroyHostWindows() {
    // Windows are destroyed in reverse creation order, and handles already gone, such as children
    // destroyed with their parent, are skipped.
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        if (IsWindow(*it)) DestroyWindow(*it);
    }
    created.clear();
}

}  // namespace pelk

using namespace pelk;

extern "C" {

HWND wguiCreateTopWindow(int x, int y, int width, int height) {
    registerHostClasses();
    record("wguiCreateTopWindow", {x, y, width, height});
    if (windowServicesFail) return nullptr;
    return keep(CreateWindowExA(0, "pelk Top Window", "ORBAN", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, width,
                                height, nullptr, nullptr, xwuGetAppContext(), nullptr));
}

HWND wguiCreateGraphWnd(const char* className, const char* title, DWORD style, const RECT* rect, HWND parent,
                        HINSTANCE instance) {
    record("wguiCreateGraphWnd", {static_cast<long>(style)}, className ? className : "");
    if (windowServicesFail) return nullptr;
    // A null rect gives a zero-size window at the origin.
    const RECT r = rect ? *rect : RECT{0, 0, 0, 0};
    return keep(CreateWindowExA(0, className, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                                nullptr, instance, nullptr));
}

void wguiSetGraphicsView(HWND window) { record("wguiSetGraphicsView", {handleNumber(window)}); }

int wguiStatusWindowControl(int flags, void* data) {
    record("wguiStatusWindowControl", {flags});
    // Only this flag with data creates a bar; every other call just reports success.
    if (flags == 0x400000 && data) {
        // {window in, instance}: the window's new status bar comes back in the first field.
        auto* fields = static_cast<HWND*>(data);
        registerHostClasses();
        RECT client{};
        GetClientRect(fields[0], &client);
        // Example: a client bottom of 300 puts the bar's top at 280. The top is clamped to 0 when
        // the client area is shorter than the bar.
        HWND bar = CreateWindowExA(0, "pelk Status Bar", "", WS_CHILD | WS_VISIBLE, 0,
                                   std::max<LONG>(client.bottom - kStatusBarHeight, 0), client.right, kStatusBarHeight,
                                   fields[0], nullptr, nullptr, nullptr);
        // On failure the fields are left as they were and 0 is returned.
        if (!bar) return 0;
        keep(bar);
        fields[0] = bar;
        return 1;
    }
    return 1;
}

// The same name always gives the same value within a session.
unsigned long wguiXInternAtom(const char* name) { return RegisterWindowMessageA(name); }

// A fixed value, used as the instance for the top window and the input line.
HINSTANCE xwuGetAppContext(void) { return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x00400000)); }
void xwuReadWindowStyle(void) { record("xwuReadWindowStyle"); }
int xwuUseNewUILayout(void) { return newLayout ? 1 : 0; }
// Falls back to the host's own input line, creating it on first use.
HWND xwuGetInputRegion(void) { return inputRegion ? inputRegion : hostInputRegion(); }
HWND xwuGetIconPanel(void) { return iconPanel; }
int xwuIsDraftingActive(void) { return draftingActive ? 1 : 0; }
void xwurswc(int width, int height) { record("xwurswc", {width, height}); }
int xwuGetShowState(void) { return showState; }
void xwuShowMappedPopups(int show) { record("xwuShowMappedPopups", {show}); }

}  // extern "C"
