// The renderer's caches, argument checks, attribute stack and environment hints,
// with the OpenGL calls it actually issues counted through interposed entry points.
#include "dderr.h"
#include "ddzRendererOGL.h"
#include "support/TestWindows.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {
// calls counts invocations per wrapped GL name. offsetFactors keeps every factor passed to
// glPolygonOffset, in order. hints keeps the last mode sent for each hint target.
std::map<std::string, int> calls;
std::vector<GLfloat> offsetFactors;
std::map<GLenum, GLenum> hints;

// RTLD_NEXT finds the next definition of the symbol after this one, which is the GL library's, so
// each wrapper can forward the call.
template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
// These C-linkage definitions take the place of the GL entry points the renderer calls. Each
// records the call and then forwards it through a pointer looked up once and cached in a
// function-local static.
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    ++calls["glViewport"];
    static auto real = next<void (*)(GLint, GLint, GLsizei, GLsizei)>("glViewport");
    real(x, y, w, h);
}
void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) {
    ++calls["glScissor"];
    static auto real = next<void (*)(GLint, GLint, GLsizei, GLsizei)>("glScissor");
    real(x, y, w, h);
}
// Records only the factor; the offset calls are not counted in calls.
void glPolygonOffset(GLfloat factor, GLfloat units) {
    offsetFactors.push_back(factor);
    static auto real = next<void (*)(GLfloat, GLfloat)>("glPolygonOffset");
    real(factor, units);
}
void glPopAttrib() {
    ++calls["glPopAttrib"];
    static auto real = next<void (*)()>("glPopAttrib");
    real();
}
void glHint(GLenum target, GLenum mode) {
    hints[target] = mode;
    static auto real = next<void (*)(GLenum, GLenum)>("glHint");
    real(target, mode);
}
void glLightModelfv(GLenum name, const GLfloat* values) {
    ++calls["glLightModelfv"];
    static auto real = next<void (*)(GLenum, const GLfloat*)>("glLightModelfv");
    real(name, values);
}
}

namespace {

// Variables the renderer reads when constructed. They are unset both before and after each test,
// so no value leaks into another test.
const char* const kVariables[] = {"KOVA_OGL_LINE_SMOOTH_HINT", "KOVA_OGL_FOG_MODE", "KOVA_OGL_FOG_HINT"};

class Renderer : public ::testing::Test {
protected:
    // Clears the error list and the call records, so counts start from zero in every test.
    void SetUp() override {
        for (const char* name : kVariables) unsetenv(name);
        dderrClearList();
        dderrSetRecording(true);
        calls.clear();
        offsetFactors.clear();
        hints.clear();
    }
    void TearDown() override {
        for (const char* name : kVariables) unsetenv(name);
        dderrClearList();
        dderrSetRecording(false);
        // No test may leave a GL error pending.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static std::vector<std::string> messages() {
        std::vector<std::string> list;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) list.emplace_back(r->message);
        return list;
    }

    // Provides a current 64 by 64 GL context before each test body runs.
    testsupport::GlWindow window{0, 0, 64, 64};
};

TEST_F(Renderer, RectanglesAreSentOnceUntilThePopForgetsThem) {
    ddzRendererOGL renderer(false);
    EXPECT_EQ(renderer.Set2DDisplayExtents(0, 0, 32, 16), 0);
    // The second identical request is not sent: each rectangle reaches GL once.
    EXPECT_EQ(renderer.Set2DDisplayExtents(0, 0, 32, 16), 0);
    EXPECT_EQ(renderer.Set2DClipExtents(1, 2, 3, 4), 0);
    EXPECT_EQ(renderer.Set2DClipExtents(1, 2, 3, 4), 0);
    EXPECT_EQ(calls["glViewport"], 1);
    EXPECT_EQ(calls["glScissor"], 1);
    // A push and pop of the viewport bit make the renderer forget the rectangle it sent, so the
    // same extents are sent again and the count reaches 2.
    renderer.PushState(GL_VIEWPORT_BIT);
    renderer.PopState();
    EXPECT_EQ(renderer.Set2DDisplayExtents(0, 0, 32, 16), 0);
    EXPECT_EQ(calls["glViewport"], 2);
    // A negative coordinate is refused with 2 and sends nothing. The first report is at severity
    // 4.
    EXPECT_EQ(renderer.Set2DDisplayExtents(0, -1, 32, 16), 2);
    EXPECT_EQ(renderer.Set2DClipExtents(-5, 0, 1, 1), 2);
    EXPECT_EQ(calls["glViewport"], 2);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid 2D display extents", "Invalid 2D clip extents"}));
    EXPECT_EQ(dderrFirst()->severity, 4);
}

TEST_F(Renderer, PolygonOffsetFactorStaysBetweenItsBounds) {
    ddzRendererOGL renderer(false);
    struct Case {
        float request, sent;
    };
    // A request of 0, a negative one and NaN all send 1.0304. A request of 1.0 sends 1.1. A
    // request of 0.17 is scaled by 6.170127 to about 1.0489, which falls between those two values
    // and is sent as is.
    for (const Case c : {Case{0.0f, 1.0304f}, Case{1.0f, 1.1f}, Case{0.17f, 0.17f * 6.170127f}, Case{-3.0f, 1.0304f},
                         Case{NAN, 1.0304f}}) {
        offsetFactors.clear();
        // Turning the offset off first makes each enable send its factor again.
        renderer.SetPolygonOffset(false, 0);
        EXPECT_EQ(renderer.SetPolygonOffset(true, c.request), 0);
        ASSERT_EQ(offsetFactors.size(), 1u) << c.request;
        EXPECT_NEAR(offsetFactors[0], c.sent, 1e-4) << c.request;
        EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    }
    offsetFactors.clear();
    // The NaN case did not leave 1.0 cached, so this request is sent. The two repeats after it
    // send nothing.
    renderer.SetPolygonOffset(true, 1.0f);
    renderer.SetPolygonOffset(true, 1.0f);
    EXPECT_EQ(offsetFactors.size(), 1u);  // the NaN request was not remembered as this one
    renderer.SetPolygonOffset(true, 1.0f);
    EXPECT_EQ(offsetFactors.size(), 1u);
    renderer.SetPolygonOffset(false, 0);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(Renderer, BadDepthCueingLeavesFogAsItWas) {
    ddzRendererOGL renderer(false);
    const float grey[3] = {0.5f, 0.5f, 0.5f}, tooBright[3] = {1.5f, 0, 0};
    // A start of 5 beyond an end of 4, a colour component of 1.5 and a null colour are each
    // refused with 2. Fog stays off after all three.
    EXPECT_EQ(renderer.SetDepthCueing(true, grey, 5, 4), 2);
    EXPECT_EQ(renderer.SetDepthCueing(true, tooBright, 1, 4), 2);
    EXPECT_EQ(renderer.SetDepthCueing(true, nullptr, 1, 4), 2);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_EQ(messages(), std::vector<std::string>(3, "Invalid depth cueing information"));
    // Switching depth cueing off ignores the colour and the range.
    EXPECT_EQ(renderer.SetDepthCueing(false, nullptr, 9, 1), 0);  // off checks nothing else
    EXPECT_EQ(renderer.SetDepthCueing(true, grey, 1, 4), 0);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    float end = 0;
    // The fog end is taken from the last argument, 4.
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(end, 4.0f);
    renderer.SetDepthCueing(false, nullptr, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(Renderer, AmbientLightIsCheckedAndSentOnChange) {
    ddzRendererOGL renderer(false);
    calls.clear();
    // A difference of 0.000001 in blue counts as no change, so GL receives one call.
    EXPECT_EQ(renderer.SetAmbientLight(0.2f, 0.2f, 0.2f), 0);
    EXPECT_EQ(renderer.SetAmbientLight(0.2f, 0.2f, 0.200001f), 0);
    EXPECT_EQ(calls["glLightModelfv"], 1);
    // Negative and NaN components are refused, and the ambient colour already sent stays at 0.2.
    EXPECT_EQ(renderer.SetAmbientLight(-0.1f, 0, 0), 2);
    EXPECT_EQ(renderer.SetAmbientLight(NAN, 0, 0), 2);
    EXPECT_EQ(messages(), std::vector<std::string>(2, "Invalid ambient light color"));
    float ambient[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(ambient[0], 0.2f);
}

// The environment chooses the line-smooth and fog hints and the fog mode; an
// unknown value means GL_FASTEST for lines but GL_DONT_CARE for fog.
TEST_F(Renderer, HintsFollowTheEnvironment) {
    struct Case {
        const char* value;
        GLenum lineHint, fogHint, fogMode;
        const char* lineTrace;
        const char* fogTrace;
    };
    // Each value is set for all three variables at once. "many" is traced as read as 0 and behaves
    // like "0". "7" yields GL_FASTEST for the line hint but GL_DONT_CARE for the fog hint, and
    // keeps fog mode GL_LINEAR. Fog modes map 1 to GL_EXP and 2 to GL_EXP2.
    const Case cases[] = {
        {nullptr, GL_FASTEST, GL_FASTEST, GL_LINEAR, "", ""},
        {"0", GL_DONT_CARE, GL_DONT_CARE, GL_LINEAR, "\tGL_LINE_SMOOTH_HINT set to GL_DONT_CARE\n", "\tGL_FOG_HINT set to GL_DONT_CARE\n"},
        {"1", GL_FASTEST, GL_FASTEST, GL_EXP, "\tGL_LINE_SMOOTH_HINT set to GL_FASTEST\n", "\tGL_FOG_MODE set to GL_EXP\n"},
        {"2", GL_NICEST, GL_NICEST, GL_EXP2, "\tGL_LINE_SMOOTH_HINT set to GL_NICEST\n", "\tGL_FOG_HINT set to GL_NICEST\n"},
        {"7", GL_FASTEST, GL_DONT_CARE, GL_LINEAR, "KOVA_OGL_LINE_SMOOTH_HINT found set to 7\n", "\tGL_FOG_HINT set to GL_DONT_CARE\n"},
        {"many", GL_DONT_CARE, GL_DONT_CARE, GL_LINEAR, "KOVA_OGL_FOG_HINT found set to 0\n", "\tGL_FOG_MODE set to GL_LINEAR\n"},
    };
    for (const Case& c : cases) {
        for (const char* name : kVariables) c.value ? setenv(name, c.value, 1) : unsetenv(name);
        hints.clear();
        // The constructor prints a trace for each variable it finds, so stdout is captured around
        // it.
        testing::internal::CaptureStdout();
        ddzRendererOGL renderer(false);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(hints[GL_LINE_SMOOTH_HINT], c.lineHint) << (c.value ? c.value : "unset");
        EXPECT_EQ(hints[GL_FOG_HINT], c.fogHint) << (c.value ? c.value : "unset");
        GLint mode = 0;
        glGetIntegerv(GL_FOG_MODE, &mode);
        EXPECT_EQ(static_cast<GLenum>(mode), c.fogMode) << (c.value ? c.value : "unset");
        EXPECT_NE(out.find(c.lineTrace), std::string::npos) << out;
        EXPECT_NE(out.find(c.fogTrace), std::string::npos) << out;
        if (!c.value) {
            EXPECT_TRUE(out.empty()) << out;  // quiet unless verbose
        }
    }
    for (const char* name : kVariables) unsetenv(name);
    testing::internal::CaptureStdout();
    // A verbose renderer prints its default fog hint, prefixed by the method name, even with no
    // variables set.
    ddzRendererOGL verbose(true);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ddzRendererOGL::InitDepthCueing: GL_FOG_HINT set to GL_FASTEST\n"),
              std::string::npos);
}

TEST_F(Renderer, AttributeStackReportsMisuseAndNeverUnderflows) {
    ddzRendererOGL renderer(false);
    // Popping with nothing pushed returns 0 and is reported. glPopAttrib is never called, so GL
    // records no stack underflow.
    EXPECT_EQ(renderer.PopState(), 0);  // nothing pushed: reported, not popped
    EXPECT_EQ(calls["glPopAttrib"], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(renderer.PushState(GL_ENABLE_BIT), 0);
    // A push at depth 1 is reported as misuse but pushed anyway, which PushDepth shows as 2.
    EXPECT_EQ(renderer.PushState(GL_ENABLE_BIT), 0);  // reported, pushed all the same
    EXPECT_EQ(renderer.PushDepth(), 2);
    // Both pops reach GL. The third message comes from the first of these pops, made at depth 2.
    EXPECT_EQ(renderer.PopState(), 0);  // at an even depth: reported, popped
    EXPECT_EQ(renderer.PopState(), 0);
    EXPECT_EQ(calls["glPopAttrib"], 2);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Attributes never pushed onto the stack.", "Attribute stack is already in use",
                                                    "Attributes never pushed onto the stack."}));
    // The first report has severity 2.
    EXPECT_EQ(dderrFirst()->severity, 2);
}

// A table where only light 2 of set 1 exists.
class OneLight : public dviILightTable {
public:
    // Only light 2 of set 1 has a nonzero type. Placing a light enables GL_LIGHT0 plus its index.
    int LightType(int set, int light) override { return set == 1 && light == 2 ? 1 : 0; }
    void PlaceLight(int, int light) override { glEnable(static_cast<GLenum>(GL_LIGHT0 + light)); }
};

TEST_F(Renderer, LightsOfASetAreOnAndOffTogether) {
    OneLight table;
    ddzRendererOGL renderer(false, &table);
    // SetLights(true, 1) also turns off light 5, left on outside the renderer, so only light 2
    // stays enabled.
    glEnable(GL_LIGHT5);  // left on by someone else
    EXPECT_EQ(renderer.SetLights(true, 1), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + i)), i == 2) << i;
    glEnable(GL_LIGHT6);
    // Turning lights off disables all eight, whatever the set holds.
    EXPECT_EQ(renderer.SetLights(false, 3), 0);  // off: all eight, whatever the set holds
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + i))) << i;
}

TEST_F(Renderer, SwitchesFollowTheBooleanRuleAndDrawing) {
    ddzRendererOGL renderer(false);
    // Each switch is turned on here and checked directly against GL state below.
    renderer.SetZBuffer(true);
    renderer.SetBackFaceCulling(true);
    renderer.SetAntiAliasing(true);
    renderer.Set2SidedLighting(true);
    renderer.SetPolygonMode(false);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH) && glIsEnabled(GL_BLEND));
    GLint twoSided = 0, modes[2] = {};
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(twoSided, 1);
    // A polygon mode of false means line drawing for polygons.
    EXPECT_EQ(modes[0], GL_LINE);
    bool filled = true;
    renderer.GetPolygonMode(&filled);
    EXPECT_FALSE(filled);
    // Changed behind the renderer's back and forgotten by a pop: the next request is sent again.
    renderer.PushState(GL_ENABLE_BIT);
    renderer.PopState();
    glDisable(GL_DEPTH_TEST);
    renderer.SetZBuffer(true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    // One list drawn through the array call.
    const GLuint list = glGenLists(1);
    // The list only sets the clear colour, so a green clear colour afterwards proves the list was
    // executed.
    glNewList(list, GL_COMPILE);
    glClearColor(0, 1, 0, 1);
    glEndList();
    const uint32_t names[1] = {list};
    EXPECT_EQ(renderer.RenderDisplayLists(1, names), 0);
    float clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[1], 1.0f);
    // A zero count and null names are each refused with 2.
    EXPECT_EQ(renderer.RenderDisplayLists(0, names), 2);
    EXPECT_EQ(renderer.RenderDisplayLists(1, nullptr), 2);
    EXPECT_EQ(messages(), std::vector<std::string>(2, "Invalid display list to render"));
    // Restores the state this test changed.
    glDeleteLists(list, 1);
    glClearColor(0, 0, 0, 0);
    renderer.SetZBuffer(false);
    renderer.SetBackFaceCulling(false);
    renderer.SetAntiAliasing(false);
    renderer.Set2SidedLighting(false);
    renderer.SetPolygonMode(true);
}

}  // namespace
