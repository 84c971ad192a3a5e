/*
 * Turns the host's light table and rendering switches into driver state for viewports 1..4.
 * ddzDefineViewportLights rebuilds a viewport's entries in the light table from the host lights
 * flagged for it. ddzc91 and ddzc94 call it only after the viewport id checks out. ddzc94 then
 * applies the flagged rendering switches and renders when a bit or a switch asks for it. ddzc92
 * builds a material request from the host's arrays and options, and ddzc98 passes a set stereo
 * setting.
 */
#include "ddzLightCommands.h"

#include "dderr.h"
#include "ddzLights.h"
#include "ddzMaterials.h"
#include "ddzStereo.h"
#include "ddzViewportAttribute.h"
#include "ddzViewportCommands.h"

#include "pelk.h"


namespace {

// The number of entries in the host's light table; host light i sits at index i-1.
constexpr int kHostLights = 100;

// Accepts only the ids ddzHostViewportOf knows, 1..4; any other id records an invalid-viewport
// error under the caller's name and line.
bool hostViewport(int v, const char* function, int line) {
    if (ddzHostViewportOf(v)) return true;
    dderrorSet(function, 1, ddzError, reinterpret_cast<const void*>(4), line, "Invalid viewport identifier");
    return false;
}

}  // namespace

void ddzDefineViewportLights(int v) {
    const ddzHostViewport* viewport = ddzHostViewportOf(v);
    if (!viewport) return;
    ddzLightTable& table = ddzLights();
    // The table is reset for v before any Define and finished after the last one, so the slot
    // count below starts from 0.
    table.Reset(v);
    const int32_t bit = v;
    int defined = 0;
    // Stops at whichever comes first: the end of the host's 100 lights or ddzLightTable::kLights
    // lights defined.
    for (int i = 1; i <= kHostLights && defined < ddzLightTable::kLights; ++i) {
        const tplght_light& host = tplght_c.lights[i - 1];
        if (!ibit32(&host.viewport_bits, &bit)) continue;
        const tplght_geometry& geometry = tplght_c.geometry[i - 1];
        float intensity = tpopts_c.opts_light_intensity * geometry.intensity;
        // Example: an intensity option of 0.8 and a geometry intensity of 1.5 give 1.2, which is
        // held at 1.0; a NaN product fails the test and also becomes 1.0.
        if (!(intensity <= 1.0f)) intensity = 1.0f;  // above 1, or not a number
        ddzLightDefinition light;
        light.kind = host.kind;
        float rgb[3];
        tumcol(&host.colour_index, rgb);
        for (int c = 0; c < 3; ++c) light.colour[c] = rgb[c] * intensity;
        light.colour[3] = 1.0f;
        // Kind 0 takes its position from the viewport's light direction, which ddzca1 sets; every
        // other kind uses the host geometry's position.
        const float* position = host.kind != 0 ? geometry.position : viewport->lightDirection;
        for (int c = 0; c < 3; ++c) light.position[c] = position[c];
        light.variant = host.variant;
        for (int c = 0; c < 3; ++c) light.target[c] = geometry.target[c];
        light.spotCosine3 = geometry.spot_cosine_mode3;
        light.spotCosine2 = geometry.spot_cosine_mode2;
        light.spotMode = host.spot_mode;
        light.setScale = tpopts_c.opts_light_set_scale;
        for (int c = 0; c < 3; ++c) light.origin[c] = viewport->lightDirection[c];
        light.category = i;
        // The slot advances only when Define returns ddzOk, so a refused light leaves its slot to
        // the next flagged host light.
        if (table.Define(defined, v, light) == ddzOk) ++defined;
    }
    table.Finish(v);
}

void ddzc91(int32_t*, float*, void* const*) {
    const int v = grdd_c.current_viewport;
    if (hostViewport(v, "ddzc91", __LINE__)) ddzDefineViewportLights(v);
}

// I[3] and R[3] are not used. R[4], the ambient coefficient, is also the ambient factor the later
// 3D areas take (R[2] is the diffuse coefficient).
void ddzc92(int32_t* I, float* R, void* const*) {
    const int v = grdd_c.current_viewport;
    if (!hostViewport(v, "ddzc92", __LINE__)) return;
    const int32_t bit = v;
    // Area kind 3 marks v in one host bit set, and any other kind marks it in the other.
    sbit32(I[0] == 3 ? &tpdcs_c.dcs_bits_136 : &tpdcs_c.dcs_bits_140, &bit);
    ddzMaterialRequest m;
    m.primitiveClass = v;
    m.transparencySwitch = tpopts_c.opts_transparency != 0;
    m.areaKind = I[0];
    m.transparency = I[1];
    m.flags = I[2];
    m.specularIndex = I[4];
    m.specularCoefficient = R[0];
    m.shininess = R[1];
    m.diffuseCoefficient = R[2];
    m.ambientCoefficient = R[4];
    // The option arrays are indexed v-1; hostViewport has already limited v to 1..4.
    m.phongEnable = tpopts_c.opts_phong_enable[v - 1];
    m.textureEnable = tpopts_c.opts_texture_enable[v - 1];
    ddzSetMaterial(m);
}

void ddzc94(int32_t* I, float* R, void* const*) {
    const int v = I[0];
    if (!hostViewport(v, "ddzc94", __LINE__)) return;
    ddzDefineViewportLights(v);
    // Tests bit n of the flag word I[2]; bits 1 and 2 request a redraw on their own.
    auto bit = [I](int32_t n) { return ibit32(&I[2], &n) != 0; };
    bool redraw = bit(1) || bit(2);
    struct Switch {
        int bit, code;
        const int32_t* value;  // the host's record (the clipping controls read six ints of it)
        const float* extra;
    };
    const int32_t* texture = &tpopts_c.opts_texture_enable[v - 1];
    const int32_t* phong = &tpopts_c.opts_phong_enable[v - 1];
    // Each entry maps a flag bit to an attribute code, its value and an optional real extra, in
    // the order they are set.
    const Switch switches[] = {{6, 1, &I[6], nullptr}, {7, 2, &I[7], nullptr}, {5, 3, &I[3], R},
                               {8, 4, &I[8], nullptr}, {9, 5, &I[9], nullptr}, {10, 6, &I[11], R + 1},
                               {11, 8, texture, nullptr},  {12, 9, phong, nullptr}};
    for (const Switch& s : switches) {
        if (!bit(s.bit)) continue;
        int32_t result = 0;
        ddzSetViewportAttribute(s.code, v, s.value, s.extra, &result);
        redraw = redraw || result == 1;
    }
    int32_t ids[2] = {v, I[1]};
    // Bit 3 sets the background to I[1] through ddzc1b, which renders by itself; ddzc18 renders
    // again when redraw is set.
    if (bit(3)) ddzc1b(ids, nullptr, nullptr);
    if (redraw) ddzc18(ids, nullptr, nullptr);
}

void ddzc98(int32_t* I, float*, void* const*) {
    if (I[0] != 1 || I[1] != 1) return;
    float settings[3] = {0.0f, 1.0f, 1.0f};
    ddzstm(settings, &I[1]);
}
