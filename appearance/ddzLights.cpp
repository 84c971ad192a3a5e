/*
 * Holds, per light set, eight light records that Define builds from the host's definition, so that
 * PlaceLight can send them again each frame. Define checks its arguments, folds the light's
 * category into the set's summary, derives a code, position, spot and specular terms by kind, then
 * stores the record and sends it at once under an identity modelview. PlaceLight resends a stored
 * record under an identity matrix or the pipeline's view rotation and enables the light. Finish
 * disables the lights whose code is not positive, as Reset leaves them. Every glLight call goes
 * through apply.
 */
#include "ddzLights.h"

#include "dderr.h"
#include "ddzMainViewport.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// 0.31830987 is 1/pi, so this is about 57.296, turning the radians of acos into the degrees
// GL_SPOT_CUTOFF takes.
constexpr float kDegreesPerRadian = 180.0f * 0.31830987f;

}  // namespace

ddzLightTable& ddzLights() {
    static ddzLightTable table;
    return table;
}

void ddzLightTable::Reset(int lightSet) {
    if (lightSet < 0 || lightSet >= kSets) return;
    for (Record& r : records_[lightSet]) r = Record{};
    lightKinds_[lightSet] = 0;
    light0Specular_[lightSet] = true;
}

void ddzLightTable::Finish(int lightSet) {
    if (!validSet(lightSet)) return;
    for (int i = 0; i < kLights; ++i) {
        if (records_[lightSet][i].code <= 0) glDisable(static_cast<GLenum>(GL_LIGHT0 + i));
    }
}

int ddzLightTable::Define(int index, int lightSet, ddzLightDefinition& light) {
    // Only sets 0..4, indices 0..7 and kinds 0..4 pass; otherwise an error is reported and nothing
    // is stored or sent.
    if (!valid(lightSet, index) || light.kind < 0 || light.kind > 4) {
        dderrorSet("ddzDefineLight", 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid light");
        return ddzError;
    }
    setScale_[lightSet] = light.setScale;
    Record r;
    std::copy(light.target, light.target + 3, r.target);

    int& kinds = lightKinds_[lightSet];
    // Category 1 counts only when its red is positive; categories 2 and 3 set bits 2 and 4, and
    // any other category sets bit 8.
    if (light.category == 1) {
        if (light.colour[0] > 0.0f) kinds |= 1;
    } else {
        kinds |= light.category == 2 ? 2 : light.category == 3 ? 4 : 8;
    }
    // Only light 0 takes a specular term from its red; other lights keep the record's black
    // specular unless they are directional (kind 3 or 4), which sets it white.
    if (index == 0) {
        light0Specular_[lightSet] = light.colour[0] != 0.0f;
        const float s = light0Specular_[lightSet] ? 1.0f : 0.0f;
        std::fill(r.specular, r.specular + 3, s);
    }
    std::copy(light.colour, light.colour + 4, r.diffuse);

    float* p = light.position;
    switch (light.kind) {
        case 0:
            // Codes: kind 0 gives variant+1, kind 1 variant+6, kind 2 gives 10 for variant 0 and
            // variant+11 otherwise, kind 3 variant+16, kind 4 variant+21; for example kind 2,
            // variant 1 gives 12.
            r.code = light.variant + 1;
            r.fromViewer = true;
            // Variant 0 becomes a directional light along +z in eye space; other variants keep the
            // host's xyz as a point.
            if (light.variant == 0) {
                p[0] = 0, p[1] = 0, p[2] = 1, p[3] = 0;
            } else {
                p[3] = 1;
            }
            break;
        case 1:
            r.code = light.variant + 6;
            p[3] = 1;
            break;
        case 2: {
            r.code = light.variant == 0 ? 10 : light.variant + 11;
            p[3] = 1;
            // -1 stands for no cone: acos(-1) is 180 degrees, which mode 1 and modes outside 1..3
            // keep.
            float cosine = -1.0f;
            switch (light.spotMode) {
                case 1:
                    r.spotExponent = 127.0f;
                    r.attenuation[0] = 0, r.attenuation[1] = 1e-6f, r.attenuation[2] = 1e-8f;
                    break;
                case 2:
                    r.spotExponent = 15.0f;
                    cosine = light.spotCosine2;
                    break;
                case 3:
                    r.spotExponent = 1.0f;
                    cosine = light.spotCosine3;
                    break;
                default:
                    break;
            }
            if (light.spotMode >= 1 && light.spotMode <= 3) {
                for (int i = 0; i < 3; ++i) r.spotDirection[i] = light.target[i] - p[i];
                // A cosine outside [-1, 1] (or not a number) would leave OpenGL a cutoff it refuses.
                cosine = std::isfinite(cosine) ? std::clamp(cosine, -1.0f, 1.0f) : -1.0f;
                const float cutoff = std::acos(cosine) * kDegreesPerRadian;
                // OpenGL takes only 0..90 or 180: a cosine of 0.5 gives 60 degrees, kept; a
                // negative cosine gives over 90, which becomes 180.
                r.spotCutoff = cutoff > 90.0f ? 180.0f : cutoff;
            }
            // The spot direction above was taken from the unshifted position; only the stored
            // position is made relative to the origin.
            for (int i = 0; i < 3; ++i) p[i] -= light.origin[i];
            break;
        }
        default:  // 3 and 4: directional
            r.code = light.variant + (light.kind == 3 ? 16 : 21);
            p[3] = 0;
            std::fill(r.specular, r.specular + 3, 1.0f);
            break;
    }
    std::copy(p, p + 4, r.position);
    records_[lightSet][index] = r;

    // The caller's modelview matrix is restored afterwards.
    glPushMatrix();
    glLoadIdentity();  // defined in eye coordinates
    apply(index, r);
    glPopMatrix();
    return ddzOk;
}

int ddzLightTable::LightType(int lightSet, int light) { return valid(lightSet, light) ? records_[lightSet][light].code : -1; }

void ddzLightTable::PlaceLight(int lightSet, int light) {
    if (!valid(lightSet, light) || records_[lightSet][light].code <= 0) return;
    const Record& r = records_[lightSet][light];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (r.fromViewer) glLoadIdentity();
    else glLoadMatrixf(ddzPipeline().viewRotation);
    apply(light, r);
    glPopMatrix();
    glEnable(static_cast<GLenum>(GL_LIGHT0 + light));
}

void ddzLightTable::apply(int index, const Record& r) {
    const GLenum l = static_cast<GLenum>(GL_LIGHT0 + index);
    glLightfv(l, GL_DIFFUSE, r.diffuse);
    glLightfv(l, GL_SPECULAR, r.specular);
    glLightf(l, GL_SPOT_EXPONENT, r.spotExponent);
    glLightf(l, GL_SPOT_CUTOFF, r.spotCutoff);
    glLightf(l, GL_CONSTANT_ATTENUATION, r.attenuation[0]);
    glLightf(l, GL_LINEAR_ATTENUATION, r.attenuation[1]);
    glLightf(l, GL_QUADRATIC_ATTENUATION, r.attenuation[2]);
    // The spot direction is transformed by the same matrix as the position.
    glLightfv(l, GL_SPOT_DIRECTION, r.spotDirection);
    glLightfv(l, GL_POSITION, r.position);
}
