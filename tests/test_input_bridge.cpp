// Locator and string input answered through the host's event loop by real X
// input, the crosshair of a locate, the cut of long strings, the redraw request
// and its nesting, the window-system inquiry, and events the driver must not take.
#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzEntrySlots.h"
#include "ddzGraphicsWindows.h"
#include "ddzInputBridge.h"
#include "host_session.h"
#include "pelk_test.h"
#include "support/XInput.h"
#include "x11input.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

extern "C" const kova_init_record* kova_dso_init();

namespace {

GraphicsWindowState& windows() { return ddzWindowState(); }

// Runs inside the driver's wait: a host timer due at once, as the host's loop runs it.
std::function<void()> duringTheWait;
void whileWaiting(std::function<void()> action) {
    duringTheWait = std::move(action);
    wguiXtAppAddTimeOut(nullptr, 1, [](void*, unsigned long*) { duringTheWait(); }, nullptr);
}

std::string hostString(const std::vector<int32_t>& ints) {
    return std::string(reinterpret_cast<const char*>(ints.data() + 2), kHostStringCharacters);
}
std::string padded(const std::string& text) { return text + std::string(kHostStringCharacters - text.size(), ' '); }

std::vector<long> modesSet() {
    std::vector<long> modes;
    for (const auto& call : pelk::recordedCalls()) {
        if (call.name == "evpSetInputMode") modes.push_back(call.numbers.at(0));
    }
    return modes;
}

class InputBridge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Open());
        while (pelk::processOneEvent()) {
        }
        dderrClearList();
        pelk::clearRecordedCalls();
    }
    void TearDown() override {
        evpFlush();
        host.Close();
        pelk::setProcessState(0, 0, 0);
        pelk::setRedisplay({});
        duringTheWait = nullptr;
    }

    //! One command through the entry table; the answers in ints and reals.
    std::vector<int32_t> command(int32_t commandClass, int32_t code, std::vector<int32_t> ints = {}, std::vector<float>* reals = nullptr) {
        std::vector<float> none;
        std::vector<float>& r = reals ? *reals : none;
        ints.resize(64, 0);
        r.resize(64, 0.0f);
        host.query(commandClass, code, ints, r);
        return ints;
    }
    static void slot(int n, void* a1) {
        kova_dso_init()->entries[n](a1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    HostSession host{kova_dso_init()};
};

// ---- Locates

TEST_F(InputBridge, LocateIsAnsweredByButtonOneThroughTheHostsEventLoop) {
    HWND child = windows().childWindow;
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), crosshair = LoadCursorA(nullptr, IDC_CROSS);
    struct Case {
        int32_t commandClass, code, echo;
        bool crosshair;
        int32_t length;  // ints[1] after a locate
    };
    const Case cases[] = {{6, 3, 2, true, -1}, {6, 1, 1, false, -1}, {14, 2, 2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.commandClass) + "/" + std::to_string(c.code));
        pelk::clearRecordedCalls();
        HCURSOR childCursor = nullptr, parentCursor = nullptr;
        whileWaiting([&] {
            childCursor = reinterpret_cast<HCURSOR>(GetClassLongA(child, GCL_HCURSOR));
            parentCursor = reinterpret_cast<HCURSOR>(GetClassLongA(windows().parentWindow, GCL_HCURSOR));
            testsupport::clickButton(child, 200, 100, 3);  // ignored: the wait goes on
            testsupport::clickButton(child, 120, 80, 1);
        });
        std::vector<float> reals;
        const std::vector<int32_t> ints = command(c.commandClass, c.code, {c.echo}, &reals);
        EXPECT_EQ(ints[0], 2);
        EXPECT_EQ(ints[1], c.length);
        EXPECT_EQ(hostString(ints), padded(" "));
        float expected[2];
        const float pixel[2] = {120.0f, 80.0f};
        ddudn2(pixel, expected);
        EXPECT_FLOAT_EQ(reals[0], expected[0]);
        EXPECT_FLOAT_EQ(reals[1], expected[1]);
        // Normalised units count from the window's bottom left.
        EXPECT_NEAR(reals[1] * grdd_c.raster_scale, grdd_c.raster_max[1] - 80.0f, 1e-3);
        EXPECT_EQ(childCursor, c.crosshair ? crosshair : arrow);
        EXPECT_EQ(parentCursor, arrow);  // never the graphics window's own class
        EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongA(child, GCL_HCURSOR)), arrow);
        EXPECT_EQ(ddzInput().crosshair, 0);
        EXPECT_EQ(modesSet(), (std::vector<long>{7, 0}));
    }
    EXPECT_EQ(dderrCount(), 0);
}

TEST_F(InputBridge, ButtonRecordsOtherThanButtonOneOnTheDriversWindowsChangeNothing) {
    ddzInputState& input = ddzInput();
    input.done = 0;
    input.resultKind = 1;
    HWND stranger = CreateWindowExA(0, "ORBAN Graphics Child", nullptr, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
    const x11InputEvent records[] = {pelk::buttonEvent(windows().childWindow, 5, 5, 3),
                                     pelk::buttonEvent(windows().parentWindow, 5, 5, 2),
                                     pelk::buttonEvent(stranger, 5, 5, 1), pelk::buttonEvent(nullptr, 5, 5, 1)};
    for (const x11InputEvent& record : records) {
        x11InputEvent e = record;
        EXPECT_EQ(ddzButtonPressed(&e), 0);
        slot(29, &e);
    }
    slot(29, nullptr);
    EXPECT_EQ(input.done, 0);
    EXPECT_EQ(input.resultKind, 1);
    DestroyWindow(stranger);
}

// ---- Strings

TEST_F(InputBridge, StringRequestIsAnsweredByKeysTypedIntoTheGraphicsWindow) {
    whileWaiting([] { testsupport::typeKeys(windows().childWindow, "hello wz\borld\n"); });
    std::vector<int32_t> ints = command(12, 5);
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], 11);
    EXPECT_EQ(hostString(ints), padded("hello world"));
    EXPECT_EQ(modesSet(), (std::vector<long>{5, 0}));
    EXPECT_EQ(pelk::callCount("xwuInputLine"), 0);  // the line went to the driver, not to the host

    // A locate takes a string too: kind 1 and its length.
    whileWaiting([] { testsupport::typeKeys(windows().childWindow, "abc\n"); });
    ints = command(6, 2, {2});
    EXPECT_EQ(ints[0], 1);
    EXPECT_EQ(ints[1], 3);
    EXPECT_EQ(hostString(ints), padded("abc"));
    EXPECT_EQ(dderrCount(), 0);
}

// A typed string is kept as its first 80 characters; the host's string holds 40 of them, and
// the length says how many it holds.
TEST_F(InputBridge, LongStringIsCutAndTheLengthCountsWhatTheHostStringHolds) {
    std::string typed;
    for (int i = 0; i < 100; ++i) typed.push_back(static_cast<char>('a' + i % 26));
    pelk::queueEvent(pelk::stringEvent(windows().parentWindow, typed.c_str()));
    std::vector<int32_t> ints = command(12, 5);
    EXPECT_EQ(std::string(ddzInput().text), typed.substr(0, 80));
    EXPECT_EQ(ints[1], 40);
    EXPECT_EQ(hostString(ints), typed.substr(0, 40));
    ints = command(12, 8);  // the last string, without waiting
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], 40);
    EXPECT_EQ(hostString(ints), typed.substr(0, 40));
    // Shorter strings are stored whole.
    slot(30, const_cast<char*>("short"));
    ints = command(12, 8);
    EXPECT_EQ(ints[1], 5);
    EXPECT_EQ(hostString(ints), padded("short"));
    slot(30, nullptr);
    EXPECT_EQ(std::string(ddzInput().text), "");
}

TEST_F(InputBridge, TheStringThatEndsAnAnimationIsTheLastString) {
    host.command(1, 5, {1, 0, 0, 0, 1}, {0.0f, 0.0f, 0.5f, 0.5f});
    host.command(10, 1, {1, 0}, {0, 0, 1, 1});
    host.command(11, 2, {1, 0, 1});
    host.command(11, 3, {1});
    host.command(11, 5, {});
    host.command(12, 4, {1, 1}, {1.0f});
    whileWaiting([] { testsupport::typeKeys(windows().childWindow, "stop\n"); });
    host.command(12, 9, {1}, {100.0f});
    EXPECT_EQ(command(12, 7)[0], 1);
    const std::vector<int32_t> ints = command(12, 8);
    EXPECT_EQ(hostString(ints), padded("stop"));
    host.command(11, 6, {});
    EXPECT_EQ(dderrCount(), 0);
}

// ---- The redraw request and the inquiry

TEST_F(InputBridge, RedrawRequestWhileOneRunsMakesExactlyOneMoreHostCycle) {
    pelk::setProcessState(3, 1, 1);
    int cycles = 0;
    pelk::setRedisplay([&] {
        if (++cycles == 1) {
            command(14, 8, {15});  // two more requests while the first cycle runs
            command(14, 8, {15});
        }
    });
    command(14, 8, {15});
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(pelk::callCount("pcsacc"), 1);
    std::vector<long> refresh;
    for (const auto& call : pelk::recordedCalls()) {
        if (call.name == "dducws") refresh.push_back(call.numbers.at(0));
    }
    EXPECT_EQ(refresh, (std::vector<long>{3, 0, 3, 0}));
    EXPECT_EQ(ddzInput().redrawNesting, 0);

    // Suppressed: the refresh state is set and reset, the host is not asked.
    pelk::clearRecordedCalls();
    command(14, 8, {13});
    command(14, 8, {15});
    EXPECT_EQ(pelk::callCount("aplredi"), 0);
    EXPECT_EQ(pelk::callCount("dducws"), 2);
    command(14, 8, {14});
    command(14, 8, {15});
    EXPECT_EQ(pelk::callCount("aplredi"), 1);
}

TEST_F(InputBridge, RedrawRequestFollowsTheHostsProcessState) {
    struct Case {
        int32_t s1, s2, s3;
        int aplredi;
        int32_t pending;  // inquiry 11
    };
    const Case cases[] = {{3, 1, 1, 1, 0}, {82, 501, 72, 1, 0}, {1234, 1, 1, 1, 0},
                          {0, 0, 0, 0, 0}, {3, 1, 2, 0, 15},   {0, 0, 7, 0, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.s1) + " " + std::to_string(c.s2) + " " + std::to_string(c.s3));
        pelk::clearRecordedCalls();
        pelk::setProcessState(c.s1, c.s2, c.s3);
        command(14, 8, {15});
        EXPECT_EQ(pelk::callCount("aplredi"), c.aplredi);
        ASSERT_FALSE(pelk::recordedCalls().empty());
        EXPECT_EQ(pelk::recordedCalls().front().numbers, (std::vector<long>{0, 5}));  // pcsacc(x, 5, ...)
        EXPECT_EQ(command(14, 8, {11})[0], c.pending);
        command(14, 8, {12});
        EXPECT_EQ(command(14, 8, {11})[0], 0);
    }
}

TEST_F(InputBridge, WindowSystemInquiryAnswersHandlesAsWords) {
    const GraphicsWindowState& s = windows();
    const auto word = [](HWND h) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(h)); };
    const std::pair<int32_t, std::vector<int32_t>> cases[] = {
        {1, {1, 0}},  {4, {1, 0}},
        {5, {1, word(s.childWindow)}},
        {6, {1, word(s.topIconWindow)}},
        {7, {1, s.pixelFormat}},
        {8, {1, 0}},  // the classic layout has no separate window
        {9, {1, word(s.ownerWindow)}},
        {10, {1, word(s.topWindow)}},
        {16, {1, -1}},
        {17, {17, 99}},  // nothing
    };
    for (const auto& [request, answer] : cases) {
        SCOPED_TRACE(request);
        const std::vector<int32_t> ints = command(14, 8, {request, 99});
        EXPECT_EQ(std::vector<int32_t>(ints.begin(), ints.begin() + 2), answer);
    }
    // A handle survives the round trip through its word.
    EXPECT_EQ(ddzWindowFromWord(command(14, 8, {5})[1]), s.childWindow);
}

// ---- What the driver must not take

// A close while a request waits ends the wait (nothing could answer it any more), and the
// crosshair and the input mode come back.
TEST_F(InputBridge, ACloseWhileARequestWaitsEndsTheWait) {
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HWND child = windows().childWindow;
    whileWaiting([] { slot(11, nullptr); });
    const std::vector<int32_t> ints = command(6, 3, {2});
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], 0);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongA(child, GCL_HCURSOR)), arrow);
    EXPECT_EQ(modesSet(), (std::vector<long>{7, 0}));
    ASSERT_TRUE(host.Open());
}

// A locate inside another (a timer's, running in the outer one's wait) gives the outer one back
// its crosshair, its input mode and its waiting: a button then answers the outer one.
std::function<void()> outerWaitAction, innerWaitAction, laterWaitAction;
void soon(void (*proc)(void*, unsigned long*)) { wguiXtAppAddTimeOut(nullptr, 1, proc, nullptr); }

TEST_F(InputBridge, ARequestInsideAnotherLeavesTheOuterOneWaiting) {
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), crosshair = LoadCursorA(nullptr, IDC_CROSS);
    HWND child = windows().childWindow;
    HCURSOR between = nullptr;
    std::vector<int32_t> inner;
    innerWaitAction = [&] { testsupport::clickButton(child, 10, 10, 1); };
    laterWaitAction = [&] { testsupport::clickButton(child, 20, 20, 1); };
    outerWaitAction = [&] {
        soon([](void*, unsigned long*) { innerWaitAction(); });
        inner = command(6, 3, {2});
        between = reinterpret_cast<HCURSOR>(GetClassLongA(child, GCL_HCURSOR));
        soon([](void*, unsigned long*) { laterWaitAction(); });
    };
    soon([](void*, unsigned long*) { outerWaitAction(); });
    const std::vector<int32_t> outer = command(6, 3, {2});
    ASSERT_FALSE(inner.empty());
    EXPECT_EQ(inner[0], 2);
    EXPECT_EQ(outer[0], 2);
    EXPECT_EQ(between, crosshair);  // the outer locate's, still on
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongA(child, GCL_HCURSOR)), arrow);
    EXPECT_EQ(modesSet(), (std::vector<long>{7, 7, 7, 0}));
    outerWaitAction = innerWaitAction = laterWaitAction = nullptr;
}

TEST_F(InputBridge, RequestsAndEventsOfAClosedDeviceWaitForNothing) {
    slot(30, const_cast<char*>("kept"));
    host.Close();
    dderrClearList();
    slot(30, const_cast<char*>("after the close"));
    EXPECT_EQ(std::string(ddzInput().text), "kept");
    const std::vector<int32_t> ints = command(6, 2, {2});  // no wait: nothing could answer
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], 0);
    command(12, 5);
    EXPECT_EQ(dderrCount(), 2);
    ASSERT_TRUE(host.Open());
}

}  // namespace
