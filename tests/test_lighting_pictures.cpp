// Lit pictures through the entry table, read back from the window: where a light
// comes from, two-sided lighting, a material's highlight, light sets of their own
// per viewport, the transparency stipple, and lists that carry their own material.
#include "GraphicsWindowState.h"
#include "dderr.h"
#include "host_session.h"
#include "support/SphereMesh.h"
#include "window_capture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" const kova_init_record* kova_dso_init();

namespace {

using testsupport::TriangleMesh;

constexpr int32_t kBackground = 0x000040;

struct Pixel {
    int x, y;
    uint32_t rgb;
};

int brightness(uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)); }

// What a lit object shows: its pixels (not background), their extent and the brightest one.
struct Shading {
    int count = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    Pixel brightest{0, 0, 0};
    double peakX = 0, peakY = 0;         // centre of the pixels within 3 of the brightest
    double leftHalf = 0, rightHalf = 0;  // mean brightness of each half
    int red = 0, green = 0, blue = 0;    // channel sums

    explicit Shading(const WindowImage& image, int x0 = 0, int x1 = -1) {
        if (x1 < 0) x1 = image.width;
        for (int y = 0; y < image.height; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = image.at(x, y);
                if (p == static_cast<uint32_t>(kBackground)) continue;
                ++count;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
                if (brightness(p) > brightness(brightest.rgb)) brightest = {x, y, p};
                red += static_cast<int>((p >> 16) & 0xFF), green += static_cast<int>((p >> 8) & 0xFF), blue += static_cast<int>(p & 0xFF);
            }
        }
        const int middle = (left + right) / 2;
        int n[2] = {0, 0};
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const uint32_t p = image.at(x, y);
                if (p == static_cast<uint32_t>(kBackground) || x == middle) continue;
                (x < middle ? leftHalf : rightHalf) += brightness(p);
                ++n[x < middle ? 0 : 1];
            }
        }
        leftHalf /= std::max(n[0], 1);
        rightHalf /= std::max(n[1], 1);
        int peak = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const uint32_t p = image.at(x, y);
                if (p == static_cast<uint32_t>(kBackground) || brightness(p) < brightness(brightest.rgb) - 3) continue;
                peakX += x, peakY += y, ++peak;
            }
        }
        peakX /= std::max(peak, 1);
        peakY /= std::max(peak, 1);
    }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
    double radius() const { return (right - left) / 2.0; }
};

class LightingPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Open());
        tplght_c = tplght_block{};
        tpopts_c.opts_light_intensity = 1.0f;
        tpopts_c.opts_light_set_scale = 1.0f;
        tpopts_c.opts_transparency = 0;
        dderrClearList();
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(dderrCount(), 0) << errors();
        tplght_c = tplght_block{};
        tpopts_c.opts_transparency = 0;
        host.Close();
    }

    //! A shaded viewport over the window's part x0..x1 (fractions of its width).
    void viewport(int id, float x0 = 0.0f, float x1 = 1.0f) {
        const float window[4] = {x0 * host.Width(), 0, x1 * host.Width(), host.Height()};
        host.Viewport3D(id, window, kBackground, 0, 1.0f);
        host.command(1, 20, {id, 3, 0});
        aspect_[id] = (x1 - x0) * host.Width() / host.Height();
    }
    //! Host light i (1..100) of the viewports whose bits are set.
    static void light(int i, int32_t viewports, int kind, int32_t colour, float x, float y, float z) {
        tplght_c.lights[i - 1] = tplght_light{viewports, colour, kind, 0, 0};
        tplght_c.geometry[i - 1].intensity = 1.0f;
        tplght_c.geometry[i - 1].position[0] = x;
        tplght_c.geometry[i - 1].position[1] = y;
        tplght_c.geometry[i - 1].position[2] = z;
    }
    //! The viewport's lights defined, then a front view of the unit box drawn (right = x, up = y).
    void show(int id, bool twoSided = false) {
        host.command(9, 4, {id, 0, 0});
        const float extent[6] = {-1, -1, -1, 1, 1, 1}, towardsEye[3] = {0, 0, 1}, up[3] = {0, 1, 0};
        host.command(10, 3, {id, 1, 0, 0, 0, 0, 0, 0, 0, 1, twoSided ? 1 : 0}, viewReals(extent, aspect_[id], 0, towardsEye, up));
    }
    void segment(int id, int n, const TriangleMesh& mesh, int32_t colour) { host.Segment(id, n, mesh.vertices, mesh.normals, colour); }
    //! Class 9 code 2 for the current viewport: kind, transparency, specular colour, coefficient, shininess.
    void material(int id, int transparency, int32_t specular, float coefficient, float shininess) {
        grdd_c.current_viewport = id;
        host.command(9, 2, {1, transparency, 0, 0, specular}, {coefficient, shininess, 1.0f, 0.0f, 0.2f});
    }
    static WindowImage capture() {
        WindowImage image;
        EXPECT_TRUE(captureWindow(ddzWindowState().childWindow, image));
        return image;
    }
    static std::string errors() {
        std::string all;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) all += std::string(r->function) + ": " + r->message + "\n";
        return all;
    }

    HostSession host{kova_dso_init()};
    float aspect_[5] = {1, 1, 1, 1, 1};
};

// A directional light turns the lit side of a sphere towards it; the unlit side stays dark.
TEST_F(LightingPictures, TheLitSideFacesTheLight) {
    struct Case {
        const char* what;
        float x, y, z;
        bool leftBrighter;
    } cases[] = {{"from the left", -1, 0, 0.3f, true}, {"from the right", 1, 0, 0.3f, false}};
    viewport(1);
    segment(1, 0, testsupport::sphere(), 0xFFFFFF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        light(1, 1 << 1, 3, 0xFFFFFF, c.x, c.y, c.z);
        show(1);
        const Shading s(capture());
        ASSERT_GT(s.count, 10000);
        if (c.leftBrighter) EXPECT_GT(s.leftHalf, 3 * s.rightHalf);
        else EXPECT_GT(s.rightHalf, 3 * s.leftHalf);
        EXPECT_EQ(s.brightest.x < s.centreX(), c.leftBrighter);
    }
}

// A face seen from its back is lit only with two-sided lighting.
TEST_F(LightingPictures, TwoSidedLightingLightsBackFaces) {
    viewport(1);
    // A square in the plane z = 0 wound clockwise seen from the viewer: its back faces the eye.
    TriangleMesh square;
    square.vertices = {-0.8f, -0.8f, 0, -0.8f, 0.8f, 0, 0.8f, 0.8f, 0, -0.8f, -0.8f, 0, 0.8f, 0.8f, 0, 0.8f, -0.8f, 0};
    for (int i = 0; i < 6; ++i) square.normals.insert(square.normals.end(), {0, 0, -1});
    segment(1, 0, square, 0xFFFFFF);
    light(1, 1 << 1, 0, 0xFFFFFF, 0, 0, 0);  // from the viewer
    show(1, false);
    const Shading oneSided(capture());
    show(1, true);
    const Shading twoSided(capture());
    EXPECT_LT(oneSided.leftHalf + oneSided.rightHalf, 20);  // dark: the light is behind its front
    EXPECT_GT(twoSided.count, 10000);
    EXPECT_GT(twoSided.leftHalf, 600);  // nearly white
}

// A material's highlight sits where the sphere's normal halves the light and the eye; without a
// specular colour the brightest point is where the normal faces the light.
TEST_F(LightingPictures, TheSpecularHighlightIsWhereItShouldBe) {
    viewport(1);
    light(1, 1 << 1, 3, 0xFFFFFF, -1, 1, 1);  // from the upper left, in front
    struct Case {
        const char* what;
        float coefficient;
        double along;  // expected offset of the brightest point from the centre, in radii, left and up
    } cases[] = {{"specular", 1.0f, 0.325}, {"diffuse only", 0.0f, 0.577}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.command(5, 3, {-1, 1});
        material(1, 0, 0xFFFFFF, c.coefficient, 400);  // shininess 400: OpenGL's 128
        segment(1, 0, testsupport::sphere(1.0f, 0, 0, 0, 48, 96), 0x606060);
        show(1);
        const Shading s(capture());
        ASSERT_GT(s.count, 10000);
        const double dx = (s.centreX() - s.peakX) / s.radius(), dy = (s.centreY() - s.peakY) / s.radius();
        EXPECT_NEAR(dx, c.along, 0.08);
        EXPECT_NEAR(dy, c.along, 0.08);
        if (c.coefficient > 0) EXPECT_GT(brightness(s.brightest.rgb), 3 * 0xF0);  // the highlight is white
        else EXPECT_LT(brightness(s.brightest.rgb), 3 * 0x70);
    }
}

// Two viewports with lights of different colours each show their own, whichever was defined last.
TEST_F(LightingPictures, EachViewportShowsItsOwnLightSet) {
    viewport(1, 0.0f, 0.5f);
    viewport(2, 0.5f, 1.0f);
    light(1, 1 << 1, 0, 0xFF0000, 0, 0, 0);
    light(2, 1 << 2, 0, 0x00FF00, 0, 0, 0);
    segment(1, 0, testsupport::sphere(), 0xFFFFFF);
    segment(2, 1, testsupport::sphere(), 0xFFFFFF);
    host.command(9, 4, {1, 0, 0});
    host.command(9, 4, {2, 0, 0});
    show(1);
    show(2);
    host.command(1, 8, {1});  // drawn again after the other set was defined
    const WindowImage image = capture();
    const Shading first(image, 0, image.width / 2), second(image, image.width / 2);
    ASSERT_GT(first.count, 1000);
    ASSERT_GT(second.count, 1000);
    EXPECT_GT(first.red, 10 * first.green);
    EXPECT_GT(second.green, 10 * second.red);
}

// Finishing a set switches off the OpenGL lights it no longer defines.
TEST_F(LightingPictures, ARedefinedSetLeavesNoOldLightOn) {
    viewport(1);
    for (int i = 1; i <= 3; ++i) light(i, 1 << 1, 3, 0xFFFFFF, 0, 0, 1);
    show(1);
    glEnable(GL_LIGHT2);  // as a frame of the set leaves it
    tplght_c.lights[1] = tplght_c.lights[2] = tplght_light{};
    host.command(9, 4, {1, 0, 0});
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
}

// Translucent areas are drawn through the stipple of their transparency: the share of the area
// drawn is the pattern's coverage; without the switch, or opaque, all of it; at 100 none.
TEST_F(LightingPictures, TransparencyIsAStippleOfItsCoverage) {
    struct Case {
        int transparency;
        bool switchOn;
        double coverage;
    } cases[] = {{12, true, 7.0 / 8}, {13, true, 6.0 / 8}, {50, true, 3.0 / 8}, {70, true, 2.0 / 8}, {80, true, 1.0 / 8}, {99, true, 1.0 / 16},
                 {50, false, 1.0},    {0, true, 1.0},      {100, true, 0.0}};
    viewport(1);
    light(1, 1 << 1, 0, 0xFFFFFF, 0, 0, 0);
    const TriangleMesh square = testsupport::box(-0.8f, -0.8f, -0.1f, 0.8f, 0.8f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.transparency) + (c.switchOn ? " on" : " off"));
        host.command(5, 3, {-1, 1});
        tpopts_c.opts_transparency = c.switchOn ? 1 : 0;
        material(1, c.transparency, 0, 0, 0);
        segment(1, 0, square, 0xFFFFFF);
        show(1);
        const WindowImage image = capture();
        // The middle of the square, well inside its edges.
        const int w = image.width, h = image.height, side = 192;  // whole 32 x 32 tiles
        int drawn = 0;
        for (int y = h / 2 - side / 2; y < h / 2 + side / 2; ++y)
            for (int x = w / 2 - side / 2; x < w / 2 + side / 2; ++x) drawn += image.at(x, y) != static_cast<uint32_t>(kBackground);
        EXPECT_NEAR(static_cast<double>(drawn) / (side * side), c.coverage, 0.02);
    }
}

// A segment draws as when it is compiled alone, whatever was compiled or set after it: it
// carries its own material (the highlight stays), and a translucent segment's stipple does
// not reach it in the next frame.
TEST_F(LightingPictures, ListsCarryTheirOwnStippleAndMaterial) {
    viewport(1);
    light(1, 1 << 1, 3, 0xFFFFFF, -1, 1, 1);
    tpopts_c.opts_transparency = 1;
    auto ballRegion = [&](bool translucentNeighbour) {
        host.command(5, 3, {-1, 1});
        material(1, 0, 0xFFFFFF, 1.0f, 400);
        segment(1, 0, testsupport::sphere(0.7f), 0x808080);
        if (translucentNeighbour) {
            material(1, 50, 0, 0.0f, 0);
            segment(1, 1, testsupport::box(-0.95f, -0.95f, -0.1f, -0.8f, -0.8f, 0.1f), 0xFF0000);
        }
        material(1, 0, 0, 0.0f, 0);  // set afterwards: not the ball's
        show(1);
        show(1);  // a second frame, after whatever the first left on
        const WindowImage image = capture();
        std::vector<uint32_t> region;
        for (int y = image.height / 2 - 150; y < image.height / 2 + 150; ++y)
            for (int x = image.width / 2 - 150; x < image.width / 2 + 150; ++x) region.push_back(image.at(x, y));
        return region;
    };
    const std::vector<uint32_t> alone = ballRegion(false), beside = ballRegion(true);
    EXPECT_TRUE(alone == beside);
    const uint32_t brightest = *std::max_element(alone.begin(), alone.end(),
                                                 [](uint32_t a, uint32_t b) { return brightness(a) < brightness(b); });
    EXPECT_GT(brightness(brightest), 3 * 0xF0);  // the ball's own highlight
}

}  // namespace
