// A display list's picture never depends on what ran before it: the same
// segment, compiled after different predecessors on either path, draws the same
// pixels from the same (deliberately foreign) OpenGL state. Also the life of the
// one compilation: segments deleted or abandoned while open, transforms changed
// while another segment compiles, and the high-water mark of the list names.
#include "dderr.h"
#include "ddzAreaPrimitive.h"
#include "ddzAttributeState.h"
#include "ddzDeviceSettings.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzSegmentManager.h"
#include "ddzVertexArrays.h"
#include "dviDisplayListManager.h"
#include "dviISegmentManager.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "pelk.h"
#include "support/AreaCommands.h"
#include "support/CoreFakes.h"
#include "support/TestWindows.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;
const float kUp[3] = {0, 0, 1};

// A lit triangle of a directly given colour, with vertex normals.
void litTriangle(float x, float y, int32_t colour, int kind = 1) { EXPECT_EQ(testsupport::drawLitTriangle(x, y, 24, colour, kind), 0); }

// Draws one polyline of three points, so two line pieces, with the current grdd_c line attributes;
// a predecessor that changes those attributes would also reach this call unless they are set again
// first.
void polyline(float x, float y) {
    const float v[9] = {x, y, 0, x + 20, y + 2, 0, x + 26, y + 9, 0};
    const int32_t n[1] = {3};
    EXPECT_EQ(dvisipolyline(n, v, grdd_c.line_colour, grdd_c.line_type, grdd_c.line_width), 0);
}

// A filled 10 by 8 rectangle from (x, y), in the fill colour held by the attribute state.
void filledPolygon(float x, float y) {
    const float v[12] = {x, y, 0, x + 10, y, 0, x + 10, y + 8, 0, x, y + 8, 0};
    const int32_t n[1] = {4};
    EXPECT_EQ(dvisifilledpolygon(n, v, ddzAttributes().fillColour), 0);
}

// Each test builds its own window and device; a picture helper may start and finish the device
// several times within one test.
class CompiledSegments : public ::testing::Test {
protected:
    void TearDown() override {
        // The device is ended and the vertex array switch cleared, so the next test chooses its
        // path only through the argument it gives start.
        finish();
        unsetenv("KOVA_IBM_VA_ENABLED");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    void start(bool vertexArrays) {
        // The variable is set before initialisation because the path is fixed there: the assertion
        // below checks that va_State() followed it.
        if (vertexArrays) setenv("KOVA_IBM_VA_ENABLED", "1", 1);
        ASSERT_EQ(dvisiInitialize(1, true, false, false, false, 16, window.hwnd(), window.dc()), 0);
        ASSERT_EQ(va_State().enabled, vertexArrays);
        segments()->SetCurrentContext(3, &viewport);  // shaded: lines collect in the primitive buffer
        testsupport::projectOntoPixels(kSize, kSize, 10);
        // The lit triangles need a light; without it the lit red pixels counted in the first test
        // would stay dark.
        glEnable(GL_LIGHT0);
        // Attributes left over from an earlier test or picture would otherwise enter the first
        // primitives drawn.
        ddzAttributes() = ddzAttributeState{};
        grdd_c.line_type = 1;
        grdd_c.line_width = 1.0f;
        grdd_c.line_colour = 0xFFFFFF;
        grdd_c.fill_style = 1;
        dderrClearList();
    }

    void finish() {
        dvisiTerminate();
        ddzSegmentManager::DeletePrimitiveBuffer();
        // One predecessor switches triStripUse to 0, so it is put back to 1 here, before the next
        // picture starts.
        ddzSettings().triStripUse = 1;
        dderrClearList();
    }

    static dviISegmentManager* segments() { return dvisiSegmentManager(); }
    static dviIDisplayListManager* lists() { return dvisiDisplayListManager(); }

    // Gives 0 when no segment has the id, so a failed open shows up as a list that draws nothing.
    static uint32_t segmentList(int id) {
        ddzPhysicalDeviceSegment* s = nullptr;
        segments()->GetSegment(id, &s);
        return s ? s->SegmentList() : 0;
    }

    // The segment under test, drawn in the right half of the window.
    static void subject() {
        // The line attributes are set again here, so a predecessor's wide stippled magenta line
        // can reach the subject only through what was compiled, not through grdd_c.
        grdd_c.line_type = 1;
        grdd_c.line_width = 1.0f;
        grdd_c.line_colour = 0xFFFFFF;
        ddzAttributes().fillColour = 0x0000FF;
        ddzAttributes().smoothShading = 0;
        // Everything is drawn from x = 36 onward, inside the right half that subjectPicture reads
        // from column 32.
        litTriangle(36, 4, 0xFF0000);
        polyline(36, 40);
        filledPolygon(50, 52);
    }

    // A state no list of the driver sets on its own accord.
    static void foreignState() {
        // Each setting here differs from what the subject needs, so any state its list does not
        // set for itself would change the pixels.
        glColor3f(0.5f, 0.25f, 0.75f);
        glLineWidth(5.0f);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x0F0F);
        glEnable(GL_LIGHTING);
        glShadeModel(GL_SMOOTH);
        glEnable(GL_COLOR_MATERIAL);
        const float grey[4] = {0.3f, 0.3f, 0.3f, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
    }

    static void resetState() {
        // Undoes the foreign state before the pixels are read and before the next picture starts.
        glDisable(GL_LINE_STIPPLE);
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glLineWidth(1.0f);
        glShadeModel(GL_SMOOTH);
    }

    // The subject compiled after a predecessor (none when null), drawn alone from the foreign state.
    std::vector<uint32_t> subjectPicture(bool vertexArrays, const std::function<void()>& predecessor,
                                         const std::function<void()>& drawSubject = subject, int firstColumn = 32) {
        start(vertexArrays);
        int id = 0;
        // With a predecessor it takes id 0 and the subject takes id 1; without one the subject is
        // segment 0.
        if (predecessor) {
            EXPECT_EQ(segments()->OpenSegment(id, false), 0);
            predecessor();
            EXPECT_EQ(segments()->CloseSegment(), 0);
            ++id;
        }
        EXPECT_EQ(segments()->OpenSegment(id, false), 0);
        drawSubject();
        EXPECT_EQ(segments()->CloseSegment(), 0);
        // Only the subject's list is called, from the foreign state, so only what it compiled for
        // itself decides the picture.
        window.clearBack(0x000000);
        foreignState();
        glCallList(segmentList(id));
        glFinish();
        resetState();
        // With firstColumn 32 this gives 32 columns by 64 rows, 2048 values; with 0 it gives the
        // whole 4096.
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = firstColumn; x < kSize; ++x) pixels.push_back(window.glPixel(GL_BACK, x, y));
        // The message is streamed only on failure, when at least one error record exists.
        EXPECT_EQ(dderrCount(), 0) << dderrFirst()->message;
        finish();
        // Cleared here as well, because one test calls this helper for both paths and TearDown
        // runs only once at the end.
        unsetenv("KOVA_IBM_VA_ENABLED");
        return pixels;
    }

    // Segment 0 opened anew draws its own triangle (right) and nothing of an abandoned one (left).
    void expectOnlyANewSegmentsTriangle() {
        ASSERT_EQ(segments()->OpenSegment(0, false), 0);
        litTriangle(36, 4, 0x00FF00);
        ASSERT_EQ(segments()->CloseSegment(), 0);
        window.clearBack(0x000000);
        glCallList(segmentList(0));
        glFinish();
        // A pixel on the left, where an abandoned segment's triangle would lie, must stay black;
        // one on the right must show the new green triangle.
        EXPECT_EQ(window.glPixel(GL_BACK, 6, 55), 0u);
        EXPECT_NE(window.glPixel(GL_BACK, 40, 55), 0u);
        glDisable(GL_LIGHTING);
    }

    testsupport::GlWindow window{0, 0, kSize, kSize};
    testsupport::FakeViewport viewport;
};

// The name labels a failing expectation; draw runs inside an open segment that is compiled before
// the subject.
struct Predecessor {
    const char* name;
    std::function<void()> draw;
};

// Each entry leaves a different piece of state behind: shading mode, an unlit material, a stippled
// wide line, per-vertex colour material without triangle strips, or another fill colour.
const Predecessor kPredecessors[] = {
    {"the same primitives elsewhere",
     [] {
         grdd_c.line_colour = 0xFFFFFF;
         ddzAttributes().fillColour = 0x0000FF;
         litTriangle(2, 4, 0xFF0000);
         polyline(2, 40);
         filledPolygon(4, 52);
     }},
    {"a smooth lit green triangle",
     [] {
         ddzAttributes().smoothShading = 1;
         litTriangle(2, 4, 0x00FF00);
     }},
    {"an unlit triangle",
     [] {
         ddzAttributes().materialKind = 0;
         ddzAttributes().fillColour = 0xFFFF00;
         litTriangle(2, 4, 0xFFFF00);
         // The material kind is put back, but the smooth shading of the entry above is not; the
         // subject sets smoothShading 0 itself.
         ddzAttributes().materialKind = 1;
     }},
    {"a wide stippled line",
     [] {
         grdd_c.line_type = 3;
         grdd_c.line_width = 4.0f;
         grdd_c.line_colour = 0xFF00FF;
         polyline(2, 40);
     }},
    {"colour material with per-vertex colours",
     [] {
         const float v[9] = {2, 4, 0, 26, 4, 0, 2, 28, 0};
         const float n[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
         const int32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
         dvisiAreaCommand c;
         c.count = 3;
         c.options = 0x10 | 1 | 2;
         c.kind = 1;
         c.vertices = v;
         c.vertexNormals = n;
         c.colourIndices = colours;
         // Undone by finish after the picture.
         ddzSettings().triStripUse = 0;
         dvisi3dpolygon(c);
     }},
    {"a filled polygon",
     [] {
         ddzAttributes().fillColour = 0x00FFFF;
         filledPolygon(4, 52);
     }},
};

TEST_F(CompiledSegments, PictureDoesNotDependOnThePredecessor) {
    for (const bool vertexArrays : {false, true}) {
        const std::vector<uint32_t> alone = subjectPicture(vertexArrays, nullptr);
        int red = 0, drawn = 0;
        for (const uint32_t p : alone) {
            // Counts pixels with only a red channel: the low 16 bits are zero and the pixel is not
            // black. A value such as 0x00C00000 counts.
            red += (p & 0xFFFF) == 0 && p != 0;  // lit by its own material
            drawn += p != 0;
        }
        // The lines and the filled polygon come from the primitive buffer into the line list, unlit.
        EXPECT_GT(red, 200);
        EXPECT_GT(drawn, 300);
        for (const Predecessor& p : kPredecessors) {
            int differing = 0;
            const std::vector<uint32_t> after = subjectPicture(vertexArrays, p.draw);
            // Both vectors come from the same firstColumn, so they have the same size and line up
            // pixel by pixel.
            for (size_t i = 0; i < alone.size(); ++i) differing += alone[i] != after[i];
            EXPECT_EQ(differing, 0) << "after " << p.name << (vertexArrays ? " (vertex arrays)" : " (plain)");
        }
    }
    // The subject alone must also look the same on the plain path and with vertex arrays.
    EXPECT_EQ(subjectPicture(false, nullptr), subjectPicture(true, nullptr));
}

// Collected vertices are drawn with the state they were given under.
TEST_F(CompiledSegments, CollectedSequencesDrawAsOnThePlainPath) {
    // These sequences are drawn as the subject itself, with no predecessor, and read over the
    // whole window from column 0.
    const Predecessor sequences[] = {
        {"two lit triangles of different colours",
         [] {
             litTriangle(4, 4, 0xFF0000);
             litTriangle(36, 4, 0x00FF00);
         }},
        {"an unlit triangle, then a filled polygon of another colour",
         [] {
             ddzAttributes().fillColour = 0xFF0000;
             litTriangle(4, 4, 0xFF0000, 0);
             ddzAttributes().fillColour = 0x00FF00;
             filledPolygon(40, 40);
         }},
        {"lit triangles around a wide stippled line",
         [] {
             litTriangle(4, 4, 0xFF0000);
             grdd_c.line_type = 3;
             grdd_c.line_width = 3.0f;
             grdd_c.line_colour = 0xFFFF00;
             polyline(4, 36);
             litTriangle(36, 36, 0x0000FF);
         }},
    };
    for (const Predecessor& sequence : sequences) {
        // The same sequence is drawn once on the plain path and once collected through vertex
        // arrays; any pixel that differs means collected vertices took a later state.
        const std::vector<uint32_t> plain = subjectPicture(false, nullptr, sequence.draw, 0);
        const std::vector<uint32_t> collected = subjectPicture(true, nullptr, sequence.draw, 0);
        int differing = 0;
        for (size_t i = 0; i < plain.size(); ++i) differing += plain[i] != collected[i];
        EXPECT_EQ(differing, 0) << sequence.name;
    }
}

// A refused polyline may already have switched colour material off: the memory
// follows, so the next colour-material area switches it on again.
TEST_F(CompiledSegments, RefusedPolylineLeavesTheColourMaterialMemoryTrue) {
    start(false);
    viewport.displayType = Wireframe;  // compiled as it comes, not collected in the primitive buffer
    segments()->SetCurrentContext(3, &viewport);
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    ddzAreaStateOf().colourMaterialOn = 1;
    const float point[3] = {1, 1, 0};
    const int32_t one[1] = {1};
    // A polyline of one point is refused with a nonzero result.
    EXPECT_NE(dvisipolyline(one, point, grdd_c.line_colour, grdd_c.line_type, grdd_c.line_width), 0);
    EXPECT_EQ(ddzAreaStateOf().colourMaterialOn, 0);
    ASSERT_EQ(segments()->CloseSegment(), 0);
}

TEST_F(CompiledSegments, DeleteAllAbandonsTheOpenSegmentAndItsCollection) {
    // Vertex arrays are on, so the triangle waits in the collection when everything is deleted.
    start(true);
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    litTriangle(2, 4, 0xFF0000);  // collected, not yet drawn
    ASSERT_EQ(segments()->DeleteAllForNewModelFile(), 0);
    lists()->DeleteAllViewportDisplayLists();
    // No list name is left compiling after the deletions.
    EXPECT_EQ(lists()->CompilingList(), 0u);
    segments()->SetCurrentContext(3, &viewport);  // the host sets its context again
    expectOnlyANewSegmentsTriangle();
}

TEST_F(CompiledSegments, DeletingTheOpenSegmentEndsItsCompilation) {
    for (const bool vertexArrays : {false, true}) {
        start(vertexArrays);
        ASSERT_EQ(segments()->OpenSegment(0, false), 0);
        litTriangle(2, 4, 0xFF0000);
        // The first list name of the open segment, used below to check that this name and the
        // three after it were deleted with it.
        const uint32_t names = segmentList(0);
        ASSERT_EQ(segments()->DeleteSegment(0), 0);
        EXPECT_EQ(lists()->CompilingList(), 0u);
        bool open = true;
        segments()->SegmentIsOpen(&open);
        EXPECT_FALSE(open);
        // Closing a segment that is no longer open returns 2 and records an error.
        EXPECT_EQ(segments()->CloseSegment(), 2);
        EXPECT_STREQ(dderrFirst()->message, "No segment currently open");
        for (uint32_t n = names; n < names + 4; ++n) EXPECT_FALSE(glIsList(n)) << n;
        expectOnlyANewSegmentsTriangle();  // the id is free again
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Each round ends the device itself, because the next round starts it again.
        finish();
    }
}

TEST_F(CompiledSegments, TransformChangedWhileAnotherSegmentCompilesWaitsForItsClose) {
    start(false);
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    // SetModelingXform fills tag; tag is given back later to change the same transform.
    int32_t tag[2] = {};
    ASSERT_EQ(segments()->SetModelingXform(tag), 0);
    litTriangle(2, 4, 0xFF0000);
    ASSERT_EQ(segments()->CloseSegment(), 0);

    ASSERT_EQ(segments()->OpenSegment(1, false), 0);
    litTriangle(2, 36, 0x00FF00);
    // A column-major matrix whose translation, at index 12, moves x by 32.
    float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 32, 0, 0, 1};
    ddzPhysicalDeviceSegment* moved = nullptr;
    EXPECT_EQ(segments()->ModifyModelingXform(tag, shift, &moved), 0);
    // The list compiling now is the one after segment 1's list name, so the change to segment 0's
    // transform did not end segment 1's compilation.
    EXPECT_EQ(lists()->CompilingList(), segmentList(1) + 1);  // segment 1 still compiles its area list
    litTriangle(36, 36, 0x00FF00);                            // and keeps taking primitives
    ASSERT_EQ(segments()->CloseSegment(), 0);
    EXPECT_EQ(dderrCount(), 0);

    window.clearBack(0x000000);
    glCallList(segmentList(0));
    glCallList(segmentList(1));
    glFinish();
    // Segment 0's triangle, drawn at x = 2, must now sit 32 pixels to the right.
    EXPECT_EQ(window.glPixel(GL_BACK, 6, 55), 0u);   // segment 0 moved right by 32
    EXPECT_NE(window.glPixel(GL_BACK, 38, 55), 0u);
    EXPECT_NE(window.glPixel(GL_BACK, 6, 23), 0u);   // segment 1 whole: both of its triangles
    EXPECT_NE(window.glPixel(GL_BACK, 40, 23), 0u);
    glDisable(GL_LIGHTING);
}

TEST_F(CompiledSegments, HighWaterMarkCoversARecompiledTransformList) {
    start(false);
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    litTriangle(2, 4, 0xFF0000);
    int32_t tag[2] = {};
    // tag[1] holds the transform's list name; it is the newest name handed out, so it is the
    // highest.
    ASSERT_EQ(segments()->SetModelingXform(tag), 0);  // the newest, so the highest name
    ASSERT_EQ(segments()->CloseSegment(), 0);
    auto* manager = static_cast<dviDisplayListManager*>(lists());
    ASSERT_EQ(manager->HighestId(), static_cast<uint32_t>(tag[1]));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ddzPhysicalDeviceSegment* segment = nullptr;
    // The identity recompiles that transform list under the same name, so the highest name stays
    // the same.
    ASSERT_EQ(segments()->ModifyModelingXform(tag, identity, &segment), 0);
    EXPECT_EQ(manager->HighestId(), static_cast<uint32_t>(tag[1]));
    segments()->DeleteAllForRedisplay();
    manager->DeleteAllViewportDisplayLists();
    // After both deletions the name no longer refers to a list.
    EXPECT_FALSE(glIsList(static_cast<GLuint>(tag[1])));
}

TEST_F(CompiledSegments, OneListCompilesAtATime) {
    start(false);
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    // The open segment holds the one compilation that may run.
    const uint32_t open = lists()->CompilingList();
    ASSERT_NE(open, 0u);
    uint32_t other = 0;
    ASSERT_EQ(lists()->AllocateDisplayListIds(1, &other), 0);
    // A second list is refused with 2, and the segment's compilation goes on.
    EXPECT_EQ(lists()->OpenDisplayList(other), 2);
    EXPECT_STREQ(dderrFirst()->message, "Display list compilation already in progress");
    EXPECT_EQ(lists()->CompilingList(), open);
    ddzPhysicalDeviceSegment* segment = nullptr;
    segments()->GetSegment(0, &segment);
    // Building a segment list also asks whether a compilation is running, and returns -1 while the
    // open segment's list compiles.
    EXPECT_EQ(segment->BuildSegmentList(Shaded, false, 1), -1);  // asks the guard too
    ASSERT_EQ(segments()->CloseSegment(), 0);
    // After the segment is closed nothing is compiling, so closing a list again gives 2, as does
    // opening list name 0.
    EXPECT_EQ(lists()->CloseDisplayList(), 2);  // nothing left to end
    EXPECT_EQ(lists()->OpenDisplayList(0), 2);
}

}  // namespace
