// The visualization API's segment and viewport calls: a segment from its open
// to the window, empty segments, deferred display-type switches, deletion and
// the reports of each refusal.
#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzMainViewport.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzRendererOGL.h"
#include "ddzSegmentManager.h"
#include "ddzViewTables.h"
#include "dviISegmentManager.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "pelk.h"
#include "support/AreaCommands.h"
#include "support/CoreFakes.h"
#include "support/CoreStart.h"
#include "support/TestWindows.h"

#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;

class VisualizationApi : public ::testing::Test {
protected:
    void SetUp() override {
        dderrClearList();
        dderrSetRecording(true);
    }
    void TearDown() override {
        dvisiTerminate();
        ddzSegmentManager::DeletePrimitiveBuffer();
        int32_t level = 0;
        dderrSetCheckLevel(&level);
        glDisable(GL_SCISSOR_TEST);
        dderrClearList();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    void start() {
        ASSERT_EQ(testsupport::startCore(window, &light), 0);
        // Viewport 1: the whole window, shaded, its view showing the window's pixels.
        ASSERT_EQ(dvisiCreate3DViewport(1, 0, 0, kSize, kSize, 0, 0, 0, 0, 1, 0, 1, 0, 0.0f, Shaded, 0, 1), 0);
        ddzViewRecord* view = ddzViewOf(1);
        view->centre[0] = view->centre[1] = kSize / 2;
        view->halfHeight = kSize / 2;
        view->front = view->back = 10;
        ASSERT_EQ(dvisiSetCurrentContext(3, 1), 0);
        dderrClearList();
    }
    static std::vector<std::string> messages() {
        std::vector<std::string> list;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) list.emplace_back(r->message);
        return list;
    }
    static ddzMainViewport* viewport1() { return static_cast<ddzMainViewport*>(dvisiViewport(1)); }
    static void redTriangle(int id) {
        ASSERT_EQ(dvisiOpenSegment(id, 0), 0);
        ddzAttributes().fillColour = 0xFF0000;
        ddzAttributes().materialKind = 1;
        EXPECT_EQ(testsupport::drawLitTriangle(4, 4, 40, 0xFF0000), 0);
    }

    testsupport::SingleLightTable light;
    testsupport::GlWindow window{0, 0, kSize, kSize};
};

TEST_F(VisualizationApi, EveryCallNeedsTheCore) {
    bool flag = false;
    EXPECT_EQ(dvisiOpenSegment(0, 0), 2);
    EXPECT_EQ(dvisiCloseSegment(&flag), 2);
    EXPECT_EQ(dvisiDeleteSegment(0), 2);
    EXPECT_EQ(dvisiRenderViewport(1), 2);
    EXPECT_EQ(dvisiCreate2DViewport(0, 0, 0, 8, 8, 0, 0, 0, 0, 1, 0, 1, Wireframe, 0, 1), 2);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid segment manager pointer", "Invalid segment manager pointer",
                                                    "Invalid segment manager pointer", "Invalid viewport manager pointer",
                                                    "Invalid viewport manager pointer"}));
}

// Open, draw, close: attached to its viewport with its memory counted; rendered, it reaches the window.
TEST_F(VisualizationApi, ClosedSegmentReachesTheWindow) {
    start();
    uint32_t before = 0, after = 0;
    dvisiopenglmemory(&before);
    redTriangle(0);
    bool empty = true;
    ASSERT_EQ(dvisiCloseSegment(&empty), 0);
    EXPECT_FALSE(empty);
    ddzPhysicalDeviceSegment* s = nullptr;
    dvisiSegmentManager()->GetSegment(0, &s);
    EXPECT_EQ(viewport1()->TemporalHead(), s);
    dvisiopenglmemory(&after);
    EXPECT_EQ(after, before + s->GetDisplayListMemory());
    ASSERT_EQ(dvisiRenderViewport(1), 0);
    glFinish();
    const uint32_t shown = window.shownPixel(10, kSize - 10);
    EXPECT_NE(shown & 0xFF0000u, 0u);
    EXPECT_EQ(shown & 0x00FF00u, 0u);
    EXPECT_EQ(dderrCount(), 0) << messages().front();

    ASSERT_EQ(dvisiDeleteSegment(0), 0);
    EXPECT_EQ(viewport1()->TemporalHead(), nullptr);
    dvisiopenglmemory(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(dvisiDeleteSegment(-1), 2);
    EXPECT_EQ(messages().back(), "Invalid physical device segment identifier");
}

TEST_F(VisualizationApi, EmptySegmentsGoNowhere) {
    start();
    ASSERT_EQ(dvisiOpenSegment(0, 0), 0);
    bool empty = false;
    ASSERT_EQ(dvisiCloseSegment(&empty), 0);
    EXPECT_TRUE(empty);
    EXPECT_EQ(viewport1()->TemporalHead(), nullptr);
    ASSERT_EQ(dvisiOpenSegment(1, 0), 0);
    bool posted = false;
    ASSERT_EQ(dvisiCloseSegmentAndPost(&posted), 0);
    EXPECT_TRUE(posted);  // nothing to draw
}

// A display-type switch asked for while a segment compiles waits for the close.
TEST_F(VisualizationApi, DisplayTypeSwitchWaitsForTheOpenSegment) {
    start();
    redTriangle(0);
    viewport1()->SetSwitchable(true);  // direct colours fixed it; the host may allow the switch again
    ASSERT_EQ(dvisiSetViewportDisplayType(1, HiddenLine, 0), 0);
    int type = 0;
    viewport1()->QueryDisplayType(&type);
    EXPECT_EQ(type, Shaded);
    bool empty = true;
    ASSERT_EQ(dvisiCloseSegment(&empty), 0);
    viewport1()->QueryDisplayType(&type);
    EXPECT_EQ(type, HiddenLine);
    EXPECT_EQ(dvisiSetViewportDisplayType(1, 7, 0), 2);
    EXPECT_EQ(messages().back(), "Invalid display type specified");
}

// A switch waits for the open segment's end: deleting that segment ends the wait, and a
// terminate forgets it (it would otherwise reach the next device's viewport of the same id).
TEST_F(VisualizationApi, WaitingSwitchEndsWithTheOpenSegmentOrTheDevice) {
    start();
    redTriangle(0);
    viewport1()->SetSwitchable(true);
    ASSERT_EQ(dvisiSetViewportDisplayType(1, HiddenLine, 0), 0);
    ASSERT_EQ(dvisiDeleteSegment(0), 0);
    int type = 0;
    viewport1()->QueryDisplayType(&type);
    EXPECT_EQ(type, HiddenLine);

    ASSERT_EQ(dvisiOpenSegment(1, 0), 0);
    ASSERT_EQ(dvisiSetViewportDisplayType(1, HiddenOver, 0), 0);
    dvisiTerminate();
    ddzSegmentManager::DeletePrimitiveBuffer();
    start();
    redTriangle(0);
    bool empty = true;
    ASSERT_EQ(dvisiCloseSegment(&empty), 0);
    viewport1()->QueryDisplayType(&type);
    EXPECT_EQ(type, Shaded);
}

// A device clear asked for while a segment compiles is not compiled into it: it waits, and is made
// when the segment closes.
TEST_F(VisualizationApi, DeviceClearWaitsForTheOpenSegment) {
    start();
    redTriangle(0);
    bool empty = true;
    ASSERT_EQ(dvisiCloseSegment(&empty), 0);
    ASSERT_EQ(dvisiRenderViewport(1), 0);
    glFinish();
    ASSERT_NE(window.glPixel(GL_FRONT, 10, kSize - 10) & 0xFF0000u, 0u);
    ASSERT_EQ(dvisiOpenSegment(1, 0), 0);
    EXPECT_EQ(dvisiClearDevice(kSize, kSize), ddzWarning);
    glFinish();
    EXPECT_NE(window.glPixel(GL_FRONT, 10, kSize - 10) & 0xFF0000u, 0u);  // nothing drawn yet
    ASSERT_EQ(dvisiCloseSegment(&empty), 0);
    glFinish();
    EXPECT_EQ(window.glPixel(GL_FRONT, 10, kSize - 10), 0u);  // cleared at the close
    EXPECT_EQ(dderrCount(), 0) << messages().front();
}

TEST_F(VisualizationApi, ViewportCallsCheckTheirIds) {
    start();
    EXPECT_EQ(dvisiCreate3DViewport(1, 0, 0, 8, 8, 0, 0, 0, 0, 1, 0, 1, 0, 0.0f, Shaded, 0, 1), 2);
    EXPECT_EQ(dvisiCreate2DViewport(-1, 0, 0, 8, 8, 0, 0, 0, 0, 1, 0, 1, Wireframe, 0, 1), 2);
    EXPECT_EQ(dvisiCreate2DViewport(5, 0, 0, 8, 8, 0, 0, 0, 0, 1, 0, 1, Wireframe, 0, 1), 2);
    EXPECT_EQ(dvisiRenderViewport(3), 2);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Viewport already in use", "Invalid viewport identifier",
                                                    "Invalid viewport identifier", "Requested viewport not available"}));
    ASSERT_EQ(dvisiDeleteRegularViewport(1), 0);
    EXPECT_EQ(dvisiViewport(1), nullptr);
    EXPECT_EQ(dvisiDeleteRegularViewport(1), 2);
    ASSERT_EQ(dvisiCreate2DViewport(1, 0, 0, 8, 8, 0, 0, 0, 0, 1, 0, 1, Wireframe, 0, 1), 0);  // the slot is free again
}

// With the check level above 0, a render while a segment is open is reported and still made.
TEST_F(VisualizationApi, OpenSegmentCheckReportsAndCarriesOn) {
    start();
    int32_t level = 1;
    dderrSetCheckLevel(&level);
    redTriangle(0);
    dderrClearList();
    EXPECT_EQ(dvisiRenderViewport(1), 0);
    ASSERT_GE(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "Segment is open when calling dvisiRenderViewport");
    EXPECT_STREQ(dderrFirst()->function, "dvisiCheckForOpenSegment");
    bool empty = true;
    EXPECT_EQ(dvisiCloseSegment(&empty), 0);
}

// Main-viewport options reach the viewport; other ids and viewports are reported or ignored as each call says.
TEST_F(VisualizationApi, MainViewportOptionsReachOnlyMainViewports) {
    start();
    ASSERT_EQ(dvisiCreate2DViewport(2, 0, 0, 8, 8, 0, 0, 0, 0, 1, 0, 1, Wireframe, 0, 1), 0);
    dderrClearList();
    using Setter = int (*)(int, bool);
    const Setter setters[] = {dvisiSet2SidedLighting, dvisiSetBackFaceCulling, dvisiSetDepthCueing,
                              dvisiSetDynamicViewing, dvisiSetRevertToWireframe, dvisiSetTriadOnly};
    for (const Setter set : setters) {
        EXPECT_EQ(set(1, true), 0);
        EXPECT_EQ(set(2, true), 2);  // a 2D viewport
        EXPECT_EQ(set(7, true), 2);
        EXPECT_EQ(set(1, false), 0);
    }
    EXPECT_EQ(dderrCount(), 12);
    dderrClearList();
    const float grey[3] = {0.25f, 0.25f, 0.25f}, bad[3] = {2, 0, 0};
    EXPECT_EQ(dvisiSetAmbientLight(1, grey), 0);
    EXPECT_EQ(dvisiSetAmbientLight(1, bad), 0);  // reported, 0 all the same
    EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid ambient light color", "Error setting ambient light"}));
    EXPECT_EQ(dvisiSetCullerDiagnostic(5, 1), 2);
    EXPECT_EQ(dvisiSetModelSpaceRelativeFactor(9, 1.0f), 0);  // ignored
    bool capable = false;
    EXPECT_EQ(dvisidb(&capable), 0);
    EXPECT_TRUE(capable);
}

TEST_F(VisualizationApi, DeleteAllLeavesEveryViewportEmpty) {
    start();
    redTriangle(0);
    bool empty = true;
    ASSERT_EQ(dvisiCloseSegment(&empty), 0);
    redTriangle(1);
    ASSERT_EQ(dvisiDeleteAllForNewModelFile(), 0);  // the open segment is abandoned too
    EXPECT_EQ(viewport1()->TemporalHead(), nullptr);
    bool open = true;
    dvisiSegmentManager()->SegmentIsOpen(&open);
    EXPECT_FALSE(open);
    ASSERT_EQ(dvisiRenderViewport(1), 0);
    EXPECT_EQ(dderrCount(), 0);
}

}  // namespace
