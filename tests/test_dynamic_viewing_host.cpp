// Dynamic viewing as the host meets it: sync mode across viewports, the cursor and
// the mouse, the clipping-plane gestures, the work-plane snap, input that must
// change nothing, the host's event loop, and a gesture of real X input.
#include "support/DynamicViewingSession.h"
#include "support/TestWindows.h"

#include "ddzBufferManager.h"
#include "ddzDeviceSettings.h"
#include "ddzViewportCommands.h"
#include "dviCCIControls.h"
#include "dvisi.h"
#include "winsys_x11.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {

using namespace testsupport;

using DynamicViewingHost = DynamicViewingSession;

const std::vector<std::vector<long>> kEveryViewport = {{4}, {3}, {2}, {1}, {-1}};

bool finite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// Red pixels of viewport id's triad corner (its lower right).
int redInTriadCorner(const WindowImage& image, int id) {
    const ddzHostViewport* v = ddzHostViewportOf(id);
    int red = 0;
    for (int y = v->pixels[1] + 4; y < v->pixels[1] + 110; ++y) {
        for (int x = v->pixels[0] + v->pixels[2] - 110; x < v->pixels[0] + v->pixels[2] - 4; ++x) {
            const uint32_t p = image.at(x, image.height - 1 - y);
            red += (p >> 16) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
        }
    }
    return red;
}

// Sync mode visits every 3D viewport, 4 down to 1, each from its own proportional pointer.
TEST_F(DynamicViewingHost, SyncTakesEvery3DViewportFourToOne) {
    showPartInQuarters();
    host.command(10, 8, {1});
    const At c = centreOf({0, 0, normalisedWidth() / 2, normalisedHeight() / 2}, normalisedWidth(), normalisedHeight());
    pelk::clearRecordedCalls();
    gesture(kF3, line(c, At{c.x + 60, c.y - 25}, 3));
    EXPECT_EQ(calls("MUEHandleDynamicViewing"), kEveryViewport);
    EXPECT_EQ(calls("gvctps"), (std::vector<std::vector<long>>{{4}, {3}, {2}, {1}}));
    // Viewports of (nearly) one size, proportional steps: the four views turned alike.
    const std::vector<float> first = view(1);
    for (int id = 2; id <= 4; ++id) {
        const std::vector<float> other = view(id);
        for (size_t i = 3; i < 12; ++i) EXPECT_NEAR(other[i], first[i], 5e-3) << id << " " << i;  // a pixel apart in size
    }
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// A 2D viewport has no view: sync passes it by.
TEST_F(DynamicViewingHost, SyncPassesTwoDimensionalViewportsBy) {
    const float w = normalisedWidth() / 2, h = normalisedHeight() / 2;
    showPart(1, {0, 0, w, h});
    showPart(2, {w, 0, 2 * w, h});
    showPart(3, {0, h, w, 2 * h});
    host.command(1, 5, {4, 0x000000, 1, 0, 1}, {w, h, 2 * w, 2 * h});  // viewport 4: 2D
    host.command(10, 8, {1});
    const At c = centreOf({0, 0, w, h}, normalisedWidth(), normalisedHeight());
    pelk::clearRecordedCalls();
    gesture(kF3, {c, At{c.x + 50, c.y}});
    EXPECT_EQ(calls("MUEHandleDynamicViewing"), (std::vector<std::vector<long>>{{3}, {2}, {1}, {-1}}));
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// Control+F1 on its key press toggles sync: the triads turn red at once (the halo erases it when
// it goes off), the current viewport and the draw buffer stay as they were, and a single-buffered
// device draws the front alone without complaint.
TEST_F(DynamicViewingHost, ControlF1TogglesSyncOnTheTriads) {
    for (const bool doubleBuffered : {true, false}) {
        host.command(5, 3, {-1, 1});  // a new model each time
        host.command(1, 14, {doubleBuffered ? 1 : 0});
        showPartInQuarters(4);
        host.command(1, 7, {2, 3});  // the host's current viewport
        const GLenum drawBuffer = dvisiBufferManager()->DrawBuffer();
        const At c = centreOf({0, 0, normalisedWidth() / 2, normalisedHeight() / 2}, normalisedWidth(), normalisedHeight());
        gesture(kF1, {c}, kControl);
        WindowImage image = capture();
        for (int id = 1; id <= 4; ++id) EXPECT_GT(redInTriadCorner(image, id), 20) << id << " " << doubleBuffered;
        EXPECT_EQ(ddzCurrentHostViewport(), 2);
        EXPECT_EQ(dvisiBufferManager()->DrawBuffer(), drawBuffer);
        // Sync now carries a gesture into every viewport.
        pelk::clearRecordedCalls();
        gesture(kF3, {c, At{c.x + 40, c.y}});
        EXPECT_EQ(calls("MUEHandleDynamicViewing"), kEveryViewport);
        gesture(kF1, {c}, kControl);
        image = capture();
        for (int id = 1; id <= 4; ++id) EXPECT_EQ(redInTriadCorner(image, id), 0) << id << " " << doubleBuffered;
        EXPECT_EQ(dvisiBufferManager()->DrawBuffer(), drawBuffer);
        EXPECT_EQ(dderrCount(), 0) << errors();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The cursor of each operation while its key is held, put back at the end; a cursor the resource
// module would give stays as it was without the module; the mouse is the drawing surface's.
TEST_F(DynamicViewingHost, CursorsAndTheMouse) {
    const float w = normalisedWidth() / 2, h = normalisedHeight() / 2;
    showPart(1, {0, 0, w, h});
    const HCURSOR probe = LoadCursorA(nullptr, IDC_CROSS);
    const HCURSOR sizeNorthSouth = LoadCursorA(nullptr, MAKEINTRESOURCEA(32645)), upArrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32516));
    auto current = [] {
        const HCURSOR c = SetCursor(nullptr);
        SetCursor(c);
        return c;
    };
    const At inside = centreOf({0, 0, w, h}, normalisedWidth(), normalisedHeight());
    const At outside = centreOf({w, h, 2 * w, 2 * h}, normalisedWidth(), normalisedHeight());
    struct Case {
        const char* name;
        int key, method;
        At at;
        HCURSOR during;
    };
    const Case cases[] = {{"F6", kF6, 1, inside, sizeNorthSouth},
                          {"F3 in method 2", kF3, 2, inside, upArrow},
                          {"F4 in method 3", kF4, 3, inside, sizeNorthSouth},
                          {"F1 without the resource module", kF1, 1, inside, probe},
                          {"no 3D viewport under the pointer", kF3, 1, outside, probe}};
    for (const Case& k : cases) {
        ddzSettings().dynamicViewingMode = k.method;
        SetCursor(probe);
        pelk::clearRecordedCalls();
        begin(k.key, k.at);
        EXPECT_EQ(current(), k.during) << k.name;
        EXPECT_EQ(GetCapture(), ddzWindowState().childWindow) << k.name;
        end();
        EXPECT_EQ(current(), probe) << k.name;
        EXPECT_EQ(GetCapture(), nullptr) << k.name;
    }
    // "U": nothing to turn there.
    const auto message = std::find_if(pelk::recordedCalls().begin(), pelk::recordedCalls().end(),
                                      [](const pelk::RecordedCall& call) { return call.name == "evpimsg"; });
    ASSERT_NE(message, pelk::recordedCalls().end());
    EXPECT_EQ(message->numbers, (std::vector<long>{1, 0}));
    EXPECT_EQ(message->text, "U");
}

// Method 3 moves and turns the clipping planes: along the screen, or in model coordinates with
// clip motion 2; F4's travel switches them, F5 resets them, Shift+F2's travel activates plane 2.
TEST_F(DynamicViewingHost, ClippingPlaneGestures) {
    showPartAlone();
    ddzSettings().dynamicViewingMode = 3;
    const At c = surfaceCentre();
    auto planes = [] {
        std::vector<float> v(18);
        dvisiQueryCCIPlaneVectors(1, v.data());
        return v;
    };
    auto controls = [](int motion) {
        const int32_t further[4] = {1, motion, 0, 0};
        const float points[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
        dvisiSetCCIControls(1, 1, 0, 0, further, points, nullptr);  // on, clip type
    };
    const std::vector<float> v = view(1);
    const double unit = v[12] / ((ddzHostViewportOf(1)->pixels[3] - 1) / 2.0);  // view units a pixel
    for (const int motion : {1, 2}) {
        controls(motion);
        gesture(kF1, {c, At{c.x + 30, c.y}});
        const std::vector<float> moved = planes();
        for (int j = 0; j < 3; ++j) {
            const double expected = motion == 2 ? (j == 0 ? 30 * unit : 0) : 30 * unit * v[static_cast<size_t>(3 + j)];
            EXPECT_NEAR(moved[static_cast<size_t>(j)], expected, 1e-3) << motion << " " << j;
        }
        gesture(kF3, {c, At{c.x, c.y - 80}});  // a turn about the screen's (or the model's) x axis
        const std::vector<float> turned = planes();
        EXPECT_LT(turned[17], 0.999f) << motion;  // plane 3's normal left z
        EXPECT_NEAR(turned[15] * turned[15] + turned[16] * turned[16] + turned[17] * turned[17], 1.0f, 1e-4) << motion;
        gesture(kF5, {c, At{c.x + 1, c.y}});
        EXPECT_EQ(planes(), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1})) << motion;
    }
    const int t = ddzWindowState().screenHeight / 16;
    bool on = true;
    gesture(kF4, {c, At{c.x, c.y + t}});  // down: off
    dvisiQueryCCISwitch(1, &on);
    EXPECT_FALSE(on);
    gesture(kF1, {c, At{c.x + 30, c.y}});  // planes off: nothing moves
    EXPECT_EQ(planes()[0], 0.0f);
    gesture(kF4, {c, At{c.x, c.y - t}});  // up: on
    dvisiQueryCCISwitch(1, &on);
    EXPECT_TRUE(on);
    gesture(kF2, {c, At{c.x, c.y - t}}, kShift);
    int32_t word = 0;
    dvisiQueryCCIControls(1, &word);
    EXPECT_TRUE(word & (1 << 2));  // plane 2 active
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// F4 in method 1 asks the host to snap the view; only its "changed" brings a render and a report.
TEST_F(DynamicViewingHost, SnapToTheWorkPlaneAsksTheHost) {
    showPartAlone();
    const At c = surfaceCentre();
    for (const int answer : {0, 1}) {
        pelk::setWorkplaneSnapAnswer(answer);
        pelk::clearRecordedCalls();
        gesture(kF4, {c, At{c.x + 5, c.y}, At{c.x + 9, c.y}});
        EXPECT_EQ(calls("vwsSnapToWorkplane"), (std::vector<std::vector<long>>{{1}}));  // once a gesture
        EXPECT_EQ(calls("gvctps").size(), static_cast<size_t>(answer));
    }
}

// Input that can change nothing changes nothing and leaves no OpenGL error: other windows'
// records, positions that are not numbers, a viewport too small to aim at, a viewport deleted
// mid-way, an unknown key, calls after the device closed.
TEST_F(DynamicViewingHost, BadInputChangesNothing) {
    const float w = normalisedWidth() / 2, h = normalisedHeight();
    showPart(1, {0, 0, w, h});
    showPart(2, {w, 0, w, h});  // no width at all
    showPart(3, {w, 0, 2 * w, h / 2});
    const At c = centreOf({0, 0, w, h}, normalisedWidth(), normalisedHeight());
    // Handles are 32-bit values, the record's pointer is not.
    ASSERT_LE(reinterpret_cast<uintptr_t>(ddzWindowState().parentWindow), uintptr_t{UINT32_MAX});
    ASSERT_LE(reinterpret_cast<uintptr_t>(ddzWindowState().childWindow), uintptr_t{UINT32_MAX});

    // Another window's record.
    const HWND other = createTopLevel(0, 0, 50, 50);
    pelk::clearRecordedCalls();
    x11InputEvent foreign = pelk::keyEvent(other, kF3, true, c.x, c.y, 0);
    int32_t kind = kF3, state = 0;
    host.slot(31, &kind, &state, &foreign);
    EXPECT_EQ(pelk::callCount("xmndyn"), 0);
    DestroyWindow(other);
    // The drawing surface's own handle is the graphics window too; the record lives on the heap,
    // above 4 GiB here, and only its pointer's full width finds it.
    auto record = std::make_unique<x11InputEvent>(pelk::keyEvent(ddzWindowState().childWindow, kF3, true, c.x, c.y, 0));
    EXPECT_GT(reinterpret_cast<uintptr_t>(record.get()), uintptr_t{UINT32_MAX});
    host.command(10, 8, {1});
    host.slot(31, &kind, &state, record.get());
    EXPECT_EQ(pelk::callCount("xmndyn"), 1);
    // Positions that are no pixel: not a number's bits, the ends of the range.
    const std::vector<float> before = view(2);
    for (const int32_t word : {int32_t{0x7FC00000}, INT_MIN, INT_MAX, 0}) {
        x11InputEvent e = pelk::motionEvent(graphicsWindow(), word, word, 0);
        host.slot(33, &e);
    }
    host.slot(33);  // no record: the window system's pointer
    host.slot(32);
    for (int id : {1, 2, 3}) EXPECT_TRUE(finite(view(id))) << id;
    // The zero-width viewport took no step.
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(view(2)[i], before[i]) << i;

    // A viewport deleted mid-way drops out of the gesture.
    pelk::clearRecordedCalls();
    begin(kF3, c);
    move(At{c.x + 20, c.y});
    host.command(5, 3, {2});  // its segment, then the viewport
    host.command(1, 6, {3});
    move(At{c.x + 40, c.y});
    end();
    EXPECT_EQ(calls("MUEHandleDynamicViewing"), (std::vector<std::vector<long>>{{1}, {-1}}));
    EXPECT_EQ(dderrCount(), 0) << errors();

    // An unknown key is reported; steps and ends without a begin do nothing.
    int32_t unknown = 0xFFC4;
    host.slot(31, &unknown, &state);
    ASSERT_EQ(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "Invalid dynamic viewing operation");
    pelk::clearRecordedCalls();
    move(c);
    EXPECT_EQ(pelk::callCount("gvctps"), 0);

    // After the close the windows stay, the context is gone: nothing reaches OpenGL.
    host.Close();
    pelk::clearRecordedCalls();
    gesture(kF3, {c, At{c.x + 30, c.y}});
    EXPECT_EQ(pelk::callCount("xmndyn"), 0);
    EXPECT_EQ(pelk::callCount("gvctps"), 0);
    ASSERT_TRUE(host.Open());
}

// The host's event loop runs a gesture from its records: a key's press begins, motion steps, the
// release ends; a repeated press is the same gesture; another key ends the first; a wheel zooms.
TEST_F(DynamicViewingHost, TheHostsEventLoopRunsGestures) {
    showPartAlone();
    ASSERT_EQ(pelk::bindDriver(kova_dso_init()), kova_dso_init());
    const HWND window = graphicsWindow();
    const At c = surfaceCentre();
    auto loop = [] {
        while (pelk::queuedEvents() > 0) {
            x11InputEvent e{};
            evpNextEvent(&e);
            evpProcessEvent(&e);
        }
    };
    const std::vector<float> before = view(1);
    pelk::clearRecordedCalls();
    pelk::queueEvent(pelk::keyEvent(window, kF3, true, c.x, c.y, 0));
    pelk::queueEvent(pelk::motionEvent(window, c.x + 40, c.y, 0));
    pelk::queueEvent(pelk::keyEvent(window, kF3, true, c.x + 40, c.y, 0));  // the key repeats
    pelk::queueEvent(pelk::motionEvent(window, c.x + 80, c.y, 0));
    pelk::queueEvent(pelk::keyEvent(window, kF1, true, c.x + 80, c.y, 0));  // another key
    pelk::queueEvent(pelk::motionEvent(window, c.x + 90, c.y, 0));
    pelk::queueEvent(pelk::keyEvent(window, kF1, false, c.x + 90, c.y, 0));
    pelk::queueEvent(pelk::keyEvent(window, kF3, false, c.x + 90, c.y, 0));  // no longer held: nothing
    loop();
    EXPECT_EQ(calls("xmndyn"), (std::vector<std::vector<long>>{{2}, {1}, {2}, {1}}));
    EXPECT_EQ(calls("MUEHandleDynamicViewing"), (std::vector<std::vector<long>>{{1}, {1}}));
    EXPECT_LT(std::fabs(view(1)[3] - before[3]) + std::fabs(view(1)[0] - before[0]), 1e3f);
    EXPECT_GT(std::fabs(view(1)[3] - before[3]), 0.1f);  // turned
    // A wheel notch: one F2 zoom of the host's 10 %.
    x11InputEvent wheel = pelk::keyEvent(window, 0, true, c.x, c.y, 0);
    x11EventWord(wheel, X11_EVENT_TYPE) = -999;
    x11EventWord(wheel, 28) = 120 << 16;
    x11EventWord(wheel, 4) = 10;
    const float halfHeight = view(1)[12];
    pelk::queueEvent(wheel);
    loop();
    EXPECT_NEAR(view(1)[12], halfHeight * 1.1f, halfHeight * 1e-5f);
    pelk::bindDriver(nullptr);
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// Real X input: F3 pressed over the shaded part, the pointer moved, F3 released; the window
// shows the part turned.
TEST_F(DynamicViewingHost, RealXInputTurnsTheShadedPart) {
    Display* display = winsysDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
    showPartAlone();
    ASSERT_EQ(pelk::bindDriver(kova_dso_init()), kova_dso_init());
    const Window surface = winsysXWindow(ddzWindowState().childWindow);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, surface, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
    XkbSetDetectableAutoRepeat(display, True, nullptr);  // a held key repeats as presses alone
    auto pump = [display] {
        XSync(display, False);
        for (;;) {
            MSG msg;
            if (pelk::queuedEvents() == 0 && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return;
            x11InputEvent e{};
            evpNextEvent(&e);
            evpProcessEvent(&e);
        }
    };
    const At c = surfaceCentre();
    XTestFakeMotionEvent(display, -1, rootX + c.x, rootY + c.y, CurrentTime);
    XSetInputFocus(display, surface, RevertToParent, CurrentTime);
    pump();
    const WindowImage before = capture();
    const std::vector<float> viewBefore = view(1);
    pelk::clearRecordedCalls();
    const KeyCode f3 = XKeysymToKeycode(display, XK_F3);
    XTestFakeKeyEvent(display, f3, True, CurrentTime);
    pump();
    for (int step = 1; step <= 4; ++step) {
        XTestFakeMotionEvent(display, -1, rootX + c.x + 40 * step, rootY + c.y - 10 * step, CurrentTime);
        pump();
    }
    XTestFakeKeyEvent(display, f3, False, CurrentTime);
    pump();
    pelk::bindDriver(nullptr);

    const WindowImage after = capture();
    int differing = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) differing += before.at(x, y) != after.at(x, y);
    }
    EXPECT_GT(differing, 10000);
    EXPECT_GT(litPixels(after).count, 10000);  // the part, shaded, turned
    EXPECT_GT(litPixels(after).shades, 20);
    EXPECT_GT(std::fabs(view(1)[3] - viewBefore[3]), 0.05f);
    EXPECT_EQ(calls("MUEHandleDynamicViewing"), (std::vector<std::vector<long>>{{1}}));
    EXPECT_EQ(dderrCount(), 0) << errors();
}

}  // namespace
