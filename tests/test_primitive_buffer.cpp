// The primitive buffer in a real context: 3D segments of shaded, hidden-line and
// hidden-over viewports keep their areas in the area list and their lines,
// outlines, text and markers in the lists the buffer fills at close; the replay
// order, transforms and attribute runs read back through feedback mode; what is
// refused; and a segment from the host's commands to the window.
#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzDispatch.h"
#include "ddzEntrySlots.h"
#include "ddzMainViewport.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzPolyline.h"
#include "ddzRendererOGL.h"
#include "ddzReservedLists.h"
#include "ddzSegmentManager.h"
#include "ddzViewTables.h"
#include "dviPrimitiveBuffer.h"
#include "dviTypes.h"
#include "dviViewportManager.h"
#include "dvisi.h"
#include "dvisiGenerators.h"
#include "pelk_test.h"
#include "support/AreaCommands.h"
#include "support/CoreFakes.h"
#include "support/TestFonts.h"
#include "support/TestWindows.h"
#include "window_capture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;
constexpr int32_t kRed = 0xFF0000, kYellow = 0xFFFF00, kCyan = 0x00FFFF, kEdge = 0x8040C0;

struct Report {
    std::string function;
    std::string message;
    bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Report& r) { return out << r.function << ": " << r.message; }

std::vector<Report> reports() {
    std::vector<Report> list;
    for (const dderrRecord* r = dderrFirst(); r; r = r->next) list.push_back({r->function, r->message});
    return list;
}

ddzViewportGeometry geometry() {
    ddzViewportGeometry g;
    g.width = g.height = kSize;
    g.left = 0, g.right = kSize, g.bottom = 0, g.top = kSize;
    return g;
}

// A horizontal line at height y (model units are pixels) from x0 to x1, as class 2 code 1 hands it on.
int line(float x0, float x1, float y, int32_t colour, float z = 0.0f) {
    const float v[6] = {x0, y, z, x1, y, z};
    const int32_t two[1] = {2};
    return dvisipolyline(two, v, colour, 1, 1.0f);
}

// Drawn under the area-edge attributes (entry slot 1, kind 7): an outline.
int outline(float x0, float x1, float y, int32_t colour) {
    ddzApplyAttributes(7);
    const int status = line(x0, x1, y, colour);
    ddzApplyAttributes(1);
    return status;
}

class PrimitiveBuffer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dvisiInitialize(1, true, false, false, false, 16, window.hwnd(), window.dc()), 0);
        static_cast<ddzRendererOGL*>(dvisiRenderer())->SetLightTable(&light);
        ASSERT_NE(dviCurrentPrimitiveBuffer(), nullptr);  // the initialisation made it
        // The display-control lists a device open reserves, taken from OpenGL directly.
        saved = ddzReserved();
        ddzReserved().dynamicDisplayControl = glGenLists(2);
        ddzReserved().stippleOn = glGenLists(1);
        testsupport::projectOntoPixels(kSize, kSize, 10);
        ddzAttributes() = ddzAttributeState{};
        ddzAttributes().materialKind = 1;
        grdd_c.line_type = 1;
        grdd_c.line_width = 1.0f;
        grdd_c.line_colour = 0xFFFFFF;
        grdd_c.fill_style = 1;
        dderrClearList();
    }
    void TearDown() override {
        dvisiTerminate();
        EXPECT_EQ(dviCurrentPrimitiveBuffer(), nullptr);  // gone with the core
        glDeleteLists(ddzReserved().dynamicDisplayControl, 2);
        glDeleteLists(ddzReserved().stippleOn, 1);
        ddzReserved() = saved;
        glDisable(GL_LIGHT0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_LIGHTING);
        ddzSettings().triStripUse = 1;
        GLint compiling = -1;
        glGetIntegerv(GL_LIST_INDEX, &compiling);
        EXPECT_EQ(compiling, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        dderrClearList();
    }
    static dviISegmentManager* segments() { return dvisiSegmentManager(); }
    static dviPrimitiveBuffer& buffer() { return *static_cast<dviPrimitiveBuffer*>(dviCurrentPrimitiveBuffer()); }

    // A main viewport whose view shows the window's pixels: centre (32, 32), half-height 32, orthographic.
    ddzMainViewport* mainViewport(int id, int displayType, int32_t hiddenOverColour = kEdge) {
        ddzViewRecord* view = ddzViewOf(id);
        *view = ddzViewRecord{};
        view->centre[0] = view->centre[1] = kSize / 2;
        view->halfHeight = kSize / 2;
        view->front = view->back = 10;
        dviIViewport* v = nullptr;
        EXPECT_EQ(dvisiViewportManager()->Create3DViewport(id, geometry(), dvisiRenderer(), {}, &v), 0);
        v->SetDisplayType(displayType);
        v->SetHiddenOverColorIndex(hiddenOverColour);
        return static_cast<ddzMainViewport*>(v);
    }

    ddzPhysicalDeviceSegment* segment(int id) {
        ddzPhysicalDeviceSegment* s = nullptr;
        segments()->GetSegment(id, &s);
        return s;
    }

    //! The rendered pixel at model (x, y).
    uint32_t at(int x, int y) {
        glFinish();
        return window.glPixel(GL_BACK, x, kSize - 1 - y);
    }

    testsupport::SingleLightTable light;
    testsupport::GlWindow window{0, 0, kSize, kSize};
    ddzReservedLists saved;
};

// One segment, a lit red triangle with a yellow line across it and a cyan outline along its
// foot: the area goes to the area list, the line and outline come from the buffer at close,
// and the viewport shows the line over the area in every display type that draws areas.
TEST_F(PrimitiveBuffer, AreasAndLinesOfOneSegmentInEachDisplayType) {
    struct Case {
        int type;
        bool areaLit;          // the triangle off the lines is lit red (hidden line: drawn, unlit)
        bool outlineKept;      // the direct colour fixed the viewport: a shaded one never shows outlines
        int32_t outlineShows;  // the outline's colour on screen, 0 when not drawn
    };
    const Case cases[] = {{Shaded, true, false, 0}, {HiddenLine, false, true, kCyan}, {HiddenOver, true, true, kEdge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ddzMainViewport* viewport = mainViewport(1, c.type);
        segments()->SetCurrentContext(3, viewport);
        ASSERT_EQ(segments()->OpenSegment(0, false), 0);
        ASSERT_EQ(testsupport::drawLitTriangle(4, 4, 50, kRed), 0);
        ASSERT_EQ(line(0, 60, 20.5f, kYellow), 0);
        ASSERT_EQ(outline(0, 60, 6.5f, kCyan), 0);
        EXPECT_FALSE(buffer().Lines().IsEmpty());
        EXPECT_EQ(buffer().Outlines().IsEmpty(), !c.outlineKept);
        ASSERT_EQ(segments()->CloseSegment(), 0);
        EXPECT_TRUE(buffer().Lines().IsEmpty());  // emptied into the segment and re-initialised
        EXPECT_TRUE(buffer().Outlines().IsEmpty());
        EXPECT_FALSE(ddzAttributes().outlineDrawing);
        ddzPhysicalDeviceSegment* s = segment(0);
        const uint32_t flags = s->Flags();
        EXPECT_TRUE(flags & ddzPhysicalDeviceSegment::kBufferMode);
        EXPECT_TRUE(flags & ddzPhysicalDeviceSegment::kHasArea);
        EXPECT_TRUE(flags & ddzPhysicalDeviceSegment::kHasLine);
        EXPECT_EQ(static_cast<bool>(flags & ddzPhysicalDeviceSegment::kHasOutline), c.outlineKept);

        ASSERT_EQ(viewport->AttachSegment(s), 0);
        ASSERT_EQ(viewport->Render(), 0);
        EXPECT_EQ(at(30, 20), static_cast<uint32_t>(kYellow));  // the line over the area, unlit
        EXPECT_EQ(at(58, 20), static_cast<uint32_t>(kYellow));  // and beside it
        const uint32_t area = at(10, 30);
        if (c.areaLit) {
            EXPECT_NE(area & 0xFF0000u, 0u);
            EXPECT_EQ(area & 0x00FFFFu, 0u);
        } else {
            EXPECT_NE(area, 0u);
        }
        EXPECT_EQ(at(58, 6), static_cast<uint32_t>(c.outlineShows));
        if (c.outlineShows) {
            EXPECT_EQ(at(30, 6), static_cast<uint32_t>(c.outlineShows));
        }
        EXPECT_EQ(reports(), std::vector<Report>{});

        ASSERT_EQ(segments()->DeleteSegment(0), 0);  // detached from its viewport first
        dviIViewport* done = viewport;
        ASSERT_EQ(dvisiViewportManager()->DeleteViewport(&done), 0);
    }
}

// A wireframe viewport collects nothing: its segments compile lines as they come.
TEST_F(PrimitiveBuffer, WireframeAndTwoDimensionalSegmentsDoNotCollect) {
    ddzMainViewport* viewport = mainViewport(1, Wireframe);
    for (const int dimension : {3, 2}) {
        viewport->SetDisplayType(dimension == 3 ? Wireframe : Shaded);
        segments()->SetCurrentContext(dimension, viewport);
        ASSERT_EQ(segments()->OpenSegment(0, false), 0);
        ASSERT_EQ(line(0, 60, 20.5f, kYellow), 0);
        EXPECT_TRUE(buffer().Lines().IsEmpty());
        ASSERT_EQ(segments()->CloseSegment(), 0);
        EXPECT_FALSE(segment(0)->Flags() & ddzPhysicalDeviceSegment::kBufferMode);
        EXPECT_TRUE(segment(0)->Flags() & ddzPhysicalDeviceSegment::kHasLine);
        ASSERT_EQ(segments()->DeleteSegment(0), 0);
    }
    // Nor does a shaded viewport's context while no segment is open: the line is drawn at once.
    viewport->SetDisplayType(Shaded);
    segments()->SetCurrentContext(3, viewport);
    window.clearBack(0);
    grdd_c.line_colour = kYellow;  // drawn at once: in the host's line colour
    ASSERT_EQ(line(0, 60, 20.5f, kYellow), 0);
    EXPECT_TRUE(buffer().Lines().IsEmpty());
    EXPECT_EQ(at(30, 20), static_cast<uint32_t>(kYellow));
}

// Outlines the segment could never show are dropped without a word: a fixed shaded viewport,
// or a mixed display drawing the segment shaded (mixed type 3).
TEST_F(PrimitiveBuffer, OutlinesThatCouldNeverShowAreDropped) {
    struct Case {
        int type;
        bool switchable;
        int mixed;
        bool kept;
    };
    const Case cases[] = {{Shaded, false, 1, false}, {Shaded, true, 1, true},         {MixedShaded, true, 3, false},
                          {MixedHiddenOver, true, 3, false}, {MixedShaded, true, 4, true}, {HiddenOver, false, 1, true}};
    testsupport::FakeViewport viewport;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.switchable ? " switchable, mixed " : " fixed, mixed ") + std::to_string(c.mixed));
        viewport.displayType = c.type;
        viewport.switchable = c.switchable;
        segments()->SetCurrentContext(3, &viewport);
        segments()->SetSegmentMixedModeDisplayType(c.mixed);
        ASSERT_EQ(segments()->OpenSegment(0, false), 0);
        EXPECT_EQ(outline(0, 60, 6.5f, kCyan), 0);
        EXPECT_EQ(buffer().Outlines().IsEmpty(), !c.kept);
        ASSERT_EQ(segments()->CloseSegment(), 0);
        EXPECT_EQ(segment(0)->IsEmpty(), !c.kept);
        EXPECT_EQ(static_cast<bool>(segment(0)->Flags() & ddzPhysicalDeviceSegment::kHasOutline), c.kept);
        ASSERT_EQ(segments()->DeleteSegment(0), 0);
    }
    EXPECT_EQ(reports(), std::vector<Report>{});
}

// What a list draws, as OpenGL's feedback reports it: line segments (their window y and x),
// points, and pass-through markers (a transform list called).
struct Fed {
    char kind;  // 'L' line, 'P' point, 'T' pass-through
    float x, y;
    bool operator==(const Fed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fed& f) { return out << f.kind << "(" << f.x << ", " << f.y << ")"; }

std::vector<Fed> feedbackOf(GLuint list) {
    static GLfloat data[4096];
    glFeedbackBuffer(4096, GL_3D, data);
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<Fed> fed;
    for (GLint i = 0; i < n;) {
        const auto token = static_cast<GLint>(data[i++]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            fed.push_back({'L', std::round(data[i]), std::round(data[i + 1])});
            i += 6;
        } else if (token == GL_POINT_TOKEN) {
            fed.push_back({'P', std::round(data[i]), std::round(data[i + 1])});
            i += 3;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            fed.push_back({'T', data[i], 0});
            i += 1;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return fed;
}

// Lines come back newest first. Transforms set through the host's command stamp what follows
// them: a line before any transform is drawn outside every bracket, lines of one transform
// share one call of it, and the transform lists move them when the host changes them.
TEST_F(PrimitiveBuffer, NewestFirstUnderTheTransformsTheyCameWith) {
    testsupport::FakeViewport viewport;
    segments()->SetCurrentContext(3, &viewport);
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    const int32_t transforms = 13, setTransform = 2;
    int32_t first[16] = {}, second[16] = {};
    ASSERT_EQ(line(2, 8, 5, kYellow), 0);
    ddzCommand(&transforms, &setTransform, first, nullptr);
    EXPECT_EQ(buffer().BufferModeTransform(), first[1]);
    ASSERT_EQ(line(2, 8, 10, kYellow), 0);
    ASSERT_EQ(line(2, 8, 15, kYellow), 0);
    ddzCommand(&transforms, &setTransform, second, nullptr);
    ASSERT_EQ(line(2, 8, 20, kYellow), 0);
    const float point[3] = {4, 30, 0};
    const int32_t one[1] = {1};
    ASSERT_EQ(dvisipolymarker(one, point, 1, 3, 0, kCyan), 0);
    segments()->AddPrimitiveToSegment(dviLinePrimitive);
    ASSERT_EQ(segments()->CloseSegment(), 0);
    EXPECT_EQ(buffer().BufferModeTransform(), -1);

    // The transform lists as the host would make them, each announcing its call.
    auto compileTransform = [](int32_t tag, float marker, float dx, float dy) {
        glNewList(static_cast<GLuint>(tag), GL_COMPILE);
        glPassThrough(marker);
        glTranslatef(dx, dy, 0);
        glEndList();
    };
    compileTransform(first[1], 1, 30, 0);
    compileTransform(second[1], 2, 0, 20);
    glDisable(GL_LIGHTING);
    EXPECT_EQ(feedbackOf(segment(0)->LineList()), (std::vector<Fed>{{'T', 2, 0},
                                                                   {'L', 2, 40},  // the newest line, moved up
                                                                   {'T', 1, 0},   // one call for both lines of the first
                                                                   {'L', 32, 15},
                                                                   {'L', 32, 10},
                                                                   {'L', 2, 5},   // the oldest, outside every bracket
                                                                   {'T', 2, 0},   // the markers after the lines
                                                                   {'P', 4, 50}}));
    EXPECT_EQ(reports(), std::vector<Report>{});
}

// A generator that counts its runs, drawing through the real one.
class CountingPolyline : public ddzPolyline {
public:
    CountingPolyline() : ddzPolyline(2) {}
    int PreparePolyline(int* colourMaterialOn) override {
        ++prepared;
        widths.push_back(grdd_c.line_width);
        return ddzPolyline::PreparePolyline(colourMaterialOn);
    }
    int GeneratePolyline(int dimension, int count, const float* points) override {
        ++generated;
        return ddzPolyline::GeneratePolyline(dimension, count, points);
    }
    int EndPolyline() override { return ++ended, ddzPolyline::EndPolyline(); }
    int prepared = 0, generated = 0, ended = 0;
    std::vector<float> widths;
};

// Three lines of one attribute are one run of the generator: prepared and ended once, three
// generated. A change of width starts another run. The host's own attributes are as it set them after the flush.
TEST_F(PrimitiveBuffer, LinesOfOneAttributeAreOneGeneratorRun) {
    CountingPolyline counting;  // registered until the core's termination clears the registration
    dvisiSetPrimitiveBufferGenerators(&counting, dvisiFilledPolygonGenerator());
    testsupport::FakeViewport viewport;
    segments()->SetCurrentContext(3, &viewport);
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    const float v[6] = {2, 3.5f, 0, 40, 3.5f, 0};
    const int32_t two[1] = {2};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(dvisipolyline(two, v, kYellow, 1, 2.0f), 0);
    ASSERT_EQ(dvisipolyline(two, v, kYellow, 1, 3.0f), 0);
    const float square[12] = {2, 2, 0, 8, 2, 0, 8, 8, 0, 2, 8, 0};
    const int32_t four[1] = {4};
    ASSERT_EQ(dvisifilledpolygon(four, square, kCyan), 0);
    EXPECT_EQ(buffer().Lines().AttributeCount(), 3);
    grdd_c.line_colour = kRed;
    grdd_c.line_width = 7.0f;
    grdd_c.line_type = 1;
    ddzAttributes().fillColour = 0x123456;
    ASSERT_EQ(segments()->CloseSegment(), 0);
    EXPECT_EQ(counting.prepared, 2);
    EXPECT_EQ(counting.generated, 4);
    EXPECT_EQ(counting.ended, 2);
    EXPECT_EQ(counting.widths, (std::vector<float>{3.0f, 2.0f}));  // newest first
    EXPECT_EQ(grdd_c.line_colour, kRed);
    EXPECT_EQ(grdd_c.line_width, 7.0f);
    EXPECT_EQ(grdd_c.line_type, 1);
    EXPECT_EQ(ddzAttributes().fillColour, 0x123456);
    // The filled polygon is drawn filled, in its own colour, before the lines.
    glDisable(GL_LIGHTING);
    window.clearBack(0);
    glCallList(segment(0)->SegmentList());
    glDisable(GL_LIGHTING);
    EXPECT_EQ(at(5, 6), static_cast<uint32_t>(kCyan));
    EXPECT_EQ(at(20, 3), static_cast<uint32_t>(kYellow));
    EXPECT_EQ(reports(), std::vector<Report>{});
}

// A primitive's data is copied into a local buffer up to 200 vertices (100 codes, 100 points)
// and into a host allocation beyond; when that allocation fails the flush ends fatally.
TEST_F(PrimitiveBuffer, LongPrimitivesAreCopiedThroughAHostAllocation) {
    struct Case {
        const char* name;
        int local;
        std::function<int(dviPrimitiveBuffer&, int)> add;
        std::function<int(dviPrimitiveBuffer&)> flush;
        const char* function;
        const char* message;
    };
    static float points[3 * 201];
    static int32_t codes[101];
    for (int i = 0; i < 201; ++i) points[3 * i] = static_cast<float>(i % 60), points[3 * i + 1] = 2 + static_cast<float>(i % 2);
    for (int32_t& c : codes) c = ' ';
    const Case cases[] = {
        {"line", 200, [](auto& b, int n) { return b.AddLine(n, points, kYellow, 1, 1, false); },
         [](auto& b) { return dvisiEmptyPolylineBuffer(&b, 0); }, "EmptyLineBuffer", "Failed to create buffer to hold polyline vertex data."},
        {"outline", 200, [](auto& b, int n) { return b.AddOutline(n, points, kYellow, 1, 1); },
         [](auto& b) { return dvisiEmptyPolylineBuffer(&b, 1); }, "EmptyOutlineBuffer", "Failed to create buffer to hold polyline vertex data."},
        {"text", 100, [](auto& b, int n) { return b.AddText(n, codes, points, 1, kYellow); },
         [](auto& b) { return dvisiEmptyTextBuffer(&b); }, "dvisiEmptyTextBuffer", "Failed to create buffer to text description."},
        {"markers", 100, [](auto& b, int n) { return b.AddPolymarker(1, n, points, 0, kYellow); },
         [](auto& b) { return dvisiEmptyPolymarkerBuffer(&b); }, "dvisiEmptyPolymarkerBuffer",
         "Failed to create buffer to polymarker coordinates."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int extra : {0, 1}) {
            dviPrimitiveBuffer collected;
            ASSERT_EQ(c.add(collected, c.local + extra), 0);
            const long before = pelk::allocationCount(), live = pelk::liveAllocations();
            EXPECT_EQ(c.flush(collected), 0);
            ddzAttributes().outlineDrawing = false;
            EXPECT_EQ(pelk::allocationCount() - before, extra);
            EXPECT_EQ(pelk::liveAllocations(), live);
        }
        dviPrimitiveBuffer collected;
        ASSERT_EQ(c.add(collected, c.local + 1), 0);
        dderrClearList();
        pelk::clearRecordedCalls();
        pelk::failAllocationAt(1);
        EXPECT_EQ(c.flush(collected), 1);
        pelk::failAllocationAt(0);
        EXPECT_EQ(reports(), (std::vector<Report>{{c.function, c.message}, {c.function, "Out of Application Memory - Abort the Display"}}));
        EXPECT_EQ(pelk::callCount("x11abt"), 1);
        ddzAttributes().outlineDrawing = false;
        glFinish();
        GLint depth = -1;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
    }
    dderrClearList();
}

// Bad input through the visualization API while a segment collects: reported, nothing kept, the
// segment stays empty, and no count is trusted beyond what can be drawn.
TEST_F(PrimitiveBuffer, BadInputWhileCollectingIsRefusedSafely) {
    testsupport::FakeViewport viewport;
    segments()->SetCurrentContext(3, &viewport);
    ASSERT_EQ(segments()->OpenSegment(0, false), 0);
    const float v[9] = {1, 1, 0, 5, 5, 0, 9, 1, 0};
    const int32_t zero[1] = {0}, negative[1] = {-4}, huge[1] = {INT_MAX};
    int32_t abc[2] = {3, 0};
    std::memcpy(&abc[1], "abc", 3);
    struct Case {
        const char* name;
        std::function<int()> call;
        int status;
        std::vector<Report> reported;
    };
    const Case cases[] = {
        {"polyline of no point", [&] { return dvisipolyline(zero, v, kRed, 1, 1); }, -1,
         {{"dviPolylineBuffer::AddPolyline", "Polyline must contain at lease one vertex"},
          {"dviPrimitiveBuffer::AddLine", "User Abort Detected"},
          {"dvisipolyline", "Error buffering line"}}},
        {"polyline without its array", [&] { return dvisipolyline(nullptr, v, kRed, 1, 1); }, -1,
         {{"dviPolylineBuffer::AddPolyline", "Polyline must contain at lease one vertex"},
          {"dviPrimitiveBuffer::AddLine", "User Abort Detected"},
          {"dvisipolyline", "Error buffering line"}}},
        {"huge polyline without points", [&] { return dvisipolyline(huge, nullptr, kRed, 1, 1); }, -1,
         {{"dviPolylineBuffer::AddPolyline", "Invalid coordinate specified during polyline creation."},
          {"dviPrimitiveBuffer::AddLine", "User Abort Detected"},
          {"dvisipolyline", "Error buffering line"}}},
        {"line type outside 1..6", [&] { return dvisipolyline(huge, v, kRed, 9, 1); }, -1,
         {{"dviPolylineBuffer::AddPolyline", "Invalid linestyle specified."},
          {"dviPrimitiveBuffer::AddLine", "User Abort Detected"},
          {"dvisipolyline", "Error buffering line"}}},
        {"outline of negative count",
         [&] {
             ddzApplyAttributes(7);
             const int status = dvisipolyline(negative, v, kRed, 1, 1);
             ddzApplyAttributes(1);
             return status;
         },
         -1,
         {{"dviPolylineBuffer::AddPolyline", "Polyline must contain at lease one vertex"},
          {"dviPrimitiveBuffer::AddOutline", "User Abort Detected"},
          {"dvisipolyline", "Error buffering outline"}}},
        {"filled polygon without points", [&] { return dvisifilledpolygon(huge, nullptr, kRed); }, -1,
         {{"dviPolylineBuffer::AddPolyline", "Invalid coordinate specified during polyline creation."},
          {"dviPrimitiveBuffer::AddLine", "User Abort Detected"},
          {"dvisifilledpolygon", "Error buffering line"}}},
        {"text of no character", [&] { return dvisitext(zero, v, 1, kRed); }, -1,
         {{"dviTextBuffer::AddText", "Invalid length text specified."},
          {"dviPrimitiveBuffer::AddText", "User Abort Detected"},
          {"dvisitext", "Error buffering text"}}},
        {"text without its record", [&] { return dvisitext(nullptr, v, 1, kRed); }, -1,
         {{"dviTextBuffer::AddText", "Invalid length text specified."},
          {"dviPrimitiveBuffer::AddText", "User Abort Detected"},
          {"dvisitext", "Error buffering text"}}},
        {"text without location", [&] { return dvisitext(abc, nullptr, 1, kRed); }, -1,
         {{"dviTextBuffer::AddText", "Invalid location specified during text creation."},
          {"dviPrimitiveBuffer::AddText", "User Abort Detected"},
          {"dvisitext", "Error buffering text"}}},
        {"markers of a negative count", [&] { return dvisipolymarker(negative, v, 1, 3, 0, kRed); }, -1,
         {{"dviPolymarkerBuffer::AddPolymarker", "Invalid number of markers specified."},
          {"dviPrimitiveBuffer::AddPolymarker", "User Abort Detected"},
          {"dvisipolymarker", "Error buffering markers"}}},
        {"plane markers without points", [&] { return dvisipolymarker(huge, nullptr, 1, 2, 0, kRed); }, -1,
         {{"dviPolymarkerBuffer::AddPolymarker", "Invalid marker coordinates specified."},
          {"dviPrimitiveBuffer::AddPolymarker", "User Abort Detected"},
          {"dvisipolymarker", "Error buffering markers"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dderrClearList();
        EXPECT_EQ(c.call(), c.status);
        EXPECT_EQ(reports(), c.reported);
    }
    EXPECT_TRUE(buffer().Lines().IsEmpty() && buffer().Outlines().IsEmpty() && buffer().Texts().IsEmpty() &&
                buffer().Markers().IsEmpty());
    EXPECT_TRUE(segment(0)->IsEmpty());

    // A text longer than text drawing shows keeps what it shows; plane markers are kept at z = 0.
    dderrClearList();
    int32_t text[1 + 200 / 4] = {INT_MAX};
    std::memset(text + 1, 'x', 200);
    ASSERT_EQ(dvisitext(text, v, 1, kRed), 0);
    EXPECT_EQ(buffer().Texts().Head()->CharacterCount(), 120);
    // Before any font is chosen (set 0), text is kept with the driver's first font.
    ASSERT_EQ(dvisitext(abc, v, 0, kRed), 0);
    EXPECT_EQ(dderrCount(), 0);
    const float plane[4] = {3, 4, 5, 6};
    const int32_t two[1] = {2};
    ASSERT_EQ(dvisipolymarker(two, plane, 1, 2, 0, kRed), 0);
    float kept[6];
    ASSERT_EQ(buffer().Markers().Head()->Coordinates(kept), 0);
    EXPECT_EQ(std::vector<float>(kept, kept + 6), (std::vector<float>{3, 4, 0, 5, 6, 0}));
    EXPECT_EQ(reports(), std::vector<Report>{});
    // The segment's deletion while open takes what it collected with it.
    ASSERT_EQ(segments()->DeleteSegment(0), 0);
    EXPECT_TRUE(buffer().Texts().IsEmpty() && buffer().Markers().IsEmpty());
}

// From the host's commands to the window: a shaded 3D viewport, a segment with a lit area, a
// line, a text and markers, closed, rendered and read back from the X server.
class HostBufferedSegment : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::installFaceAliases({{"Lucida Console", "DejaVu Sans Mono"}});
        ddzOpenDevice();
        ddzDeviceGeometry();
        command(1, 1, {});
        command(1, 12, {});
        command(4, 2, {});  // the attribute defaults: solid lines of width 1
        dderrClearList();
    }
    void TearDown() override { ddzCloseDevice(); }

    static void command(int32_t commandClass, int32_t code, std::vector<int32_t> ints, std::vector<float> reals = {}) {
        ints.resize(std::max<size_t>(ints.size(), 64));
        reals.resize(std::max<size_t>(reals.size(), 16));
        ddzCommand(&commandClass, &code, ints.data(), reals.data());
    }
    static int count(const WindowImage& image, uint32_t rgb) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) n += image.at(x, y) == rgb;
        return n;
    }
};

TEST_F(HostBufferedSegment, ShadedViewportShowsTheAreaWithItsLinesTextAndMarkersOnTop) {
    command(1, 5, {1, 0x000080, 0, 0, 1}, {0.0f, 0.0f, 1.0f, 0.75f});  // dark blue
    command(10, 1, {1, 0}, {0, 0, 1, 1.0f});                           // the 3D viewport, scale 1
    command(1, 20, {1, Shaded, kEdge});
    std::vector<float> view(18, 0.0f);
    view[3] = view[7] = view[11] = 1.0f;  // unturned
    view[12] = 10;                        // half-height
    view[13] = view[14] = 10;             // depth
    view[15] = 1.0f;
    command(10, 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, view);
    command(1, 7, {1, 3});
    command(4, 5, {}, {0.05f, 0.05f});  // a character size: the text's font
    command(5, 1, {0, 0, 0});
    command(4, 21, {kRed});
    const float area[9] = {-9, -6, 0, 9, -6, 0, -9, 8, 0};
    const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    int32_t ints[2] = {3, 0x10 | 2};
    void* extra[6] = {nullptr, const_cast<float*>(normals), nullptr, nullptr, nullptr, nullptr};
    const int32_t areas = 8, polygon = 2;
    ddzCommand(&areas, &polygon, ints, const_cast<float*>(area), extra);
    command(4, 18, {kYellow});
    command(2, 1, {2}, {-8, 0, 0, 8, 0, 0});  // across the area, in its plane
    command(4, 20, {kCyan});
    std::vector<int32_t> text(8, 0);
    text[0] = 4;
    std::memcpy(&text[1], "WWWW", 4);
    command(2, 4, text, {-5, 2, 0});
    command(4, 19, {0x00FF00});
    command(4, 11, {1});
    command(2, 2, {3}, {-6, -3, 0, -5, -3, 0, -4, -3, 0});
    command(4, 18, {0xFFFFFF});  // the host's colour after the segment
    command(5, 2, {0});
    command(1, 8, {1});
    ASSERT_EQ(dderrCount(), 0) << dderrFirst()->message;
    EXPECT_EQ(grdd_c.line_colour, 0xFFFFFF);  // as the host set it, whatever the segment replayed
    EXPECT_EQ(grdd_c.text_colour, kCyan);
    ddzPhysicalDeviceSegment* s = nullptr;
    dvisiSegmentManager()->GetSegment(0, &s);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Flags() & ddzPhysicalDeviceSegment::kBufferMode);

    WindowImage image;
    ASSERT_TRUE(captureWindow(ddzWindowState().childWindow, image));
    EXPECT_GT(count(image, kYellow), 100);  // the line, over the area and beyond it
    EXPECT_GT(count(image, kCyan), 20);     // the text
    EXPECT_GE(count(image, 0x00FF00), 3);   // the three dots
    // The line runs over the area (lit by no light, as the host set none: black) and on over the
    // viewport's blue background: both show beside the line, the line shows over both.
    int left = image.width, right = -1, row = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) != static_cast<uint32_t>(kYellow)) continue;
            left = std::min(left, x), right = std::max(right, x), row = y;
        }
    ASSERT_GT(right - left, 100);
    EXPECT_EQ(image.at(left + 10, row - 8), 0x000000u);
    EXPECT_EQ(image.at(right - 3, row - 8), 0x000080u);
}

}  // namespace
