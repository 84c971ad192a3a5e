// Viewports in a real context: the manager's order and checks, the 2D array's
// growth and chunks, the main viewport's lists and arrays as display types
// change, what a deleted viewport leaves, and memory clean-up. The main
// viewport draws its arrays under a plain pipeline (the projection and lights
// the test sets) until the full render pipeline exists.
#include "dderr.h"
#include "ddz2DViewport.h"
#include "ddzAttributeState.h"
#include "ddzBufferManager.h"
#include "ddzDeviceSettings.h"
#include "ddzDispatch.h"
#include "ddzMainViewport.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzRendererOGL.h"
#include "ddzReservedLists.h"
#include "ddzSegmentManager.h"
#include "ddzViewTables.h"
#include "dviTypes.h"
#include "dviViewportManager.h"
#include "dvisi.h"
#include "pelk.h"
#include "support/AreaCommands.h"
#include "support/CoreFakes.h"
#include "support/CoreStart.h"
#include "support/TestWindows.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;

ddzViewportGeometry geometry(float red, float green, float blue, int x = 0, int y = 0, int size = kSize) {
    ddzViewportGeometry g;
    g.x = x, g.y = y, g.width = g.height = size;
    g.background[0] = red, g.background[1] = green, g.background[2] = blue;
    g.left = 0, g.right = size, g.bottom = 0, g.top = size;
    return g;
}

// Counts the arrays drawn, passing them on.
class CountingRenderer : public ddzRendererOGL {
public:
    CountingRenderer() : ddzRendererOGL(false) {}
    int RenderDisplayLists(int count, const uint32_t* names) override {
        drawnCounts.push_back(count);
        return ddzRendererOGL::RenderDisplayLists(count, names);
    }
    std::vector<int> drawnCounts;
};

class Viewports : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(testsupport::startCore(window, &light), 0);
        testsupport::projectOntoPixels(kSize, kSize, 10);
        dderrClearList();
    }
    void TearDown() override {
        dvisiTerminate();
        ddzSegmentManager::DeletePrimitiveBuffer();
        glDisable(GL_LIGHT0);
        glDisable(GL_SCISSOR_TEST);
        ddzSettings().triStripUse = 1;
        dderrClearList();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static dviViewportManager* manager() { return dvisiViewportManager(); }
    static dviISegmentManager* segments() { return dvisiSegmentManager(); }
    static std::vector<std::string> messages() {
        std::vector<std::string> list;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) list.emplace_back(r->message);
        return list;
    }

    // A main viewport whose view shows the window's pixels: centre (32, 32), half-height 32, orthographic.
    ddzMainViewport* mainViewport(int id, int displayType, const ddzMainViewportOptions& options = {}) {
        ddzViewRecord* view = ddzViewOf(id);
        *view = ddzViewRecord{};
        view->centre[0] = view->centre[1] = kSize / 2;
        view->halfHeight = kSize / 2;
        view->front = view->back = 10;
        dviIViewport* v = nullptr;
        EXPECT_EQ(manager()->Create3DViewport(id, geometry(0, 0, 0), dvisiRenderer(), options, &v), 0);
        v->SetDisplayType(displayType);
        return static_cast<ddzMainViewport*>(v);
    }

    // A closed segment holding one lit triangle of a direct colour (an area segment).
    ddzPhysicalDeviceSegment* triangleSegment(dviIViewport* viewport, int id, int32_t colour, float x, bool burnThrough = false) {
        segments()->SetCurrentContext(3, viewport);
        EXPECT_EQ(segments()->OpenSegment(id, burnThrough), 0);
        ddzAttributes().fillColour = colour;
        ddzAttributes().materialKind = 1;
        EXPECT_EQ(testsupport::drawLitTriangle(x, 4, 20, colour), 0);
        EXPECT_EQ(segments()->CloseSegment(), 0);
        ddzPhysicalDeviceSegment* s = nullptr;
        segments()->GetSegment(id, &s);
        return s;
    }

    static int listLength(ddzPhysicalDeviceSegment* head) {
        int n = 0;
        for (ddzPhysicalDeviceSegment* s = head; s; s = s->noPreprocessNext) ++n;
        return n;
    }

    testsupport::SingleLightTable light;
    testsupport::GlWindow window{0, 0, kSize, kSize};
};

// Viewports 3, 1 and 2 on the same rectangle: rendered by id, the last regular one
// is what shows; the overlay draws over it without clearing.
TEST_F(Viewports, RegularViewportsRenderInIdOrderThenTheOverlay) {
    const float colours[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};  // ids 3, 1, 2
    const int ids[3] = {3, 1, 2};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(manager()->Create2DViewport(ids[i], geometry(colours[i][0], colours[i][1], colours[i][2]), dvisiRenderer(), nullptr), 0);
    }
    dviIViewport* overlay = nullptr;
    ASSERT_EQ(manager()->CreateOverlayViewport(geometry(1, 1, 1), dvisiRenderer(), &overlay), 0);
    ASSERT_EQ(manager()->RenderAllViewports(), 0);
    glFinish();
    EXPECT_EQ(window.glPixel(GL_BACK, 10, 10), 0x0000FFu);  // viewport 3, not cleared by the overlay
    ASSERT_EQ(manager()->RenderViewport(2), 0);
    EXPECT_EQ(window.glPixel(GL_BACK, 10, 10), 0x00FF00u);

    // Bad input: reported, nothing created.
    dviIViewport* v = nullptr;
    EXPECT_EQ(manager()->Create2DViewport(1, geometry(0, 0, 0), dvisiRenderer(), &v), 2);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(manager()->Create3DViewport(5, geometry(0, 0, 0), dvisiRenderer(), {}, &v), 2);
    EXPECT_EQ(manager()->Create2DViewport(-1, geometry(0, 0, 0), dvisiRenderer(), &v), 2);
    ddzViewportGeometry negative = geometry(0, 0, 0);
    negative.width = -4;
    EXPECT_EQ(manager()->Create2DViewport(0, negative, dvisiRenderer(), &v), 2);
    EXPECT_EQ(manager()->CreateOverlayViewport(geometry(0, 0, 0), dvisiRenderer(), &v), 2);
    EXPECT_EQ(manager()->QueryRegularViewport(4, &v), 2);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Viewport id already in use", "Invalid viewport identifier",
                                                    "Invalid viewport identifier", "Invalid viewport extents",
                                                    "Overlay Viewport already created ", "Requested viewport was not found"}));
    ASSERT_EQ(manager()->QueryRegularViewport(2, &v), 0);
    int id = 0;
    v->QueryViewportId(&id);
    EXPECT_EQ(id, 2);
}

// The 2D array grows by 250 names; past 16000 it keeps every name and is drawn in
// chunks of 16000, each in its place in the frame.
TEST_F(Viewports, TwoDArrayGrowsInStepsAndDrawsInChunks) {
    CountingRenderer renderer;
    ddz2DViewport viewport(0, geometry(0, 0, 0), &renderer);
    for (uint32_t i = 1; i <= 250; ++i) ASSERT_EQ(viewport.AddDisplayListTo2DTravArray(i), 0);
    EXPECT_EQ(viewport.TwoDArray().Capacity(), 250);
    ASSERT_EQ(viewport.AddDisplayListTo2DTravArray(251), 0);
    EXPECT_EQ(viewport.TwoDArray().Capacity(), 500);
    for (uint32_t i = 252; i <= 16001; ++i) ASSERT_EQ(viewport.AddDisplayListTo2DTravArray(i), 0);
    EXPECT_EQ(viewport.TwoDArray().Count(), 16001);
    EXPECT_TRUE(viewport.TwoDArray().Overflowed());
    EXPECT_EQ(viewport.TwoDArray().Names()[16000], 16001u);
    renderer.drawnCounts.clear();
    ASSERT_EQ(viewport.Render2DTraversalArray(), 0);  // names without lists draw nothing
    EXPECT_EQ(renderer.drawnCounts, (std::vector<int>{16000, 1}));
}

// Segments compiled while the viewport shows Shaded (their areas in their own
// lists), attached while it shows Wireframe, then switched back and forth.
TEST_F(Viewports, DisplayTypeSwitchesMoveAreaSegmentsBetweenTheLists) {
    ddzMainViewport* viewport = mainViewport(1, Shaded);
    ddzPhysicalDeviceSegment* red = triangleSegment(viewport, 0, 0xFF0000, 4);
    ddzPhysicalDeviceSegment* green = triangleSegment(viewport, 1, 0x00FF00, 36);
    EXPECT_EQ(viewport->SetDisplayType(Wireframe), 2);  // direct colours fixed the viewport to its type
    viewport->SetSwitchable(true);                      // as the host may allow again
    ASSERT_EQ(viewport->SetDisplayType(Wireframe), 0);
    ASSERT_EQ(viewport->AttachSegment(red), 0);
    ASSERT_EQ(viewport->AttachSegment(green), 0);
    ASSERT_EQ(viewport->AttachSegment(green), 0);  // posted twice: attached once
    EXPECT_EQ(listLength(viewport->NoPreprocessHead()), 2);
    EXPECT_EQ(viewport->PreprocessHead(), nullptr);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::WireframeArray).Count(), 2);

    ASSERT_EQ(viewport->SetDisplayType(Shaded), 0);
    EXPECT_EQ(listLength(viewport->PreprocessHead()), 2);
    EXPECT_EQ(viewport->NoPreprocessHead(), nullptr);
    ASSERT_EQ(viewport->Render(), 0);
    glFinish();
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::ShadedArray).Count(), 2);
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::WireframeArray).Count(), 0);
    const uint32_t lit = window.glPixel(GL_BACK, 8, kSize - 8);
    EXPECT_NE(lit & 0xFF0000u, 0u);
    EXPECT_EQ(lit & 0x00FFFFu, 0u);
    EXPECT_NE(window.glPixel(GL_BACK, 40, kSize - 8) & 0x00FF00u, 0u);

    ASSERT_EQ(viewport->SetDisplayType(Wireframe), 0);
    EXPECT_EQ(viewport->PreprocessHead(), nullptr);
    EXPECT_EQ(listLength(viewport->NoPreprocessHead()), 2);
    EXPECT_EQ(messages(), std::vector<std::string>{"Viewport is not dynamically switchable"});
    ASSERT_EQ(viewport->DetachSegment(red), 0);
    ASSERT_EQ(viewport->DetachSegment(green), 0);
    ASSERT_EQ(viewport->DetachSegment(green), 0);  // not a member any more: nothing to do
    EXPECT_EQ(viewport->TemporalHead(), nullptr);
}

// Burn-through area segments are drawn over everything: never on the preprocess
// list, never culled, only in the burn-through array.
TEST_F(Viewports, BurnThroughAreaSegmentsLiveOnlyInTheBurnThroughArray) {
    ddzMainViewport* viewport = mainViewport(1, Shaded);
    ddzPhysicalDeviceSegment* burn = triangleSegment(viewport, 0, 0xFF0000, 4, true);
    ddzPhysicalDeviceSegment* plain = triangleSegment(viewport, 1, 0x00FF00, 36);
    ASSERT_EQ(viewport->AttachSegment(burn), 0);
    ASSERT_EQ(viewport->AttachSegment(plain), 0);
    EXPECT_EQ(viewport->PreprocessHead(), plain);
    EXPECT_EQ(viewport->NoPreprocessHead(), burn);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::BurnThroughArray).Count(), 1);
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::ShadedArray).Count(), 1);
    viewport->SetTraversalArraysInvalid();  // regenerating only the area arrays must not append it again
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::BurnThroughArray).Count(), 1);
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::ShadedArray).Count(), 1);
}

// Sorted by decreasing size once per generation; a segment without a volume is size 0.
TEST_F(Viewports, SortBySizeOrdersThePreprocessListAtGeneration) {
    ddzMainViewportOptions options;
    options.sortBySize = true;
    ddzMainViewport* viewport = mainViewport(1, Shaded, options);
    ddzPhysicalDeviceSegment* a = triangleSegment(viewport, 0, 0xFF0000, 4);
    ddzPhysicalDeviceSegment* b = triangleSegment(viewport, 1, 0xFF0000, 4);  // same size as a
    ddzPhysicalDeviceSegment* c = triangleSegment(viewport, 2, 0xFF0000, 4);
    ddzBoundingVolume* volume = c->BoundingVolume();
    c->SetBoundingVolume(nullptr);  // no volume: sorts last, no failure
    const float far[3] = {200, 200, 5};
    a->BoundingVolume()->AddVertices(far, 1);  // a is the largest
    for (ddzPhysicalDeviceSegment* s : {c, b, a}) ASSERT_EQ(viewport->AttachSegment(s), 0);
    ASSERT_EQ(viewport->Render(), 0);
    std::vector<ddzPhysicalDeviceSegment*> order;
    for (ddzPhysicalDeviceSegment* s = viewport->PreprocessHead(); s; s = s->noPreprocessNext) order.push_back(s);
    EXPECT_EQ(order, (std::vector<ddzPhysicalDeviceSegment*>{a, b, c}));
    EXPECT_EQ(dderrCount(), 0);
    c->SetBoundingVolume(volume);
}

// After a delete-all the records are gone: nothing of them stays in the viewport.
TEST_F(Viewports, ForgettingAllSegmentsLeavesNothingReachable) {
    ddzMainViewport* viewport = mainViewport(1, Shaded);
    ddzPhysicalDeviceSegment* s = triangleSegment(viewport, 0, 0xFF0000, 4);
    ASSERT_EQ(viewport->AttachSegment(s), 0);
    viewport->IncrementDisplayListMemory(1000);
    ASSERT_EQ(viewport->Render(), 0);
    ASSERT_EQ(viewport->ForgetAllSegments(), 0);
    EXPECT_EQ(viewport->TemporalHead(), nullptr);
    EXPECT_EQ(viewport->PreprocessHead(), nullptr);
    uint32_t bytes = 1;
    viewport->QueryDisplayListMemory(&bytes);
    EXPECT_EQ(bytes, 0u);
    EXPECT_FALSE(viewport->TraversalArray(ddzMainViewport::ShadedArray).valid);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::ShadedArray).Count(), 0);
    EXPECT_TRUE(viewport->ViewportVolume().IsEmpty());
}

// A deleted viewport's segments outlive it with no viewport and no links; nothing
// keeps its address, and deleting the segments later touches nothing freed.
TEST_F(Viewports, DeletedViewportOrphansItsSegments) {
    dviIViewport* viewport = mainViewport(2, Shaded);
    ddzPhysicalDeviceSegment* attached = triangleSegment(viewport, 0, 0xFF0000, 4);
    ddzPhysicalDeviceSegment* unattached = triangleSegment(viewport, 1, 0x00FF00, 36);
    ASSERT_EQ(viewport->AttachSegment(attached), 0);
    segments()->SetCurrentContext(3, viewport);
    dderrClearList();
    ASSERT_EQ(manager()->DeleteViewport(&viewport), 0);
    EXPECT_EQ(viewport, nullptr);
    ASSERT_GE(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "Segments still attached when viewport is deleted");
    EXPECT_EQ(dderrFirst()->severity, -2);
    for (ddzPhysicalDeviceSegment* s : {attached, unattached}) {
        EXPECT_EQ(s->GetViewport(), nullptr);
        EXPECT_EQ(s->GetViewportId(), kNoSegment);
        EXPECT_EQ(s->temporalNext, nullptr);
        EXPECT_EQ(s->temporalPrevious, nullptr);
    }
    EXPECT_EQ(segments()->CurrentViewport(), nullptr);
    EXPECT_EQ(manager()->DeleteSegment(attached), 0);
    EXPECT_EQ(segments()->DeleteSegment(0), 0);
    bool posted = true;
    EXPECT_EQ(manager()->PostSegment(unattached, dvisiBufferManager(), &posted), 2);
    EXPECT_FALSE(posted);
    dviIViewport* none = nullptr;
    EXPECT_EQ(manager()->DeleteViewport(&none), 2);
}

// Animation frames leave no broken list: a head empties the lists (every segment
// leaves them and can be attached again), any other segment is unlinked.
TEST_F(Viewports, AnimationSegmentsLeaveNoBrokenList) {
    ddzMainViewport* viewport = mainViewport(1, Shaded);
    ddzPhysicalDeviceSegment* a = triangleSegment(viewport, 0, 0xFF0000, 4);
    ddzPhysicalDeviceSegment* b = triangleSegment(viewport, 1, 0x00FF00, 36);
    ddzPhysicalDeviceSegment* c = triangleSegment(viewport, 2, 0x0000FF, 20);
    for (ddzPhysicalDeviceSegment* s : {a, b, c}) ASSERT_EQ(viewport->AttachSegment(s), 0);
    ASSERT_EQ(viewport->DetachAnimationSegment(false, b), 0);
    EXPECT_EQ(viewport->TemporalHead(), a);
    EXPECT_EQ(a->temporalNext, c);
    EXPECT_EQ(listLength(viewport->PreprocessHead()), 2);
    ASSERT_EQ(viewport->DetachAnimationSegment(false, a), 0);
    EXPECT_EQ(viewport->TemporalHead(), nullptr);
    EXPECT_EQ(viewport->PreprocessHead(), nullptr);
    EXPECT_EQ(c->temporalPrevious, nullptr);
    dderrClearList();
    EXPECT_EQ(viewport->DetachSegment(c), 0);  // on no list any more: nothing to do
    ASSERT_EQ(viewport->AttachSegment(c), 0);  // and it can come back
    EXPECT_EQ(viewport->TemporalHead(), c);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::ShadedArray).Count(), 1);
    EXPECT_EQ(dderrCount(), 0);
}

// Clearing the device goes through the renderer and the buffer manager: their
// memories stay true, and no viewport counts as shown afterwards.
TEST_F(Viewports, ClearingTheDeviceKeepsCachesAndFlagsTrue) {
    ddzMainViewport* viewport = mainViewport(0, Shaded);
    ddzBufferManager* buffers = dvisiBufferManager();
    buffers->AddViewport(0, ddzBufferRect{0, 0, kSize, kSize});
    ASSERT_EQ(viewport->Render(), 0);
    buffers->UpdateBufferDisplay(0);
    EXPECT_TRUE(buffers->IsFrontCurrent(0));
    ASSERT_EQ(dvisiClearDevice(kSize / 2, kSize / 2), 0);
    EXPECT_FALSE(buffers->IsFrontCurrent(0));
    EXPECT_FALSE(buffers->IsBackCurrent(0));
    EXPECT_EQ(buffers->DrawBuffer(), static_cast<GLenum>(GL_BACK));
    ASSERT_EQ(viewport->Render(), 0);
    GLint rect[4] = {};
    glGetIntegerv(GL_VIEWPORT, rect);
    EXPECT_EQ(rect[2], kSize);  // the viewport's own rectangle again, not the clear's
    EXPECT_EQ(rect[3], kSize);
}

// Deleting segments never leaves a viewport holding a freed record.
TEST_F(Viewports, DeletedSegmentsLeaveTheirViewports) {
    ddzMainViewport* viewport = mainViewport(1, Shaded);
    ddzPhysicalDeviceSegment* a = triangleSegment(viewport, 0, 0xFF0000, 4);
    ddzPhysicalDeviceSegment* b = triangleSegment(viewport, 1, 0x00FF00, 36);
    ASSERT_EQ(viewport->AttachSegment(a), 0);
    ASSERT_EQ(viewport->AttachSegment(b), 0);
    ASSERT_EQ(viewport->Render(), 0);
    ASSERT_EQ(segments()->DeleteSegment(0), 0);
    EXPECT_EQ(viewport->TemporalHead(), b);
    EXPECT_EQ(viewport->PreprocessHead(), b);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::ShadedArray).Count(), 1);
    ASSERT_EQ(segments()->DeleteAllForNewModelFile(), 0);
    EXPECT_EQ(viewport->TemporalHead(), nullptr);
    EXPECT_EQ(viewport->PreprocessHead(), nullptr);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(viewport->TraversalArray(ddzMainViewport::ShadedArray).Count(), 0);
}

// A 2D segment posted into a 2D viewport reaches the window at once (read from the X server).
TEST_F(Viewports, PostedTwoDSegmentReachesTheWindow) {
    dviIViewport* viewport = nullptr;
    ASSERT_EQ(manager()->Create2DViewport(0, geometry(0, 0, 0), dvisiRenderer(), &viewport), 0);
    ddzBufferManager* buffers = dvisiBufferManager();
    buffers->AddViewport(0, ddzBufferRect{0, 0, kSize, kSize});
    ASSERT_EQ(manager()->RenderAllViewports(), 0);
    buffers->UpdateBufferDisplay(0);
    segments()->SetCurrentContext(2, viewport);
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    grdd_c.line_colour = 0xFFFF00;
    grdd_c.line_type = 1;
    grdd_c.line_width = 3.0f;
    const float line[4] = {2, 32.5f, 60, 32.5f};
    const int32_t two[1] = {2};
    ASSERT_EQ(dvisipolyline(two, line, grdd_c.line_colour, 1, 3.0f), 0);
    ASSERT_EQ(segments()->CloseSegment(), 0);
    ddzPhysicalDeviceSegment* s = nullptr;
    segments()->GetSegment(0, &s);
    ASSERT_EQ(viewport->AttachSegment(s), 0);
    bool posted = false;
    ASSERT_EQ(manager()->PostSegment(s, buffers, &posted), 0);
    EXPECT_TRUE(posted);
    glFinish();
    EXPECT_EQ(window.shownPixel(30, kSize - 33), 0xFFFF00u);
    EXPECT_TRUE(buffers->IsFrontCurrent(0));
    EXPECT_FALSE(buffers->IsBackCurrent(0));  // the back has not seen it yet
    EXPECT_EQ(static_cast<ddz2DViewport*>(viewport)->TwoDArray().Count(), 1);
}

// Class 1 code 22: each viewport frees what its display type never draws, and stays fixed to that type.
TEST_F(Viewports, MemoryCleanupFreesListsTheDisplayTypeNeverDraws) {
    ddzMainViewport* viewport = mainViewport(0, Wireframe);
    ASSERT_EQ(dvisiAddViewportToList(0, viewport), 0);
    ddzPhysicalDeviceSegment* s = triangleSegment(viewport, 0, 0xFF0000, 4);
    ASSERT_EQ(viewport->AttachSegment(s), 0);
    viewport->IncrementDisplayListMemory(s->GetDisplayListMemory());
    uint32_t before = 0, after = 0;
    viewport->QueryDisplayListMemory(&before);
    const int32_t c = 1, code = 22;
    int32_t ints[1] = {0};
    ddzCommand(&c, &code, ints, nullptr);
    viewport->QueryDisplayListMemory(&after);
    bool switchable = true;
    viewport->QuerySwitchable(&switchable);
    EXPECT_FALSE(switchable);
    EXPECT_LE(after, before);
    EXPECT_EQ(viewport->SetDisplayType(Shaded), 2);
}

}  // namespace

namespace {

// The main viewport's frame: projections, pipelines and their options.
class MainViewportFrames : public Viewports {
protected:
    // A closed segment with one lit triangle in a direct colour at depth z, (x, y) its lower left corner.
    ddzPhysicalDeviceSegment* triangleAt(dviIViewport* viewport, int id, int32_t colour, float x, float y, float z, float size) {
        segments()->SetCurrentContext(3, viewport);
        EXPECT_EQ(segments()->OpenSegment(id, false), 0);
        ddzAttributes().fillColour = colour;
        ddzAttributes().materialKind = 1;
        EXPECT_EQ(testsupport::drawLitTriangle(x, y, size, colour, 1, z, 0.5f), 0);
        EXPECT_EQ(segments()->CloseSegment(), 0);
        ddzPhysicalDeviceSegment* s = nullptr;
        segments()->GetSegment(id, &s);
        return s;
    }
    int countPixels(uint32_t mask) {
        glFinish();
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += (window.glPixel(GL_BACK, x, y) & mask) != 0;
        return n;
    }
};

// The same two triangles, one near and one far: equal in an orthographic view,
// the near one larger in perspective.
TEST_F(MainViewportFrames, PerspectiveAndOrthographicViewsOfTheSameModel) {
    ddzMainViewport* viewport = mainViewport(1, Shaded);
    ddzViewRecord* view = ddzViewOf(1);
    view->centre[0] = view->centre[1] = view->centre[2] = 0;
    view->halfHeight = 10;
    view->front = view->back = 10;
    viewport->AttachSegment(triangleAt(viewport, 0, 0xFF0000, -8, -3, 5, 6));   // near, red
    viewport->AttachSegment(triangleAt(viewport, 1, 0x00FF00, 2, -3, -5, 6));   // far, green
    ASSERT_EQ(viewport->Render(), 0);
    const int nearOrtho = countPixels(0xFF0000), farOrtho = countPixels(0x00FF00);
    EXPECT_GT(nearOrtho, 50);
    EXPECT_NEAR(nearOrtho, farOrtho, nearOrtho / 10);
    view->projection = 1;
    view->perspective = 0.25f;  // half-angle: the eye at 10 / tan(0.25), about 39 from the centre
    ASSERT_EQ(viewport->Render(), 0);
    const int nearPerspective = countPixels(0xFF0000), farPerspective = countPixels(0x00FF00);
    EXPECT_GT(nearPerspective, farPerspective * 13 / 10);
    EXPECT_EQ(dderrCount(), 0);
}

// Dynamic viewing with revert-to-wireframe: polygons as lines, unlit, no depth testing.
TEST_F(MainViewportFrames, RevertToWireframeDrawsOutlinesWithoutDepth) {
    ddzMainViewport* viewport = mainViewport(1, Shaded);
    viewport->AttachSegment(triangleAt(viewport, 0, 0xFF0000, 4, 4, 0, 40));
    viewport->SetDynamicViewing(true);
    viewport->SetRevertToWireframe(true);
    ASSERT_EQ(viewport->Render(), 0);
    glFinish();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    float ambient[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(ambient[0], 0.75f);
    EXPECT_EQ(window.glPixel(GL_BACK, 14, kSize - 14), 0u);  // inside: not filled
    EXPECT_GT(countPixels(0xFFFFFF), 40);                   // the outline is drawn
    viewport->SetDynamicViewing(false);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_NE(window.glPixel(GL_BACK, 14, kSize - 14), 0u);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

// The hidden-line fill colour list holds the background of the viewport last
// prepared, recompiled only when another viewport takes it.
TEST_F(MainViewportFrames, HiddenLineFillColourFollowsItsViewport) {
    ddzMainViewport* blue = mainViewport(1, HiddenLine);
    ddzMainViewport* grey = mainViewport(2, HiddenLine);
    blue->SetBackgroundColor(0, 0, 1);
    grey->SetBackgroundColor(0.5f, 0.5f, 0.5f);
    // The lists a device open reserves, taken here from OpenGL directly.
    const ddzReservedLists saved = ddzReserved();
    ddzReserved().dynamicDisplayControl = glGenLists(2);
    ddzReserved().stippleOn = glGenLists(1);
    const uint32_t fillList = ddzReserved().dynamicDisplayControl;
    auto filled = [&](ddzMainViewport* v) {
        EXPECT_EQ(v->PreparePipelineForHiddenLine(), 0);
        glCallList(fillList);
        float c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        return std::vector<float>{c[0], c[1], c[2]};
    };
    EXPECT_EQ(filled(blue), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(ddzPipeline().fillColourOwner, 1);
    EXPECT_EQ(filled(grey), (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(ddzPipeline().fillColourOwner, 2);
    EXPECT_EQ(ddzPipeline().stippleEnabled, 0);
    EXPECT_EQ(grey->PreparePipelineForShaded(), 0);
    EXPECT_EQ(ddzPipeline().fillColourOwner, -1);
    EXPECT_EQ(ddzPipeline().stippleEnabled, 1);
    glDeleteLists(fillList, 2);
    glDeleteLists(ddzReserved().stippleOn, 1);
    ddzReserved() = saved;
}

// Triad only: the frame clears and draws the decorations, not the segments.
TEST_F(MainViewportFrames, TriadOnlyDrawsNoSegments) {
    ddzMainViewportOptions options;
    options.decorationFlags = 1;  // the border
    ddzMainViewport* viewport = mainViewport(1, Shaded, options);
    viewport->AttachSegment(triangleAt(viewport, 0, 0xFF0000, 4, 4, 0, 40));
    viewport->SetTriadOnly(true);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(countPixels(0xFF0000) - countPixels(0x00FF00), 0);  // only the white border
    viewport->SetTriadOnly(false);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_GT(countPixels(0xFF0000) - countPixels(0x00FF00), 100);
}

// A frame asked for while a segment compiles waits: nothing reaches the segment's list.
TEST_F(MainViewportFrames, FramesWaitWhileASegmentCompiles) {
    ddzMainViewport* viewport = mainViewport(1, Shaded);
    viewport->AttachSegment(triangleAt(viewport, 0, 0xFF0000, 4, 4, 0, 40));
    window.clearBack(0x000000);
    segments()->SetCurrentContext(3, viewport);
    ASSERT_EQ(segments()->OpenSegment(1, false), 0);
    EXPECT_EQ(viewport->Render(), ddzWarning);  // waits: its buffers stay stale
    EXPECT_EQ(segments()->CloseSegment(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(countPixels(0xFFFFFF), 0);
    EXPECT_EQ(dderrCount(), 0);
}

// A frame and a post run display lists and decorations that set colours and widths behind
// immediate drawing's memories: both forget them, so the next immediate colour is sent.
TEST_F(MainViewportFrames, FramesAndPostsForgetImmediateDrawingsMemories) {
    ddzMainViewportOptions options;
    options.decorationFlags = 1;  // the border: a colour and a width of its own
    ddzMainViewport* viewport = mainViewport(1, Shaded, options);
    ddzPhysicalDeviceSegment* segment = triangleAt(viewport, 0, 0xFF0000, 4, 4, 0, 40);
    viewport->AttachSegment(segment);
    const std::pair<const char*, std::function<int()>> steps[] = {
        {"render", [&] { return viewport->Render(); }},
        {"post", [&] { return viewport->PostSegment(segment); }},
    };
    for (const auto& [name, step] : steps) {
        ddzApplyColour(0xFFFF00);
        ddzApplyLineWidth(3.0f);
        ASSERT_EQ(step(), 0) << name;
        EXPECT_EQ(ddzAttributes().lastColour, -1) << name;
        EXPECT_LT(ddzAttributes().lastLineWidth, 0.0f) << name;
    }
    EXPECT_EQ(dderrCount(), 0);
}

// A culler that records what the frame asks of it and answers with a given seed and mask.
class RecordingCuller : public dviICuller {
public:
    int seed = dvi_eDONT_SEED_SCENE;
    int mask = 7;
    std::vector<int> scopes;
    int tests = 0, counts = 0, resets = 0;
    int End(int* m) override { return *m = mask, 0; }
    int SetDiagnostic(int) override { return 0; }
    int Start(ddzBoundingVolume*, int scope, int* s) override { return scopes.push_back(scope), *s = seed, 0; }
    int TestVisibility(ddzPhysicalDeviceSegment*) override { return ++tests, 0; }
    int CountSegment(ddzPhysicalDeviceSegment*) override { return ++counts, 0; }
    int Reset() override { return ++resets, 0; }
    int TakeScopeOverride(bool* flag, int*) override { return *flag = false, 0; }
};

// After a change every segment is processed; then four frames of the culled ones, one of all, and so on.
TEST_F(MainViewportFrames, CullScopeFollowsTheFrameCounter) {
    ddzMainViewport* viewport = mainViewport(1, Shaded);
    viewport->AttachSegment(triangleAt(viewport, 0, 0xFF0000, 4, 4, 0, 40));
    viewport->AttachSegment(triangleAt(viewport, 1, 0x00FF00, 30, 30, 0, 10));
    RecordingCuller culler;
    viewport->SetCuller(&culler);
    for (int frame = 0; frame < 7; ++frame) ASSERT_EQ(viewport->Render(), 0);
    const std::vector<int> expected = {dvi_ePROCESS_ALL,    dvi_ePROCESS_CULLED, dvi_ePROCESS_CULLED, dvi_ePROCESS_CULLED,
                                       dvi_ePROCESS_CULLED, dvi_ePROCESS_FRAME_N, dvi_ePROCESS_CULLED};
    EXPECT_EQ(culler.scopes, expected);
    EXPECT_EQ(culler.tests, 14);  // both segments, every frame
    // Triad-only frames cull nothing; a display-type switch resets the culler.
    viewport->SetTriadOnly(true);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(culler.scopes.size(), 7u);
    viewport->SetTriadOnly(false);
    viewport->SetSwitchable(true);  // direct-colour areas made it fixed
    ASSERT_EQ(viewport->SetDisplayType(HiddenOver), 0);
    EXPECT_EQ(culler.resets, 1);
    viewport->SetCuller(nullptr);
    EXPECT_EQ(dderrCount(), 0);
}

// The culler's mask decides which area arrays are drawn; with no seed, segments are only counted.
TEST_F(MainViewportFrames, CullerMaskChoosesTheAreaArrays) {
    ddzMainViewport* viewport = mainViewport(1, Shaded);
    viewport->AttachSegment(triangleAt(viewport, 0, 0xFF0000, 4, 4, 0, 40));
    RecordingCuller culler;
    culler.mask = 0;  // nothing to draw
    viewport->SetCuller(&culler);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(countPixels(0xFF0000), 0);
    culler.mask = dviDrawShaded | dviRegenerateShaded;
    culler.seed = dvi_eDO_NOTHING;
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_GT(countPixels(0xFF0000), 100);
    EXPECT_EQ(culler.tests, 1);
    EXPECT_EQ(culler.counts, 0);  // a culled-only frame counts nothing
    viewport->SetSegmentTransformChanged();
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(culler.counts, 1);
    viewport->SetCuller(nullptr);
    EXPECT_EQ(dderrCount(), 0);
}

}  // namespace
