// Runs of area commands (class 8 triangles and strips with nothing else between): a command
// that repeats the last one's state skips preparing it, so a run must give the segment that
// preparing every command in full gives, on the plain and on the vertex-array path.
#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzBoundingVolume.h"
#include "ddzDeviceSettings.h"
#include "ddzDispatch.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzPrimitiveStatistics.h"
#include "ddzSegmentManager.h"
#include "ddzTransparency.h"
#include "ddzVertexArrays.h"
#include "dviIPrimitiveBuffer.h"
#include "dviISegmentManager.h"
#include "dvisi.h"
#include "pelk.h"
#include "support/AreaCommands.h"
#include "support/CoreFakes.h"
#include "support/TestWindows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

// What a segment came to: its picture and everything counted for it.
struct SegmentResult {
    std::vector<uint32_t> pixels;
    uint32_t listBytes = 0;
    std::vector<float> box;
    uint32_t triangles = 0, strips = 0;
    int reports = 0;
    bool operator==(const SegmentResult&) const = default;
};

// Sends area commands as the host does, each at its own place; between any two, when told,
// a command that does nothing, which ends the run so that every command is prepared in full.
class AreaSender {
public:
    explicit AreaSender(bool separated) : separated_(separated) {}

    // A triangle (code 2) or a zigzag strip of count points (code 9) in a cell of size pixels
    // at (x, y), its normals tilted by where it is (when given); colour indices and a facet normal
    // given too.
    void send(int code, int count, int32_t options, float x, float y, float size, bool normals = true) {
        if (separated_) {
            const int32_t c = 8, nothing = 3;
            ddzCommand(&c, &nothing, nullptr, nullptr);
        }
        arrivedArmed_ += va_repeatArmed;
        std::vector<float> v, n;
        std::vector<int32_t> colours;
        for (int i = 0; i < count; ++i) {
            const float px = x + (code == 2 ? (i == 1 ? size : 0.0f) : static_cast<float>(i / 2) * size / 2);
            const float py = y + (code == 2 ? (i == 2 ? size : 0.0f) : (i % 2 ? size : 0.0f));
            v.insert(v.end(), {px, py, 0.0f});
            n.insert(n.end(), {0.02f * static_cast<float>((sent_ + i) % 23) - 0.2f, 0.3f * static_cast<float>(i % 3) - 0.3f, 1.0f});
            colours.push_back(0x102030 * (i + 1));
        }
        const float facet[3] = {0.3f, -0.2f, 1.0f};
        void* extra[6] = {colours.data(), normals ? n.data() : nullptr, nullptr, const_cast<float*>(facet), nullptr, nullptr};
        const int32_t c = 8, k = code;
        int32_t ints[3] = {2, count, options};
        ddzCommand(&c, &k, code == 2 ? ints + 1 : ints, v.data(), extra);
        ++sent_;
    }
    //! Commands that found the repeat armed (whether or not their state matched).
    int arrivedArmed() const { return arrivedArmed_; }

private:
    bool separated_;
    int sent_ = 0;
    int arrivedArmed_ = 0;
};

class AreaRunSegments : public ::testing::Test {
protected:
    void SetUp() override { kept = {grdd_c.fill_style, grdd_c.edge_flag, grdd_c.line_colour}; }
    void TearDown() override {
        stop();
        ddzAttributes() = ddzAttributeState{};
        std::tie(grdd_c.fill_style, grdd_c.edge_flag, grdd_c.line_colour) = kept;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The core on one path or the other, a shaded 3D context, one light.
    void start(bool vertexArrays) {
        vertexArrays ? setenv("KOVA_IBM_VA_ENABLED", "1", 1) : unsetenv("KOVA_IBM_VA_ENABLED");
        ASSERT_EQ(dvisiInitialize(1, true, false, false, false, 16, window.hwnd(), window.dc()), 0);
        started = true;
        ASSERT_EQ(va_State().enabled, vertexArrays);
        dviIPrimitiveBuffer* buffer = nullptr;
        ddzSegmentManager::CreatePrimitiveBuffer(new testsupport::NullPrimitiveBuffer, &buffer);
        dvisiSegmentManager()->SetCurrentContext(3, &viewport);
        testsupport::projectOntoPixels(64, 64, 10);
        glEnable(GL_LIGHT0);
        ddzSettings().triStripUse = 0;
        ddzSettings().infoLevel = 1;  // statistics kept
    }
    void stop() {
        if (!started) return;
        started = false;
        dvisiTerminate();
        ddzSegmentManager::DeletePrimitiveBuffer();
        unsetenv("KOVA_IBM_VA_ENABLED");
        ddzSettings().triStripUse = 1;
        ddzSettings().infoLevel = 0;
        ddzSetTransparencySwitch(false);
        glDisable(GL_LIGHTING);
        dderrClearList();
    }

    // One segment of runs, the state changing between some commands in every way a command's
    // state may change, one at a time (each of these leaves the run going: only the host's
    // blocks and the driver's attribute words are written), then a long run past the
    // collection's capacity.
    SegmentResult segmentOfRuns(AreaSender& send) {
        ddzStatistics() = ddzPrimitiveStatistics{};
        ddzAttributes() = ddzAttributeState{};
        grdd_c.fill_style = 1;
        grdd_c.edge_flag = 0;
        grdd_c.line_colour = 0xC04020;
        ddzAttributes().fillColour = 0x3080C0;
        ddzSetTransparencySwitch(true);  // a transparency of 0 draws without stipple
        dderrClearList();
        dviISegmentManager* segments = dvisiSegmentManager();
        EXPECT_EQ(segments->OpenSegment(0, false), 0);
        // Each step: a change of state (none when null), then two commands of the same state.
        // Each changes one thing against the step before it, which was lit (prepared once).
        struct Step {
            void (*change)();
            int code, count;
            int32_t options;
            bool normals = true;
        };
        static const Step steps[] = {
            {nullptr, 2, 3, 0x10 | 2},
            {nullptr, 2, 3, 0x10 | 2},
            {[] { ddzAttributes().fillColour = 0x40C020; }, 2, 3, 0x10 | 2},     // the colour
            {[] { grdd_c.fill_style = 0; }, 2, 3, 0x10 | 2},                  // the line colour is the material's
            {[] { grdd_c.line_colour = 0x2040C0; }, 2, 3, 0x10 | 2},          // and it changes
            {[] { grdd_c.fill_style = 1; }, 2, 3, 0x10 | 2},
            {[] { ddzAttributes().materialAmbient = 0.9f; }, 2, 3, 0x10 | 2},    // the ambient factor
            {[] { ddzAttributes().smoothShading = 1; }, 2, 3, 0x10 | 2},         // the shading
            {[] { ddzAttributes().materialTransparency = 50; }, 2, 3, 0x10 | 2},  // stippled
            {[] { ddzAttributes().materialTransparency = 0; }, 2, 3, 0x10 | 2},
            {[] { ddzAttributes().materialKind = 3; }, 2, 3, 0x10 | 2},          // no facet normal
            {[] { ddzAttributes().materialKind = 0, grdd_c.edge_flag = 1; }, 2, 3, 0x10 | 2},  // unlit, edged
            {[] { ddzAttributes().materialKind = 1, grdd_c.edge_flag = 0; }, 2, 3, 0x10 | 2},
            {nullptr, 2, 3, 0x10 | 2 | 1},         // colour indices: colour material
            {nullptr, 2, 3, 0x10 | 2},
            {nullptr, 2, 3, 0x10 | 2, false},      // the normals not given
            {nullptr, 2, 3, 0x10 | 2},             // and given again
            {nullptr, 2, 3, 0x10},                 // no normals
            {nullptr, 2, 3, 0x10 | 4},             // a facet normal
            {nullptr, 9, 4, 0x10 | 2},
            {nullptr, 9, 5, 0x10 | 2},             // the count
            {nullptr, 9, 3, 0x10 | 2},             // joins the triangles
        };
        int cell = 0;
        for (const Step& step : steps) {
            if (step.change) step.change();
            for (int i = 0; i < 2; ++i, ++cell) {
                send.send(step.code, step.count, step.options, static_cast<float>(cell % 10 * 6),
                          static_cast<float>(34 + cell / 10 * 6), 5, step.normals);
            }
        }
        // 520 small triangles: past the 1500 vertices a collection holds.
        for (int t = 0; t < 520; ++t) send.send(2, 3, 0x10 | 2, static_cast<float>(t % 32 * 2), static_cast<float>(t / 32 * 2), 2);
        EXPECT_EQ(segments->CloseSegment(), 0);

        SegmentResult result;
        ddzPhysicalDeviceSegment* s = nullptr;
        segments->GetSegment(0, &s);
        window.clearBack(0x000000);
        // The same current values before each list: on the vertex-array path, a lit area that follows
        // a collected one with colour material draws in the current colour (left alone here: the runs
        // are compared, not the paths).
        glNormal3f(0, 0, 1);
        glColor3f(1, 1, 1);
        glCallList(s->SegmentList());
        glFinish();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) result.pixels.push_back(window.glPixel(GL_BACK, x, y));
        result.listBytes = s->GetDisplayListMemory();
        result.box.resize(6);
        s->BoundingVolume()->GetBoundingVolume(result.box.data());
        result.triangles = ddzStatistics().triangles;
        result.strips = ddzStatistics().strips;
        result.reports = dderrCount();
        EXPECT_EQ(segments->DeleteSegment(0), 0);
        return result;
    }

    testsupport::GlWindow window{0, 0, 64, 64};
    testsupport::FakeViewport viewport;  // shaded
    std::tuple<int32_t, int32_t, int32_t> kept;  // the host's attribute words the tests change
    bool started = false;
};

class AreaRuns : public AreaRunSegments, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        AreaRunSegments::SetUp();
        start(GetParam());
    }
};

TEST_P(AreaRuns, RepeatedStateGivesTheSegmentOfFullPreparation) {
    AreaSender run(false), prepared(true);
    const SegmentResult repeated = segmentOfRuns(run);
    const SegmentResult full = segmentOfRuns(prepared);
    EXPECT_GT(run.arrivedArmed(), 500);  // the long run repeats
    EXPECT_EQ(prepared.arrivedArmed(), 0);
    int lit = 0, differing = 0;
    for (size_t i = 0; i < full.pixels.size(); ++i) {
        lit += full.pixels[i] != 0;
        differing += full.pixels[i] != repeated.pixels[i];
    }
    EXPECT_GT(lit, 800);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(repeated.listBytes, full.listBytes);
    EXPECT_EQ(repeated.box, full.box);
    EXPECT_EQ(repeated.triangles, full.triangles);
    EXPECT_EQ(repeated.strips, full.strips);
    EXPECT_EQ(repeated.reports, 0);
    EXPECT_EQ(full.reports, 0);
}

// Any command but another triangle or strip ends the run before it runs, whether or not a
// triangle batch is open (on the vertex-array path none ever is).
TEST_P(AreaRuns, EveryOtherCommandEndsTheRun) {
    ddzAttributes() = ddzAttributeState{};
    ASSERT_EQ(dvisiSegmentManager()->OpenSegment(0, false), 0);
    AreaSender send(false);
    struct Between {
        int32_t commandClass, code;
    };
    for (const Between b : {Between{4, 18}, Between{4, 27}, Between{4, 1}, Between{9, 2}, Between{8, 3}}) {
        send.send(2, 3, 0x10 | 2, 4, 4, 8);
        send.send(2, 3, 0x10 | 2, 4, 20, 8);
        ASSERT_TRUE(va_RunOpen());
        EXPECT_TRUE(va_repeatArmed);
        int32_t ints[40] = {0x00FF00};
        float reals[40] = {};
        ddzCommand(&b.commandClass, &b.code, ints, reals);
        EXPECT_FALSE(va_RunOpen()) << b.commandClass << ", " << b.code;
    }
    EXPECT_EQ(dvisiSegmentManager()->CloseSegment(), 0);
}

// Colour material rewrites the material as it goes: a lit area after such areas in the same
// segment still shows the material it was given, even when that is the one given before them.
TEST_P(AreaRuns, LitAreaAfterColourMaterialShowsItsOwnMaterial) {
    ddzAttributes() = ddzAttributeState{};
    ASSERT_EQ(dvisiSegmentManager()->OpenSegment(0, false), 0);
    ASSERT_EQ(testsupport::drawLitTriangle(4, 40, 14, 0x3080C0), 0);
    const int32_t red[3] = {0xFF0000, 0xFF0000, 0xFF0000};
    ASSERT_EQ(testsupport::drawLitTriangle(24, 40, 14, 0x3080C0, 1, 0, 0.2f, red), 0);
    ASSERT_EQ(testsupport::drawLitTriangle(44, 40, 14, 0x3080C0), 0);
    ASSERT_EQ(dvisiSegmentManager()->CloseSegment(), 0);
    ddzPhysicalDeviceSegment* s = nullptr;
    dvisiSegmentManager()->GetSegment(0, &s);
    window.clearBack(0x000000);
    glColor3f(1, 1, 1);
    glCallList(s->SegmentList());
    glFinish();
    const uint32_t first = window.glPixel(GL_BACK, 6, 63 - 42), colouredPixel = window.glPixel(GL_BACK, 26, 63 - 42),
                   last = window.glPixel(GL_BACK, 46, 63 - 42);
    EXPECT_EQ(colouredPixel & 0x00FFFFu, 0u);  // red
    EXPECT_NE(first, 0u);
    EXPECT_EQ(last, first);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, AreaRuns, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "VertexArrays" : "Plain"; });

// The same runs collected into vertex arrays give the picture, volume and statistics of the
// plain path (normals and colours of whole primitives copied at once included).
TEST_F(AreaRunSegments, CollectedRunsGiveThePlainSegment) {
    SegmentResult paths[2];
    for (const bool vertexArrays : {false, true}) {
        start(vertexArrays);
        AreaSender send(false);
        paths[vertexArrays] = segmentOfRuns(send);
        stop();
    }
    int differing = 0;
    for (size_t i = 0; i < paths[0].pixels.size(); ++i) differing += paths[0].pixels[i] != paths[1].pixels[i];
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(paths[1].box, paths[0].box);
    EXPECT_EQ(paths[1].triangles, paths[0].triangles);
    EXPECT_EQ(paths[1].strips, paths[0].strips);
}

}  // namespace
