#include "ddzMaterials.h"

#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzDLMemory.h"
#include "ddzPackedColour.h"
#include "ddzTransparency.h"
#include "ddzVertexArrays.h"
#include "pelk.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTolerance = 0.00001f;
constexpr int kClasses = 5;  // 1..4 used

struct MaterialState {
    bool defined = false;  // a material was set since the device opened
    bool force = true;     // the next material command sends everything
    int32_t specularIndex = 0;
    float specularCoefficient = 0.0f;
    float hostShininess = 0.0f;
    float specular[4] = {0, 0, 0, 1};
    float shininess = 10.0f;
    float diffuseCoefficient = 0.0f, ambientCoefficient = 0.0f;
    // The colour last sent; unknown until one is.
    bool colourKnown = false, colourDirty = true;
    int32_t colour = -1;
    float ambient = 0.0f;
    bool colourIsIndex = false;
    bool resendMaterial = false;  // a list opened: its first colour carries specular and shininess
    bool rewritten = false;       // colour material rewrote the material since the colour was last sent
    bool texture[kClasses] = {}, phong[kClasses] = {};
};
MaterialState state;

float finiteOr(float value, float otherwise) { return std::isfinite(value) ? value : otherwise; }
bool validClass(int c) { return c >= 1 && c <= 4; }

void sendSpecularAndShininess() {
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, state.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, state.shininess);
    ddzDLCountState(ddzDLState::Material, 2);
}

}  // namespace

float ddzShininess(float hostShininess) {
    const float s = std::isfinite(hostShininess) ? std::clamp(hostShininess, 0.0f, 400.0f) : 0.0f;
    return (400.0f - s) * 0.0025f * 10.0f + s * 0.0025f * 128.0f;
}

int ddzSetMaterial(const ddzMaterialRequest& r) {
    ddzSetTransparencySwitch(r.transparencySwitch);
    int status = ddzOk;
    if (validClass(r.primitiveClass)) {
        state.phong[r.primitiveClass] = r.phongEnable != 0;
        state.texture[r.primitiveClass] = r.textureEnable != 0;
    } else {
        dderrorSet("ddzSetMaterial", 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid primitive class");
        status = ddzError;
    }
    // The 3D areas of class 8 take these (the ambient coefficient is the factor of their ambient colour).
    ddzAttributeState& a = ddzAttributes();
    a.materialKind = r.areaKind;
    a.materialTransparency = r.transparency;
    a.materialAmbient = finiteOr(r.ambientCoefficient, a.materialAmbient);
    // The texture number of bits 8..23 selects the area texture once textures are built.

    const float coefficient = finiteOr(r.specularCoefficient, 0.0f);
    if (state.force || r.specularIndex != state.specularIndex ||
        std::fabs(coefficient - state.specularCoefficient) > kTolerance) {
        float rgb[3] = {0, 0, 0};
        tumcol(&r.specularIndex, rgb);
        for (int c = 0; c < 3; ++c) state.specular[c] = rgb[c] * coefficient;
        state.specular[3] = 1.0f;
        state.specularIndex = r.specularIndex;
        state.specularCoefficient = coefficient;
        va_Dump(true);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, state.specular);
        ddzDLCountState(ddzDLState::Material);
    }
    // Beyond 0..400 the formula leaves OpenGL's 0..128: the host's value is clamped first.
    if (state.force || r.shininess != state.hostShininess) {
        state.hostShininess = r.shininess;
        state.shininess = ddzShininess(r.shininess);
        va_Dump(true);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, state.shininess);
        ddzDLCountState(ddzDLState::Material);
    }
    const float diffuse = finiteOr(r.diffuseCoefficient, state.diffuseCoefficient);
    const float ambient = finiteOr(r.ambientCoefficient, state.ambientCoefficient);
    if (state.force || std::fabs(diffuse - state.diffuseCoefficient) > kTolerance ||
        std::fabs(ambient - state.ambientCoefficient) > kTolerance) {
        state.diffuseCoefficient = diffuse;
        state.ambientCoefficient = ambient;
        state.colourDirty = true;
        if (state.force) state.colourKnown = false;
    }
    state.force = false;
    state.defined = true;
    return status;
}

void ddzSetMaterialColour(int32_t colour, float ambient, bool colourIsIndex) {
    if (state.colourKnown && !state.colourDirty && !state.resendMaterial && colour == state.colour &&
        ambient == state.ambient && colourIsIndex == state.colourIsIndex) {
        return;
    }
    va_Dump(true);
    if (state.resendMaterial) sendSpecularAndShininess();
    float rgb[3] = {0, 0, 0};
    if (colourIsIndex) tumcol(&colour, rgb);
    else ddzUnpackColour(colour, rgb);
    const float diffuseColour[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
    const float ambientColour[4] = {rgb[0] * ambient, rgb[1] * ambient, rgb[2] * ambient, 1.0f};
    if (state.rewritten) {
        // A list being compiled may drop a material equal to the last one it holds, not knowing
        // that colour material has since rewritten it (Mesa does): a value no colour can have
        // comes between, so the colour is always compiled.
        static constexpr float kNoColour[4] = {-1, -1, -1, -1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, kNoColour);
        ddzDLCountState(ddzDLState::Material);
        state.rewritten = false;
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuseColour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambientColour);
    ddzDLCountState(ddzDLState::Material, 2);
    state.colour = colour;
    state.ambient = ambient;
    state.colourIsIndex = colourIsIndex;
    state.colourKnown = true;
    state.colourDirty = false;
    state.resendMaterial = false;
}

void ddzSendPendingMaterial() {
    if (!state.resendMaterial) return;
    va_Dump(true);
    sendSpecularAndShininess();
    state.resendMaterial = false;
}

void ddzForgetMaterialColour() {
    state.colourKnown = false;
    state.rewritten = true;
}

void ddzForgetMaterialState() {
    state.colourKnown = false;
    state.resendMaterial = state.defined;
}

void ddzResetMaterials() { state = MaterialState{}; }

bool ddzClassTextureEnabled(int c) { return validClass(c) && state.texture[c]; }
bool ddzClassPhongEnabled(int c) { return validClass(c) && state.phong[c]; }
void ddzSetClassTexture(int c, bool on) {
    if (validClass(c)) state.texture[c] = on;
}
void ddzSetClassPhong(int c, bool on) {
    if (validClass(c)) state.phong[c] = on;
}
