// Dynamic viewing's operations through entry slots 31-33: what each does to the
// view and to the picture, in the one orientation convention, and what is left
// alone (jitter, an unchanged restore).
#include "support/DynamicViewingSession.h"

#include "ddzBufferManager.h"
#include "ddzDView.h"
#include "ddzDeviceSettings.h"
#include "ddzViewMath.h"
#include "ddzViewTables.h"
#include "ddzViewportCommands.h"
#include "dvisi.h"

#include <cmath>

namespace {

using namespace testsupport;

using DynamicViewing = DynamicViewingSession;

// Rows of an orientation as class 10 code 4 returns it (reals 3..11).
double row(const std::vector<float>& view, int r, int j) { return view[static_cast<size_t>(3 + 3 * r + j)]; }
// The cosine between two rows (the host's iso orientation is orthonormal to four digits only).
double dotRows(const std::vector<float>& a, int ra, const std::vector<float>& b, int rb) {
    double d = 0, na = 0, nb = 0;
    for (int j = 0; j < 3; ++j) d += row(a, ra, j) * row(b, rb, j), na += row(a, ra, j) * row(a, ra, j), nb += row(b, rb, j) * row(b, rb, j);
    return d / std::sqrt(na * nb);
}

// A full gesture tells the host of the view it left: every host call in its place.
TEST_F(DynamicViewing, RotationTurnsThePartAndTellsTheHost) {
    showPartAlone();
    comlist.comlist_value_44 = 44, comlist.comlist_value_48 = 48;
    const WindowImage before = capture();
    const std::vector<float> viewBefore = view(1);
    pelk::clearRecordedCalls();
    const At c = surfaceCentre();
    gesture(kF3, line(c, At{c.x + 150, c.y - 40}, 6));
    ASSERT_EQ(dderrCount(), 0) << errors();
    const WindowImage after = capture();
    int differing = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) differing += before.at(x, y) != after.at(x, y);
    }
    EXPECT_GT(differing, 10000);
    EXPECT_GT(litPixels(after).count, litPixels(before).count / 2);  // still the shaded part
    EXPECT_LT(dotRows(view(1), 0, viewBefore, 0), 0.9);

    EXPECT_EQ(calls("xmndyn"), (std::vector<std::vector<long>>{{2}, {1}}));
    EXPECT_EQ(calls("gvctps"), (std::vector<std::vector<long>>{{1}}));
    EXPECT_EQ(calls("goctps"), (std::vector<std::vector<long>>{{1}}));
    EXPECT_EQ(calls("MUEHandleDynamicViewing"), (std::vector<std::vector<long>>{{1}}));
    EXPECT_EQ(calls("evpsndi"), (std::vector<std::vector<long>>{{44, 1, 0}, {48, 0, 0}}));
    // Status: the six fields cleared, method 1 and the rotation shown once, cleared again at the end.
    const std::vector<std::vector<long>> cleared = {{0x800}, {0x2000}, {0x8000}, {0x20000}, {0x80000}, {0x200000}};
    std::vector<std::vector<long>> expected;
    for (const auto& field : cleared) expected.push_back({field[0], 0});
    expected.push_back({16, 0});
    expected.push_back({0x4000, 0});
    for (const auto& field : cleared) expected.push_back({field[0], 0});
    std::vector<std::vector<long>> status;
    for (const pelk::RecordedCall& call : pelk::recordedCalls()) {
        if (call.name == "wguiStatusWindowControl") status.push_back({call.numbers.empty() ? -1 : call.numbers[0], 0});
    }
    EXPECT_EQ(status, expected);
}

// After any earlier turn a rightward drag still moves the picture right, and a pan follows the
// pointer pixel for pixel.
TEST_F(DynamicViewing, RightwardPanMovesThePictureRightAfterATurn) {
    showPartAlone();
    const At c = surfaceCentre();
    const int rim = static_cast<int>(0.9 * surfaceHeight() / 2);  // beyond the ball of 0.8 x the half height
    struct Turn {
        const char* name;
        std::vector<At> path;
    };
    std::vector<At> quarter;  // a quarter turn about the centre, counter-clockwise on the screen
    for (int i = 0; i <= 9; ++i) {
        const double a = i * M_PI / 18;
        quarter.push_back(At{c.x + static_cast<int>(std::lround(rim * std::cos(a))), c.y - static_cast<int>(std::lround(rim * std::sin(a)))});
    }
    const int ninetyDegrees = static_cast<int>(std::lround(M_PI / 4 * surfaceWidth() / 2));  // beta = 2 mx / w
    const Turn turns[] = {
        {"no turn", {}},
        {"a quarter spin about the line of sight", quarter},
        {"a quarter turn about the vertical", line(At{c.x - ninetyDegrees / 2, c.y}, At{c.x + ninetyDegrees / 2, c.y}, 12)},
        {"a quarter turn about the horizontal",
         line(At{c.x, c.y + surfaceHeight() / 4}, At{c.x, c.y + surfaceHeight() / 4 - static_cast<int>(std::lround(M_PI / 4 * surfaceHeight() / 2))}, 12)},
    };
    for (const Turn& t : turns) {
        isoView(1, {0, 0, normalisedWidth(), normalisedHeight()});
        if (!t.path.empty()) gesture(kF3, t.path);
        const Spot before = litPixels(capture());
        gesture(kF1, line(c, At{c.x + 40, c.y}, 4));  // F1 in method 1: pan
        const Spot after = litPixels(capture());
        ASSERT_GT(before.count, 1000) << t.name;
        EXPECT_NEAR(after.x - before.x, 40, 1.5) << t.name;
        EXPECT_NEAR(after.y - before.y, 0, 1.5) << t.name;
    }
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// A turn about a screen axis keeps that axis where it was, after any earlier turn.
TEST_F(DynamicViewing, TurnsAreAboutTheScreenAxesAfterAnEarlierTurn) {
    showPartAlone();
    const At c = surfaceCentre();
    gesture(kF3, line(c, At{c.x + 90, c.y + 70}, 5));  // an earlier, oblique turn
    struct Case {
        const char* name;
        At to;
        int fixedRow;    // the screen axis the turn is about: 1 up (horizontal drag), 0 right (vertical)
        double angle;    // 2 mx / w or 2 my / h
    };
    const double w = surfaceWidth() / 2.0, h = surfaceHeight() / 2.0;
    const Case cases[] = {{"horizontal drag", At{c.x + 60, c.y}, 1, 2 * 60 / w}, {"vertical drag", At{c.x, c.y - 50}, 0, 2 * 50 / h}};
    for (const Case& k : cases) {
        const std::vector<float> before = view(1);
        gesture(kF3, {c, k.to});
        const std::vector<float> after = view(1);
        EXPECT_NEAR(dotRows(after, k.fixedRow, before, k.fixedRow), 1.0, 1e-5) << k.name;
        EXPECT_NEAR(dotRows(after, 2, before, 2), std::cos(k.angle), 1e-4) << k.name;
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(dotRows(after, a, after, a), 1.0, 1e-5) << k.name;  // still a rotation
    }
}

// A drag starting beyond the ball spins the picture about the line of sight, with the pointer.
TEST_F(DynamicViewing, RimDragSpinsAboutTheLineOfSight) {
    showPartAlone();
    const At c = surfaceCentre();
    const int rim = static_cast<int>(0.95 * surfaceHeight() / 2);
    for (const int sense : {1, -1}) {
        isoView(1, {0, 0, normalisedWidth(), normalisedHeight()});
        const std::vector<float> before = view(1);
        std::vector<At> path;
        for (int i = 0; i <= 10; ++i) {
            const double a = sense * i * M_PI / 20;
            path.push_back(At{c.x + static_cast<int>(std::lround(rim * std::cos(a))), c.y - static_cast<int>(std::lround(rim * std::sin(a)))});
        }
        gesture(kF3, path);
        const std::vector<float> after = view(1);
        // Rz(sense 90 degrees) O: the right axis becomes -sense up, the up axis sense right.
        EXPECT_NEAR(dotRows(after, 1, before, 0), sense, 0.01) << sense;
        EXPECT_NEAR(dotRows(after, 0, before, 1), -sense, 0.01) << sense;
        EXPECT_NEAR(dotRows(after, 2, before, 2), 1.0, 1e-5) << sense;
    }
}

// Zoom follows vertical motion and never shrinks the half-height below 1 % of it in one step.
TEST_F(DynamicViewing, ZoomHasAOnePercentFloor) {
    showPartAlone();
    const At c = surfaceCentre();
    const double h = (ddzHostViewportOf(1)->pixels[3] - 1) / 2.0;  // from the first row to the last
    struct Case {
        const char* name;
        int up;          // pixels of upward motion
        double factor;   // of the half-height
    };
    const Case cases[] = {{"up a quarter", static_cast<int>(h / 4), 1 + static_cast<int>(h / 4) / h},
                          {"down a half", -static_cast<int>(h / 2), 1 - static_cast<int>(h / 2) / h},
                          {"down past the floor", -static_cast<int>(3 * h), 0.01},
                          {"sideways only", 0, 1}};
    for (const Case& k : cases) {
        isoView(1, {0, 0, normalisedWidth(), normalisedHeight()});
        const float before = view(1)[12];
        gesture(kF2, {c, At{c.x + 30, c.y - k.up}});
        EXPECT_NEAR(view(1)[12], before * k.factor, before * 1e-5) << k.name;
    }
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// A wheel turn under F2 zooms by its notches in every method; a factor of 0 or less zooms nothing.
TEST_F(DynamicViewing, WheelZoomsByTheNotch) {
    showPartAlone();
    const At c = surfaceCentre();
    struct Case {
        int method, delta, percent;
        double factor;
    };
    const Case cases[] = {{1, 120, 10, 1.1}, {2, -240, 10, 1 / 1.2}, {3, 120, 0, 1}, {1, 120, -50, 1}};
    for (const Case& k : cases) {
        isoView(1, {0, 0, normalisedWidth(), normalisedHeight()});
        ddzSettings().dynamicViewingMode = k.method;
        const float before = view(1)[12];
        x11InputEvent e = pelk::keyEvent(graphicsWindow(), kF2, true, c.x, c.y, 0);
        x11EventWord(e, X11_EVENT_TYPE) = -999;
        x11EventWord(e, 28) = static_cast<int32_t>(static_cast<uint32_t>(k.delta) << 16);
        x11EventWord(e, 4) = k.percent;
        int32_t kind = kF2, state = 0;
        host.slot(31, &kind, &state, &e);
        end();
        EXPECT_NEAR(view(1)[12], before * k.factor, before * 1e-5) << k.delta << " " << k.percent;
    }
}

// What moves nothing renders nothing: a mark drawn into both buffers survives the gesture.
TEST_F(DynamicViewing, JitterAndAnUnchangedRestoreRenderNothing) {
    showPartAlone();
    const At c = surfaceCentre();
    struct Case {
        const char* name;
        int key, method;
        std::vector<At> path;
    };
    const Case cases[] = {
        {"rotation without motion", kF3, 1, {c, c, c}},
        {"pan without motion", kF1, 1, {c, c}},
        {"zoom sideways", kF2, 1, {c, At{c.x + 40, c.y}}},
        {"restore of an unchanged view", kF5, 1, {c, At{c.x + 30, c.y + 30}}},
        {"depth cueing sideways", kF4, 2, {c, At{c.x + 50, c.y}}},
        {"snap the host refuses", kF4, 1, {c, At{c.x, c.y + 5}}},
        {"method change below the threshold", kF6, 1, {c, At{c.x, c.y + 20}}},
    };
    for (const Case& k : cases) {
        ddzSettings().dynamicViewingMode = k.method;
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
        glDrawBuffer(GL_FRONT_AND_BACK);
        glEnable(GL_SCISSOR_TEST);
        glScissor(8, 8, 6, 6);
        glClearColor(1, 0, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glPopAttrib();
        glFinish();
        pelk::clearRecordedCalls();
        gesture(k.key, k.path);
        EXPECT_EQ(capture().at(10, surfaceHeight() - 1 - 10), 0xFF00FFu) << k.name;
        EXPECT_TRUE(calls("gvctps").empty()) << k.name;
    }
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// F5 puts back the host's view after any change.
TEST_F(DynamicViewing, RestoreBringsBackTheHostsView) {
    showPartAlone();
    const std::vector<float> host = view(1);
    const At c = surfaceCentre();
    gesture(kF3, line(c, At{c.x + 80, c.y + 30}, 3));
    gesture(kF1, {c, At{c.x + 20, c.y}});
    gesture(kF2, {c, At{c.x, c.y - 50}});
    ASSERT_GT(std::fabs(view(1)[12] - host[12]), 1e-3);
    pelk::clearRecordedCalls();
    gesture(kF5, {c, At{c.x + 1, c.y}});
    const std::vector<float> restored = view(1);
    for (size_t i = 0; i < 15; ++i) EXPECT_NEAR(restored[i], host[i], 1e-6) << i;
    EXPECT_EQ(calls("gvctps").size(), 1u);
}

// F6 changes the method with vertical travel of a sixteenth of the screen: up lowers it (not below
// 1), down raises it (not above 3). The first event shows every indicator.
TEST_F(DynamicViewing, MethodChangeFollowsVerticalTravel) {
    showPartAlone();
    const At c = surfaceCentre();
    const int t = ddzWindowState().screenHeight / 16;
    struct Case {
        int from;
        std::vector<int> travel;  // upward pixels, one motion each
        int to;
    };
    const Case cases[] = {{1, {t}, 1}, {1, {-t}, 2}, {2, {t}, 1}, {1, {-t, -2 * t}, 3}, {3, {-2 * t}, 3},
                          {2, {t - 1}, 2}, {3, {t, 2 * t, 3 * t}, 1}};
    for (const Case& k : cases) {
        ddzSettings().dynamicViewingMode = k.from;
        pelk::clearRecordedCalls();
        begin(kF6, c);
        for (int up : k.travel) move(At{c.x, c.y - up});
        end();
        std::vector<int32_t> ints{0};
        std::vector<float> reals;
        host.query(10, 9, ints, reals);
        EXPECT_EQ(ints[0], k.to) << k.from << " " << k.travel.front();
        // The first event shows every indicator, after the six fields are cleared.
        const std::vector<std::vector<long>> all = {{k.from == 1 ? 16 : k.from == 2 ? 64 : 256}, {1024}, {4096}, {0x4000}, {0x10000}, {0x40000}, {0x100000}};
        const std::vector<std::vector<long>> status = calls("wguiStatusWindowControl");
        EXPECT_EQ(std::vector<std::vector<long>>(status.begin() + 6, status.begin() + 13), all);
    }
}

// Method 2: F3 sets both depth extents from the pointer's height (M = 1.5 x each viewport's own
// scale at the bottom edge) and moves the centre along the line of sight; F4 pulls the depth-cue
// range in, which reaches OpenGL through the renderer.
TEST_F(DynamicViewing, DepthRangeAndDepthCueingInMethodTwo) {
    const float w = normalisedWidth() / 2, h = normalisedHeight();
    showPart(1, {0, 0, w, h}, 3, 0, 1.0f);
    showPart(2, {w, 0, 2 * w, h}, 3, 0, 4.0f);
    ddzSettings().dynamicViewingMode = 2;
    host.command(10, 8, {1});  // sync: both viewports, each with its own M
    const At c = centreOf({0, 0, w, h}, normalisedWidth(), normalisedHeight());
    const std::vector<float> before = view(1);
    begin(kF3, c);
    move(At{c.x, surfaceHeight() - 1});  // the bottom edge
    EXPECT_NEAR(view(1)[13], 1.5f, 1e-4);
    EXPECT_NEAR(view(1)[14], 1.5f, 1e-4);
    EXPECT_NEAR(view(2)[13], 6.0f, 1e-4);
    move(At{c.x + 100, surfaceHeight() - 1});  // sideways: the centre goes away from the eye
    end();
    double along = 0, norm = 0;
    for (int j = 0; j < 3; ++j) {
        along += (view(1)[static_cast<size_t>(j)] - before[static_cast<size_t>(j)]) * row(before, 2, j);
        norm += row(before, 2, j) * row(before, 2, j);
    }
    along /= norm;  // the host's rows are unit vectors to four digits
    const double halfWidth = (ddzHostViewportOf(1)->pixels[2] - 1) / 2.0;  // from its first to its last pixel
    EXPECT_NEAR(along, -100 * before[12] / halfWidth, 0.01);

    host.command(10, 8, {0});
    isoView(1, {0, 0, w, h}, {0, 1});  // depth cueing on
    const float fraction = 0.5f;
    begin(kF4, c);
    move(At{c.x, c.y - surfaceHeight() / 4});  // up half the viewport's half height
    end();
    ddzViewRecord expected = *ddzViewOf(1);
    EXPECT_NEAR(expected.cueFraction, fraction, 0.01);
    const ddzProjection p = ddzComputeProjection(expected, surfaceWidth() / 2, surfaceHeight());
    GLfloat start = 0, end = 0;
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_NEAR(start, p.cueStart, 1e-3 * std::fabs(p.cueStart) + 1e-4);
    EXPECT_NEAR(end, p.cueEnd, 1e-3 * std::fabs(p.cueEnd) + 1e-4);
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// With a pivot the rotation is about that model point: it keeps its place on the screen.
TEST_F(DynamicViewing, RotationAboutAPivotKeepsThePivotInPlace) {
    showPartAlone();
    int32_t pivot[3] = {-60, -30, 4};
    auto onScreen = [&pivot](const std::vector<float>& v) {
        std::vector<double> p(3);
        for (int r = 0; r < 3; ++r) {
            for (int j = 0; j < 3; ++j) p[static_cast<size_t>(r)] += row(v, r, j) * (pivot[j] - v[static_cast<size_t>(j)]);
        }
        return p;
    };
    const std::vector<double> before = onScreen(view(1));
    const At c = surfaceCentre();
    begin(kF3, c, 0, pivot);
    move(At{c.x + 70, c.y - 20});
    move(At{c.x + 120, c.y + 10});
    end();
    const std::vector<double> after = onScreen(view(1));
    EXPECT_NEAR(after[0], before[0], 1e-3);
    EXPECT_NEAR(after[1], before[1], 1e-3);
}

// Control on F3's key press turns the triad alone while the pointer moves; the end draws the part again.
TEST_F(DynamicViewing, ControlF3TurnsTheTriadAlone) {
    showPartAlone(3, 4);
    const At c = surfaceCentre();
    begin(kF3, c, kControl);
    move(At{c.x + 60, c.y});
    EXPECT_LT(litPixels(capture()).count, 50);  // the triad in white alone
    end();
    EXPECT_GT(litPixels(capture()).count, 10000);
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// During a gesture every viewport it turns draws as dynamic viewing asks (here: revert to
// wireframe, unlit lines); the end draws them in full.
TEST_F(DynamicViewing, RevertToWireframeInEveryViewportOfTheGesture) {
    const float w = normalisedWidth() / 2, h = normalisedHeight();
    showPart(1, {0, 0, w, h});
    showPart(2, {w, 0, 2 * w, h});
    for (int id : {1, 2}) isoView(id, {0, 0, w, h}, {1});  // revert to wireframe
    host.command(10, 8, {1});
    const int half = surfaceWidth() / 2;
    const At c = centreOf({0, 0, w, h}, normalisedWidth(), normalisedHeight());
    begin(kF3, c);
    move(At{c.x + 30, c.y});
    const WindowImage during = capture();
    for (int id : {0, 1}) EXPECT_LE(litPixels(during, id * half, 0, (id + 1) * half, surfaceHeight()).shades, 3) << id;
    end();
    const WindowImage after = capture();
    for (int id : {0, 1}) EXPECT_GT(litPixels(after, id * half, 0, (id + 1) * half, surfaceHeight()).shades, 20) << id;
}

// A close in the middle of a gesture ends it: the mouse is given back, the host hears the end.
TEST_F(DynamicViewing, ACloseMidGestureEndsTheGesture) {
    showPartAlone();
    const At c = surfaceCentre();
    begin(kF3, c);
    move(At{c.x + 30, c.y});
    ASSERT_NE(GetCapture(), nullptr);
    pelk::clearRecordedCalls();
    host.Close();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(pelk::callCount("xmndyn"), 1);
    ASSERT_TRUE(host.Open());
}

// ddzdial3dv draws the view the host set from its dials, in full.
TEST_F(DynamicViewing, DialsRenderTheViewTheHostSet) {
    showPartAlone();
    const Spot before = litPixels(capture());
    ASSERT_GT(before.count, 1000);
    ddzViewOf(1)->centre[0] += 20;  // the host moved the view
    dvisiSetDynamicViewing(1, true);
    ddzdial3dv(1);
    EXPECT_LT(litPixels(capture()).x, before.x - 20);
    ddzdial3dv(3);  // no such viewport
    ASSERT_EQ(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "Invalid viewport identifier");
}

}  // namespace
