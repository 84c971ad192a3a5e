// The host's animation commands (classes 11 and 12) from begin to end: frames
// made into segments, posted by hand and by the host's timer, read back from
// the window, and deleted at the end.
#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzAnimationCommands.h"
#include "ddzDispatch.h"
#include "ddzEntrySlots.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzViewportCommands.h"
#include "dvisi.h"
#include "dviISegmentManager.h"
#include "dviIViewport.h"
#include "pelk_test.h"
#include "window_capture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> command(int32_t commandClass, int32_t code, std::vector<int32_t> ints = {}, std::vector<float> reals = {}) {
    ints.resize(std::max<size_t>(ints.size(), 16));
    reals.resize(std::max<size_t>(reals.size(), 16));
    ddzCommand(&commandClass, &code, ints.data(), reals.data());
    return ints;
}

std::string errors() {
    std::string text;
    for (const dderrRecord* r = dderrFirst(); r; r = r->next) text += std::string(r->function) + ": " + r->message + "\n";
    return text;
}

bool reported(const char* function, const char* message) {
    for (const dderrRecord* r = dderrFirst(); r; r = r->next) {
        if (std::string(r->function) == function && std::string(r->message) == message) return true;
    }
    return false;
}

// Where the frames are shown: the overlay over the whole window, or host viewport 1 as a 3D viewport.
enum class Target { Overlay, Viewport };

constexpr int32_t kFrameColours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
// Segment 0 is the host's model; the animation's frames follow it (segment ids are dense).
constexpr int kModelSegment = 0;
constexpr int kFirstSegment = 1;

// The host's time loop in class 12 code 9 and what a second host timer sees of it: after each of
// the driver's frames (each re-arms the driver's timer) the colour at one pixel. After `wanted`
// frames it types the string that ends the loop.
struct LoopObserver {
    int x = 0, y = 0;
    size_t wanted = 0;
    std::vector<uint32_t> colours;
    std::vector<long> driverIntervals;  // every interval the driver armed, in order
    size_t scanned = 0;                 // recorded calls looked at so far
    unsigned long timer = 0;
    size_t framesSeen = 0;
    std::chrono::steady_clock::time_point deadline;

    static void tick(void* data, unsigned long*) { static_cast<LoopObserver*>(data)->step(); }

    void arm() {
        timer = wguiXtAppAddTimeOut(nullptr, 1, tick, this);
        ++scanned;  // the observer's own arming is the last call recorded
    }

    // Reads the calls recorded since the last look; true when the driver has shown another frame
    // (every arming but the loop's first follows a frame).
    bool driverFramed() {
        const auto& calls = pelk::recordedCalls();
        for (; scanned < calls.size(); ++scanned) {
            if (calls[scanned].name == "wguiXtAppAddTimeOut") driverIntervals.push_back(calls[scanned].numbers.at(0));
        }
        const size_t frames = driverIntervals.empty() ? 0 : driverIntervals.size() - 1;
        const bool framed = frames > framesSeen;
        framesSeen = frames;
        return framed;
    }

    void step() {
        timer = 0;
        if (driverFramed()) {
            WindowImage image;
            colours.push_back(captureWindow(ddzWindowState().childWindow, image) ? image.at(x, y) : 0xDEADu);
        }
        if (colours.size() >= wanted || std::chrono::steady_clock::now() > deadline) {
            pelk::queueEvent(pelk::stringEvent(ddzWindowState().childWindow, "stop"));
            return;
        }
        arm();
    }

    //! Runs class 12 code 9 from start at rate; returns the ints the command gave back.
    std::vector<int32_t> run(int start, float rate) {
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        scanned = pelk::recordedCalls().size();
        arm();
        std::vector<int32_t> ints = command(12, 9, {start}, {rate});
        if (timer) wguiXtRemoveTimeOut(timer);  // never left behind for another test's event loop
        timer = 0;
        return ints;
    }
};

class Animation : public ::testing::Test {
protected:
    void SetUp() override {
        ddzOpenDevice();
        ddzDeviceGeometry();
        command(1, 1);
        command(1, 12);
        command(1, 7, {-1, 2});
        command(5, 1, {kModelSegment, 0, 0});
        command(5, 2, {0});
        pelk::clearRecordedCalls();
        dderrClearList();
    }
    void TearDown() override {
        if (ddzAnimation().active) command(11, 6);
        evpFlush();  // no string left to end another test's wait
        ddzCloseDevice();
    }

    // Viewport 1 over the left two thirds of the window, 3D, looking at the origin from the front.
    static void make3DViewport(int32_t background = 0x000000) {
        command(1, 5, {1, background, 0, 0, 1}, {0.0f, 0.0f, 0.66f, 0.66f});
        command(10, 1, {1, 0}, {0, 0, 1, 1.0f});
        std::vector<float> view(18, 0.0f);
        view[3] = view[7] = view[11] = 1.0f;
        view[12] = 10;
        view[13] = view[14] = 10;
        view[15] = 1.0f;
        command(10, 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, view);
    }

    // What a frame draws: a filled polygon over the whole overlay, or in 3D a triangle over the
    // viewport's centre; half -1 or 1 keeps it to the left or right of the centre.
    static void drawFrame(Target target, int32_t colour, int half = 0) {
        command(4, 21, {colour});
        if (target == Target::Overlay) {
            command(2, 6, {4}, {-100, -100, 0, 100, -100, 0, 100, 100, 0, -100, 100, 0});
            return;
        }
        // One triangle: around the centre, or with its right angle beside it on one side.
        const float x0 = half > 0 ? 0.1f : -30.0f, x1 = half < 0 ? -0.1f : 30.0f;
        const float top = half > 0 ? x0 : half < 0 ? x1 : 0.0f;
        const float v[9] = {x0, -30, 0, x1, -30, 0, top, 30, 0};
        int32_t ints[2] = {3, 0x10};
        const int32_t c = 8, code = 2;
        void* extra[6] = {};
        ddzCommand(&c, &code, ints, const_cast<float*>(v), extra);
    }

    // The pixel (from the top left) at the centre of where the frames show, and `dx` pixels to its side.
    static void probe(Target target, int* x, int* y, int dx = 0) {
        const GraphicsWindowState& s = ddzWindowState();
        if (target == Target::Overlay) {
            *x = s.width / 2 + dx, *y = s.height / 2;
            return;
        }
        const ddzHostViewport* v = ddzHostViewportOf(1);
        *x = v->pixels[0] + v->pixels[2] / 2 + dx;
        *y = s.height - 1 - (v->pixels[1] + v->pixels[3] / 2);
    }

    static uint32_t pixel(int x, int y) {
        WindowImage image;
        if (!captureWindow(ddzWindowState().childWindow, image)) return 0xDEADu;
        return image.at(x, y);
    }

    static bool segmentGone(int id) {
        ddzPhysicalDeviceSegment* segment = nullptr;
        dvisiSegmentManager()->GetSegment(id, &segment);
        return !segment || segment->IsDeleted();
    }
};

class AnimationCycle : public Animation, public ::testing::WithParamInterface<Target> {};

// Three frames made, each shown as it is closed, listed, run on the host's timer and deleted.
TEST_P(AnimationCycle, ThreeFramesFromBeginToEnd) {
    const Target target = GetParam();
    if (target == Target::Viewport) make3DViewport();
    const int hostViewport = target == Target::Viewport ? 1 : 0;
    uint32_t memoryBefore = 0;
    if (target == Target::Viewport) dvisiViewport(1)->QueryDisplayListMemory(&memoryBefore);
    dvisiSetCullingProcessingStatus(-1, true);
    dderrClearList();

    const std::vector<int32_t> begun = command(11, 2, {3, kFirstSegment, hostViewport});
    EXPECT_EQ(begun[0], target == Target::Viewport ? 1 : -1);  // the viewport class 1 code 7 was given
    EXPECT_EQ(begun[1], target == Target::Viewport ? 3 : 2);
    EXPECT_EQ(ddzCurrentHostViewport(), begun[0]);
    bool culling = true;
    dvisiQueryCullingProcessingStatus(-1, &culling);
    EXPECT_FALSE(culling);
    int x = 0, y = 0;
    probe(target, &x, &y);

    for (int k = 1; k <= 3; ++k) {
        command(11, 3, {k});
        drawFrame(target, kFrameColours[k - 1]);
        command(11, 5);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << k;
        EXPECT_EQ(pixel(x, y), static_cast<uint32_t>(kFrameColours[k - 1])) << "frame " << k;
        EXPECT_EQ(ddzAnimation().currentFrameSegment, -1);
    }
    ASSERT_EQ(dderrCount(), 0) << errors();

    // Frames 1, 2, 3 for 1/4, 2/4 and 3/4 of a unit; 8 units a second: 31, 62 and 93 ms.
    command(12, 4, {3, 1, 2, 3}, {0.25f, 0.5f, 0.75f});
    LoopObserver observer;
    observer.x = x, observer.y = y;
    observer.wanted = 7;
    const std::vector<int32_t> ended = observer.run(1, 8.0f);
    const std::vector<uint32_t> expected = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000};
    EXPECT_EQ(observer.colours, expected);
    // The first arming waits frame 1's duration; each frame then stays for its own.
    ASSERT_GE(observer.driverIntervals.size(), 8u);
    const std::vector<long> intervals(observer.driverIntervals.begin(), observer.driverIntervals.begin() + 8);
    EXPECT_EQ(intervals, (std::vector<long>{31, 31, 62, 93, 31, 62, 93, 31}));
    EXPECT_EQ(ended[0], 1);  // frame 2 is due next
    EXPECT_EQ(command(12, 7)[0], 1);
    EXPECT_FALSE(ddzAnimation().animating);
    EXPECT_EQ(ddzAnimation().timer, 0u);
    EXPECT_EQ(pelk::callCount("wguiXtRemoveTimeOut"), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A frame posted by hand, then the end: the segments go, culling comes back, the window clears.
    command(12, 2, {2});
    EXPECT_EQ(pixel(x, y), 0x00FF00u);
    command(11, 6);
    for (int id = kFirstSegment; id < kFirstSegment + 3; ++id) EXPECT_TRUE(segmentGone(id)) << id;
    ASSERT_EQ(dderrCount(), 0) << errors();
    EXPECT_FALSE(segmentGone(kModelSegment));
    ddzPhysicalDeviceSegment* beyond = nullptr;
    dvisiSegmentManager()->GetSegment(kFirstSegment + 3, &beyond);  // frame 3 was the last segment made
    EXPECT_EQ(beyond, nullptr);
    dderrClearList();
    dvisiQueryCullingProcessingStatus(-1, &culling);
    EXPECT_TRUE(culling);
    EXPECT_FALSE(ddzAnimation().active);
    EXPECT_EQ(pelk::callCount("x11tpd"), 1);
    if (target == Target::Viewport) {
        command(1, 8, {1});
        uint32_t memoryAfter = 1;
        dvisiViewport(1)->QueryDisplayListMemory(&memoryAfter);
        EXPECT_EQ(memoryAfter, memoryBefore);
    } else {
        EXPECT_EQ(dvisiViewport(-1), nullptr);  // the overlay went with the end
    }
    EXPECT_EQ(pixel(x, y), 0x000000u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(OverlayAndViewport, AnimationCycle, ::testing::Values(Target::Overlay, Target::Viewport),
                         [](const auto& info) { return info.param == Target::Overlay ? "Overlay" : "Viewport"; });

// The buffer selector: 0 shows each posted frame alone, 1 lets them accumulate.
TEST_F(Animation, BufferSelectorReplacesOrAccumulatesFrames) {
    make3DViewport();
    command(11, 2, {2, kFirstSegment, 1});
    command(11, 3, {1});
    drawFrame(Target::Viewport, 0xFF0000, -1);  // left half
    command(11, 5);
    command(11, 3, {2});
    drawFrame(Target::Viewport, 0x00FF00, 1);  // right half
    command(11, 5);
    int left = 0, right = 0, y = 0;
    probe(Target::Viewport, &left, &y, -40);
    probe(Target::Viewport, &right, &y, 40);
    EXPECT_EQ(pixel(left, y), 0x000000u);  // frame 1 left when frame 2 came
    EXPECT_EQ(pixel(right, y), 0x00FF00u);

    command(12, 3, {1});
    command(12, 2, {1});
    EXPECT_EQ(pixel(left, y), 0xFF0000u);
    EXPECT_EQ(pixel(right, y), 0x00FF00u);
    command(12, 3, {0});
    command(12, 2, {1});
    EXPECT_EQ(pixel(left, y), 0xFF0000u);
    EXPECT_EQ(pixel(right, y), 0x000000u);

    // Ended while frames accumulate: every frame is unlinked and deleted, nothing left to draw.
    command(12, 3, {1});
    command(12, 2, {2});
    command(11, 6);
    EXPECT_TRUE(segmentGone(kFirstSegment));
    EXPECT_TRUE(segmentGone(kFirstSegment + 1));
    command(1, 8, {1});
    EXPECT_EQ(pixel(left, y), 0x000000u);
    EXPECT_EQ(pixel(right, y), 0x000000u);
    EXPECT_EQ(dderrCount(), 0) << errors();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Class 11 code 4 colours the current viewport's background under the following frames.
TEST_F(Animation, BackgroundColourOfTheAnimationViewport) {
    make3DViewport();
    command(11, 2, {1, kFirstSegment, 1});
    command(11, 4, {0x404080});
    EXPECT_EQ(ddzHostViewportOf(1)->background, 0x404080);
    command(11, 3, {1});
    drawFrame(Target::Viewport, 0xFF0000, 1);
    command(11, 5);
    int x = 0, y = 0;
    probe(Target::Viewport, &x, &y, -40);
    EXPECT_EQ(pixel(x, y), 0x404080u);
    EXPECT_EQ(dderrCount(), 0) << errors();

    // The overlay keeps its background; no current viewport at all is reported.
    command(11, 6);
    command(11, 2, {1, kFirstSegment, 0});
    command(11, 4, {0x404080});
    EXPECT_EQ(dderrCount(), 0) << errors();
    command(11, 6);
    command(1, 1);
    command(11, 4, {0x404080});
    EXPECT_TRUE(reported("ddzcb4", "Invalid viewport identifier")) << errors();
}

TEST_F(Animation, CapabilitiesAnswerTwoAndTheFrameCapacity) {
    const std::vector<int32_t> ints = command(11, 1);
    EXPECT_EQ(ints[0], 2);
    EXPECT_EQ(ints[1], 2000);
    EXPECT_EQ(ints[1], kAnimationFrameCapacity);
}

// The timer interval: (seconds per unit x duration) x 1000, truncated, at least 1 ms and within the
// host timer's range; a rate of 0, below 0 or not a number gives 0.0001 seconds per unit.
TEST_F(Animation, TimerIntervalFromRateAndDuration) {
    struct Case {
        float rate;
        float duration;
        long interval;
        long tolerance;
    };
    const Case cases[] = {
        {8.0f, 0.25f, 31, 0},         {8.0f, 0.75f, 93, 0},        {0.0f, 1e5f, 10000, 1},
        {-3.0f, 1e5f, 10000, 1},      {NAN, 1e5f, 10000, 1},       {-INFINITY, 1e5f, 10000, 1},
        {1e6f, 1.0f, 1, 0},           {0.0f, 1.0f, 1, 0},          {INFINITY, 1.0f, 1, 0},
        {1.0f, 0.0f, 1, 0},           {1.0f, -5.0f, 1, 0},         {1.0f, NAN, 1, 0},
        {1e-30f, 1.0f, 2147483647, 0}, {1.0f, INFINITY, 2147483647, 0},
    };
    command(11, 2, {1, kFirstSegment, 0});
    for (const Case& c : cases) {
        command(12, 4, {1, 1}, {c.duration});
        pelk::clearRecordedCalls();
        pelk::queueEvent(pelk::stringEvent(ddzWindowState().childWindow, "stop"));  // ends the wait at once
        const std::vector<int32_t> ints = command(12, 9, {1}, {c.rate});
        ASSERT_EQ(pelk::callCount("wguiXtAppAddTimeOut"), 1);
        EXPECT_NEAR(pelk::recordedCalls().front().numbers.at(0), c.interval, c.tolerance) << c.rate << " " << c.duration;
        EXPECT_EQ(pelk::callCount("wguiXtRemoveTimeOut"), 1);  // the timer never fired: removed
        EXPECT_EQ(ints[0], 0);
        EXPECT_EQ(pelk::queuedEvents(), 0u);
    }
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// The start position: 1..count starts there, anything else at 1; ended at once, the answer is the
// position before the one due next.
TEST_F(Animation, StartPositionOutsideTheListStartsAtOne) {
    struct Case {
        int start;
        long interval;  // of the frame at the position that started
        int answer;
    };
    const Case cases[] = {{1, 31, 0}, {2, 62, 1}, {3, 93, 2}, {0, 31, 0}, {4, 31, 0}, {-7, 31, 0}, {1 << 30, 31, 0}};
    command(11, 2, {3, kFirstSegment, 0});
    command(12, 4, {3, 1, 2, 3}, {0.25f, 0.5f, 0.75f});
    for (const Case& c : cases) {
        pelk::clearRecordedCalls();
        pelk::queueEvent(pelk::stringEvent(ddzWindowState().childWindow, "stop"));
        const std::vector<int32_t> ints = command(12, 9, {c.start}, {8.0f});
        ASSERT_EQ(pelk::callCount("wguiXtAppAddTimeOut"), 1) << c.start;
        EXPECT_EQ(pelk::recordedCalls().front().numbers.at(0), c.interval) << c.start;
        EXPECT_EQ(ints[0], c.answer) << c.start;
    }
    // The wait switched the host to string input and back.
    std::vector<long> modes;
    for (const pelk::RecordedCall& call : pelk::recordedCalls()) {
        if (call.name == "evpSetInputMode") modes.push_back(call.numbers.at(0));
    }
    EXPECT_EQ(modes, (std::vector<long>{5, 0}));
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// The frame list is read no further than the driver holds; frame numbers outside the animation
// are refused wherever they are given.
TEST_F(Animation, FrameListAndFrameNumbersStayInRange) {
    command(11, 2, {3, kFirstSegment, 0});
    // The host's arrays exactly as long as 2000 frames need: a read past them is a sanitizer's error.
    std::vector<int32_t> ints(1 + 2000, 1);
    std::vector<float> reals(2000, 1.0f);
    ints[0] = 2000;
    int32_t c = 12, code = 4;
    ddzCommand(&c, &code, ints.data(), reals.data());
    EXPECT_EQ(ddzAnimation().frameCount, 2000);
    EXPECT_EQ(dderrCount(), 0) << errors();

    ints[0] = 2001;
    ddzCommand(&c, &code, ints.data(), reals.data());
    EXPECT_TRUE(reported("ddzcc4", "Error storing frame list: more than 2000 frames")) << errors();
    EXPECT_EQ(ddzAnimation().frameCount, 2000);  // the list before stays
    dderrClearList();
    ints[0] = -1;
    ddzCommand(&c, &code, ints.data(), reals.data());
    EXPECT_TRUE(reported("ddzcc4", "Error storing frame list: negative frame count")) << errors();

    struct Frame {
        int32_t commandClass, code, frame;
        const char* function;
    };
    for (const Frame& f : {Frame{11, 3, 0, "ddzcb3"}, Frame{11, 3, 4, "ddzcb3"}, Frame{12, 2, 0, "ddzcc2"},
                           Frame{12, 2, 4, "ddzcc2"}, Frame{12, 2, -2147483647 - 1, "ddzcc2"}}) {
        dderrClearList();
        command(f.commandClass, f.code, {f.frame});
        EXPECT_TRUE(reported(f.function, "Invalid animation frame")) << f.commandClass << "/" << f.code << " " << f.frame;
        bool open = true;
        dvisiSegmentManager()->SegmentIsOpen(&open);
        EXPECT_FALSE(open);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Begin refuses what it cannot hold: nothing begins.
TEST_F(Animation, BeginRefusesBadViewportsAndSegmentRanges) {
    struct Case {
        std::vector<int32_t> ints;
        const char* message;
    };
    const Case cases[] = {
        {{3, kFirstSegment, 5}, "Invalid viewport identifier"},
        {{3, kFirstSegment, 99}, "Invalid viewport identifier"},
        {{-1, kFirstSegment, 0}, "Invalid animation segment range"},
        {{2001, kFirstSegment, 0}, "Invalid animation segment range"},
        {{3, -1, 0}, "Invalid animation segment range"},
        {{3, 2147483646, 0}, "Invalid animation segment range"},
    };
    for (const Case& c : cases) {
        dderrClearList();
        const std::vector<int32_t> ints = command(11, 2, c.ints);
        EXPECT_TRUE(reported("ddzcb2", c.message)) << errors();
        EXPECT_FALSE(ddzAnimation().active);
        EXPECT_EQ(ints[0], c.ints[0]);  // the host's array untouched
    }
}

// A second begin ends the first (its frames deleted, culling restored) and starts afresh:
// the culling state the host had still comes back at the end.
TEST_F(Animation, SecondBeginEndsTheFirst) {
    dvisiSetCullingProcessingStatus(-1, true);
    command(11, 2, {0, kFirstSegment, 0});
    command(11, 2, {0, kFirstSegment, 0});
    bool culling = true;
    dvisiQueryCullingProcessingStatus(-1, &culling);
    EXPECT_FALSE(culling);
    command(11, 6);
    dvisiQueryCullingProcessingStatus(-1, &culling);
    EXPECT_TRUE(culling);
    dvisiSetCullingProcessingStatus(-1, false);
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// Without a begun animation the frame commands are reported and do nothing; the loop does not wait.
TEST_F(Animation, CommandsBeforeBeginOrAfterEndAreHarmless) {
    const struct {
        int32_t code[2];
        const char* function;
    } cases[] = {{{11, 3}, "ddzcb3"}, {{11, 5}, "ddzcb5"}, {{12, 2}, "ddzcc2"}, {{12, 9}, "ddzcc9"}};
    command(12, 4, {1, 1}, {1.0f});
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            dderrClearList();
            command(c.code[0], c.code[1], {1});
            EXPECT_TRUE(reported(c.function, "Animation has not begun")) << c.function << "\n" << errors();
        }
        // Ending what never began does nothing at all.
        pelk::clearRecordedCalls();
        dderrClearList();
        command(11, 6);
        command(11, 6);
        EXPECT_EQ(dderrCount(), 0) << errors();
        EXPECT_EQ(pelk::callCount("x11tpd"), 0);
        command(11, 2, {0, kFirstSegment, 0});
        command(11, 6);  // begun and ended: the same again
    }
    EXPECT_EQ(pelk::callCount("wguiXtAppAddTimeOut"), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Begun, but no frame open or no frame list.
    command(11, 2, {1, kFirstSegment, 0});
    dderrClearList();
    command(11, 5);
    EXPECT_TRUE(reported("ddzcb5", "No animation frame is open")) << errors();
    command(12, 4, {0});
    command(12, 9, {1}, {1.0f});
    EXPECT_TRUE(reported("ddzcc9", "Animation frame list is empty")) << errors();
    EXPECT_EQ(pelk::callCount("wguiXtAppAddTimeOut"), 0);
}

// A frame left open at the end is closed and deleted with the others.
// Frame 3 was never made: ending the animation has nothing of it to delete, and says nothing.
TEST_F(Animation, EndDeletesAFrameLeftOpenAndSkipsAFrameNeverMade) {
    command(11, 2, {3, kFirstSegment, 0});
    command(11, 3, {1});
    drawFrame(Target::Overlay, 0xFF0000);
    command(11, 5);
    command(11, 3, {2});
    drawFrame(Target::Overlay, 0x00FF00);
    command(11, 6);
    bool open = true;
    dvisiSegmentManager()->SegmentIsOpen(&open);
    EXPECT_FALSE(open);
    EXPECT_TRUE(segmentGone(kFirstSegment));
    EXPECT_TRUE(segmentGone(kFirstSegment + 1));
    EXPECT_EQ(dderrCount(), 0) << errors();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A frame list belongs to the animation that set it: the next begin starts without one.
TEST_F(Animation, BeginForgetsTheLastAnimationsFrameList) {
    command(11, 2, {1, kFirstSegment, 0});
    command(12, 4, {1, 1}, {1.0f});
    command(11, 6);
    command(11, 2, {1, kFirstSegment, 0});
    dderrClearList();
    pelk::queueEvent(pelk::stringEvent(nullptr, "stop"));  // ends a loop that should not have run
    command(12, 9, {1}, {100.0f});
    EXPECT_TRUE(reported("ddzcc9", "Animation frame list is empty")) << errors();
    command(11, 6);
}

// With the device closed and the core gone, every command still returns: failures are reported.
TEST_F(Animation, NoDeviceAndNoCore) {
    command(1, 2);  // the core terminated
    ddzCloseDevice();
    dderrClearList();
    command(11, 2, {2, kFirstSegment, 0});
    command(11, 3, {1});
    command(11, 5);
    command(11, 4, {0xFFFFFF});
    command(12, 2, {1});
    command(12, 4, {2, 1, 2}, {1.0f, 1.0f});
    pelk::queueEvent(pelk::stringEvent(nullptr, "stop"));
    command(12, 9, {1}, {100.0f});
    EXPECT_EQ(command(12, 7)[0], 1);
    command(11, 6);
    EXPECT_GT(dderrCount(), 0);
    EXPECT_FALSE(ddzAnimation().active);
    EXPECT_EQ(ddzAnimation().timer, 0u);
}

}  // namespace
