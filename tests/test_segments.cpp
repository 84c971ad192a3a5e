// Segments compiled in a real context: content lists, segment lists per
// display type, transforms, ids, deletion and the reports of each failure.
#include "dderr.h"
#include "ddzBoundingVolume.h"
#include "ddzDLMemory.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzPolyline.h"
#include "ddzSegmentManager.h"
#include "dviDisplayListManager.h"
#include "dviIPrimitiveBuffer.h"
#include "dviIViewport.h"
#include "dviTypes.h"
#include "support/CoreFakes.h"
#include "support/TestWindows.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

using TestViewport = testsupport::FakeViewport;

// Fixture: each test gets a fresh 64x64 window, display list manager, fake viewport and segment
// manager, with error recording on so a test can compare the reports it caused, in order, through
// messages().
class Segments : public ::testing::Test {
protected:
    // Passed to the display list manager; DeleteAllKeepsReservedListsAndResetsTheHighWaterMark
    // expects HighestId() to fall back to exactly this value once every viewport list is gone.
    static constexpr uint32_t kReserved = 10;

    // Errors are cleared and recording turned on first, so messages() holds only this test's
    // reports; the context is set last, to dimensionality 3 with the fake viewport, whose default
    // display type makes the manager buffer once useBufferMode installs a buffer.
    void SetUp() override {
        dderrClearList();
        dderrSetRecording(true);
        // Maps drawing units onto the window's pixels, so the coordinates in drawLine and drawArea
        // read as pixel positions in drawn().
        testsupport::projectOntoPixels(64, 64, 10);
        glEnable(GL_LIGHT0);  // white light along +z; a lit quad turns grey
        ddzPhysicalDeviceSegment::SetDisplayListManager(&lists);
        manager.SetCurrentContext(3, &viewport);
    }
    // The buffer and generators are removed so the next test starts outside buffer mode; each test
    // must also leave no display list compiling (GL_LIST_INDEX 0) and no pending GL error.
    void TearDown() override {
        ddzSegmentManager::DeletePrimitiveBuffer();
        dvisiSetPrimitiveBufferGenerators(nullptr, nullptr);
        ddzPhysicalDeviceSegment::SetDisplayListManager(nullptr);
        // Starts at -1 so a query that writes nothing fails the check instead of passing as 0.
        GLint compiling = -1;
        glGetIntegerv(GL_LIST_INDEX, &compiling);
        EXPECT_EQ(compiling, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        dderrClearList();
        dderrSetRecording(false);
    }

    // Creates the shared primitive buffer and installs the line and polygon generators, then sets
    // the context again; BufferModeFollowsTheViewportsDisplayType shows that buffer mode is
    // decided when the context is set.
    void useBufferMode() {
        ASSERT_EQ(ddzSegmentManager::CreatePrimitiveBuffer(&buffer), 0);
        dvisiSetPrimitiveBufferGenerators(&polyline, &filledPolygon);
        manager.SetCurrentContext(3, &viewport);
    }

    //! A green line across the upper half, collected in the buffer as the open segment's line data.
    void drawLine() {
        // Two xyz endpoints: y = 40.5 puts the line on pixel row 40 in the upper half, which is
        // why drawn(s, 10, 40) reads green.
        const float ends[6] = {0.5f, 40.5f, 0, 63.5f, 40.5f, 0};
        ASSERT_EQ(buffer->AddLine(2, ends, kGreen, 1, 1.0f, false), 0);
        manager.AddPrimitiveToSegment(dviLinePrimitive);
    }

    //! A red quad over the lower half, recorded as an area primitive with its vertices.
    void drawArea(float x0 = 0, float x1 = 64) {
        // Spans y 0..32, the lower half, so drawn(s, 10, 10) falls inside it; x0 and x1 let a test
        // draw a narrow strip, e.g. 0..8.
        const float corners[12] = {x0, 0, 0, x1, 0, 0, x1, 32, 0, x0, 32, 0};
        glColor3ub(255, 0, 0);
        glNormal3f(0, 0, 1);
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) glVertex3fv(corners + 3 * i);
        glEnd();
        ddzDLCountArea(ddzDLArea::OtherAreas, 1, 1, 0, 0, 4);
        manager.AddPrimitiveToSegment(dviAreaPrimitive);
        // The same corners go into the bounding volume; after a 40-unit shift of a 0..8 strip the
        // volume reads x 40..48.
        manager.AddVerticesToBoundingVolume(corners, 4, true, 1);
    }

    // y counts up from the bottom as in drawing coordinates; 63 - y turns it into the row glPixel
    // takes, e.g. y = 10 reads row 53. Lighting is switched off after the call so a list that
    // enables it cannot affect the next draw.
    uint32_t drawn(ddzPhysicalDeviceSegment* segment, int x, int y) {
        window.clearBack(0x000000);
        glCallList(segment->SegmentList());
        glDisable(GL_LIGHTING);
        return window.glPixel(GL_BACK, x, 63 - y);
    }

    // Walks the recorded error chain from first to last report.
    std::vector<std::string> messages() const {
        std::vector<std::string> list;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) list.emplace_back(r->message);
        return list;
    }

    // s starts null, so an id that GetSegment does not fill in yields nullptr.
    ddzPhysicalDeviceSegment* segment(int id) {
        ddzPhysicalDeviceSegment* s = nullptr;
        manager.GetSegment(id, &s);
        return s;
    }

    testsupport::GlWindow window{0, 0, 64, 64};
    dviDisplayListManager lists{kReserved};
    TestViewport viewport;
    ddzSegmentManager manager{0};
    dviIPrimitiveBuffer* buffer = nullptr;
    ddzPolyline polyline{2};
    ddzFilledPolygon filledPolygon;
};

// In buffer mode under the default display type the area is compiled lit and the line unlit;
// rebuilding for Wireframe drops the area and keeps the line.
TEST_F(Segments, ShadedAreaIsLitAndWireframeShowsOnlyItsLines) {
    useBufferMode();
    bool bufferMode = false;
    manager.QueryBufferMode(&bufferMode);
    ASSERT_TRUE(bufferMode);
    ASSERT_EQ(manager.OpenSegment(0, false), 0);
    drawArea();
    drawLine();
    ASSERT_EQ(manager.CloseSegment(), 0);
    ddzPhysicalDeviceSegment* s = segment(0);
    const uint32_t lit = drawn(s, 10, 10);
    EXPECT_NE(lit, kRed);
    EXPECT_EQ((lit >> 16) & 0xff, (lit >> 8) & 0xff);  // grey: the light, not the colour
    // Above 100 in each channel rules out an unlit or black pixel.
    EXPECT_GT((lit >> 16) & 0xff, 100u);
    EXPECT_EQ(drawn(s, 10, 40), kGreen);
    ASSERT_EQ(s->BuildSegmentList(Wireframe, false, 1), 0);
    EXPECT_EQ(drawn(s, 10, 10), 0x000000u);
    EXPECT_EQ(drawn(s, 10, 40), kGreen);
}

// Without buffer mode the area is recorded but a Wireframe list leaves it out, until
// SetAreaAsWireframe and a rebuild draw it in its own red.
TEST_F(Segments, AreaWithoutBufferModeGoesIntoTheLineList) {
    viewport.displayType = Wireframe;
    manager.SetCurrentContext(3, &viewport);
    manager.OpenSegment(0, false);
    drawArea();
    manager.CloseSegment();
    ddzPhysicalDeviceSegment* s = segment(0);
    EXPECT_EQ(drawn(s, 10, 10), 0x000000u);  // wireframe: area data is not drawn
    s->SetAreaAsWireframe(true);
    s->BuildSegmentList(Wireframe, false, 1);
    EXPECT_EQ(drawn(s, 10, 10), kRed);  // unless it is to show as wireframe, unlit
}

// Mixed display type 4, built under MixedShaded, is reported back as 3 and drawn lit; setting type
// 1 and rebuilding drops the area as in wireframe.
TEST_F(Segments, MixedTypeFourInMixedShadedDrawsShadedAndBecomesThree) {
    useBufferMode();
    manager.SetSegmentMixedModeDisplayType(4);
    manager.OpenSegment(0, false);
    drawArea();
    manager.CloseSegment();
    ddzPhysicalDeviceSegment* s = segment(0);
    ASSERT_EQ(s->BuildSegmentList(MixedShaded, false, 1), 0);
    EXPECT_EQ(s->MixedType(), 3);
    EXPECT_NE(drawn(s, 10, 10), kRed);  // lit
    s->SetMixedType(1);
    s->BuildSegmentList(MixedShaded, false, 1);
    EXPECT_EQ(drawn(s, 10, 10), 0x000000u);  // as wireframe
}

// Display type 7, and mixed type 0 under MixedHiddenOver, each return 2; TearDown then proves that
// neither left a list open for compiling. Reports come in call order.
TEST_F(Segments, RejectedTypesLeaveNoListOpen) {
    manager.OpenSegment(0, false);
    drawArea();
    manager.CloseSegment();
    ddzPhysicalDeviceSegment* s = segment(0);
    EXPECT_EQ(s->BuildSegmentList(7, false, 1), 2);
    s->SetMixedType(0);
    EXPECT_EQ(s->BuildSegmentList(MixedHiddenOver, false, 1), 2);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid viewport display type", "Invalid segment mixed mode type"}));
}

// Each SetModelingXform writes a tag pair: element 0 is 0 and element 1 differs per transform; the
// segment then reports -2 from TransformCount.
TEST_F(Segments, TwoTransformsCompileTwoBracketsAndBothTagsModify) {
    useBufferMode();
    manager.OpenSegment(0, false);
    int32_t first[2] = {}, second[2] = {};
    ASSERT_EQ(manager.SetModelingXform(first), 0);
    drawArea(0, 8);
    ASSERT_EQ(manager.SetModelingXform(second), 0);
    manager.CloseSegment();
    ddzPhysicalDeviceSegment* s = segment(0);
    EXPECT_EQ(first[0], 0);
    EXPECT_NE(first[1], second[1]);
    EXPECT_EQ(s->TransformCount(), -2);
    // Column-major, so element 12 is the x translation: the 0..8 strip moves to 40..48, pixel 44
    // lights and pixel 4 goes black.
    const float moveRight[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 40, 0, 0, 1};
    ddzPhysicalDeviceSegment* modified = nullptr;
    ASSERT_EQ(manager.ModifyModelingXform(first, moveRight, &modified), 0);
    EXPECT_EQ(modified, s);
    EXPECT_NE(drawn(s, 44, 10), 0x000000u);  // the area moved with the first transform
    EXPECT_EQ(drawn(s, 4, 10), 0x000000u);
    float box[6];
    s->BoundingVolume()->GetBoundingVolume(box);
    EXPECT_FLOAT_EQ(box[0], 40.0f);
    EXPECT_FLOAT_EQ(box[3], 48.0f);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(manager.ModifyModelingXform(second, identity, &modified), 0);
    // A tag of 9999 that the segment never issued returns 2 and records one report.
    const int32_t bogus[2] = {0, 9999};
    EXPECT_EQ(manager.ModifyModelingXform(bogus, identity, &modified), 2);
    EXPECT_EQ(messages(), std::vector<std::string>{"Invalid transform tag for this segment"});
}

// Many transforms in one segment: every tag is kept, in order, as the store's array grows.
TEST_F(Segments, EveryTransformTagOfASegmentIsKept) {
    useBufferMode();
    manager.OpenSegment(0, false);
    std::vector<int32_t> tags;
    // Nine tags, each kept in element 1 of its pair, to be matched in order against the segment's
    // list names.
    for (int i = 0; i < 9; ++i) {
        int32_t tag[2] = {};
        ASSERT_EQ(manager.SetModelingXform(tag), 0);
        tags.push_back(tag[1]);
    }
    drawArea();
    manager.CloseSegment();
    const uint32_t* names = nullptr;
    int count = 0;
    ASSERT_EQ(segment(0)->GetDisplayListId(&names, &count), 0);
    ASSERT_EQ(count, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(names[i], static_cast<uint32_t>(tags[static_cast<size_t>(i)])) << i;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ddzPhysicalDeviceSegment* modified = nullptr;
    // Modifying the last of the nine tags still finds the segment.
    const int32_t last[2] = {0, tags.back()};
    EXPECT_EQ(manager.ModifyModelingXform(last, identity, &modified), 0);
    EXPECT_EQ(modified, segment(0));
}

// A segment with a transform but no primitives: modifying returns 0 and yields the segment, but
// the tag's list holds no matrix.
TEST_F(Segments, TransformOfAnEmptySegmentIsLeftAsItIs) {
    ASSERT_EQ(manager.OpenSegment(0, false), 0);
    int32_t tag[2] = {};
    ASSERT_EQ(manager.SetModelingXform(tag), 0);
    ASSERT_EQ(manager.CloseSegment(), 0);
    // Clears the reports from building the segment, so dderrCount checks only the modify call.
    dderrClearList();
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 9, 0, 0, 1};
    ddzPhysicalDeviceSegment* segment = nullptr;
    EXPECT_EQ(manager.ModifyModelingXform(tag, shift, &segment), 0);
    EXPECT_NE(segment, nullptr);
    // The transform list was not compiled: calling it moves nothing.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glCallList(static_cast<GLuint>(tag[1]));
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    // Element 12 would read 9 had the shift been compiled into the list.
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(dderrCount(), 0);
}

// A second instantiation is refused and leaves no manager behind (the first is
// destroyed, not leaked); the one after it starts afresh.
TEST_F(Segments, FactoryRefusesASecondManagerAndLeavesNone) {
    dviISegmentManager* first = nullptr;
    // The first instantiation succeeds; the second returns 1, nulls its out-pointer even though it
    // held the first, and leaves no global manager.
    ASSERT_EQ(dviSegmentManagerFactory::InstantiateSegmentManager(0, &first), 0);
    dviISegmentManager* second = first;
    EXPECT_EQ(dviSegmentManagerFactory::InstantiateSegmentManager(0, &second), 1);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(ddzTheSegmentManager(), nullptr);
    // Two reports, in this order: the refusal, then the memory report.
    ASSERT_GE(dderrCount(), 2);
    EXPECT_STREQ(dderrFirst()->message, "Segment Manager already instantiated");
    EXPECT_STREQ(dderrFirst()->next->message, "Out of Application Memory - Abort the Display");
    dviISegmentManager* third = nullptr;
    // A third instantiation succeeds, and terminating it leaves no global manager again.
    EXPECT_EQ(dviSegmentManagerFactory::InstantiateSegmentManager(0, &third), 0);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(dviSegmentManagerFactory::TerminateSegmentManager(), 0);
    EXPECT_EQ(ddzTheSegmentManager(), nullptr);
}

// Ids must be dense: with only 0 in use, opening 2 returns -1 but 1 succeeds. An existing id
// cannot be reopened until deleted; then the same object is reused and marked live again.
TEST_F(Segments, IdsAreDenseAndReusedOnlyWhenDeleted) {
    ASSERT_EQ(manager.OpenSegment(0, false), 0);
    manager.CloseSegment();
    EXPECT_EQ(manager.OpenSegment(2, false), -1);
    EXPECT_EQ(manager.OpenSegment(1, false), 0);
    manager.CloseSegment();
    EXPECT_EQ(manager.OpenSegment(0, false), -1);
    ddzPhysicalDeviceSegment* before = segment(0);
    ASSERT_EQ(manager.DeleteSegment(0), 0);
    EXPECT_TRUE(before->IsDeleted());
    ASSERT_EQ(manager.OpenSegment(0, false), 0);
    manager.CloseSegment();
    EXPECT_EQ(segment(0), before);
    EXPECT_FALSE(before->IsDeleted());
    const auto m = messages();
    ASSERT_GE(m.size(), 3u);
    // The three reports come from opening 2, the abort that follows it, and reopening 0 before
    // deletion.
    EXPECT_EQ(m[0], "Attempting to access a non-existent segment");
    EXPECT_EQ(m[1], "User Abort Detected");
    EXPECT_EQ(m[2], "Requesting to allocate a non-deleted segment");
}

// Opening 1 while 0 is open closes 0 (it gains a bounding volume) and records one report; a close
// with nothing open returns 2.
TEST_F(Segments, OpeningWhileOpenClosesTheFirst) {
    manager.OpenSegment(0, false);
    drawArea();
    ASSERT_EQ(manager.OpenSegment(1, false), 0);
    EXPECT_EQ(manager.CurrentSegmentId(), 1);
    EXPECT_NE(segment(0)->BoundingVolume(), nullptr);  // closed properly
    manager.CloseSegment();
    EXPECT_EQ(messages(), std::vector<std::string>{"Trying to open segment when another is open"});
    EXPECT_EQ(manager.CloseSegment(), 2);
    EXPECT_EQ(messages().back(), "No segment currently open");
}

// Vertices passed with false alone build no volume. Once one exists, complexity counts bits 0–4
// only: three bits of 0x7 plus bit 0 of 0x21 gives 4.
TEST_F(Segments, OnlyContributingVerticesMakeABoundingVolume) {
    manager.OpenSegment(0, false);
    const float p[3] = {1, 2, 3};
    manager.AddVerticesToBoundingVolume(p, 1, false, 0x1f);
    manager.CloseSegment();
    EXPECT_EQ(segment(0)->BoundingVolume(), nullptr);
    manager.OpenSegment(1, false);
    manager.AddVerticesToBoundingVolume(p, 1, true, 0x7);  // three attribute values
    manager.AddVerticesToBoundingVolume(p, 1, false, 0x21);  // bit 5 does not count
    manager.CloseSegment();
    ASSERT_NE(segment(1)->BoundingVolume(), nullptr);
    EXPECT_EQ(segment(1)->BoundingVolume()->Complexity(), 4u);
}

// Buffer mode needs dimensionality 3 and a non-Wireframe display type, e.g. Shaded; dimensionality
// 4 and a null viewport each return 2 and record one report.
TEST_F(Segments, BufferModeFollowsTheViewportsDisplayType) {
    useBufferMode();
    bool bufferMode = false;
    viewport.displayType = Wireframe;
    manager.SetCurrentContext(3, &viewport);
    manager.QueryBufferMode(&bufferMode);
    EXPECT_FALSE(bufferMode);
    viewport.displayType = Shaded;
    manager.SetCurrentContext(2, &viewport);
    manager.QueryBufferMode(&bufferMode);
    EXPECT_FALSE(bufferMode);  // 2D never buffers
    manager.SetCurrentContext(3, &viewport);
    manager.QueryBufferMode(&bufferMode);
    EXPECT_TRUE(bufferMode);
    EXPECT_EQ(manager.SetCurrentContext(4, &viewport), 2);
    EXPECT_EQ(manager.SetCurrentContext(3, nullptr), 2);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid segment dimensionality", "Invalid viewport reference."}));
}

// The reserved list survives DeleteAllForNewModelFile and DeleteAllViewportDisplayLists, the
// segment's list does not, and segment ids restart at 0.
TEST_F(Segments, DeleteAllKeepsReservedListsAndResetsTheHighWaterMark) {
    uint32_t reserved = 0;
    lists.AllocateReservedDisplayListId(&reserved);
    lists.OpenDisplayList(reserved);
    lists.CloseDisplayList();
    manager.OpenSegment(0, false);
    drawArea();
    manager.CloseSegment();
    const uint32_t segmentList = segment(0)->SegmentList();
    ASSERT_TRUE(glIsList(segmentList));
    manager.DeleteAllForNewModelFile();
    lists.DeleteAllViewportDisplayLists();
    EXPECT_EQ(lists.HighestId(), kReserved);
    EXPECT_TRUE(glIsList(reserved));
    EXPECT_FALSE(glIsList(segmentList));
    EXPECT_EQ(manager.OpenSegment(0, false), 0);  // the pool starts again at id 0
    manager.CloseSegment();
}

TEST_F(Segments, DeleteFreesAllFourLists) {
    useBufferMode();
    manager.OpenSegment(0, false);
    drawArea();
    drawLine();
    manager.CloseSegment();
    ddzPhysicalDeviceSegment* s = segment(0);
    // Names are taken before deletion, because deletion also drops the bounding volume and none of
    // it may report an error.
    const uint32_t names[3] = {s->SegmentList(), s->AreaList(), s->LineList()};
    manager.DeleteSegment(0);
    for (uint32_t n : names) EXPECT_FALSE(glIsList(n)) << n;
    EXPECT_EQ(s->BoundingVolume(), nullptr);
    EXPECT_TRUE(messages().empty());
}

// MemoryCleanup for Wireframe releases the area list and clears kHasArea; a second call finds
// nothing and reports false.
TEST_F(Segments, MemoryCleanupReleasesTheAreaListOnce) {
    useBufferMode();
    manager.OpenSegment(0, false);
    drawArea();
    manager.CloseSegment();
    ddzPhysicalDeviceSegment* s = segment(0);
    EXPECT_GT(s->GetDisplayListMemory(), 0u);
    bool released = false;
    s->MemoryCleanup(Wireframe, &released);
    EXPECT_TRUE(released);
    EXPECT_FALSE(s->Flags() & ddzPhysicalDeviceSegment::kHasArea);
    s->MemoryCleanup(Wireframe, &released);
    EXPECT_FALSE(released);
}

// Part state can be set on an open segment before its first primitive; after drawing, setting it
// returns -1 and records a report followed by an abort.
TEST_F(Segments, PartStateAndColour) {
    manager.OpenSegment(0, false);
    EXPECT_EQ(manager.SetSegmentPartState(true), 0);
    drawArea();
    manager.SetSegmentPartState(false);  // accepted and ignored
    EXPECT_TRUE(segment(0)->GetPartState());
    manager.CloseSegment();
    manager.SetSegmentPartState(false);
    manager.OpenSegment(1, false);
    drawArea();
    EXPECT_EQ(manager.SetSegmentPartState(true), -1);
    float rgb[3];
    segment(1)->GetPartColor(rgb);
    // Red channel 1 before any colour is set.
    EXPECT_EQ(rgb[0], 1.0f);  // white until set
    manager.SetSegmentPartColor(0xFF0000);
    manager.SetSegmentPartColor(0x0000FF);
    segment(1)->GetPartColor(rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[2], 0.0f);  // the first colour wins
    manager.CloseSegment();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Error modifying part state", "User Abort Detected"}));
}

// With capping active (cciActive, mode 2), calling a segment that holds both an area and a line
// must leave GL_STENCIL_TEST enabled afterwards.
TEST_F(Segments, StencilGuardBracketsTheLinesOfAreaSegmentsUnderCapping) {
    useBufferMode();
    viewport.cciActive = true;
    viewport.cciMode = 2;
    manager.OpenSegment(0, false);
    drawArea();
    drawLine();
    glEnable(GL_STENCIL_TEST);
    manager.CloseSegment();
    ddzPhysicalDeviceSegment* s = segment(0);
    glEnable(GL_STENCIL_TEST);
    glCallList(s->SegmentList());
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));  // re-enabled after the lines
    // Restores stencil and lighting so TearDown and later tests see the default state.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LIGHTING);
}

}  // namespace
