// The clipping, capping and interference controls through the visualization API:
// the host's control word both ways, the checks of each setter, and when a
// change asks for a new picture.
#include "dderr.h"
#include "dviCCIControls.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "support/TestWindows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CCIControls : public ::testing::Test {
protected:
    void SetUp() override {
        dderrSetRecording(true);
        ASSERT_EQ(dvisiInitialize(1, true, false, false, false, 16, window.hwnd(), window.dc()), 0);
        ASSERT_EQ(dvisiCreate3DViewport(1, 0, 0, 32, 32, 0, 0, 0, 0, 1, 0, 1, 0, 1.0f, Shaded, 0, 1), 0);
        ASSERT_EQ(dvisiCreate2DViewport(2, 0, 0, 32, 32, 0, 0, 0, 0, 1, 0, 1, Wireframe, 0, 1), 0);
        dderrClearList();
    }
    void TearDown() override {
        dvisiTerminate();
        dderrClearList();
    }
    static std::string firstMessage() { return dderrFirst() ? dderrFirst()->message : ""; }

    testsupport::GlWindow window{0, 0, 32, 32};
};

TEST_F(CCIControls, ControlWordRoundTrips) {
    struct Case {
        int32_t word;
        bool on;
        int type;
    };
    const Case cases[] = {
        {0x0, false, 1},   {0x1, true, 1},     {0x201, true, 2},  {0x281, true, 3},
        {0x0E, false, 1},  {0x71, true, 1},    {0x500, false, 1}, {0x2FF, true, 3},
    };
    for (const Case& c : cases) {
        bool changed = false;
        ASSERT_EQ(dvisiSetCCIControls(1, c.word, 0, 0, nullptr, nullptr, &changed), 0) << c.word;
        int32_t back = -1;
        ASSERT_EQ(dvisiQueryCCIControls(1, &back), 0);
        EXPECT_EQ(back, c.word) << std::hex << c.word;
        bool on = !c.on;
        dvisiQueryCCISwitch(1, &on);
        EXPECT_EQ(on, c.on);
    }
    // Bit 7 alone is not a type: the word comes back as type 1.
    dvisiSetCCIControls(1, 0x81, 0, 0, nullptr, nullptr, nullptr);
    int32_t back = 0;
    dvisiQueryCCIControls(1, &back);
    EXPECT_EQ(back, 0x1);
    EXPECT_EQ(dderrCount(), 0);
}

TEST_F(CCIControls, ViewportsWithoutControls) {
    int32_t word = 12345;
    EXPECT_EQ(dvisiQueryCCIControls(2, &word), 0);  // a 2D viewport: nothing written
    EXPECT_EQ(dvisiQueryCCIControls(3, &word), 0);  // an empty slot
    EXPECT_EQ(word, 12345);
    EXPECT_EQ(dderrCount(), 0);
    bool on = false;
    EXPECT_EQ(dvisiQueryCCISwitch(2, &on), 2);
    EXPECT_EQ(firstMessage(), "Requested viewport not available");
}

TEST_F(CCIControls, PlaneSettersCheckTheirArgumentsInOrder) {
    struct Case {
        int id, plane, state;
        const char* message;
    };
    const Case cases[] = {{7, 0, 5, "Invalid viewport identifier"},
                          {1, 0, 5, "Invalid plane identifier"},
                          {1, 4, 0, "Invalid plane identifier"},
                          {1, 2, 5, "Invalid active plane state"}};
    for (const Case& c : cases) {
        dderrClearList();
        bool changed = true;
        EXPECT_EQ(dvisiSetCCIActivePlane(c.id, c.plane, c.state, &changed), 2);
        EXPECT_FALSE(changed);
        EXPECT_EQ(firstMessage(), c.message);
    }
    dderrClearList();
    EXPECT_EQ(dvisiSetCCIInvertedPlane(1, 1, 3, nullptr), 2);
    EXPECT_EQ(firstMessage(), "Invalid inverted plane state");
    dderrClearList();
    EXPECT_EQ(dvisiSetCCISwitch(1, 2, nullptr), 2);
    EXPECT_EQ(firstMessage(), "Invalid CCI on / off switch");
}

TEST_F(CCIControls, ChangesAskForANewPictureOnlyWhenTheySeeIt) {
    bool changed = false;
    // Switched off, a plane flag changes nothing that is shown.
    ASSERT_EQ(dvisiSetCCIActivePlane(1, 1, 1, &changed), 0);
    EXPECT_FALSE(changed);
    ASSERT_EQ(dvisiSetCCISwitch(1, 1, &changed), 0);
    EXPECT_TRUE(changed);
    ASSERT_EQ(dvisiSetCCISwitch(1, 1, &changed), 0);
    EXPECT_FALSE(changed);
    ASSERT_EQ(dvisiSetCCIInvertedPlane(1, 3, 1, &changed), 0);
    EXPECT_TRUE(changed);
    int32_t word = 0;
    dvisiQueryCCIControls(1, &word);
    EXPECT_EQ(word, 0x1 | 0x8 | 0x10);  // on, plane 1 active, plane 3 inverted

    // Plane vectors: moved by more than the tolerance, or not at all.
    float planes[18] = {};
    ASSERT_EQ(dvisiQueryCCIPlaneVectors(1, planes), 0);
    planes[0] += 0.000001f;
    ASSERT_EQ(dvisiSetCCIPlaneVectors(1, planes, &changed), 0);
    EXPECT_FALSE(changed);
    planes[0] = 2.0f;
    ASSERT_EQ(dvisiSetCCIPlaneVectors(1, planes, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(dderrCount(), 0);
}

// The origin and the points A and B set the three planes: normal 1 = normal 2 x normal 0.
TEST_F(CCIControls, PointsBecomePlanes) {
    const float points[9] = {1, 2, 3, 2, 2, 3, 1, 2, 4};  // origin, origin + x, origin + z
    const int32_t further[4] = {2, 2, 1, 0};
    ASSERT_EQ(dvisiSetCCIControls(1, 0x1, 0xFF0000, 0x00FF00, further, points, nullptr), 0);
    float planes[18];
    ASSERT_EQ(dvisiQueryCCIPlaneVectors(1, planes), 0);
    const float expected[18] = {1, 2, 3, 1, 0, 0, 1, 2, 3, 0, 1, 0, 1, 2, 3, 0, 0, 1};
    for (int i = 0; i < 18; ++i) EXPECT_FLOAT_EQ(planes[i], expected[i]) << i;
    int motion = 0;
    ASSERT_EQ(dvisiQueryCCIClipMotion(1, &motion), 0);
    EXPECT_EQ(motion, 2);
}

}  // namespace
