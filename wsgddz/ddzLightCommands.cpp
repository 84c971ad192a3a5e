#include "ddzLightCommands.h"

#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzLights.h"
#include "ddzViewportAttribute.h"
#include "ddzViewportCommands.h"

#include "pelk.h"

#include <cmath>

namespace {

constexpr int kHostLights = 100;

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
    table.Reset(v);
    const int32_t bit = v;
    int defined = 0;
    for (int i = 1; i <= kHostLights && defined < ddzLightTable::kLights; ++i) {
        const tplght_light& host = tplght_c.lights[i - 1];
        if (!ibit32(&host.viewport_bits, &bit)) continue;
        const tplght_geometry& geometry = tplght_c.geometry[i - 1];
        float intensity = tpopts_c.opts_light_intensity * geometry.intensity;
        if (!(intensity <= 1.0f)) intensity = 1.0f;  // above 1, or not a number
        ddzLightDefinition light;
        light.kind = host.kind;
        float rgb[3];
        tumcol(&host.colour_index, rgb);
        for (int c = 0; c < 3; ++c) light.colour[c] = rgb[c] * intensity;
        light.colour[3] = 1.0f;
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
        if (table.Define(defined, v, light) == ddzOk) ++defined;
    }
}

void ddzc91(int32_t*, float*, void* const*) {
    const int v = grdd_c.current_viewport;
    if (hostViewport(v, "ddzc91", __LINE__)) ddzDefineViewportLights(v);
}

// The kind, transparency and ambient factor are kept for the 3D areas of class 8; the OpenGL
// material itself is sent by the lighting code when it exists.
void ddzc92(int32_t* I, float* R, void* const*) {
    const int v = grdd_c.current_viewport;
    if (!hostViewport(v, "ddzc92", __LINE__)) return;
    const int32_t bit = v;
    sbit32(I[0] == 3 ? &tpdcs_c.dcs_bits_136 : &tpdcs_c.dcs_bits_140, &bit);
    ddzAttributeState& a = ddzAttributes();
    a.materialKind = I[0];
    a.materialTransparency = I[1];
    a.materialAmbient = std::isfinite(R[2]) ? R[2] : a.materialAmbient;
}

void ddzc94(int32_t* I, float* R, void* const*) {
    const int v = I[0];
    if (!hostViewport(v, "ddzc94", __LINE__)) return;
    ddzDefineViewportLights(v);
    auto bit = [I](int32_t n) { return ibit32(&I[2], &n) != 0; };
    bool redraw = bit(1) || bit(2);
    struct Switch {
        int bit, code;
        const int32_t* value;  // the host's record (the clipping controls read six ints of it)
        const float* extra;
    };
    const int32_t* texture = &tpopts_c.opts_texture_enable[v - 1];
    const int32_t* phong = &tpopts_c.opts_phong_enable[v - 1];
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
    if (bit(3)) ddzc1b(ids, nullptr, nullptr);
    if (redraw) ddzc18(ids, nullptr, nullptr);
}
