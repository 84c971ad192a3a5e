// The light sets defined from the host's light table (class 9 codes 1 and 4): the
// first eight lights of a viewport in host order, intensities limited to full,
// spot cones OpenGL accepts, and placement again at every frame.
#include "dderr.h"
#include "ddzDispatch.h"
#include "ddzEntrySlots.h"
#include "ddzLights.h"
#include "ddzMainViewport.h"
#include "pelk.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

void command(int32_t commandClass, int32_t code, std::vector<int32_t> ints, std::vector<float> reals = {}) {
    ints.resize(std::max<size_t>(ints.size(), 16));
    reals.resize(std::max<size_t>(reals.size(), 16));
    ddzCommand(&commandClass, &code, ints.data(), reals.data());
}

class Lights : public ::testing::Test {
protected:
    void SetUp() override {
        ddzOpenDevice();
        command(1, 1, {});
        tplght_c = tplght_block{};
        tpopts_c.opts_light_intensity = 1.0f;
        tpopts_c.opts_light_set_scale = 1.0f;
        dderrClearList();
    }
    void TearDown() override {
        ddzCloseDevice();
        tplght_c = tplght_block{};
    }
    //! Host light i (1..100) in viewport v with a kind, a colour and an intensity.
    static void hostLight(int i, int v, int kind, int32_t colour, float intensity) {
        tplght_c.lights[i - 1] = tplght_light{1 << v, colour, kind, 0, 0};
        tplght_c.geometry[i - 1].intensity = intensity;
        tplght_c.geometry[i - 1].position[2] = 5.0f;
    }
    static std::vector<float> lightValue(int light, GLenum what, int n = 4) {
        std::vector<float> v(4, -1.0f);
        glGetLightfv(static_cast<GLenum>(GL_LIGHT0 + light), what, v.data());
        v.resize(static_cast<size_t>(n));
        return v;
    }
};

TEST_F(Lights, TheFirstEightLightsOfAViewportInHostOrder) {
    for (int i = 1; i <= 12; ++i) hostLight(2 * i, 2, 3, 0xFFFFFF, 1.0f);  // every other host light
    hostLight(1, 3, 3, 0xFFFFFF, 1.0f);                                     // another viewport's
    command(9, 4, {2, 0, 0});
    ddzLightTable& table = ddzLights();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(table.LightType(2, i), 16) << i;  // directional, variant 0
    EXPECT_EQ(table.LightType(3, 0), -1);
    EXPECT_EQ(dderrCount(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Lights, IntensityIsLimitedToFull) {
    struct Case {
        float intensity, global;
        float red;
    };
    const Case cases[] = {{3.5f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.5f}, {0.5f, 4.0f, 1.0f}, {NAN, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        tpopts_c.opts_light_intensity = c.global;
        hostLight(1, 1, 0, 0xFFFFFF, c.intensity);
        grdd_c.current_viewport = 1;
        command(9, 1, {});
        EXPECT_FLOAT_EQ(lightValue(0, GL_DIFFUSE)[0], c.red) << c.intensity << " x " << c.global;
        EXPECT_EQ(lightValue(0, GL_POSITION), (std::vector<float>{0, 0, 1, 0}));  // from the viewer
    }
}

TEST_F(Lights, SpotConesAreAlwaysValid) {
    struct Case {
        int mode;
        float cosine;
        float cutoff;
    };
    const Case cases[] = {{1, 0.5f, 180.0f}, {2, 0.5f, 60.0f}, {2, 2.0f, 0.0f}, {2, -3.0f, 180.0f}, {3, NAN, 180.0f}};
    for (const Case& c : cases) {
        hostLight(1, 1, 2, 0xFFFFFF, 1.0f);
        tplght_c.lights[0].spot_mode = c.mode;
        tplght_c.geometry[0].spot_cosine_mode2 = tplght_c.geometry[0].spot_cosine_mode3 = c.cosine;
        command(9, 4, {1, 0, 0});
        EXPECT_NEAR(lightValue(0, GL_SPOT_CUTOFF, 1)[0], c.cutoff, 0.01f) << c.mode << " " << c.cosine;
        EXPECT_EQ(ddzLights().LightType(1, 0), 10);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(Lights, BadLightsAndViewportsAreRefused) {
    hostLight(1, 1, 9, 0xFFFFFF, 1.0f);  // no such kind
    command(9, 4, {1, 0, 0});
    EXPECT_EQ(ddzLights().LightType(1, 0), -1);
    ASSERT_GE(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "Invalid light");
    dderrClearList();
    command(9, 4, {7, 0, 0});
    grdd_c.current_viewport = 0;
    command(9, 1, {});
    command(9, 2, {1, 0, 0});
    EXPECT_EQ(dderrCount(), 3);
    EXPECT_STREQ(dderrFirst()->message, "Invalid viewport identifier");
}

// A light that turns with the view is placed again under the frame's view rotation.
TEST_F(Lights, PlacementFollowsTheView) {
    hostLight(1, 1, 3, 0xFFFFFF, 1.0f);
    tplght_c.geometry[0].position[0] = 1.0f;
    tplght_c.geometry[0].position[2] = 0.0f;
    command(9, 4, {1, 0, 0});
    EXPECT_EQ(lightValue(0, GL_POSITION), (std::vector<float>{1, 0, 0, 0}));
    float quarterTurn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // x becomes y
    std::copy(quarterTurn, quarterTurn + 16, ddzPipeline().viewRotation);
    ddzLights().PlaceLight(1, 0);
    const std::vector<float> placed = lightValue(0, GL_POSITION);
    EXPECT_NEAR(placed[0], 0.0f, 1e-6f);
    EXPECT_NEAR(placed[1], 1.0f, 1e-6f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    glDisable(GL_LIGHT0);
}

}  // namespace

namespace {

// Class 9 code 8 answers in I[1] only when I[0] and I[1] ask for stereo; no stereo window exists yet.
TEST_F(Lights, StereoIsAnsweredOnlyWhenAskedFor) {
    struct Case {
        int32_t ask, status, answer;
    } cases[] = {{1, 1, 5}, {0, 1, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        std::vector<int32_t> ints = {c.ask, c.status};
        ints.resize(16);
        int32_t commandClass = 9, code = 8;
        ddzCommand(&commandClass, &code, ints.data(), nullptr);
        EXPECT_EQ(ints[1], c.answer) << c.ask << " " << c.status;
    }
    EXPECT_EQ(dderrCount(), 0);
}

// Lights whose numbers are not numbers are defined without an OpenGL error.
TEST_F(Lights, LightsOfNoNumbersLeaveNoOpenGLError) {
    for (int kind : {0, 1, 2, 3, 4}) {
        hostLight(1, 1, kind, 0xFFFFFF, NAN);
        tplght_c.lights[0].spot_mode = 2;
        tplght_light& host = tplght_c.lights[0];
        host.variant = kind == 2 ? 1 : 0;
        tplght_geometry& g = tplght_c.geometry[0];
        g.position[0] = NAN, g.position[1] = INFINITY, g.target[2] = -INFINITY;
        g.spot_cosine_mode2 = g.spot_cosine_mode3 = NAN;
        tpopts_c.opts_light_intensity = NAN;
        command(9, 4, {1, 0, 0});
        ddzLights().PlaceLight(1, 0);
        glDisable(GL_LIGHT0);
        EXPECT_GT(ddzLights().LightType(1, 0), 0) << kind;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << kind;
    }
    tpopts_c.opts_light_intensity = 1.0f;
}

// Each set keeps its own light summary and light 0 specular flag.
TEST_F(Lights, EachSetKeepsItsOwnSummary) {
    hostLight(1, 1, 3, 0xFFFFFF, 1.0f);  // category 1, red on: 1
    hostLight(3, 2, 3, 0x00FF00, 1.0f);  // category 3: 4; its light 0 has no red
    command(9, 4, {1, 0, 0});
    command(9, 4, {2, 0, 0});
    EXPECT_EQ(ddzLights().LightKinds(1), 1);
    EXPECT_EQ(ddzLights().LightKinds(2), 4);
    EXPECT_TRUE(ddzLights().Light0Specular(1));
    EXPECT_FALSE(ddzLights().Light0Specular(2));
    EXPECT_EQ(ddzLights().LightKinds(7), 0);
}

}  // namespace
