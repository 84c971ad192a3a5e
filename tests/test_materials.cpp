// Materials and the transparency stipple: what reaches OpenGL (calls counted through
// interposed entry points), what is skipped as unchanged, what a list open forgets, and the
// values OpenGL is left with for every input, out-of-range ones included.
#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzMaterials.h"
#include "ddzTransparency.h"
#include "dviDisplayListManager.h"
#include "support/TestWindows.h"

#include <dlfcn.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {
std::map<std::string, int> calls;

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
void glMaterialfv(GLenum face, GLenum name, const GLfloat* values) {
    ++calls[name == GL_SPECULAR ? "specular" : name == GL_DIFFUSE ? "diffuse" : name == GL_AMBIENT ? "ambient" : "other"];
    static auto real = next<void (*)(GLenum, GLenum, const GLfloat*)>("glMaterialfv");
    real(face, name, values);
}
void glMaterialf(GLenum face, GLenum name, GLfloat value) {
    ++calls["shininess"];
    static auto real = next<void (*)(GLenum, GLenum, GLfloat)>("glMaterialf");
    real(face, name, value);
}
void glPolygonStipple(const GLubyte* mask) {
    ++calls["stipple"];
    static auto real = next<void (*)(const GLubyte*)>("glPolygonStipple");
    real(mask);
}
}

namespace {

class Materials : public ::testing::Test {
protected:
    void SetUp() override {
        ddzResetMaterials();
        ddzSetTransparencySwitch(false);
        ddzForgetTransparencyState();
        dderrClearList();
        dderrSetRecording(true);
        calls.clear();
    }
    void TearDown() override {
        dderrClearList();
        dderrSetRecording(false);
        ddzSetTransparencySwitch(false);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static ddzMaterialRequest shiny() {
        ddzMaterialRequest m;
        m.primitiveClass = 1;
        m.specularIndex = 0xFFFFFF;
        m.specularCoefficient = 0.5f;
        m.shininess = 200;
        return m;
    }
    static std::vector<float> front(GLenum name) {
        std::vector<float> v(4, -1.0f);
        glGetMaterialfv(GL_FRONT, name, v.data());
        return v;
    }

    testsupport::GlWindow window{0, 0, 64, 64};
};

// The same material twice: the second sends nothing. A change sends what changed.
TEST_F(Materials, UnchangedMaterialsSendNothing) {
    ddzSetMaterial(shiny());
    EXPECT_EQ(calls["specular"], 1);
    EXPECT_EQ(calls["shininess"], 1);
    EXPECT_EQ(front(GL_SPECULAR), (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FLOAT_EQ(front(GL_SHININESS)[0], 69.0f);  // 200: 5 + 64
    ddzSetMaterial(shiny());
    EXPECT_EQ(calls["specular"], 1);
    EXPECT_EQ(calls["shininess"], 1);
    ddzMaterialRequest changed = shiny();
    changed.shininess = 400;
    ddzSetMaterial(changed);
    EXPECT_EQ(calls["specular"], 1);
    EXPECT_EQ(calls["shininess"], 2);

    ddzSetMaterialColour(0xFF8000, 0.2f, false);
    ddzSetMaterialColour(0xFF8000, 0.2f, false);
    EXPECT_EQ(calls["diffuse"], 1);
    EXPECT_EQ(calls["ambient"], 1);
    const std::vector<float> diffuse = front(GL_DIFFUSE);
    EXPECT_NEAR(diffuse[0], 1.0f, 1e-6f);
    EXPECT_NEAR(diffuse[1], 128 / 255.0f, 1e-6f);
    EXPECT_EQ(diffuse[2], 0.0f);
    EXPECT_NEAR(front(GL_AMBIENT)[0], 0.2f, 1e-6f);
    // Another ambient factor, the same number as an index, a new coefficient: each is a change.
    ddzSetMaterialColour(0xFF8000, 0.5f, false);
    ddzSetMaterialColour(0xFF8000, 0.5f, true);
    changed.ambientCoefficient = 0.7f;
    ddzSetMaterial(changed);
    ddzSetMaterialColour(0xFF8000, 0.5f, true);
    EXPECT_EQ(calls["diffuse"], 4);
}

// Out-of-range host values leave OpenGL values it accepts.
TEST_F(Materials, ShininessAndCoefficientsAreClamped) {
    struct Case {
        float host, gl;
    } cases[] = {{0, 10}, {400, 128}, {1000, 128}, {-50, 10}, {NAN, 10}, {INFINITY, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        ddzMaterialRequest m = shiny();
        m.shininess = c.host;
        ddzSetMaterial(m);
        EXPECT_FLOAT_EQ(front(GL_SHININESS)[0], c.gl);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    ddzMaterialRequest m = shiny();
    m.specularCoefficient = NAN;
    m.ambientCoefficient = NAN;
    ddzSetMaterial(m);
    EXPECT_EQ(front(GL_SPECULAR), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(ddzAttributes().materialAmbient, 0.2f);  // the last good factor stays
}

// The kind, transparency and ambient factor are kept for the 3D areas; the class's switches stored.
TEST_F(Materials, KeepsWhatAreasTakeAndTheClassSwitches) {
    ddzMaterialRequest m = shiny();
    m.primitiveClass = 3;
    m.areaKind = 2;
    m.transparency = 40;
    m.ambientCoefficient = 0.35f;
    m.textureEnable = 1;
    m.transparencySwitch = true;
    EXPECT_EQ(ddzSetMaterial(m), 0);
    EXPECT_EQ(ddzAttributes().materialKind, 2);
    EXPECT_EQ(ddzAttributes().materialTransparency, 40);
    EXPECT_FLOAT_EQ(ddzAttributes().materialAmbient, 0.35f);
    EXPECT_TRUE(ddzClassTextureEnabled(3));
    EXPECT_FALSE(ddzClassPhongEnabled(3));
    EXPECT_TRUE(ddzTransparencySwitch());
    for (int bad : {0, 5, -1}) {
        m.primitiveClass = bad;
        EXPECT_EQ(ddzSetMaterial(m), 2);
        EXPECT_FALSE(ddzClassTextureEnabled(bad));
    }
    ASSERT_EQ(dderrCount(), 3);
    EXPECT_STREQ(dderrFirst()->message, "Invalid primitive class");
}

// A list opened forgets the colour, the stipple and, once a material was set, puts the
// specular colour and shininess into the list with its first colour.
TEST_F(Materials, AListOpenForgetsWhatTheListMustCarry) {
    ddzSetMaterialColour(0x808080, 0.2f, false);
    EXPECT_EQ(calls["specular"], 0);  // no material set: none carried
    ddzForgetAppliedState();
    ddzSetMaterialColour(0x808080, 0.2f, false);
    EXPECT_EQ(calls["diffuse"], 2);
    EXPECT_EQ(calls["specular"], 0);

    ddzSetMaterial(shiny());
    calls.clear();
    ddzForgetAppliedState();  // as a list opens
    ddzSetMaterialColour(0x808080, 0.2f, false);
    ddzSetMaterialColour(0x808080, 0.2f, false);
    EXPECT_EQ(calls["specular"], 1);
    EXPECT_EQ(calls["shininess"], 1);
    EXPECT_EQ(calls["diffuse"], 1);
}

// Transparency percentages choose patterns 0..7 by trunc(t x 0.08); a pattern is sent once
// until a list opens; opaque areas and a switch that is off leave no stipple.
TEST_F(Materials, TransparencyChoosesItsPatternOnce) {
    ddzSetTransparencySwitch(true);
    struct Case {
        int transparency;
        int stipples;  // glPolygonStipple calls so far
    } cases[] = {{12, 1}, {12, 1}, {13, 2}, {99, 3}, {50, 4}, {0, 4}, {100, 4}, {50, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparency);
        ddzSetTransparency(c.transparency);
        EXPECT_EQ(calls["stipple"], c.stipples);
    }
    ddzForgetAppliedState();
    ddzSetTransparency(50);
    EXPECT_EQ(calls["stipple"], 5);
    ddzSetTransparencySwitch(false);
    ddzSetTransparency(50);
    EXPECT_EQ(calls["stipple"], 5);
}

// The patterns: their coverage, and the top row first (OpenGL takes the bottom row first).
TEST(StipplePatterns, CoverTheirShareTopRowFirst) {
    const double coverage[8] = {7.0 / 8, 6.0 / 8, 5.0 / 8, 4.0 / 8, 3.0 / 8, 2.0 / 8, 1.0 / 8, 1.0 / 16};
    for (int index = 0; index < 8; ++index) {
        uint8_t mask[128];
        ddzStipplePattern(index, mask);
        int bits = 0;
        for (uint8_t byte : mask) bits += __builtin_popcount(byte);
        EXPECT_DOUBLE_EQ(bits / 1024.0, coverage[index]) << index;
    }
    uint8_t mask[128];
    ddzStipplePattern(0, mask);
    EXPECT_EQ(mask[4 * 31], 0xFE);      // the top row, FEFEFEFE, last in memory
    EXPECT_EQ(mask[4 * 30 + 3], 0xFD);  // then FDFDFDFD
    ddzStipplePattern(7, mask);
    EXPECT_EQ(mask[4 * 31 + 0], 0x01);  // 01000100
    EXPECT_EQ(mask[4 * 31 + 1], 0x00);
}

}  // namespace
