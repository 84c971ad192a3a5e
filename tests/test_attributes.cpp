// Attributes carried into OpenGL by entry slot 1 and set by class 4, with the
// OpenGL calls actually issued counted through interposed entry points.
#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzDLMemory.h"
#include "ddzDispatch.h"
#include "ddzEntrySlots.h"
#include "pelk_test.h"
#include "support/TestWindows.h"

#include <dlfcn.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {
// Counts every call of the five wrapped GL entry points, keyed by function name. SetUp clears it
// last, so GL calls made while setting up are not counted. Reading an uncalled name with
// operator[] inserts it with a count of 0, which leaves total() unchanged.
std::map<std::string, int> issued;

template <typename F>
F real(const char* name) {
    // With RTLD_NEXT the dynamic linker searches only the objects loaded after this program, so
    // the lookup finds the libGL definition that the wrappers below shadow, not the wrapper
    // itself.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

// These definitions take the place of libGL's for the code of this test program.
extern "C" {
void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    // The count is raised before forwarding, so a call is counted even when the real entry point
    // rejects its arguments.
    ++issued["glColor3f"];
    // The function-local static looks up the real entry point once, on the first call, and reuses
    // it on every later call.
    static auto next = real<void (*)(GLfloat, GLfloat, GLfloat)>("glColor3f");
    next(r, g, b);
}
void glLineWidth(GLfloat width) {
    ++issued["glLineWidth"];
    static auto next = real<void (*)(GLfloat)>("glLineWidth");
    next(width);
}
void glLineStipple(GLint factor, GLushort pattern) {
    ++issued["glLineStipple"];
    static auto next = real<void (*)(GLint, GLushort)>("glLineStipple");
    next(factor, pattern);
}
void glEnable(GLenum cap) {
    // glEnable and glDisable are wrapped for every cap, so the test body's own calls, such as the
    // glDisable at the end of the dashed-line test, are counted as well.
    ++issued["glEnable"];
    static auto next = real<void (*)(GLenum)>("glEnable");
    next(cap);
}
void glDisable(GLenum cap) {
    ++issued["glDisable"];
    static auto next = real<void (*)(GLenum)>("glDisable");
    next(cap);
}
}

namespace {

// Sums the counts of all wrapped functions. A result of 0 means no wrapped GL call has been made
// since the last clear; glGetIntegerv and glIsEnabled are not wrapped and never count.
int total() {
    int n = 0;
    for (const auto& [name, count] : issued) n += count;
    return n;
}

class Attributes : public ::testing::Test {
protected:
    // Resetting ddzAttributes() drops any memory of attributes already applied, so one test's
    // state cannot suppress the GL calls another test expects. grdd_c.edge_flag is not reset here,
    // which is why the test that sets it sets it back itself.
    void SetUp() override {
        testsupport::projectOntoPixels(64, 64, 1);
        ddzAttributes() = ddzAttributeState{};
        grdd_c.line_colour = 0xFF0000;
        grdd_c.line_type = 1;
        grdd_c.line_width = 1.0f;
        grdd_c.raster_scale = 63.0f;
        dderrClearList();
        dderrSetRecording(true);
        // Cleared last, after projectOntoPixels and the resets, so only calls made by the test
        // body are counted.
        issued.clear();
    }
    void TearDown() override {
        dderrClearList();
        dderrSetRecording(false);
        // Any GL error left by a test body is caught here, after its recorded errors are
        // discarded.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // ddzCommand takes the class and the code through pointers; copying them into parameters lets
    // callers pass literals.
    static void command(int c, int code, int32_t* ints, float* reals) { ddzCommand(&c, &code, ints, reals); }

    // Constructed with the fixture, before SetUp runs, so the GL calls in SetUp already have a
    // window to act on.
    testsupport::GlWindow window{0, 0, 64, 64};
};

TEST_F(Attributes, SecondApplicationOfTheSameKindIssuesNothing) {
    // The first application after the reset finds nothing remembered, so it issues the colour, the
    // width and a single glDisable.
    ddzApplyAttributes(1);
    EXPECT_EQ(issued["glColor3f"], 1);
    EXPECT_EQ(issued["glLineWidth"], 1);
    EXPECT_EQ(issued["glDisable"], 1);
    issued.clear();
    ddzApplyAttributes(1);
    ddzApplyAttributes(99);  // outside 0..12 acts as 1
    EXPECT_EQ(total(), 0);
    // Kinds 0, 10 and 11 issue nothing after kind 1, so they need the same GL state that kind 1
    // has just set.
    for (int kind : {0, 10, 11}) ddzApplyAttributes(kind);
    EXPECT_EQ(total(), 0);
}

TEST_F(Attributes, ClassFourCodeOneReissuesStippleAndWidthButNotColour) {
    ddzApplyAttributes(1);
    // Class 4 code 1 drops the remembered stipple and width, but not the remembered colour, as the
    // counts below show.
    command(4, 1, nullptr, nullptr);
    issued.clear();
    ddzApplyAttributes(1);
    EXPECT_EQ(issued["glColor3f"], 0);
    EXPECT_EQ(issued["glLineWidth"], 1);
    EXPECT_EQ(issued["glDisable"], 1);
    ddzForgetAppliedState();  // a list opens
    issued.clear();
    ddzApplyAttributes(1);
    EXPECT_EQ(issued["glColor3f"], 1);
    EXPECT_EQ(issued["glLineWidth"], 1);  // the glLineWidth memory went too
}

TEST_F(Attributes, LineTypeFourStipplesWith0x1C47) {
    int32_t type[1] = {4};
    // Class 4 code 10 takes the line type from ints[0].
    command(4, 10, type, nullptr);
    ddzApplyAttributes(1);
    GLint pattern = 0, factor = 0;
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &factor);
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_EQ(pattern, 0x1C47);
    EXPECT_EQ(factor, 1);
    int32_t unknown[1] = {9};
    // An unknown line type issues no stipple, enable or disable call, so stippling keeps the state
    // that line type 4 gave it.
    command(4, 10, unknown, nullptr);
    issued.clear();
    ddzApplyAttributes(1);
    EXPECT_EQ(issued["glLineStipple"] + issued["glEnable"] + issued["glDisable"], 0);
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));  // left as it was
}

TEST_F(Attributes, DashedLineReadsBackItsPattern) {
    // Worked through the checks below: with the pattern 0x00FF and a factor of 1, x 0..7 is drawn,
    // 8..15 is skipped and 16..23 is drawn, so x 2 and x 18 are red and x 12 is black.
    grdd_c.line_type = 2;  // 0x00FF: eight on, eight off
    ddzApplyAttributes(1);
    window.clearBack(0x000000);
    glBegin(GL_LINES);
    glVertex2f(0.0f, 20.5f);
    glVertex2f(64.0f, 20.5f);
    glEnd();
    glFinish();
    // The line lies at y 20.5; its pixels are read back at row 63 - 20 = 43.
    const int row = 63 - 20;
    EXPECT_EQ(window.glPixel(GL_BACK, 2, row), 0xFF0000u);
    EXPECT_EQ(window.glPixel(GL_BACK, 12, row), 0x000000u);
    EXPECT_EQ(window.glPixel(GL_BACK, 18, row), 0xFF0000u);
    // Left enabled, the stipple would reach later tests that share this GL context.
    glDisable(GL_LINE_STIPPLE);
}

TEST_F(Attributes, FilledAreaWithEdgesEndsOnTheFillColour) {
    ddzAttributes().fillColour = 0x00FF00;
    grdd_c.edge_flag = 1;
    // Kind 5 with the edge flag set sets the edge colour first and the fill colour last, so the
    // current colour ends green.
    ddzApplyAttributes(5);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(issued["glColor3f"], 2);  // the edge colour, then the fill colour
    EXPECT_EQ(ddzAttributes().lastEdgeFlag, 1);
    // Reset by hand because SetUp does not reset the edge flag.
    grdd_c.edge_flag = 0;
}

TEST_F(Attributes, PackingIsDefinedForEveryFloat) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    struct Case {
        float r, g, b;
        int32_t packed;
    } const cases[] = {
        {1.0f, 0.5f, 0.0f, 0xFF7F00},                      // truncation
        {0.999f, 0.999f, 0.999f, 0xFEFEFE},                //
        {0.0f, 2.0f, 0.0f, 0x01FE00},                      // a channel above 1.0 carries into the next
        {0.0f, 0.0f, -0.01f, -2},                          // a negative channel borrows
        {128.5f, 1.0f, 4.0f, static_cast<int32_t>(0x800002FCu)},  // carries past bit 31 wrap
        {nan, 1.0f, nan, 0x00FF00},                        // NaN counts as 0
        {inf, 0.0f, 0.0f, static_cast<int32_t>(0xFFFF0000u)},  // held at INT32_MAX, then shifted
        {0.0f, 0.0f, -inf, INT32_MIN},
        {0.0f, 0.0f, 1e30f, INT32_MAX},
    };
    for (const Case& c : cases) {
        int32_t packed[1] = {0};
        float rgb[3] = {c.r, c.g, c.b};
        // Class 4 code 23 packs the three reals into ints[0]. Worked through the first case: 1.0 *
        // 255 = 255 gives 0xFF, 0.5 * 255 = 127.5 truncates to 0x7F, and 0.0 gives 0x00, so the
        // result is 0xFF7F00.
        command(4, 23, packed, rgb);
        EXPECT_EQ(packed[0], c.packed) << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(Attributes, IllegalLineWidthIsReportedAndReset) {
    float nan[1] = {std::nanf("")};
    // A NaN width is refused: the width goes back to 1.0 and a single error is recorded, whose
    // object holds the code, 3.
    command(4, 3, nullptr, nan);
    EXPECT_EQ(grdd_c.line_width, 1.0f);
    ASSERT_EQ(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "DCZC4-ILLEGAL LINE WIDTH");
    EXPECT_EQ(reinterpret_cast<intptr_t>(dderrFirst()->object), 3);
    float wide[1] = {2.5f};
    command(4, 3, nullptr, wide);
    // A finite width is stored unchanged.
    EXPECT_EQ(grdd_c.line_width, 2.5f);
}

TEST_F(Attributes, CellQueryAnswersInNormalisedUnitsAndStoresNothing) {
    grdd_c.raster_scale = 999.0f;
    grdd_c.chosen_font_cell[0] = 3.0f;
    float cell[2] = {0.02f, 0.03f};
    // Code 25 overwrites both reals with 8 and 16 divided by raster_scale, whatever values they
    // held before. With the scale 999 that gives about 0.008008 and 0.016016. chosen_font_cell is
    // left unchanged.
    command(4, 25, nullptr, cell);
    EXPECT_FLOAT_EQ(cell[0], 8.0f / 999.0f);
    EXPECT_FLOAT_EQ(cell[1], 16.0f / 999.0f);
    EXPECT_EQ(grdd_c.chosen_font_cell[0], 3.0f);
}

TEST_F(Attributes, EdgeMemoryFollowsColourAndTypeChanges) {
    ddzAttributes().lastEdgeFlag = 1;
    int32_t red[1] = {0xFF0000};
    // Codes 18 and 21 both set lastEdgeFlag to -1, whether it held 1 or 0 before; code 21 also
    // stores ints[0] as the fill colour.
    command(4, 18, red, nullptr);
    EXPECT_EQ(ddzAttributes().lastEdgeFlag, -1);
    ddzAttributes().lastEdgeFlag = 0;
    command(4, 21, red, nullptr);
    EXPECT_EQ(ddzAttributes().lastEdgeFlag, -1);
    EXPECT_EQ(ddzAttributes().fillColour, 0xFF0000);
}

TEST_F(Attributes, NormalisationWindowsAreStored) {
    float window4[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // Class 7 code 1 stores the four reals as the NDC window, and code 2 stores them as the clip
    // window.
    command(7, 1, nullptr, window4);
    EXPECT_EQ(grdd_c.ndc_window[3], 0.4f);
    command(7, 2, nullptr, window4);
    EXPECT_EQ(grdd_c.clip_window[0], 0.1f);
}

TEST_F(Attributes, PenMovesDrawLinesOnlyWithPenOne) {
    grdd_c.raster_origin[0] = grdd_c.raster_origin[1] = 0.0f;
    grdd_c.raster_x_sense = 1.0f;
    grdd_c.raster_y_sense = -1.0f;
    // The origin, the senses and the maxima fix how pen coordinates become raster positions.
    // glOrtho over 0..1 then spans the 64-pixel window.
    grdd_c.raster_max[0] = grdd_c.raster_max[1] = 63.0f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);  // normalised units over the window
    window.clearBack(0x000000);
    ddzApplyAttributes(1);
    int32_t move = 0, draw = 1, x0 = 5, y = 30, x1 = 60, x2 = 60, y2 = 50;
    // The display list is emptied first, so the size read afterwards holds only what these pen
    // moves recorded.
    ddzDLReset();
    // Pen 0 only moves; pen 1 draws from the previous position. The sequence therefore draws one
    // line from (5, 30) to (60, 30), and the last move to (60, 50) draws nothing.
    ddzPenMove(&move, &x0, &y);
    ddzPenMove(&draw, &x1, &y);
    ddzPenMove(&move, &x2, &y2);
    glFinish();
    EXPECT_EQ(window.glPixel(GL_BACK, 30, 30), 0xFF0000u);
    EXPECT_EQ(window.glPixel(GL_BACK, 60, 40), 0x000000u);
    uint32_t bytes = 0;
    ddzDLSize(&bytes);
    EXPECT_EQ(bytes, 20u);  // the one line: a primitive and two 2D vertices
}

TEST_F(Attributes, TextOnTheTwoDimensionalPathGoesToTheHost) {
    pelk::clearRecordedCalls();
    grdd_c.dimension = 2;
    int32_t pair[2] = {1, 2};
    // Class 4 code 9 stores the pair {1, 2}; it is not sent on until text is drawn on the 2D path.
    command(4, 9, pair, nullptr);
    int32_t ints[4] = {3, 0, 0, 0};
    float reals[4] = {0, 0, 0, 0};
    command(2, 4, ints, reals);
    ASSERT_EQ(pelk::callCount("ddumc2"), 1);
    // The first recorded call carries 4 and then 1, from the pending pair.
    EXPECT_EQ(pelk::recordedCalls().front().numbers, (std::vector<long>{4, 1}));  // the pair was pending
    EXPECT_EQ(pelk::callCount("ddutx2"), 1);
    command(2, 4, ints, reals);
    // Index 2 is the first call recorded by the second text command, after the two from the first.
    // It carries 0 in place of 1, so the pending pair was used up by the first text command.
    EXPECT_EQ(pelk::recordedCalls()[2].numbers, (std::vector<long>{4, 0}));
}

TEST_F(Attributes, TriangleStripOfAnotherSubCodeDoesNothing) {
    int32_t ints[2] = {1, 0};
    // Class 8 code 9 with these ints records no error and issues no wrapped GL call.
    command(8, 9, ints, nullptr);
    EXPECT_EQ(dderrCount(), 0);
    EXPECT_EQ(total(), 0);
}

}  // namespace
