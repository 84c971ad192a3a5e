/*
 * Caches the OpenGL state it sets (on/off switches, scissor, viewport, ambient colour, fog and
 * polygon offset) so that a request matching a known value makes no OpenGL call. The constructor
 * puts OpenGL in the state the caches start from, PopState marks every cache unknown, and each
 * setter rejects out-of-range input with ddzOutOfRange before touching anything.
 */
#include "ddzRendererOGL.h"

#include "dderr.h"
#include "pelk.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr float kTolerance = 0.00001f;
constexpr int kLights = 8;

// Reports an out-of-range error under the operation's name and returns ddzError for the caller to
// pass on.
int invalid(const char* operation, int line, const char* message) {
    dderrorSet(operation, 1, ddzOutOfRange, nullptr, line, message);
    return ddzError;
}

bool unitInterval(float v) { return v >= 0.0f && v <= 1.0f; }
// Absolute tolerance: 0.5 and 0.500005 count as the same, so a repeated request skips OpenGL.
bool near(float a, float b) { return std::fabs(a - b) <= kTolerance; }

// An environment choice 0, 1 or 2 among three values, with the value for anything else.
struct Choice {
    GLenum value;
    const char* name;
};

// Called only once the variable is found set. atoi reads non-numeric text as 0, so "abc" selects
// the first choice; numbers outside 0..2, such as 5 or -1, take the fallback. The number read is
// printed either way.
Choice chooseFrom(const char* variable, const char* foundFormat, const Choice (&choices)[3], const Choice& otherwise) {
    const char* text = silgenv_c(variable);
    const int number = std::atoi(text);
    std::printf(foundFormat, number);
    return number >= 0 && number <= 2 ? choices[number] : otherwise;
}

}  // namespace

template <typename Apply>
void ddzRendererOGL::setSwitch(Switch& s, bool on, Apply apply) {
    // An unknown state always reaches OpenGL, whatever the cached value; afterwards the cache is
    // known again.
    if (!s.known || s.on != on) {
        apply(on);
        s.on = on;
    }
    s.known = true;
}

// Each call here matches a cache's starting value (switches off, polygons filled, ambient as held
// in ambient_), which is why the switches start as known; scissor and viewport are not set here
// and start unknown.
ddzRendererOGL::ddzRendererOGL(bool verbose, dviILightTable* lights) : verbose_(verbose), lights_(lights) {
    initAntiAliasing();
    glDisable(GL_CULL_FACE);
    // Only chooses the face that back-face culling removes once SetBackFaceCulling enables it.
    glCullFace(GL_BACK);
    initDepthCueing();
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    for (int i = 0; i < kLights; ++i) glDisable(static_cast<GLenum>(GL_LIGHT0 + i));
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient_);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glDisable(GL_DEPTH_TEST);
    // Takes effect only after SetZBuffer enables the depth test.
    glDepthFunc(GL_LEQUAL);
}

void ddzRendererOGL::initAntiAliasing() {
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    static constexpr Choice kHints[3] = {{GL_DONT_CARE, "\tGL_LINE_SMOOTH_HINT set to GL_DONT_CARE\n"},
                                         {GL_FASTEST, "\tGL_LINE_SMOOTH_HINT set to GL_FASTEST\n"},
                                         {GL_NICEST, "\tGL_LINE_SMOOTH_HINT set to GL_NICEST\n"}};
    GLenum hint = GL_FASTEST;
    if (silgenv_c("KOVA_OGL_LINE_SMOOTH_HINT")) {
        const Choice c = chooseFrom("KOVA_OGL_LINE_SMOOTH_HINT",
                                    "ddzRendererOGL::InitAntiAliasing:  KOVA_OGL_LINE_SMOOTH_HINT found set to %i\n",
                                    kHints, kHints[1]);
        std::printf("%s", c.name);
        hint = c.value;
    } else if (verbose_) {
        std::printf("ddzRendererOGL::InitAntiAliasing: GL_LINE_SMOOTH_HINT set to GL_FASTEST\n");
    }
    glHint(GL_LINE_SMOOTH_HINT, hint);
}

void ddzRendererOGL::initDepthCueing() {
    glDisable(GL_FOG);
    static constexpr Choice kModes[3] = {{GL_LINEAR, "\tGL_FOG_MODE set to GL_LINEAR\n"},
                                         {GL_EXP, "\tGL_FOG_MODE set to GL_EXP\n"},
                                         {GL_EXP2, "\tGL_FOG_MODE set to GL_EXP2\n"}};
    GLenum mode = GL_LINEAR;
    if (silgenv_c("KOVA_OGL_FOG_MODE")) {
        const Choice c = chooseFrom("KOVA_OGL_FOG_MODE", "ddzRendererOGL::InitDepthCueing:  KOVA_OGL_FOG_MODE found set to %i\n",
                                    kModes, kModes[0]);
        std::printf("%s", c.name);
        mode = c.value;
    } else if (verbose_) {
        std::printf("ddzRendererOGL::InitDepthCueing: GL_FOG_MODE set to GL_LINEAR\n");
    }
    glFogi(GL_FOG_MODE, static_cast<GLint>(mode));
    static constexpr Choice kHints[3] = {{GL_DONT_CARE, "\tGL_FOG_HINT set to GL_DONT_CARE\n"},
                                         {GL_FASTEST, "\tGL_FOG_HINT set to GL_FASTEST\n"},
                                         {GL_NICEST, "\tGL_FOG_HINT set to GL_NICEST\n"}};
    GLenum hint = GL_FASTEST;
    if (silgenv_c("KOVA_OGL_FOG_HINT")) {
        // Unlike the line-smooth hint, an unknown value selects GL_DONT_CARE.
        const Choice c = chooseFrom("KOVA_OGL_FOG_HINT", "ddzRendererOGL::InitDepthCueing:  KOVA_OGL_FOG_HINT found set to %i\n",
                                    kHints, kHints[0]);
        std::printf("%s", c.name);
        hint = c.value;
    } else if (verbose_) {
        std::printf("ddzRendererOGL::InitDepthCueing: GL_FOG_HINT set to GL_FASTEST\n");
    }
    glHint(GL_FOG_HINT, hint);
}

void ddzRendererOGL::forgetEverything() {
    // Only the known flags are cleared; cached values stay but are no longer trusted, so the next
    // setter of each state calls OpenGL.
    scissorKnown_ = viewportKnown_ = ambientKnown_ = false;
    for (Switch* s : {&antiAliasing_, &backFaceCulling_, &depthCueing_, &lightsOn_, &polygonsFilled_, &polygonOffset_,
                      &twoSided_, &depthTest_}) {
        s->known = false;
    }
}

int ddzRendererOGL::GetPolygonMode(bool* filled) {
    if (!filled) return invalid("ddzRendererOGL::GetPolygonMode", __LINE__, "Invalid polygon mode pointer");
    *filled = polygonsFilled_.on;
    return ddzOk;
}

int ddzRendererOGL::PushState(uint32_t mask) {
    if (depth_ % 2 != 0 || depth_ < 0) {
        dderrorSet("ddzRendererOGL::PushState", 1, ddzError, nullptr, __LINE__, "Attribute stack is already in use");
    }
    glPushAttrib(mask);
    ++depth_;
    return ddzOk;
}

// Nothing pushed: the pop is reported and skipped, so that no stack underflow is
// left for a later check to blame on a segment.
int ddzRendererOGL::PopState() {
    if (depth_ % 2 == 0 || depth_ < 0) {
        dderrorSet("ddzRendererOGL::PopState", 1, ddzError, nullptr, __LINE__, "Attributes never pushed onto the stack.");
        if (depth_ <= 0) return ddzOk;
    }
    glPopAttrib();
    --depth_;
    // glPopAttrib may restore values the caches do not hold, so every cache is marked unknown.
    forgetEverything();
    return ddzOk;
}

int ddzRendererOGL::RenderDisplayLists(int count, const uint32_t* names) {
    if (count <= 0 || !names) return invalid("ddzRendererOGL::RenderDisplayLists", __LINE__, "Invalid display list to render");
    glCallLists(count, GL_UNSIGNED_INT, names);
    // Flushed after each call so the lists are sent without waiting for more commands.
    glFlush();
    return ddzOk;
}

int ddzRendererOGL::Set2DClipExtents(int x, int y, int width, int height) {
    if (x < 0 || y < 0 || width < 0 || height < 0) {
        return invalid("ddzRendererOGL::Set2DClipExtents", __LINE__, "Invalid 2D clip extents");
    }
    // Zero width or height passes the check above; an identical known rectangle returns without an
    // OpenGL call.
    if (scissorKnown_ && scissor_[0] == x && scissor_[1] == y && scissor_[2] == width && scissor_[3] == height) return ddzOk;
    glScissor(x, y, width, height);
    scissor_[0] = x, scissor_[1] = y, scissor_[2] = width, scissor_[3] = height;
    scissorKnown_ = true;
    return ddzOk;
}

int ddzRendererOGL::Set2DDisplayExtents(int x, int y, int width, int height) {
    if (x < 0 || y < 0 || width < 0 || height < 0) {
        return invalid("ddzRendererOGL::Set2DDisplayExtents", __LINE__, "Invalid 2D display extents");
    }
    if (viewportKnown_ && viewport_[0] == x && viewport_[1] == y && viewport_[2] == width && viewport_[3] == height) return ddzOk;
    glViewport(x, y, width, height);
    viewport_[0] = x, viewport_[1] = y, viewport_[2] = width, viewport_[3] = height;
    viewportKnown_ = true;
    return ddzOk;
}

int ddzRendererOGL::SetAmbientLight(float red, float green, float blue) {
    if (!unitInterval(red) || !unitInterval(green) || !unitInterval(blue)) {
        return invalid("ddzRendererOGL::SetAmbientLight", __LINE__, "Invalid ambient light color");
    }
    if (ambientKnown_ && near(red, ambient_[0]) && near(green, ambient_[1]) && near(blue, ambient_[2])) return ddzOk;
    // Alpha is always 1; only red, green and blue are compared.
    ambient_[0] = red, ambient_[1] = green, ambient_[2] = blue, ambient_[3] = 1.0f;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient_);
    ambientKnown_ = true;
    return ddzOk;
}

int ddzRendererOGL::SetAntiAliasing(bool on) {
    setSwitch(antiAliasing_, on, [](bool enable) {
        if (enable) {
            glEnable(GL_LINE_SMOOTH);
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_LINE_SMOOTH);
            glDisable(GL_BLEND);
        }
    });
    return ddzOk;
}

int ddzRendererOGL::SetBackFaceCulling(bool on) {
    setSwitch(backFaceCulling_, on, [](bool enable) { enable ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE); });
    return ddzOk;
}

int ddzRendererOGL::SetDepthCueing(bool on, const float* colour, float start, float end) {
    if (!on) {
        setSwitch(depthCueing_, false, [](bool) { glDisable(GL_FOG); });
        return ddzOk;
    }
    // Start equal to end passes; a NaN start or end fails the comparison and is rejected.
    if (!colour || !unitInterval(colour[0]) || !unitInterval(colour[1]) || !unitInterval(colour[2]) || !(start <= end)) {
        return invalid("ddzRendererOGL::SetDepthCueing", __LINE__, "Invalid depth cueing information");
    }
    // Skips only when fog is known to be on with the same colour and range; after fog was turned
    // off even matching values are re-sent, since the on check fails.
    if (depthCueing_.on && depthCueing_.known && near(colour[0], fogColour_[0]) && near(colour[1], fogColour_[1]) &&
        near(colour[2], fogColour_[2]) && near(start, fogStart_) && near(end, fogEnd_)) {
        return ddzOk;
    }
    glEnable(GL_FOG);
    fogColour_[0] = colour[0], fogColour_[1] = colour[1], fogColour_[2] = colour[2], fogColour_[3] = 1.0f;
    glFogfv(GL_FOG_COLOR, fogColour_);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    fogStart_ = start;
    fogEnd_ = end;
    // Known and on, set directly because the enable above bypasses setSwitch.
    depthCueing_ = Switch{true, true};
    return ddzOk;
}

// Off disables all eight lights: a light of another set left on would light this viewport.
int ddzRendererOGL::SetLights(bool on, int lightSet) {
    for (int i = 0; i < kLights; ++i) {
        const GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
        // A light the table gives type 0 or less, or every light when there is no table, is
        // disabled; the table places the others.
        if (on && lights_ && lights_->LightType(lightSet, i) > 0) {
            lights_->PlaceLight(lightSet, i);
        } else {
            glDisable(light);
        }
    }
    // SetLights does not read this back: each call walks all eight lights.
    lightsOn_ = Switch{true, on};
    return ddzOk;
}

int ddzRendererOGL::SetPolygonMode(bool fill) {
    setSwitch(polygonsFilled_, fill, [](bool filled) { glPolygonMode(GL_FRONT_AND_BACK, filled ? GL_FILL : GL_LINE); });
    return ddzOk;
}

int ddzRendererOGL::SetPolygonOffset(bool on, float factor) {
    if (!on) {
        setSwitch(polygonOffset_, false, [](bool) { glDisable(GL_POLYGON_OFFSET_FILL); });
        return ddzOk;
    }
    // The cache holds the requested factor, not the clamped one, so 2.0 after 3.0 calls OpenGL
    // again though both give 1.1.
    if (polygonOffset_.on && polygonOffset_.known && std::fabs(factor - offsetFactor_) <= kTolerance) return ddzOk;
    // Between 1.0304 and 1.1 whatever the request (a NaN request takes the floor).
    float glFactor = (factor > 0.167f ? factor : 0.167f) * 6.170127f;
    if (glFactor > 1.1f) glFactor = 1.1f;
    glPolygonOffset(glFactor, 1.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
    offsetFactor_ = factor;
    polygonOffset_ = Switch{true, true};
    return ddzOk;
}

int ddzRendererOGL::Set2SidedLighting(bool on) {
    // Passed as 1 or 0, the integer forms of GL_TRUE and GL_FALSE.
    setSwitch(twoSided_, on, [](bool enable) { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, enable ? 1 : 0); });
    return ddzOk;
}

int ddzRendererOGL::SetZBuffer(bool on) {
    setSwitch(depthTest_, on, [](bool enable) { enable ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); });
    return ddzOk;
}
