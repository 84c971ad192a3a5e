// The primitive generators through the visualization API, in a real context:
// the OpenGL primitives they choose, what they draw, and their reports.
#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzDispatch.h"
#include "ddzBoundingVolume.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzPrimitiveStatistics.h"
#include "ddzDeviceSettings.h"
#include "dviISegmentManager.h"
#include "dviIPrimitiveBuffer.h"
#include "dviIViewport.h"
#include "ddzSegmentManager.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "pelk_test.h"
#include "support/CoreFakes.h"
#include "support/TestWindows.h"

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {
// Modes of every glBegin made by this program's code, in call order. It is cleared at the end of
// SetUp and just before the calls a test checks, so setup drawing is not counted.
std::vector<GLenum> begun;
}

// Interposed for the code of this program (beside the counters of test_attributes.cpp).
extern "C" void glBegin(GLenum mode) {
    // Records the mode, then forwards to the next glBegin after this one. That definition is found
    // once through RTLD_NEXT and cached in the static.
    begun.push_back(mode);
    static auto next = reinterpret_cast<void (*)(GLenum)>(dlsym(RTLD_NEXT, "glBegin"));
    next(mode);
}

namespace {

using TestViewport = testsupport::FakeViewport;
using EmptyPrimitiveBuffer = testsupport::NullPrimitiveBuffer;

class Generators : public ::testing::Test {
protected:
    // The driver is initialised on the test window before errors are cleared, so initialisation
    // messages do not count. begun is cleared last so that clearing the back buffer and the other
    // setup steps leave no recorded modes.
    void SetUp() override {
        ASSERT_EQ(dvisiInitialize(1, true, false, false, false, 16, window.hwnd(), window.dc()), 0);
        dderrClearList();
        testsupport::projectOntoPixels(64, 64, 10);
        glEnable(GL_LIGHT0);
        ddzAttributes() = ddzAttributeState{};
        grdd_c.line_colour = 0xFF0000;
        grdd_c.line_type = 1;
        grdd_c.line_width = 1.0f;
        // A 3-D context; tests that pass x,y pairs switch to 2.
        segments()->SetCurrentContext(3, &viewport);
        window.clearBack(0x000000);
        begun.clear();
    }
    // An open segment is closed before the primitive buffer is deleted and the driver terminated,
    // so no test leaves a segment open for the next one.
    void TearDown() override {
        bool open = false;
        segments()->SegmentIsOpen(&open);
        if (open) segments()->CloseSegment();
        ddzSegmentManager::DeletePrimitiveBuffer();
        glDisable(GL_LIGHTING);
        dvisiTerminate();
        dderrClearList();
        dderrSetRecording(false);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static dviISegmentManager* segments() { return dvisiSegmentManager(); }
    static std::vector<std::string> messages() {
        std::vector<std::string> list;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) list.emplace_back(r->message);
        return list;
    }
    // glFinish completes pending drawing before the read. 63 - y turns the bottom-up y of the
    // pixel projection into the window row glPixel takes.
    uint32_t pixel(int x, int y) {
        glFinish();
        return window.glPixel(GL_BACK, x, 63 - y);
    }

    testsupport::GlWindow window{0, 0, 64, 64};
    TestViewport viewport;
};

// Polyline point count, the lineStripMinimum setting in force, and the glBegin mode expected.
struct PolylineCase {
    int count;
    int minimum;
    GLenum mode;
};

class PolylineModes : public Generators, public ::testing::WithParamInterface<PolylineCase> {};

TEST_P(PolylineModes, ShortPolylinesAreSeparateLines) {
    const PolylineCase& c = GetParam();
    // The minimum is changed between terminate and a new initialize, so the value is in effect for
    // this run. The context is 2-D because the points are x,y pairs.
    dvisiTerminate();
    ddzSettings().lineStripMinimum = c.minimum;
    ASSERT_EQ(dvisiInitialize(1, true, false, false, false, 16, window.hwnd(), window.dc()), 0);
    segments()->SetCurrentContext(2, &viewport);
    std::vector<float> points;
    // Points at x = 4, 14, 24, ... on y = 20.5, the centre of pixel row 20.
    for (int i = 0; i < c.count; ++i) points.insert(points.end(), {4.0f + 10.0f * i, 20.5f});
    const int32_t ints[1] = {c.count};
    begun.clear();
    ASSERT_EQ(dvisipolyline(ints, points.data(), 0xFF0000, 1, 1.0f), 0);
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0], c.mode);
    // Pixel (8, 20) lies on the first segment, between x = 4 and x = 14.
    EXPECT_EQ(pixel(8, 20), 0xFF0000u);
    // Restores the default minimum for the tests that follow.
    ddzSettings().lineStripMinimum = 2;
}

// The cases give a strip only when the count exceeds the minimum: 2 points with minimum 2 and 3
// points with minimum 4 stay separate lines.
INSTANTIATE_TEST_SUITE_P(Minimum, PolylineModes,
                         ::testing::Values(PolylineCase{2, 2, GL_LINES}, PolylineCase{3, 2, GL_LINE_STRIP},
                                           PolylineCase{3, 4, GL_LINES}, PolylineCase{5, 4, GL_LINE_STRIP}));

// One point, and two points with no coordinates, are both refused with -1 before any glBegin.
TEST_F(Generators, BadPolylinesAreReportedAndDrawNothing) {
    const int32_t one[1] = {1};
    const float p[6] = {};
    EXPECT_EQ(dvisipolyline(one, p, 0, 1, 1.0f), -1);
    const int32_t two[1] = {2};
    EXPECT_EQ(dvisipolyline(two, nullptr, 0, 1, 1.0f), -1);
    EXPECT_TRUE(begun.empty());
    const auto m = messages();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[0], "Invalid number of points");
    // The record's object field carries the integer 4 cast to a pointer.
    EXPECT_EQ(reinterpret_cast<intptr_t>(dderrFirst()->object), 4);
}

// A refused filled polygon leaves three records in order. The second comes from
// ddzFilledPolygon::AddFilledPolygon, and the call returns -1.
TEST_F(Generators, FilledPolygonFailuresArePassedUpAsAborts) {
    const int32_t two[1] = {2};
    const float p[6] = {};
    EXPECT_EQ(dvisifilledpolygon(two, p, 0), -1);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid number of points", "User Abort Detected",
                                                    "Error adding filled polygon"}));
    EXPECT_STREQ(dderrFirst()->next->function, "ddzFilledPolygon::AddFilledPolygon");
    EXPECT_TRUE(begun.empty());
}

// A square from 10 to 30: (20, 20) is inside and takes the fill colour, while (40, 40) is outside
// and stays background.
TEST_F(Generators, FilledPolygonTakesTheFillColour) {
    ddzAttributes().fillColour = 0x00FF00;
    const float square[12] = {10, 10, 0, 30, 10, 0, 30, 30, 0, 10, 30, 0};
    const int32_t ints[1] = {4};
    ASSERT_EQ(dvisifilledpolygon(ints, square, 0x00FF00), 0);
    EXPECT_EQ(begun, std::vector<GLenum>{GL_POLYGON});
    EXPECT_EQ(pixel(20, 20), 0x00FF00u);
    EXPECT_EQ(pixel(40, 40), 0x000000u);
}

// Half-pixel coordinates put the outline on pixel centres. With flags (0, 1) the driver draws a
// red GL_LINE_LOOP and leaves the interior black. With (1, 0) the polygon goes to the host's
// ddupg2 once. In a 3-D context the call returns 2 with a dimension message.
TEST_F(Generators, TwoDimensionalPolygonOutlineOrHostFill) {
    segments()->SetCurrentContext(2, &viewport);
    const float square[8] = {10.5f, 10.5f, 30.5f, 10.5f, 30.5f, 30.5f, 10.5f, 30.5f};
    const int32_t ints[1] = {4};
    grdd_c.edge_flag = 1;
    ASSERT_EQ(dvisi2dpolygon(ints, 0, 1, square), 0);
    EXPECT_EQ(begun, std::vector<GLenum>{GL_LINE_LOOP});
    EXPECT_EQ(pixel(10, 20), 0xFF0000u);
    EXPECT_EQ(pixel(20, 20), 0x000000u);
    pelk::clearRecordedCalls();
    ASSERT_EQ(dvisi2dpolygon(ints, 1, 0, square), 0);
    EXPECT_EQ(pelk::callCount("ddupg2"), 1);
    grdd_c.edge_flag = 0;
    segments()->SetCurrentContext(3, &viewport);
    EXPECT_EQ(dvisi2dpolygon(ints, 0, 0, square), 2);
    EXPECT_EQ(messages().back(), "Incorrect dimension for adding 2D polygon");
}

// A four-vertex area in white with options 0x10, the direct form in the tests below; tests set
// options to 0 for the indexed form.
dvisiAreaCommand quad(const float* vertices, int kind) {
    dvisiAreaCommand c;
    c.count = 4;
    c.options = 0x10;
    c.flag = 1;
    c.colour = 0xFFFFFF;
    c.kind = kind;
    c.vertices = vertices;
    return c;
}

// An open segment receiving a lit strip. The segment must be flagged as holding area data,
// drawable as wireframe, and have a bounding volume whose box[3] reaches x = 64. The viewport must
// end up not switchable, and the statistics must count one four-vertex primitive.
TEST_F(Generators, LitStripInAnOpenSegmentMarksAreaDataAndItsVolume) {
    ddzSettings().infoLevel = 1;
    const float halfLight[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, halfLight);
    const float strip[12] = {0, 0, 0, 64, 0, 0, 0, 32, 0, 64, 32, 0};
    const float normal[3] = {0, 0, 1};
    dviIPrimitiveBuffer* buffer = nullptr;
    // A primitive buffer that collects nothing; TearDown's DeletePrimitiveBuffer removes it.
    ddzSegmentManager::CreatePrimitiveBuffer(new EmptyPrimitiveBuffer, &buffer);
    segments()->SetCurrentContext(3, &viewport);
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    dvisiAreaCommand c = quad(strip, 1);
    c.options = 0x10 | 4;  // direct colour with a facet normal
    c.facetNormal = normal;
    ASSERT_EQ(dvisi3dtristrip(c), 0);
    ASSERT_EQ(segments()->CloseSegment(), 0);
    ddzPhysicalDeviceSegment* s = nullptr;
    segments()->GetSegment(0, &s);
    EXPECT_TRUE(s->Flags() & ddzPhysicalDeviceSegment::kHasArea);
    EXPECT_TRUE(s->GetAreaAsWireframe());
    EXPECT_FALSE(viewport.switchable);
    ASSERT_NE(s->BoundingVolume(), nullptr);
    float box[6];
    s->BoundingVolume()->GetBoundingVolume(box);
    EXPECT_EQ(box[3], 64.0f);
    EXPECT_EQ(ddzStatistics().byVertexCount[4], 1u);
    window.clearBack(0x000000);
    // Replaying the compiled list shows the strip as stored in the segment.
    glCallList(s->SegmentList());
    const uint32_t lit = pixel(10, 10);
    EXPECT_NE(lit, 0xFFFFFFu);  // lit by the half-strength light, not drawn in its plain colour
    // White lit by a diffuse light of 0.5 gives about 255 * 0.5 = 128 in the blue byte; 3 covers
    // rounding.
    EXPECT_NEAR(static_cast<int>(lit & 0xff), 128, 3);
    const float fullLight[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, fullLight);
    // The light is back at full strength; infoLevel returns to 0.
    ddzSettings().infoLevel = 0;
}

// With triStripUse 0, the three-point polygon is drawn as GL_TRIANGLES in the fill colour. The
// direct form is refused until a segment has been opened.
TEST_F(Generators, UnlitPolygonIsDrawnInTheFillColour) {
    ddzAttributes().fillColour = 0x0000FF;
    const float triangle[9] = {0, 0, 0, 60, 0, 0, 0, 60, 0};
    dvisiAreaCommand c = quad(triangle, 0);
    c.count = 3;
    ddzSettings().triStripUse = 0;
    EXPECT_EQ(dvisi3dpolygon(c), -1);  // the direct form needs an open segment
    EXPECT_EQ(messages().front(), "Invalid segment pointer");
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    // The segment is closed at once, so the indexed draw below goes to the window immediately
    // rather than into a list.
    segments()->CloseSegment();  // drawing outside a list: immediate
    c.options = 0;               // the indexed form
    ASSERT_EQ(dvisi3dpolygon(c), 0);
    EXPECT_EQ(begun, std::vector<GLenum>{GL_TRIANGLES});
    EXPECT_EQ(pixel(5, 5), 0x0000FFu);
    ddzSettings().triStripUse = 1;
}

// A 2-D context refuses a 3-D strip with -1. In 3-D, four coincident points are refused by the
// generator: two messages, return 0, nothing drawn.
TEST_F(Generators, AreaPrimitivesNeedThreeDimensionsAndEnoughPoints) {
    const float points[12] = {};
    segments()->SetCurrentContext(2, &viewport);
    EXPECT_EQ(dvisi3dtristrip(quad(points, 1)), -1);
    EXPECT_EQ(messages().front(), "Incorrect dimension for adding 3D polygon");
    segments()->SetCurrentContext(3, &viewport);
    dderrClearList();
    ddzSettings().triStripUse = 0;
    dvisiAreaCommand four = quad(points, 1);
    four.options = 0;
    ASSERT_EQ(dvisi3dpolygon(four), 0);  // the generator's refusal is reported, not passed up
    EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid number of points", "Error adding 3D Area Primitive"}));
    EXPECT_TRUE(begun.empty());
    ddzSettings().triStripUse = 1;
}

// Class 8, code 9 through ddzCommand, with the ints array per the comment and all six extra
// pointers null. It must draw one green triangle strip with no messages.
TEST_F(Generators, ClassEightCodeNineDrawsThroughTheDispatcher) {
    ddzAttributes().fillColour = 0x00FF00;
    ddzAttributes().materialKind = 0;
    float strip[12] = {0, 0, 0, 64, 0, 0, 0, 32, 0, 64, 32, 0};
    int32_t ints[3] = {2, 4, 0};  // sub-code 2, four points, the indexed form
    void* extra[6] = {};
    const int32_t c = 8, code = 9;
    ddzCommand(&c, &code, ints, strip, extra);
    EXPECT_EQ(begun, std::vector<GLenum>{GL_TRIANGLE_STRIP});
    EXPECT_EQ(pixel(10, 10), 0x00FF00u);
    EXPECT_TRUE(messages().empty());
}

// The indexed form carries the normals of three vertices in the host block; a
// longer strip lights its other vertices with the facet normal.
TEST_F(Generators, ClassEightBlockNormalsServeThreeVerticesAndTheFacetNormalTheRest) {
    // Three unit z normals go into the host block and a unit z facet normal is set. Material kind
    // 3 lights the eight-vertex strip, drawn once by code 9 and once by code 2.
    ddzAttributes().materialKind = 3;
    float* blockNormals = reinterpret_cast<float*>(tppoly_c.poly_words_29172);
    for (int i = 0; i < 9; ++i) blockNormals[i] = i % 3 == 2 ? 1.0f : 0.0f;
    float* facet = reinterpret_cast<float*>(&tppoly_c.poly_value_7560);
    facet[0] = facet[1] = 0.0f, facet[2] = 1.0f;
    reinterpret_cast<int32_t*>(&tppost_c)[388 / 4] = 0xFFFFFF;
    float strip[24];
    // Vertex i sits at x = 8 * (i / 2), y alternating between 0 and 32; for example, i = 5 gives
    // (16, 32). The strip runs from x = 0 to x = 24.
    for (int i = 0; i < 8; ++i) strip[3 * i] = 8.0f * (i / 2), strip[3 * i + 1] = i % 2 ? 32.0f : 0.0f, strip[3 * i + 2] = 0;
    for (const int code : {9, 2}) {
        window.clearBack(0x000000);
        int32_t nine[3] = {2, 8, 0};
        int32_t two[2] = {8, 0};
        void* extra[6] = {};
        const int32_t c = 8;
        ddzCommand(&c, &code, code == 9 ? nine : two, strip, extra);
        // The far end is lit as the near one: every vertex had a unit normal.
        EXPECT_NE(pixel(3, 10), 0u) << code;
        // (3, 10) lies near the first vertices, which use block normals, and (22, 10) near the
        // last, which use the facet normal; equal colours mean both ends were lit alike.
        EXPECT_EQ(pixel(22, 10), pixel(3, 10)) << code;
    }
    // Zeroes the host block and facet normal so later tests see no leftover normals.
    for (int i = 0; i < 9; ++i) blockNormals[i] = 0.0f;
    facet[2] = 0.0f;
}

// A part state of 2 is refused with a message and leaves the open segment's state false; 1 sets
// it. A null pointer returns 2 with its own message.
TEST_F(Generators, ClassFourCodeFourTakesOnlyZeroOrOne) {
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    int32_t state[1] = {2};
    const int32_t c = 4, code = 4;
    ddzCommand(&c, &code, state, nullptr, nullptr);
    ASSERT_EQ(messages(), std::vector<std::string>{"Invalid part state"});
    EXPECT_EQ(reinterpret_cast<intptr_t>(dderrFirst()->object), 4);
    ddzPhysicalDeviceSegment* open = nullptr;
    segments()->GetCurrentSegment(&open);
    EXPECT_FALSE(open->GetPartState());
    state[0] = 1;
    ddzCommand(&c, &code, state, nullptr, nullptr);
    EXPECT_TRUE(open->GetPartState());
    EXPECT_EQ(dvisisetpartstate(nullptr), 2);
    EXPECT_EQ(messages().back(), "Invalid part state pointer");
}

}  // namespace

#include "ddzMarkerBitmaps.h"
#include "ddzReservedLists.h"

namespace {

class Markers : public ::testing::Test {
protected:
    void SetUp() override {
        // Display-list groups are reserved before the marker bitmaps are built into the reserved
        // marker lists.
        ASSERT_EQ(dvisiInitialize(1, true, false, false, false, 5360, window.hwnd(), window.dc()), 0);
        ddzReserveDisplayListGroups(1, 1);
        ddzBuildMarkerBitmaps(ddzReserved().markers);
        testsupport::projectOntoPixels(64, 64, 10);
        ddzAttributes() = ddzAttributeState{};
        grdd_c.marker_colour = 0x00FF00;
        window.clearBack(0x000000);
        // Host call counts start from zero for each marker test.
        pelk::clearRecordedCalls();
    }
    void TearDown() override {
        dvisiTerminate();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    uint32_t pixel(int x, int y) {
        glFinish();
        return window.glPixel(GL_BACK, x, 63 - y);
    }
    testsupport::GlWindow window{0, 0, 64, 64};
};

// Marker type 2 in 3-D is drawn from its bitmap, green from grdd_c.marker_colour, at each of the
// two points.
TEST_F(Markers, ThreeDimensionalPlusIsItsBitmap) {
    const float at[6] = {20, 20, 0, 45, 45, 0};
    const int32_t ints[1] = {2};
    ASSERT_EQ(dvisipolymarker(ints, at, 2, 3, 0, 0), 0);
    EXPECT_EQ(pixel(19, 19), 0x00FF00u);  // the centre of the first plus
    EXPECT_EQ(pixel(26, 19), 0x00FF00u);  // its arm
    EXPECT_EQ(pixel(24, 24), 0x000000u);  // not a diagonal
    EXPECT_EQ(pixel(44, 44), 0x00FF00u);  // the second marker
}

// In 2-D, type 5 goes to the host's ddumr2 and draws nothing here, while type 1 is drawn by the
// driver at both points.
TEST_F(Markers, TwoDimensionalShapesAreTheHostsAndPointsAreOurs) {
    const float at[4] = {10.5f, 10.5f, 30.5f, 30.5f};
    const int32_t ints[1] = {2};
    dvisipolymarker(ints, at, 5, 2, 0, 0);
    EXPECT_EQ(pelk::callCount("ddumr2"), 1);
    EXPECT_EQ(pixel(10, 10), 0x000000u);
    dvisipolymarker(ints, at, 1, 2, 0, 0);
    EXPECT_EQ(pixel(10, 10), 0x00FF00u);
    EXPECT_EQ(pixel(30, 30), 0x00FF00u);
}

}  // namespace

// Within a segment, consecutive separate triangles of the same state share one
// glBegin: a run ends at a state change, at anything else drawn and at the close,
// and the picture is the one of a triangle a primitive.
TEST_F(Generators, SameStateTrianglesOfASegmentShareOneBegin) {
    // A wireframe viewport collects nothing in the primitive buffer: the line is compiled where it
    // comes, between the triangle runs (the triangles, of direct colours, are drawn unlit there).
    viewport.displayType = Wireframe;
    segments()->SetCurrentContext(3, &viewport);
    grdd_c.fill_style = 1;  // the fill colour, not the line colour, is the triangles' colour
    // Each triangle sits 6 units right of the last, in the given colour, with vertex normals along
    // z and ints {3, 0x10 | 2}.
    auto triangles = [](int count, int32_t colour, float y) {
        ddzAttributes().fillColour = colour;
        ddzAttributes().materialKind = 1;
        const float n[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        for (int i = 0; i < count; ++i) {
            float v[9] = {4.0f + 6 * i, y, 0, 9.0f + 6 * i, y, 0, 4.0f + 6 * i, y + 8, 0};
            int32_t ints[2] = {3, 0x10 | 2};
            void* extra[6] = {nullptr, const_cast<float*>(n), nullptr, nullptr, nullptr, nullptr};
            const int32_t c = 8, code = 2;
            ddzCommand(&c, &code, ints, v, extra);
        }
    };
    for (const int tristrips : {0, 1}) {  // a three-point polygon as a strip is the same triangle
        ddzSettings().triStripUse = tristrips;
        ASSERT_EQ(segments()->OpenSegment(0, false), 0);
        begun.clear();
        triangles(6, 0xFF0000, 4);
        triangles(4, 0x00FF00, 20);  // another material: a new run
        const float line[6] = {2, 40, 0, 60, 40, 0};
        const int32_t two[1] = {2};
        dvisipolyline(two, line, grdd_c.line_colour, 1, 1.0f);
        triangles(3, 0x00FF00, 50);  // after a line: a new run
        ASSERT_EQ(segments()->CloseSegment(), 0);
        // Six red triangles share one begin, the four green ones start a new run, the line comes
        // next, and the three green triangles after it start another run.
        EXPECT_EQ(begun, (std::vector<GLenum>{GL_TRIANGLES, GL_TRIANGLES, GL_LINES, GL_TRIANGLES})) << tristrips;
        ddzPhysicalDeviceSegment* s = nullptr;
        segments()->GetSegment(0, &s);
        window.clearBack(0x000000);
        glCallList(s->SegmentList());
        // (35, 5) lies in the sixth red triangle, which spans x 34 to 39 from y = 4.
        EXPECT_NE(pixel(5, 5) & 0xFF0000u, 0u);
        EXPECT_NE(pixel(35, 5) & 0xFF0000u, 0u);
        EXPECT_NE(pixel(5, 21) & 0x00FF00u, 0u);
        EXPECT_NE(pixel(5, 51) & 0x00FF00u, 0u);
        EXPECT_EQ(dderrCount(), 0);
        // Deleting segment 0 lets the second pass open it afresh.
        ASSERT_EQ(segments()->DeleteSegment(0), 0);
    }
    ddzSettings().triStripUse = 1;
}

namespace {

// A direct-colour triangle with vertex normals through the dispatcher, as the host sends it.
void sendTriangle(float x, float y) {
    // A right triangle with 12-unit legs at (x, y), with vertex normals along z and the same ints
    // and extra layout as the earlier triangle tests.
    const float n[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    float v[9] = {x, y, 0, x + 12, y, 0, x, y + 12, 0};
    int32_t ints[2] = {3, 0x10 | 2};
    void* extra[6] = {nullptr, const_cast<float*>(n), nullptr, nullptr, nullptr, nullptr};
    const int32_t c = 8, code = 2;
    ddzCommand(&c, &code, ints, v, extra);
}

}  // namespace

// Unlit triangles take the current colour, which the attribute slot may change between two of
// them (an edge colour): the next one is drawn in the fill colour again, whether or not its
// state repeats the last one's.
TEST_F(Generators, RepeatedTriangleAfterAnotherColourTakesItsOwnAgain) {
    viewport.displayType = Wireframe;  // direct colours unlit: drawn in the current colour
    segments()->SetCurrentContext(3, &viewport);
    grdd_c.fill_style = 1;
    grdd_c.edge_flag = 1;
    grdd_c.line_colour = 0x00FF00;
    ddzAttributes().fillColour = 0xFF0000;
    ddzAttributes().materialKind = 1;
    for (const int tristrips : {0, 1}) {
        ddzSettings().triStripUse = tristrips;
        ASSERT_EQ(segments()->OpenSegment(0, false), 0);
        sendTriangle(4, 4);
        sendTriangle(4, 20);  // the same state: repeated
        ddzApplyAttributes(7);  // entry slot 1, area edges: the current colour becomes the edge colour
        sendTriangle(30, 4);
        sendTriangle(30, 20);
        ASSERT_EQ(segments()->CloseSegment(), 0);
        ddzPhysicalDeviceSegment* s = nullptr;
        segments()->GetSegment(0, &s);
        window.clearBack(0x000000);
        glCallList(s->SegmentList());
        // All four triangles must show the fill colour red, including the two sent after the
        // current colour became the green edge colour.
        for (const auto& [x, y] : {std::pair{6, 6}, std::pair{6, 22}, std::pair{32, 6}, std::pair{32, 22}}) {
            EXPECT_EQ(pixel(x, y), 0xFF0000u) << tristrips << " at " << x << ", " << y;
        }
        ASSERT_EQ(segments()->DeleteSegment(0), 0);
    }
    ddzSettings().triStripUse = 1;
    // Restores the defaults the other tests expect.
    grdd_c.fill_style = grdd_c.edge_flag = 0;
}
