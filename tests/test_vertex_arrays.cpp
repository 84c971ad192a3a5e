// The vertex-array path: its decision, and the same pictures as immediate mode
// from collected, batched and flushed vertices.
#include "dderr.h"
#include "ddzDeviceSettings.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzSegmentManager.h"
#include "ddzSystemVendorInfo.h"
#include "ddzVertexArrays.h"
#include "dviIPrimitiveBuffer.h"
#include "dviISegmentManager.h"
#include "dviIViewport.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "support/CoreFakes.h"
#include "support/TestWindows.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Each mode passed to glDrawArrays, in call order. Tests clear it before drawing, so an empty list
// means vertices were collected but not yet drawn, and its contents show which primitive a flush
// used.
std::vector<GLenum> drawnArrays;
}

// Defined with C linkage in the test binary, so GL calls to glDrawArrays reach this function
// first. It records the mode, then forwards to the next definition found by dlsym(RTLD_NEXT), so
// the picture is still drawn. The lookup runs once because the pointer is a static local.
extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    drawnArrays.push_back(mode);
    static auto next = reinterpret_cast<void (*)(GLenum, GLint, GLsizei)>(dlsym(RTLD_NEXT, "glDrawArrays"));
    next(mode, first, count);
}

namespace {

using ShadedViewport = testsupport::FakeViewport;
using NoBuffer = testsupport::NullPrimitiveBuffer;

// These variables steer the vertex-array decision made in start(). They are unset before and after
// each test so that one test's setting never reaches another test's start().
const char* const kVariables[] = {"KOVA_IBM_VA_ENABLED", "KOVA_IBM_NO_VA", "KOVA_IBM_OVERRIDE_MULTI_DRAW_EXT",
                                  "KOVA_IBM_LONG_STRIPS", "KOVA_IBM_MAX_TRI_STRIP"};

class VertexArrays : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) unsetenv(name);
        glViewport(0, 0, 64, 64);
    }
    // Order matters here: terminate the device before dropping its primitive buffer. Then switch
    // off any client arrays the collector left enabled and clear recorded errors. Any GL error
    // raised during the test fails it at this point.
    void TearDown() override {
        dvisiTerminate();
        ddzSegmentManager::DeletePrimitiveBuffer();
        for (const char* name : kVariables) unsetenv(name);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        dderrClearList();
        dderrSetRecording(false);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The vertex-array decision is read when the device initialises. Tests therefore set the
    // KOVA_IBM_* variables before calling this, and call dvisiTerminate before calling it again
    // with other settings. The primitive buffer installed here is the null fake, and context 3
    // gets the fixture's viewport.
    void start() {
        ASSERT_EQ(dvisiInitialize(1, true, false, false, false, 16, window.hwnd(), window.dc()), 0);
        dviIPrimitiveBuffer* buffer = nullptr;
        ddzSegmentManager::CreatePrimitiveBuffer(new NoBuffer, &buffer);
        dvisiSegmentManager()->SetCurrentContext(3, &viewport);
        testsupport::projectOntoPixels(64, 64, 10);
        glEnable(GL_LIGHT0);
    }

    // The command keeps the caller's vertex and normal pointers, not copies of the data, so those
    // arrays must outlive the draw call that receives it.
    static dvisiAreaCommand area(int count, const float* vertices, const float* normals) {
        dvisiAreaCommand c;
        c.count = count;
        c.options = 0x10 | 2;  // direct colour, vertex normals
        c.flag = 1;
        c.colour = 0xFFFFFF;
        c.kind = 1;
        c.vertices = vertices;
        c.vertexNormals = normals;
        return c;
    }

    //! One segment: separate triangles, a short strip, a long zigzag strip and a 3D polyline.
    std::vector<uint32_t> drawScene() {
        dviISegmentManager* segments = dvisiSegmentManager();
        EXPECT_EQ(segments->OpenSegment(0, false), 0);
        // There are normals for 2400 vertices, which covers the 2000-vertex zigzag and the strips'
        // offsets. Because i steps by 3, i % 9 gives 0, 3, 6, so the x tilt cycles 0, 0.15, 0.3
        // vertex by vertex. The lit shade therefore varies within each face, and a normal paired
        // with the wrong vertex changes pixels.
        std::vector<float> normals(3 * 2400);
        for (size_t i = 0; i < normals.size(); i += 3) {
            const float tilt = static_cast<float>(i % 9) * 0.05f;
            normals[i] = tilt, normals[i + 1] = 0, normals[i + 2] = 1;
        }
        ddzSettings().triStripUse = 0;
        for (int t = 0; t < 20; ++t) {
            const float x = static_cast<float>(3 * t);
            // Twenty triangles, each 3 units wide, sit side by side from x = 0 to 60 between y =
            // 40 and 46.
            const float tri[9] = {x, 40, 0, x + 3, 40, 0, x, 46, 0};
            dvisi3dpolygon(area(3, tri, normals.data()));
        }
        const float shortStrip[9] = {2, 50, 0, 20, 50, 0, 2, 60, 0};
        dvisi3dtristrip(area(3, shortStrip, normals.data()));
        for (int s = 0; s < 8; ++s) {  // strips of six, each collected at once
            const float x = 22.0f + 5.0f * static_cast<float>(s);
            // Each strip zigzags between y = 50 and 60. Strip s starts at x = 22 + 5s, so the last
            // one ends at x = 61. Its normals start at float 9s, which is three vertices further
            // along for each strip.
            const float strip[18] = {x, 50, 0, x, 60, 0, x + 2, 50, 0, x + 2, 60, 0, x + 4, 50, 0, x + 4, 60, 0};
            dvisi3dtristrip(area(6, strip, &normals[9 * static_cast<size_t>(s)]));
        }
        std::vector<float> zigzag;  // 2000 vertices: the collection flushes inside it
        for (int i = 0; i < 2000; ++i) {
            // x advances 0.064 every second vertex, so vertex 1999 sits at 999 × 0.064 = 63.936
            // and the strip spans the window. y alternates between 2 and 30.
            zigzag.insert(zigzag.end(), {static_cast<float>(i / 2) * 0.064f, i % 2 ? 30.0f : 2.0f, 0.0f});
        }
        dvisi3dtristrip(area(2000, zigzag.data(), normals.data()));
        const float line[9] = {1, 35, 0, 30, 36, 0, 63, 35, 0};
        const int32_t three[1] = {3};
        dvisipolyline(three, line, 0xFF0000, 1, 1.0f);
        EXPECT_EQ(segments->CloseSegment(), 0);
        // The closed segment's display list is replayed into a cleared back buffer. Pixels are
        // then read row by row into 4096 values, where index y × 64 + x is pixel (x, y).
        ddzPhysicalDeviceSegment* s = nullptr;
        segments->GetSegment(0, &s);
        window.clearBack(0x000000);
        glCallList(s->SegmentList());
        glFinish();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) pixels.push_back(window.glPixel(GL_BACK, x, y));
        glDisable(GL_LIGHTING);
        ddzSettings().triStripUse = 1;
        return pixels;
    }

    testsupport::GlWindow window{0, 0, 64, 64};
    ShadedViewport viewport;
};

// Three starts in one test. With no variable the path is off. KOVA_IBM_VA_ENABLED turns it on.
// With both variables set, KOVA_IBM_NO_VA wins.
TEST_F(VertexArrays, PathIsOffOnThisMachineUnlessEnabled) {
    start();
    EXPECT_FALSE(va_State().enabled);  // no vital product data here
    dvisiTerminate();
    setenv("KOVA_IBM_VA_ENABLED", "1", 1);
    start();
    EXPECT_TRUE(va_State().enabled);
    dvisiTerminate();
    setenv("KOVA_IBM_NO_VA", "1", 1);
    start();
    EXPECT_FALSE(va_State().enabled);
}

// With the override set, va_State reports multiDraw as 0 even though the path is enabled.
TEST_F(VertexArrays, MultiDrawOverrideUsesTheDriversOwnLoop) {
    setenv("KOVA_IBM_VA_ENABLED", "1", 1);
    setenv("KOVA_IBM_OVERRIDE_MULTI_DRAW_EXT", "1", 1);
    start();
    EXPECT_EQ(va_State().multiDraw, 0);
}

// The same scene is drawn twice, first with the path off and then on. A non-empty drawnArrays
// shows the second pass really went through vertex arrays. Requiring over 500 lit pixels stops two
// blank pictures from passing as equal.
TEST_F(VertexArrays, CollectedSceneMatchesImmediateMode) {
    start();
    const std::vector<uint32_t> immediate = drawScene();
    dvisiTerminate();
    ddzSegmentManager::DeletePrimitiveBuffer();
    setenv("KOVA_IBM_VA_ENABLED", "1", 1);
    start();
    ASSERT_TRUE(va_State().enabled);
    drawnArrays.clear();
    const std::vector<uint32_t> collected = drawScene();
    EXPECT_FALSE(drawnArrays.empty());
    int differing = 0, lit = 0;
    for (size_t i = 0; i < immediate.size(); ++i) {
        differing += immediate[i] != collected[i];
        lit += immediate[i] != 0;
    }
    EXPECT_GT(lit, 500);
    EXPECT_EQ(differing, 0);
}

// The maximum stitched strip is set to 600, below the zigzag's 2000 vertices. The stitched picture
// must still equal the immediate one pixel for pixel.
TEST_F(VertexArrays, LongStripsStitchIntoTheSamePicture) {
    start();
    const std::vector<uint32_t> immediate = drawScene();
    dvisiTerminate();
    ddzSegmentManager::DeletePrimitiveBuffer();
    setenv("KOVA_IBM_VA_ENABLED", "1", 1);
    setenv("KOVA_IBM_LONG_STRIPS", "1", 1);
    setenv("KOVA_IBM_MAX_TRI_STRIP", "600", 1);
    start();
    EXPECT_TRUE(va_State().longStrips);
    EXPECT_EQ(va_State().maxStitchedStrip, 600);
    EXPECT_EQ(drawScene(), immediate);
}

// A three-vertex strip is held back until the segment closes. It is then drawn as a single
// GL_TRIANGLES call, not as a strip.
TEST_F(VertexArrays, ThreeVertexStripJoinsTheTriangleArray) {
    setenv("KOVA_IBM_VA_ENABLED", "1", 1);
    start();
    dviISegmentManager* segments = dvisiSegmentManager();
    segments->OpenSegment(0, false);
    const float strip[9] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    drawnArrays.clear();
    dvisi3dtristrip(area(3, strip, normals));
    EXPECT_TRUE(drawnArrays.empty());  // collected, not yet drawn
    segments->CloseSegment();
    EXPECT_EQ(drawnArrays, std::vector<GLenum>{GL_TRIANGLES});
}

// The renderer string is set before FillSystemVendorInfo and cleared afterwards, so the graphics
// type of 1 comes from it alone.
TEST(SystemVendorInfo, WithoutTheLibraryEverythingIsUnknown) {
    ddzSettings().glRenderer = "ATI Fire GL 4000";
    FillSystemVendorInfo();
    const ddzSystemVendorInfo& v = ddzVendorInfo();
    EXPECT_STREQ(v.model, "UNKNOWN");
    EXPECT_STREQ(v.name, "UNKNOWN");
    EXPECT_EQ(v.systemType, 0);
    EXPECT_EQ(v.graphicsType, 1);  // the renderer still counts
    ddzSettings().glRenderer.clear();
}

// The record lives in one static 46-byte buffer, so each call overwrites the previous record. It
// is filled with spaces, then laid out as: "VPD" at 0, the length byte at 3, build at 11 (9
// bytes), system at 20 (7), board at 27 (11) and model at 38 (7).
unsigned char* record(const char* model, char lengthByte = '0') {
    static unsigned char r[46];
    std::memset(r, ' ', sizeof r);
    std::memcpy(r, "VPD", 3);
    r[3] = static_cast<unsigned char>(lengthByte);
    std::memcpy(r + 11, "BUILD0001", 9);
    std::memcpy(r + 20, "SYS0001", 7);
    std::memcpy(r + 27, "BOARD000001", 11);
    std::memcpy(r + 38, model, 7);
    return r;
}

// Each output buffer is one byte larger than its field, for the terminator. name holds 13 bytes,
// so the expected name stops after twelve characters. A length byte of '7' instead of '0' makes
// the parse return 0.
TEST(SystemVendorInfo, RecordsAreParsedAndModelsNamed) {
    char model[8], system[8], board[12], build[10], name[13];
    int type = -1;
    ASSERT_EQ(ddzParseVPD(record("6203ABC"), model, system, board, build, name, &type), 1);
    EXPECT_STREQ(name, "Cyclops (Tow");
    EXPECT_EQ(type, 1);
    EXPECT_STREQ(model, "6203ABC");
    EXPECT_STREQ(board, "BOARD000001");
    EXPECT_STREQ(build, "BUILD0001");
    ASSERT_EQ(ddzParseVPD(record("9999XYZ"), model, system, board, build, name, &type), 1);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(type, 0);
    EXPECT_EQ(ddzParseVPD(record("6203ABC", '7'), model, system, board, build, name, &type), 0);
}

}  // namespace

namespace {

// At info level 2, stdout is captured around two strips and a GL_POLYGON begin. The 3-vertex strip
// is reported as modified into triangles and the 5-vertex one stays a strip. The polygon, mode 9,
// is reported as unsupported, and va_Dump prints the table of what was collected. The info level
// is reset only after capture ends.
TEST_F(VertexArrays, TheCollectorTracesEachEndAndItsTableAtLevelTwo) {
    setenv("KOVA_IBM_VA_ENABLED", "1", 1);
    start();
    dviISegmentManager* segments = dvisiSegmentManager();
    segments->OpenSegment(0, false);
    const float strip[15] = {0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0, 0, 20, 0};
    const float normals[15] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    ddzSettings().infoLevel = 2;
    testing::internal::CaptureStdout();
    dvisi3dtristrip(area(3, strip, normals));
    dvisi3dtristrip(area(5, strip, normals));
    // A mode the collector does not keep goes straight through and leaves nothing to flush.
    va_Dispatch().begin(GL_POLYGON);
    va_Dump(false);
    va_Dispatch().end();
    segments->CloseSegment();
    const std::string out = testing::internal::GetCapturedStdout();
    ddzSettings().infoLevel = 0;
    for (const char* line : {" va_glEnd (GL_TRIANGLES (mod. t-strip)) : Num points = 3\n",
                             " va_glEnd (GL_TRIANGLE_STRIP) : Num points = 5\n", "Unsupported mode: 9\n",
                             "va_End : Dump Called\n", " Primitive       | #Points | #Primitives \n",
                             " Triangles       |        3|            1\n",
                             " Triangle Strips |        5|            1\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "--- in ---\n" << out;
    }
    EXPECT_EQ(out.find(" Points          |"), std::string::npos);  // empty collections print no row
}

}  // namespace

// Collections never pass their capacity: every collected kind, drawn in one
// open segment at sizes around one, two and many capacities, after some of
// the same kind were collected already, gives the picture of the plain path.
#include "ddzAttributeState.h"
#include "ddzDLMemory.h"
#include "ddzMarkers.h"
#include "pelk.h"

#include <functional>
#include <string>

namespace {

// Separate: the triangles' pattern sent as one area command a triangle; Strips: the strip's
// pattern as strips of four, one area command each (each collected in one copy while it fits).
enum class Kind { Points, LineStrip, Triangles, TriangleStrip, Separate, Strips };

// count is the vertex count of the second batch, which is drawn after a first batch of 700 of the
// same kind.
struct CapacityCase {
    Kind kind;
    int count;
};

// The names must follow Kind's declaration order, because the enum value indexes the array. For
// example, {Kind::Strips, 800} becomes "Strips800".
std::string caseName(const testing::TestParamInfo<CapacityCase>& info) {
    const char* kinds[] = {"Points", "LineStrip", "Triangles", "TriangleStrip", "Separate", "Strips"};
    return std::string(kinds[static_cast<int>(info.param.kind)]) + std::to_string(info.param.count);
}

// Vertex i of a kind's pattern: points walk the pixel centres, the others zigzag.
std::vector<float> pattern(Kind kind, int count, int seed) {
    // seed shifts k, so the 700-vertex first batch (seed 1000) and the case's batch (seed 0) cover
    // different places. For points, k = 70 gives x = 6.5, y = 5.5. Rows advance by 5 modulo 64,
    // and since 5 and 64 share no factor, 4096 points reach every pixel centre. Triangle x runs up
    // to 66, past the 64-pixel window.
    std::vector<float> v;
    v.reserve(3 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int k = i + seed;
        float x = 0, y = 0;
        switch (kind) {
            case Kind::Points: x = static_cast<float>(k % 64) + 0.5f, y = static_cast<float>((k / 64 * 5) % 64) + 0.5f; break;
            case Kind::LineStrip: x = static_cast<float>((k * 7) % 61) + 1.5f, y = static_cast<float>((k * 13) % 59) + 2.5f; break;
            case Kind::Triangles:
            case Kind::Separate: x = static_cast<float>((k * 11) % 67), y = static_cast<float>((k * 5 + k / 3) % 64); break;
            case Kind::TriangleStrip:
            case Kind::Strips: x = static_cast<float>(k / 2 % 64) * 0.9f + 3.0f, y = k % 2 ? 60.0f - static_cast<float>(k / 128) : 4.0f; break;
        }
        v.insert(v.end(), {x, y, 0.0f});
    }
    return v;
}

// Reuses the VertexArrays fixture's window, viewport, start() and area(), and adds the case as a
// parameter.
class Capacity : public VertexArrays, public testing::WithParamInterface<CapacityCase> {
protected:
    // Draws the kind's pattern in one segment (a first batch of 700, then the case's count).
    void drawKind(Kind kind, const std::vector<float>& v) {
        // Every normal is (0, 0, 1). Separate sends only complete triples, so 700 vertices give
        // 233 triangles and the 700th is dropped. Strips sends groups of four. Triangles goes
        // straight through the collector's dispatch calls, not through area commands.
        const int count = static_cast<int>(v.size() / 3);
        std::vector<float> normals(v.size());
        for (size_t i = 2; i < normals.size(); i += 3) normals[i] = 1.0f;
        const ddzVertexDispatch& d = va_Dispatch();
        const int32_t n[1] = {count};
        switch (kind) {
            case Kind::Points: ddzDrawMarkers(count, v.data(), 1, 3); break;
            case Kind::LineStrip: dvisipolyline(n, v.data(), 0xFFFFFF, 1, 1.0f); break;
            case Kind::Triangles:
                d.begin(GL_TRIANGLES);
                for (int i = 0; i < count; ++i) d.normal(&normals[3 * static_cast<size_t>(i)]), d.vertex(&v[3 * static_cast<size_t>(i)]);
                d.end();
                break;
            case Kind::TriangleStrip: dvisi3dtristrip(area(count, v.data(), normals.data())); break;
            case Kind::Separate:
                ddzSettings().triStripUse = 0;
                for (size_t i = 0; i + 9 <= v.size(); i += 9) dvisi3dpolygon(area(3, &v[i], &normals[i]));
                ddzSettings().triStripUse = 1;
                break;
            case Kind::Strips:
                for (size_t i = 0; i + 12 <= v.size(); i += 12) dvisi3dtristrip(area(4, &v[i], &normals[i]));
                break;
        }
    }

    // Builds a complete device for one picture and tears it down again, unsetting the variable, so
    // the plain and collected pictures start from the same state. The variable must be set before
    // start(), which is where the path is decided.
    std::vector<uint32_t> picture(bool collected) {
        if (collected) setenv("KOVA_IBM_VA_ENABLED", "1", 1);
        start();
        EXPECT_EQ(va_State().enabled, collected);
        viewport.displayType = Wireframe;  // one list, no lighting: the pixels are the coverage
        dvisiSegmentManager()->SetCurrentContext(3, &viewport);
        grdd_c.marker_colour = grdd_c.line_colour = 0xFFFFFF;
        ddzAttributes().fillColour = 0xFFFFFF;
        dviISegmentManager* segments = dvisiSegmentManager();
        EXPECT_EQ(segments->OpenSegment(0, false), 0);
        dvisiAddPrimitiveToSegment(1);
        const CapacityCase c = GetParam();
        drawKind(c.kind, pattern(c.kind, 700, 1000));
        drawKind(c.kind, pattern(c.kind, c.count, 0));
        EXPECT_EQ(segments->CloseSegment(), 0);
        ddzPhysicalDeviceSegment* s = nullptr;
        segments->GetSegment(0, &s);
        window.clearBack(0x000000);
        glColor3f(1, 1, 1);
        glCallList(s->SegmentList());
        glFinish();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) pixels.push_back(window.glPixel(GL_BACK, x, y));
        dvisiTerminate();
        ddzSegmentManager::DeletePrimitiveBuffer();
        unsetenv("KOVA_IBM_VA_ENABLED");
        return pixels;
    }
};

// The plain picture must light over 100 pixels, so an empty pair cannot match. The collected
// picture must equal it in every pixel.
TEST_P(Capacity, CollectedPictureIsThePlainOne) {
    const std::vector<uint32_t> plain = picture(false);
    const std::vector<uint32_t> collected = picture(true);
    int lit = 0, differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        lit += plain[i] != 0;
        differing += plain[i] != collected[i];
    }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(differing, 0);
}

// Collected dots are counted in the estimate when they are drawn, not also when they are given.
TEST_F(VertexArrays, DotsCountOnceInTheEstimateOnEitherPath) {
    // sizes is indexed by the bool, so 0 holds the plain path and 1 the collected path. The
    // display-list memory estimate for ten dots must be non-zero and equal on both paths.
    uint32_t sizes[2] = {};
    for (const bool collected : {false, true}) {
        if (collected) setenv("KOVA_IBM_VA_ENABLED", "1", 1);
        start();
        dvisiSegmentManager()->SetCurrentContext(3, &viewport);
        ASSERT_EQ(dvisiSegmentManager()->OpenSegment(0, false), 0);
        const std::vector<float> dots = pattern(Kind::Points, 10, 0);
        ddzDrawMarkers(10, dots.data(), 1, 3);
        ASSERT_EQ(dvisiSegmentManager()->CloseSegment(), 0);
        ddzPhysicalDeviceSegment* segment = nullptr;
        dvisiSegmentManager()->GetSegment(0, &segment);
        sizes[collected] = segment->GetDisplayListMemory();
        dvisiTerminate();
        ddzSegmentManager::DeletePrimitiveBuffer();
        unsetenv("KOVA_IBM_VA_ENABLED");
    }
    EXPECT_GT(sizes[0], 0u);
    EXPECT_EQ(sizes[0], sizes[1]);
}

// Counts sit just below, at and above 1500, and near 3000 and 6000. Each kind's smallest case is
// the least that draws one of it: one point, a two-point line, one triangle. Separate counts 798
// and 801 give 266 and 267 area commands.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, Capacity,
    testing::ValuesIn(std::vector<CapacityCase>{
        {Kind::Points, 1}, {Kind::Points, 1499}, {Kind::Points, 1500}, {Kind::Points, 1501}, {Kind::Points, 3001},
        {Kind::Points, 6000}, {Kind::LineStrip, 2}, {Kind::LineStrip, 1499}, {Kind::LineStrip, 1501},
        {Kind::LineStrip, 3001}, {Kind::LineStrip, 6000}, {Kind::Triangles, 3}, {Kind::Triangles, 1497},
        {Kind::Triangles, 1500}, {Kind::Triangles, 3003}, {Kind::Triangles, 6000}, {Kind::TriangleStrip, 3},
        {Kind::TriangleStrip, 1499}, {Kind::TriangleStrip, 1500}, {Kind::TriangleStrip, 1501},
        {Kind::TriangleStrip, 3001}, {Kind::TriangleStrip, 6000}, {Kind::Separate, 3},
        {Kind::Separate, 798}, {Kind::Separate, 801}, {Kind::Separate, 3003}, {Kind::Strips, 796},
        {Kind::Strips, 800}, {Kind::Strips, 3000}}),
    caseName);

}  // namespace
