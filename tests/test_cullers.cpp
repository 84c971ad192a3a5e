// Visibility culling in a main viewport: which segments' lists a frame calls
// (counted through interposed entry points), which are culled, and the pixels;
// the choice of culler and the visibility-control block, with the extension
// string of the OpenGL implementation extended where a case needs it.
#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzBoundingVolume.h"
#include "ddzCullerBasic.h"
#include "ddzCullerBoxTables.h"
#include "ddzCullerConfiguration.h"
#include "ddzCullerOcclusionQuery.h"
#include "ddzCullerSingleHP.h"
#include "ddzDeviceSettings.h"
#include "ddzHPOcclusionTest.h"
#include "ddzMainViewport.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzRendererOGL.h"
#include "ddzSegmentManager.h"
#include "ddzViewTables.h"
#include "ddzviscntrl.h"
#include "dviTypes.h"
#include "dviViewportManager.h"
#include "dvisi.h"
#include "pelk.h"
#include "support/AreaCommands.h"
#include "support/CoreFakes.h"
#include "support/CoreStart.h"
#include "support/TestWindows.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::vector<GLuint> called;  // top-level list calls, in order
bool extraExtension = false;

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
void glCallList(GLuint list) {
    called.push_back(list);
    static auto real = next<void (*)(GLuint)>("glCallList");
    real(list);
}
int flushes = 0;
void glFlush() {
    ++flushes;
    static auto real = next<void (*)()>("glFlush");
    real();
}
void glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
    if (type == GL_UNSIGNED_INT) {
        const auto* names = static_cast<const GLuint*>(lists);
        called.insert(called.end(), names, names + n);
    }
    static auto real = next<void (*)(GLsizei, GLenum, const GLvoid*)>("glCallLists");
    real(n, type, lists);
}
// With extraExtension the implementation also lists GL_HP_occlusion_test.
const GLubyte* glGetString(GLenum name) {
    static auto real = next<const GLubyte* (*)(GLenum)>("glGetString");
    const GLubyte* answer = real(name);
    if (name != GL_EXTENSIONS || !extraExtension || !answer) return answer;
    static std::string extended;
    extended = reinterpret_cast<const char*>(answer) + std::string(" GL_HP_occlusion_test");
    return reinterpret_cast<const GLubyte*>(extended.c_str());
}
}

namespace {

using Segment = ddzPhysicalDeviceSegment;
constexpr int kSize = 64;

ddzViewportGeometry geometry() {
    ddzViewportGeometry g;
    g.width = g.height = kSize;
    g.left = 0, g.right = kSize, g.bottom = 0, g.top = kSize;
    return g;
}

// The two calls of the HP extension, answered from a script; what OpenGL's state was while testing.
class ScriptedHPTest : public ddzIHPOcclusionTest {
public:
    std::vector<bool> answers;
    int asked = 0, switchedOn = 0;
    bool stateHidesNothing = true;  // every test ran without face culling, stipple or writes
    void SetTesting(bool on) override {
        if (!on) return;
        ++switchedOn;
        GLboolean colour[4], depth = GL_TRUE;
        GLint mode[2] = {0, 0};
        glGetBooleanv(GL_COLOR_WRITEMASK, colour);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
        glGetIntegerv(GL_POLYGON_MODE, mode);
        stateHidesNothing = stateHidesNothing && !glIsEnabled(GL_CULL_FACE) && !glIsEnabled(GL_POLYGON_STIPPLE) &&
                            !glIsEnabled(GL_POLYGON_OFFSET_FILL) && !colour[0] && !colour[1] && !colour[2] && !colour[3] &&
                            !depth && mode[0] == GL_FILL;
    }
    bool AnythingPassed() override { return asked < static_cast<int>(answers.size()) ? answers[static_cast<size_t>(asked++)] : true; }
};

class Culling : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(testsupport::startCore(window, &light), 0);
        dderrClearList();
        called.clear();
    }
    void TearDown() override {
        EXPECT_EQ(dderrCount(), 0) << errors();
        dderrClearList();
        dvisiTerminate();  // reports the segments still attached
        ddzSegmentManager::DeletePrimitiveBuffer();
        glDisable(GL_LIGHT0);
        glDisable(GL_SCISSOR_TEST);
        ddzSettings().triStripUse = 1;
        extraExtension = false;
        for (const char* name : {"KOVA_VCT_ENABLE", "KOVA_VCT_COMPLEXITY_BAR", "KOVA_VCT_OCCLUSION_QUERY"}) unsetenv(name);
        dderrClearList();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static std::string errors() {
        std::string all;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) all += std::string(r->function) + ": " + r->message + "\n";
        return all;
    }

    //! A shaded main viewport over the window; its view shows x and y 0..64 about centre (cx, 32).
    ddzMainViewport* mainViewport(int cullerType, bool sortBySize = false, int option = 0) {
        ddzViewRecord* view = ddzViewOf(1);
        *view = ddzViewRecord{};
        view->centre[0] = view->centre[1] = kSize / 2;
        view->halfHeight = kSize / 2;
        view->front = view->back = 10;
        ddzMainViewportOptions options;
        options.cullerType = cullerType;
        options.sortBySize = sortBySize;
        options.cullerOption = option;
        dviIViewport* v = nullptr;
        EXPECT_EQ(dvisiViewportManager()->Create3DViewport(1, geometry(), dvisiRenderer(), options, &v), 0);
        v->SetDisplayType(Shaded);
        return static_cast<ddzMainViewport*>(v);
    }
    //! A closed segment of one lit triangle (x, y)..(x + size, y + size) at depth z, attached.
    Segment* triangle(ddzMainViewport* viewport, int id, int32_t colour, float x, float y, float z, float size) {
        dvisiSegmentManager()->SetCurrentContext(3, viewport);
        EXPECT_EQ(dvisiSegmentManager()->OpenSegment(id, false), 0);
        EXPECT_EQ(testsupport::drawLitTriangle(x, y, size, colour, 1, z, 1.0f), 0);
        EXPECT_EQ(dvisiSegmentManager()->CloseSegment(), 0);
        Segment* s = nullptr;
        dvisiSegmentManager()->GetSegment(id, &s);
        EXPECT_EQ(viewport->AttachSegment(s), 0);
        return s;
    }
    static bool culled(const Segment* s) { return s->Flags() & Segment::kCulled; }
    //! How many times the frame called the segment's list.
    static long calls(const Segment* s) { return std::count(called.begin(), called.end(), s->SegmentList()); }
    static std::vector<uint32_t> pixels() {
        std::vector<uint32_t> rgba(kSize * kSize);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    static ddzCullerBasic* cullerOf(ddzMainViewport* v) { return static_cast<ddzCullerBasic*>(v->Culler()); }

    testsupport::SingleLightTable light;
    testsupport::GlWindow window{0, 0, kSize, kSize};
};

// Segments outside the view volume are culled and their lists not called; moving the view
// brings them back. The picture is the unculled one.
TEST_F(Culling, ViewFrustumCullerSkipsWhatIsOutOfView) {
    ddzMainViewport* viewport = mainViewport(ddzViewFrustumCuller);
    std::vector<Segment*> row;
    for (int i = 0; i < 10; ++i) row.push_back(triangle(viewport, i, 0xFF0000 + i, 2.0f + 10 * i, 20, 0, 6));
    ASSERT_EQ(viewport->Render(), 0);
    for (int i = 0; i < 10; ++i) {
        const bool outside = 2.0f + 10 * i > kSize;  // 72, 82, 92
        EXPECT_EQ(culled(row[static_cast<size_t>(i)]), outside) << i;
        EXPECT_EQ(calls(row[static_cast<size_t>(i)]), outside ? 0 : 1) << i;
    }
    EXPECT_EQ(cullerOf(viewport)->TotalCount(), 10);
    EXPECT_EQ(cullerOf(viewport)->CulledCount(), 3);
    const std::vector<uint32_t> culledPicture = pixels();
    viewport->SetCuller(nullptr);
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_TRUE(pixels() == culledPicture);

    // The view moves right by 40: the first four leave it, the last three enter.
    viewport->InstantiateCuller(ddzViewFrustumCuller, 0);
    ddzViewOf(1)->centre[0] += 40;
    viewport->SetSegmentTransformChanged();
    called.clear();
    ASSERT_EQ(viewport->Render(), 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(culled(row[static_cast<size_t>(i)]), 2.0f + 10 * i + 6 < 40) << i;
    EXPECT_EQ(calls(row[9]), 1);
}

// Whole-scene results carry from frame to frame: a scene inside the view, or one that left it,
// is not looked at segment by segment; the frame in which it leaves culls every segment.
TEST_F(Culling, WholeSceneResultsSpareTheSegments) {
    ddzMainViewport* viewport = mainViewport(ddzViewFrustumCuller);
    Segment* a = triangle(viewport, 0, 0xFF0000, 10, 10, 0, 10);
    Segment* b = triangle(viewport, 1, 0x00FF00, 40, 40, 0, 10);
    ASSERT_EQ(viewport->Render(), 0);  // tests each segment: the viewport's volume was not yet current
    ASSERT_EQ(viewport->Render(), 0);  // inside, after partly inside: tested again
    EXPECT_EQ(cullerOf(viewport)->Seed(), dvi_eDONT_SEED_SCENE);
    called.clear();
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(cullerOf(viewport)->Seed(), dvi_eDO_NOTHING);  // inside for two frames
    EXPECT_EQ(calls(a) + calls(b), 2);
    ddzViewOf(1)->centre[0] = 500;                           // everything out of view
    viewport->SetSegmentTransformChanged();
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(cullerOf(viewport)->CurrentBoxResult(), ddzBoxOutside);
    EXPECT_EQ(cullerOf(viewport)->Seed(), dvi_eDONT_SEED_SCENE);
    EXPECT_TRUE(culled(a) && culled(b));
    called.clear();
    viewport->SetSegmentTransformChanged();
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(cullerOf(viewport)->Seed(), dvi_eDO_NOTHING);
    EXPECT_EQ(cullerOf(viewport)->CulledCount(), 2);  // counted as culled, not tested
    EXPECT_EQ(calls(a) + calls(b), 0);
}

// The eye inside a segment's box (perspective): corners behind the eye are not mirrored into
// the view, so the segment stays drawn. A segment without a box is drawn, not reported.
TEST_F(Culling, BoxesAroundTheEyeAndSegmentsWithoutABoxAreDrawn) {
    ddzMainViewport* viewport = mainViewport(ddzViewFrustumCuller);
    ddzViewRecord* view = ddzViewOf(1);
    view->projection = 1;
    view->front = view->back = 300;
    // One segment: a triangle far in front and a speck behind the eye (at about z = 55).
    dvisiSegmentManager()->SetCurrentContext(3, viewport);
    ASSERT_EQ(dvisiSegmentManager()->OpenSegment(0, false), 0);
    const float far[9] = {0, 0, -100, 64, 0, -100, 0, 64, -100}, behind[9] = {30, 30, 200, 31, 30, 200, 30, 31, 200};
    const float n[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    for (const float* v : {far, behind}) {
        dvisiAreaCommand c;
        c.count = 3, c.options = 0x10 | 2, c.flag = 1, c.colour = 0xFF0000, c.kind = 1, c.ambientFactor = 1.0f;
        c.vertices = v, c.vertexNormals = n;
        ddzSettings().triStripUse = 0;
        ASSERT_EQ(dvisi3dpolygon(c), 0);
    }
    ASSERT_EQ(dvisiSegmentManager()->CloseSegment(), 0);
    Segment* around = nullptr;
    dvisiSegmentManager()->GetSegment(0, &around);
    ASSERT_EQ(viewport->AttachSegment(around), 0);
    Segment* plain = triangle(viewport, 1, 0x00FF00, 10, 10, -100, 10);
    ddzBoundingVolume* kept = plain->BoundingVolume();
    plain->SetBoundingVolume(nullptr);
    ASSERT_EQ(viewport->Render(), 0);
    plain->SetBoundingVolume(kept);
    EXPECT_FALSE(culled(around));
    EXPECT_FALSE(culled(plain));
    EXPECT_EQ(calls(around), 1);
    EXPECT_EQ(calls(plain), 1);
}

// The HP culler, against a script of the extension's answers: largest first, each segment drawn
// as soon as its box shows, hidden ones culled; the arrays are not drawn again; small segments are
// drawn untested; the test runs with nothing that could hide a face of the box.
TEST_F(Culling, HPCullerDrawsLargestFirstAndCullsWhatIsHidden) {
    ddzMainViewport* viewport = mainViewport(ddzNoCuller, true);
    viewport->SetBackFaceCulling(true);
    Segment* small = triangle(viewport, 0, 0x0000FF, 50, 50, 0, 5);
    Segment* large = triangle(viewport, 1, 0xFF0000, 2, 2, 0, 40);
    Segment* middle = triangle(viewport, 2, 0x00FF00, 40, 2, 0, 20);
    Segment* tiny = triangle(viewport, 3, 0xFFFF00, 2, 50, 0, 2);
    ScriptedHPTest hp;
    hp.answers = {true, false, true, false};
    ddzCullerSingleHP culler(0, 0, kSize, kSize, 1, viewport, &hp);  // a bar of 1: everything is tested
    viewport->SetCuller(&culler);
    called.clear();
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(hp.asked, 4);
    EXPECT_TRUE(hp.stateHidesNothing);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));  // the viewport's own state came back
    // Tested in decreasing size: large (shown), middle (hidden), small (shown), tiny (hidden).
    EXPECT_EQ(called, (std::vector<GLuint>{large->SegmentList(), small->SegmentList()}));
    EXPECT_FALSE(culled(large));
    EXPECT_TRUE(culled(middle));
    EXPECT_FALSE(culled(small));
    EXPECT_TRUE(culled(tiny));

    // The next frame looks only at the culled ones, after drawing the others (the seed).
    hp.answers = {true, false};
    hp.asked = 0;
    called.clear();
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(culler.Scope(), dvi_ePROCESS_CULLED);
    EXPECT_EQ(culler.Seed(), dvi_eSEED_SCENE);
    EXPECT_EQ(hp.asked, 2);
    EXPECT_FALSE(culled(middle));
    EXPECT_TRUE(culled(tiny));
    EXPECT_EQ(calls(large) + calls(small), 2);  // seeded
    EXPECT_EQ(calls(middle), 1);                // drawn when found visible

    // Below the complexity bar a segment is drawn, never tested.
    ddzCullerSingleHP barred(0, 0, kSize, kSize, static_cast<int>(large->BoundingVolume()->Complexity()) + 1, viewport, &hp);
    viewport->SetCuller(&barred);
    hp.asked = hp.switchedOn = 0;
    called.clear();
    viewport->SetSegmentTransformChanged();
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(hp.switchedOn, 0);
    EXPECT_EQ(called.size(), 4u);
    for (Segment* s : {small, large, middle, tiny}) EXPECT_FALSE(culled(s));
    viewport->SetCuller(nullptr);
}

// The occlusion-query culler behind a wall: the wall, the largest, is drawn first; what it hides
// is culled and its list never called; the picture is the unculled one; no frame waits on a flush
// a segment.
TEST_F(Culling, OcclusionQueryCullerSkipsWhatAWallHides) {
    ddzMainViewport* viewport = mainViewport(ddzOcclusionQueryCuller, true, 1);  // a bar of 1: every segment tested
    ASSERT_NE(viewport->Culler(), nullptr);
    viewport->SetBackFaceCulling(true);
    std::vector<Segment*> hidden;
    for (int i = 0; i < 9; ++i) hidden.push_back(triangle(viewport, i, 0x00FF00, 4.0f + 6 * i, 4.0f + 6 * i, -5, 5));
    Segment* wall = triangle(viewport, 9, 0x808080, -10, -10, 5, 150);
    Segment* front = triangle(viewport, 10, 0xFF0000, 30, 30, 8, 6);
    Segment* away = triangle(viewport, 11, 0xFF0000, 200, 30, 8, 6);  // out of view: culled without a query
    called.clear();
    flushes = 0;
    ASSERT_EQ(viewport->Render(), 0);
    const int culledFlushes = flushes;
    const auto* culler = static_cast<ddzCullerOcclusionQuery*>(viewport->Culler());
    EXPECT_EQ(culler->QueriesSent(), 11);
    EXPECT_TRUE(culled(away));
    EXPECT_EQ(calls(away), 0);
    for (Segment* s : hidden) {
        EXPECT_TRUE(culled(s));
        EXPECT_EQ(calls(s), 0);
    }
    EXPECT_FALSE(culled(wall));
    EXPECT_FALSE(culled(front));
    EXPECT_EQ(called.front(), wall->SegmentList());  // the largest first
    EXPECT_EQ(calls(front), 1);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    const std::vector<uint32_t> culledPicture = pixels();

    // Culled-only frames test the nine again, after the seeded wall.
    called.clear();
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_EQ(culler->Seed(), dvi_eSEED_SCENE);
    EXPECT_EQ(culler->QueriesSent(), 9);  // the tenth culled one is out of view
    for (Segment* s : hidden) EXPECT_EQ(calls(s), 0);
    EXPECT_TRUE(pixels() == culledPicture);

    viewport->SetCuller(nullptr);
    flushes = 0;
    ASSERT_EQ(viewport->Render(), 0);
    EXPECT_TRUE(pixels() == culledPicture);
    EXPECT_LE(culledFlushes, flushes);
}

// Every culler type a viewport can make; the box-table cullers keep what they were given and
// leave the picture whole.
TEST_F(Culling, EveryCullerTypeDrawsAWholePicture) {
    ddzMainViewport* viewport = mainViewport(ddzNoCuller);
    triangle(viewport, 0, 0xFF0000, 4, 4, 0, 30);
    triangle(viewport, 1, 0x00FF00, 36, 36, 0, 20);
    ASSERT_EQ(viewport->Render(), 0);
    const std::vector<uint32_t> whole = pixels();
    for (int type : {ddzViewFrustumCuller, ddzMultipleHPCuller, ddzSGIWindowsCuller, ddzSGIUnixCuller, ddzIBMCuller,
                     ddzOcclusionQueryCuller}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(viewport->InstantiateCuller(type, 0), 0);
        viewport->SetSegmentTransformChanged();
        ASSERT_EQ(viewport->Render(), 0);
        EXPECT_TRUE(pixels() == whole);
        if (type == ddzSGIUnixCuller || type == ddzIBMCuller) {
            const auto* tables = static_cast<ddzCullerBoxTables*>(viewport->Culler());
            EXPECT_EQ(tables->Entries(ddzCullerBoxTables::ShadedTable), 2);
            EXPECT_EQ(tables->Entries(ddzCullerBoxTables::HiddenLineTable), 0);
        }
    }
    EXPECT_EQ(viewport->InstantiateCuller(99, 0), 0);
    EXPECT_EQ(viewport->Culler(), nullptr);
}

// The reports a culler prints when asked: the full report once, the one-line report each frame.
TEST_F(Culling, DiagnosticReports) {
    ddzMainViewport* viewport = mainViewport(ddzViewFrustumCuller);
    triangle(viewport, 0, 0xFF0000, 4, 4, 0, 10);
    triangle(viewport, 1, 0xFF0000, 200, 4, 0, 10);  // out of view
    ASSERT_EQ(viewport->Render(), 0);
    testing::internal::CaptureStdout();
    viewport->SetCullerDiagnostic(4);  // the one-line report each frame
    viewport->SetSegmentTransformChanged();
    ASSERT_EQ(viewport->Render(), 0);
    cullerOf(viewport)->SetDiagnostic(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Seg #/cplx=2/"), std::string::npos) << out;
    EXPECT_NE(out.find(" Cull #/cplx=1/"), std::string::npos) << out;
    EXPECT_NE(out.find(" Ratio % seg/cplx=50/50 Scope=ALL Seed=DONT\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=\n"), std::string::npos);
    EXPECT_NE(out.find("Cull success % (segments / complexity) = 50 / 50\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Frame processing cull scope = dvi_ePROCESS_ALL\nFrame processing seed scene = dvi_eDONT_SEED_SCENE\n"),
              std::string::npos);
}

// The culler every 3D viewport makes: the environment, then the HP extension where it exists.
TEST_F(Culling, TheCullerIsChosenByEnvironmentAndExtensions) {
    struct Case {
        const char* enable;  // KOVA_VCT_ENABLE, or null
        const char* bar;     // KOVA_VCT_COMPLEXITY_BAR, or null
        bool hp;
        int type, sort, complexityBar;
        const char* printed;
    } cases[] = {
        {nullptr, nullptr, false, ddzViewFrustumCuller, 0, -1, "dvisiDetermineCuller - culler set to view frustum test\n\twith sort state of 0\n"},
        {nullptr, "25", false, ddzViewFrustumCuller, 0, 25, "\t override culler Complexity Bar to 25\n"},
        {nullptr, "25", true, ddzSingleHPCuller, 1, 7, "dvisiDetermineCuller - culler set to HP single test\n\twith sort state of 1\n"},
        {"0", nullptr, true, ddzNoCuller, 0, 7, "KOVA_VCT_ENABLE detected with value 0\n\tCulling forced to off\n"},
        {"1", nullptr, true, ddzViewFrustumCuller, 0, 7, "\tCulling forced to software view frustum\n"},
        {"5", nullptr, true, ddzViewFrustumCuller, 0, 7, "\tKOVA_VCT_ENABLE unknown value\n\t\tCulling forced to software view frustum\n"},
        {"2", nullptr, false, ddzViewFrustumCuller, 0, -1, "\tCulling forced to GL_HP_occlusion_test (if available)\n"},
        {"2", nullptr, true, ddzSingleHPCuller, 1, 7, "HP single test"},
    };
    struct QueryCase {
        const char* enable;
        bool hp;
        int type;
    } queryCases[] = {{nullptr, false, ddzOcclusionQueryCuller}, {"2", false, ddzOcclusionQueryCuller},
                      {nullptr, true, ddzSingleHPCuller},        {"1", false, ddzViewFrustumCuller},
                      {"0", false, ddzNoCuller}};
    ddzSettings().infoLevel = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.enable ? c.enable : "-") + (c.hp ? " with HP" : ""));
        c.enable ? setenv("KOVA_VCT_ENABLE", c.enable, 1) : unsetenv("KOVA_VCT_ENABLE");
        c.bar ? setenv("KOVA_VCT_COMPLEXITY_BAR", c.bar, 1) : unsetenv("KOVA_VCT_COMPLEXITY_BAR");
        extraExtension = c.hp;
        ddzCullerConfig().complexityBar = 7;  // what the record held: kept unless the frustum path sets it
        testing::internal::CaptureStdout();
        EXPECT_EQ(dvisiDetermineCuller(), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ddzCullerConfig().cullerType, c.type);
        EXPECT_EQ(ddzCullerConfig().sortState, c.sort);
        EXPECT_EQ(ddzCullerConfig().complexityBar, c.complexityBar);
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
    }
    // With KOVA_VCT_OCCLUSION_QUERY, occlusion queries where the HP extension is absent.
    unsetenv("KOVA_VCT_COMPLEXITY_BAR");
    setenv("KOVA_VCT_OCCLUSION_QUERY", "1", 1);
    for (const QueryCase& c : queryCases) {
        SCOPED_TRACE(std::string("queries, ") + (c.enable ? c.enable : "-") + (c.hp ? " with HP" : ""));
        c.enable ? setenv("KOVA_VCT_ENABLE", c.enable, 1) : unsetenv("KOVA_VCT_ENABLE");
        extraExtension = c.hp;
        testing::internal::CaptureStdout();
        dvisiDetermineCuller();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ddzCullerConfig().cullerType, c.type);
        EXPECT_EQ(ddzCullerConfig().sortState, c.type == ddzOcclusionQueryCuller || c.type == ddzSingleHPCuller ? 1 : 0);
        if (c.type == ddzOcclusionQueryCuller) {
            EXPECT_NE(out.find("dvisiDetermineCuller - culler set to occlusion query test\n\twith sort state of 1\n"),
                      std::string::npos);
        }
    }
    unsetenv("KOVA_VCT_OCCLUSION_QUERY");
    extraExtension = false;
    // The detection line is printed whatever the log level; the rest only with one.
    ddzSettings().infoLevel = 0;
    setenv("KOVA_VCT_ENABLE", "0", 1);
    testing::internal::CaptureStdout();
    dvisiDetermineCuller();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "dvisiDetermineCuller - KOVA_VCT_ENABLE detected with value 0\n");
}

// The visibility-control block: initialisation from the environment and the extension, every
// numbered operation, and a viewport outside 0..4.
TEST_F(Culling, VisibilityControlBlock) {
    struct Init {
        const char* enable;
        const char* bar;
        bool hp;
        int result, testType, sortState, complexityBar, trackSuperBox;
    } inits[] = {
        {nullptr, nullptr, false, 1, 4, 0, 2, 1}, {"0", nullptr, false, 0, 0, 0, 0, 0}, {nullptr, nullptr, true, 1, 2, 1, 60, 1},
        {nullptr, "77", true, 1, 2, 1, 77, 1},    {"7", "77", true, 2, 4, 0, 2, 1},
    };
    for (const Init& c : inits) {
        SCOPED_TRACE(std::string(c.enable ? c.enable : "-") + (c.hp ? " with HP" : ""));
        c.enable ? setenv("KOVA_VCT_ENABLE", c.enable, 1) : unsetenv("KOVA_VCT_ENABLE");
        c.bar ? setenv("KOVA_VCT_COMPLEXITY_BAR", c.bar, 1) : unsetenv("KOVA_VCT_COMPLEXITY_BAR");
        extraExtension = c.hp;
        EXPECT_EQ(ddzviscntrl(ddzVisInitialise, nullptr, nullptr), c.result);
        for (int v = 0; v < 5; ++v) {
            EXPECT_EQ(ddzviscntrl(6, v), c.testType);
            EXPECT_EQ(ddzviscntrl(7, v), c.sortState);
            EXPECT_EQ(ddzviscntrl(8, v), c.sortState);
            EXPECT_EQ(ddzviscntrl(11, v), c.complexityBar);
            EXPECT_EQ(ddzviscntrl(3, v), c.trackSuperBox);
            EXPECT_EQ(ddzviscntrl(2, v), 1);
            EXPECT_EQ(ddzviscntrl(ddzVisQueryRerun, v), 1);
            EXPECT_EQ(ddzviscntrl(10, v), 0);
            EXPECT_EQ(ddzviscntrl(13, v), 0);
            EXPECT_EQ(ddzviscntrl(ddzVisQuerySuperBoxResult, v), 1);
        }
    }
    unsetenv("KOVA_VCT_ENABLE");
    unsetenv("KOVA_VCT_COMPLEXITY_BAR");
    extraExtension = true;  // sort state 1, frame-buffer based
    ddzviscntrl(ddzVisInitialise, nullptr, nullptr);

    ddzVisibilityRecord r;
    r.viewport = 2;
    struct Sort {
        int count, sortType;
    } sorts[] = {{1, 0}, {3, 1}, {3999, 1}, {4000, 3}};
    for (const Sort& s : sorts) {
        r.count = s.count, r.complexity = 10 * s.count;
        EXPECT_EQ(ddzviscntrl(ddzVisBoxInfo, &r, nullptr), -1);
        EXPECT_EQ(ddzviscntrl(8, 2), s.sortType) << s.count;
    }
    EXPECT_EQ(ddzviscntrl(ddzVisFeedRepostDone, 2), -1);
    EXPECT_EQ(ddzviscntrl(ddzVisQueryRerun, 2), 0);
    EXPECT_EQ(ddzviscntrl(ddzVisRerun, 2), -1);
    EXPECT_EQ(ddzviscntrl(ddzVisQueryRerun, 2), 1);
    r.count = 4000, r.complexity = 5;  // all culled: the culled complexity is the total
    EXPECT_EQ(ddzviscntrl(ddzVisDone, &r, nullptr), -1);
    EXPECT_EQ(ddzviscntrl(ddzVisQueryRerun, 2), 0);
    EXPECT_EQ(ddzviscntrl(ddzVisExposeCleanup, 2), -1);  // frame-buffer based with culled objects
    EXPECT_EQ(ddzviscntrl(ddzVisQueryRerun, 2), 1);
    r.count = 0;
    EXPECT_EQ(ddzviscntrl(ddzVisFeedSuperBoxResult, &r, nullptr), -1);
    EXPECT_EQ(ddzviscntrl(ddzVisQuerySuperBoxResult, 2), 0);
    EXPECT_EQ(ddzviscntrl(ddzVisToggleBoxOutline, 2), -1);
    EXPECT_EQ(ddzviscntrl(13, 2), 1);
    float factor = 0;
    EXPECT_EQ(ddzviscntrl(12, &r, &factor), 1);
    EXPECT_FLOAT_EQ(factor, 0.6f);

    ddzSettings().infoLevel = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ddzviscntrl(ddzVisBoxReport, 2), 1);
    ddzviscntrl(ddzVisQueryRerun, 2);  // no stream diagnostics: silent
    ddzviscntrl(ddzVisToggleStreamDiagnostics, 0);
    ddzviscntrl(ddzVisQueryRerun, 2);
    const std::string out = testing::internal::GetCapturedStdout();
    ddzSettings().infoLevel = 0;
    EXPECT_NE(out.find("OGL Driver Output Diagnostic Message\nBBox objects info. for VP 2\n"
                       "\tTotal Objects  = 4000\tComplexity = 40000\tAvg. object = 10\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\tCulled Objects = 4000\tComplexity = 40000\tAvg. object = 10\n"
                       "Cull complexity success (culled / total) = 1.000000\n"),
              std::string::npos);
    EXPECT_NE(out.find("ddzviscntrl:\t Stream\tDiagnostics flag = 1\nQUERY_RERUN_VIS_TEST Viewport = 2\tRerun = 1\n"),
              std::string::npos);
    ddzviscntrl(ddzVisToggleStreamDiagnostics, 0);

    // Viewports outside 0..4 (the overlay's -1 among them) are reported and ignored.
    EXPECT_EQ(ddzviscntrl(ddzVisRerun, -1), -1);
    EXPECT_EQ(ddzviscntrl(ddzVisQueryRerun, 5), -1);
    EXPECT_EQ(ddzviscntrl(ddzVisBoxInfo, nullptr, nullptr), -1);
    EXPECT_EQ(ddzviscntrl(42, 9), -1);  // no such operation: nothing, nothing reported
    ASSERT_EQ(dderrCount(), 3);
    EXPECT_STREQ(dderrFirst()->message, "Invalid viewport identifier");
    dderrClearList();
}

}  // namespace
