// The first picture, from host commands alone: a host binds the driver through
// kova_dso_init and draws a generated part through the entry table; the window
// is read back from the X server.
#include "GraphicsWindowState.h"
#include "dderr.h"
#include "host_session.h"
#include "pelk_test.h"
#include "window_capture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

// The driver linked into this program: the same table libvistrel.so hands the host.
extern "C" const kova_init_record* kova_dso_init();

namespace {

constexpr int32_t kBackground = 0x000000, kPart = 0x80B0E0, kEdges = 0xFF0000;

struct Census {
    int background = 0, edges = 0, other = 0;
    int shades = 0;  // distinct non-background, non-edge colours
};

class FirstPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Open());
        const float window[4] = {0, 0, host.Width(), host.Height()};
        host.Viewport3D(1, window, kBackground, 0, 1.0f);
        host.HeadLight(1 << 1);
        dderrClearList();
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        host.Close();
    }

    void view(int projection = 0) { host.IsoView(1, part.extent, host.Width() / host.Height(), projection); }
    //! The part as segment 0 of viewport 1 shown as display type, edges in red.
    void showPart(int type, bool areas = true) {
        host.command(1, 20, {1, type, kEdges});
        host.Segment(1, 0, part, kPart, kEdges, areas);
        view();
    }
    static WindowImage capture() {
        WindowImage image;
        EXPECT_TRUE(captureWindow(ddzWindowState().childWindow, image));
        return image;
    }
    static Census census(const WindowImage& image) {
        Census c;
        std::vector<bool> seen(1 << 24, false);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t p = image.at(x, y);
                if (p == static_cast<uint32_t>(kBackground)) ++c.background;
                else if ((p & 0xFF0000) >= 0xC00000 && (p & 0xFFFF) < 0x4040) ++c.edges;
                else {
                    ++c.other;
                    if (!seen[p]) seen[p] = true, ++c.shades;
                }
            }
        }
        return c;
    }
    std::string errors() const {
        std::string all;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) all += std::string(r->function) + ": " + r->message + "\n";
        return all;
    }

    HostSession host{pelk::bindDriver(kova_dso_init())};  // traced when PELK_TRACE is set
    const DemoMesh part = makeDemoPart(32);
};

// The four display types of one part: what each must and must not show.
TEST_F(FirstPicture, EachDisplayTypeShowsWhatItShould) {
    std::array<Census, 5> seen;
    for (int type = 1; type <= 4; ++type) {
        host.command(5, 3, {-1, 0});  // delete all, for redisplay
        showPart(type, type != 1);
        seen[static_cast<size_t>(type)] = census(capture());
        ASSERT_EQ(dderrCount(), 0) << type << "\n" << errors();
    }
    const Census &wire = seen[1], &hidden = seen[2], &shaded = seen[3], &over = seen[4];
    EXPECT_GT(wire.edges, 1000);
    EXPECT_EQ(wire.other, 0);  // edges only, on the background
    // Hidden line: the same edges minus those behind faces, and no filled area in sight.
    EXPECT_GT(hidden.edges, wire.edges / 3);
    EXPECT_LT(hidden.edges, wire.edges * 9 / 10);
    EXPECT_EQ(hidden.other, 0);
    // Shaded: lit areas in many shades, no edges; hidden-over: the same with its edges on top.
    EXPECT_GT(shaded.other, 20000);
    EXPECT_GT(shaded.shades, 20);
    EXPECT_EQ(shaded.edges, 0);
    EXPECT_GT(over.edges, hidden.edges / 2);
    EXPECT_NEAR(over.other + over.edges, shaded.other, shaded.other / 20);
}

// Mixed display: each segment keeps the type the host gave it when it was opened.
TEST_F(FirstPicture, MixedTypesPerSegment) {
    struct Case {
        int viewportType, segmentType;
        bool filled, edges;
    };
    const Case cases[] = {{5, 3, true, false}, {5, 2, false, true}, {6, 4, true, true}, {6, 1, false, true}};
    for (const Case& c : cases) {
        host.command(5, 3, {-1, 0});
        host.command(1, 20, {1, c.viewportType, kEdges});
        host.command(5, 12, {c.segmentType});  // the type of the segments opened from now on
        host.Segment(1, 0, part, kPart, kEdges, c.segmentType != 1);
        view();
        const Census seen = census(capture());
        EXPECT_EQ(seen.other > 20000, c.filled) << c.viewportType << "/" << c.segmentType;
        EXPECT_EQ(seen.edges > 500, c.edges) << c.viewportType << "/" << c.segmentType;
        EXPECT_EQ(dderrCount(), 0) << errors();
    }
}

// A wireframe segment closed and posted appears without a render of the viewport.
TEST_F(FirstPicture, ClosedAndPostedSegmentAppearsWithoutARedraw) {
    host.command(1, 20, {1, 1, 0});
    view();
    EXPECT_EQ(census(capture()).edges, 0);
    host.command(1, 7, {1, 3});
    host.command(5, 1, {0, 0, 0});
    host.command(4, 10, {1});
    host.command(4, 18, {kEdges});
    host.command(2, 1, {2}, {-60, 0, 4, 60, 0, 4});
    host.command(5, 2, {1});  // close and post
    EXPECT_GT(census(capture()).edges, 50);
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// A modelling transform moves a segment without its list being compiled again.
TEST_F(FirstPicture, ModellingTransformMovesASegment) {
    host.command(1, 20, {1, 1, 0});
    host.command(1, 7, {1, 3});
    host.command(5, 1, {0, 0, 0});
    std::vector<int32_t> pair(16, 0);
    std::vector<float> unused;
    host.query(13, 2, pair, unused);
    host.command(4, 10, {1});
    host.command(4, 18, {kEdges});
    host.command(2, 1, {2}, {-20, 0, 0, 20, 0, 0});
    host.command(5, 2, {0});
    view();
    auto rowsWithEdges = [](const WindowImage& image) {
        int top = image.height, bottom = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if ((image.at(x, y) & 0xFF0000) >= 0xC00000) top = std::min(top, y), bottom = std::max(bottom, y);
        return std::pair{top, bottom};
    };
    const auto before = rowsWithEdges(capture());
    ASSERT_GE(before.second, 0);
    // Up by 30 model units along z (the view's up axis leans on z).
    std::vector<int32_t> ids = {pair[0], pair[1]};
    host.command(13, 5, ids, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 30});
    grdd_c.current_viewport = 1;  // the host's current viewport, which code 6 renders
    host.command(13, 6, {1});
    const auto after = rowsWithEdges(capture());
    EXPECT_LT(after.second, before.second - 20);  // higher on the screen
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// Delete one segment, then all: what is left on the screen after each.
TEST_F(FirstPicture, DeletingSegments) {
    host.command(1, 20, {1, 1, 0});
    auto line = [&](int segment, float z) {
        host.command(1, 7, {1, 3});
        host.command(5, 1, {segment, 0, 0});
        host.command(4, 10, {1});
        host.command(4, 18, {kEdges});
        host.command(2, 1, {2}, {-60, 0, z, 60, 0, z});
        host.command(5, 2, {0});
    };
    line(0, -10);
    line(1, 10);
    view();
    const int both = census(capture()).edges;
    host.command(5, 3, {0, 0});
    host.command(1, 8, {1});
    const int one = census(capture()).edges;
    EXPECT_GT(one, both / 3);
    EXPECT_LT(one, both * 2 / 3);
    host.command(5, 3, {-1, 1});  // all, for a new model file
    host.command(1, 8, {1});
    EXPECT_EQ(census(capture()).edges, 0);
    EXPECT_EQ(dderrCount(), 0) << errors();
}

}  // namespace
