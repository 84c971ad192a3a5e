// The input bridge: locator and string requests waiting on the host's event
// loop, the event slots 27-30 the host's event processor calls, the redraw
// request and the window-system inquiry.
#include "ddzInputBridge.h"

#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzClass14.h"
#include "ddzEntrySlots.h"
#include "ddzGraphicsWindows.h"
#include "pelk.h"
#include "x11input.h"

#include <cmath>
#include <cstring>

namespace {

// The host's input modes (evpSetInputMode).
constexpr int kModeNormal = 0, kModeString = 5, kModeLocate = 7;
constexpr int kKindString = 1, kKindLocator = 2;
constexpr int kEchoCrosshair = 2;

ddzInputState state;

void report(const char* function, int line, const char* message) { dderrorSet(function, 1, ddzError, nullptr, line, message); }

// The input mode the driver last asked the host for.
int inputMode = kModeNormal;

// One wait on the host's event loop, in an input mode, until a callback (slot 29 or 30) says
// done or the device closes (then nothing would ever answer). A wait inside another (a timer's
// or a redraw's, which run in the loop) gives the outer one back its mode and its waiting.
class Wait {
public:
    explicit Wait(int mode) : outerMode_(inputMode), outerDone_(state.done) {
        inputMode = mode;
        evpSetInputMode(mode);
        state.done = 0;
    }
    ~Wait() {
        inputMode = outerMode_;
        evpSetInputMode(outerMode_);
        state.done = outerDone_;
    }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

    //! True when a callback answered.
    bool pump() {
        x11InputEvent event{};
        while (!state.done && ddzWindowState().deviceOpen) {
            evpNextEvent(&event);
            evpProcessEvent(&event);
        }
        return state.done != 0;
    }

private:
    int outerMode_;
    int32_t outerDone_;
};

// The crosshair is the class cursor of the graphics child alone: the host's window classes
// (the parent's, in the host's layout) are never touched.
class CrosshairWhileLocating {
public:
    explicit CrosshairWhileLocating(bool wanted) {
        HWND child = ddzWindowState().childWindow;
        if (!wanted || !child) return;
        HCURSOR crosshair = LoadCursorA(nullptr, IDC_CROSS);
        if (!crosshair) return;
        saved_ = reinterpret_cast<HCURSOR>(SetClassLongA(child, GCL_HCURSOR, reinterpret_cast<LONG_PTR>(crosshair)));
        outerSaved_ = state.savedCursor;
        outerCrosshair_ = state.crosshair;
        state.savedCursor = saved_;
        child_ = child;
        state.crosshair = 1;
    }
    ~CrosshairWhileLocating() {
        if (!child_) return;  // nothing was installed, so nothing is restored
        // The class may have had no cursor: that is what comes back. The window may be gone meanwhile.
        // A locate inside another gives back the outer one's crosshair and its saved cursor.
        if (IsWindow(child_)) SetClassLongA(child_, GCL_HCURSOR, reinterpret_cast<LONG_PTR>(saved_));
        state.savedCursor = outerSaved_;
        state.crosshair = outerCrosshair_;
    }
    CrosshairWhileLocating(const CrosshairWhileLocating&) = delete;
    CrosshairWhileLocating& operator=(const CrosshairWhileLocating&) = delete;

private:
    HWND child_ = nullptr;
    HCURSOR saved_ = nullptr, outerSaved_ = nullptr;
    int32_t outerCrosshair_ = 0;
};

// The host string of a request: kHostStringCharacters characters from ints[2], blank-padded,
// through the copy routine of the host's string kind.
void copyToHostString(int32_t stringKind, const char* text, int32_t* ints) {
    const int32_t count = kHostStringCharacters;
    char* destination = reinterpret_cast<char*>(ints + 2);
    if (stringKind == 1) {
        ccvst1(text, destination, &count);
    } else {
        ccvst2(text, destination, &count);
    }
}

// The characters of the last string that the host string holds.
int32_t storedLength() { return static_cast<int32_t>(std::min<size_t>(std::strlen(state.text), kHostStringCharacters)); }

// The request of class 6 and class 14 code 2: ints[0] the echo type in, the result kind out.
void requestLocatorOrString(const char* function, int32_t* ints, float* reals, int echoType, int32_t stringKind, bool class6) {
    if (!ddzWindowState().deviceOpen) {
        // Nothing would ever answer: the event slots are inert while the device is closed.
        report(function, __LINE__, "Input requested while the device is not open");
        ints[0] = 0;
        ints[1] = 0;
        return;
    }
    bool answered = false;
    {
        Wait wait(kModeLocate);
        const CrosshairWhileLocating crosshair(echoType == kEchoCrosshair);
        state.point[0] = state.point[1] = 0.0f;
        answered = wait.pump();
    }
    if (!answered) {  // the device closed while it waited
        ints[0] = 0;
        ints[1] = 0;
        copyToHostString(stringKind, " ", ints);
        return;
    }
    ints[0] = state.resultKind;
    if (state.resultKind == kKindString) {
        ints[1] = storedLength();  // what the host string holds, not the whole typed string
        copyToHostString(stringKind, state.text, ints);
    } else {
        ints[1] = 0;
        if (state.resultKind == kKindLocator) {
            reals[0] = state.point[0];
            reals[1] = state.point[1];
        }
        copyToHostString(stringKind, " ", ints);
    }
    if (class6 && state.resultKind == kKindLocator && ints[1] == 0) ints[1] = -1;
}

bool regenerating(int32_t s1, int32_t s2, int32_t s3) {
    return (s1 == 3 && s2 == 1 && s3 == 1) || (s1 == 82 && s2 == 501 && s3 == 72) || (s1 == 1234 && s2 == 1 && s3 == 1);
}

}  // namespace

ddzInputState& ddzInput() { return state; }

void ddzRequestRedraw() {
    if (++state.redrawNesting > 1) return;  // the running request repeats once for it
    int32_t x = 0, s1 = 0, s2 = 0, s3 = 0;
    const int32_t five = 5;
    pcsacc(&x, &five, &s1, &s2, &s3, &x);
    const int32_t redraw = 3, done = 0;
    if (regenerating(s1, s2, s3)) {
        for (;;) {
            dducws(&redraw);
            dducws(&done);
            if (state.redrawSuppressed) break;
            aplredi();
            if (state.redrawNesting <= 1) break;
            state.redrawNesting = 1;  // requests that came meanwhile: one more cycle for all of them
        }
    } else {
        dducws(&done);
        state.redrawPending = (s1 != 0 || s2 != 0 || s3 != 0) ? 1 : 0;
    }
    state.redrawNesting = 0;
}

bool ddzWaitForString() {
    if (!ddzWindowState().deviceOpen) return false;
    Wait wait(kModeString);
    return wait.pump();
}

// ---- Event slots

void ddzWindowConfigured(const x11InputEvent* event) {
    if (!event || !ddzDeviceIsLive()) return;
    const GraphicsWindowState& s = ddzWindowState();
    // Only the window that holds the graphics child: other windows' configurations are not ours.
    if (!s.childWindow || ddzWindowFromWord(x11EventWord(*event, X11_EVENT_WINDOW)) != GetParent(s.childWindow)) return;
    WindowGeometry fromWindow{-1, 0, 0, 0, 0};
    ddzSyncWindowGeometry(fromWindow);
    // The parent's window procedure asked already when the size message came first; a move asks nothing.
    ddzRedrawForNewSize();
}

void ddzWindowExposed(const x11InputEvent* event) { ddzExpose(event); }

int ddzButtonPressed(const x11InputEvent* event) {
    if (!event || !ddzWindowState().deviceOpen) return 0;
    if (!ddzIsDeviceWindow(ddzWindowFromWord(x11EventWord(*event, X11_EVENT_WINDOW)))) return 0;
    if (x11EventWord(*event, X11_EVENT_BUTTON_NUMBER) != 1) return 0;
    // The pointer counts from the window's top left, as X gives it; the host's device units run
    // the way its y sense says (entry slot 16 sets -1: downwards), so the row is flipped only for
    // a host whose rows run upwards.
    const float x = static_cast<float>(x11EventWord(*event, X11_EVENT_POINTER_X));
    float y = static_cast<float>(x11EventWord(*event, X11_EVENT_POINTER_Y));
    if (grdd_c.raster_y_sense >= 0.0f) y = static_cast<float>(ddzWindowState().height - 1) - y;
    const float device[2] = {x, y};
    float normalised[2] = {0.0f, 0.0f};
    ddudn2(device, normalised);
    if (!std::isfinite(normalised[0]) || !std::isfinite(normalised[1])) return 0;
    state.point[0] = normalised[0];
    state.point[1] = normalised[1];
    state.resultKind = kKindLocator;
    state.done = 1;
    return 1;
}

void ddzTextEntered(const char* text) {
    if (!ddzWindowState().deviceOpen) return;
    const size_t n = text ? strnlen(text, kInputTextLength) : 0;
    std::memcpy(state.text, text ? text : "", n);
    state.text[n] = '\0';
    state.resultKind = kKindString;
    state.done = 1;
}

// ---- Commands

void ddzc6(int32_t code, int32_t* ints, float* reals) {
    if (!ints || !reals) return;
    requestLocatorOrString("ddzc6", ints, reals, ints[0], code, true);
}

void ddzce2(int32_t* ints, float* reals, void* const*) {
    if (!ints || !reals) return;
    requestLocatorOrString("ddzce2", ints, reals, 1, 0, false);
}

void ddzcc5(int32_t* ints, float*, void* const*) {
    if (!ints) return;
    if (!ddzWaitForString()) {
        report("ddzcc5", __LINE__, "Input requested while the device is not open");
        ints[0] = ints[1] = 0;
        return;
    }
    ints[0] = 0;
    ints[1] = storedLength();
    copyToHostString(2, state.text, ints);
}

void ddzcc8(int32_t* ints, float*, void* const*) {
    if (!ints) return;
    ints[0] = 0;
    ints[1] = storedLength();
    copyToHostString(2, state.text, ints);
}

void ddzce8(int32_t* ints, float*, void* const*) {
    if (!ints) return;
    const GraphicsWindowState& s = ddzWindowState();
    const auto answer = [ints](int32_t value) {
        ints[0] = 1;
        ints[1] = value;
    };
    switch (ints[0]) {
        case 1: case 2: case 3: case 4: answer(0); break;
        case 5: answer(ddzHandleWord(s.childWindow)); break;
        case 6: answer(ddzHandleWord(s.topIconWindow)); break;
        case 7: answer(s.pixelFormat); break;
        case 8: answer(s.newLayout ? ddzHandleWord(s.separateWindow) : 0); break;
        case 9: answer(ddzHandleWord(s.ownerWindow)); break;
        case 10: answer(ddzHandleWord(s.topWindow)); break;
        case 11: ints[0] = state.redrawPending ? 15 : 0; break;
        case 12: state.redrawPending = 0; break;
        case 13: state.redrawSuppressed = 1; break;
        case 14: state.redrawSuppressed = 0; break;
        case 15: ddzRequestRedraw(); break;
        case 16: answer(-1); break;
        default: break;
    }
}
