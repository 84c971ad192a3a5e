/*
 * Drives a graphics driver through the entry table of a kova_init_record. slot calls an entry by
 * index, and command sends a class, code, ints and reals through entry 0. The public methods are
 * sequences of such calls, together with direct writes into the host's shared blocks. When a
 * record file is set, each action is also written as a script line through note, so a session can
 * be replayed. The free functions compute the reals of a view and the facet normal of a triangle.
 */
#include "host_session.h"

#include "script_writer.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

using pelk::scriptCommand;
using pelk::scriptSetFloats;

namespace {

// Generous padding: handlers read fixed positions of the host's arrays.
constexpr size_t kPadding = 64;

}  // namespace

void HostSession::slot(int n, void* a1, void* a2, void* a3, void* a4) {
    // Every entry takes ten pointers; the unused six are passed as null.
    driver_->entries[n](a1, a2, a3, a4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void HostSession::note(const std::string& line) {
    if (record_) std::fprintf(record_, "%s\n", line.c_str());
}

void HostSession::command(int32_t commandClass, int32_t code, std::vector<int32_t> ints, std::vector<float> reals) {
    // The line is recorded with the unpadded values. The vectors are passed by value, so padding
    // never reaches the caller.
    if (record_) note(scriptCommand(commandClass, code, ints, reals));
    query(commandClass, code, ints, reals);
}

void HostSession::query(int32_t commandClass, int32_t code, std::vector<int32_t>& ints, std::vector<float>& reals) {
    // Pads with zeros to at least 64 elements and keeps longer vectors as they are. Answers land
    // in the caller's vectors.
    ints.resize(std::max(ints.size(), kPadding));
    reals.resize(std::max(reals.size(), kPadding));
    slot(0, &commandClass, &code, ints.data(), reals.data());
}

bool HostSession::Open() {
    note("open");
    std::FILE* recording = record_;
    record_ = nullptr;  // the script's open is this whole sequence
    slot(18);
    record_ = recording;
    // If slot 18 leaves no window, the description slots and the reset are skipped.
    if (wsdcpt_c.ws_window == -1) return false;
    int32_t status = 0;
    // Recording stays off here too, so the single "open" line replays the whole sequence.
    record_ = nullptr;
    slot(12);
    slot(14, &status);
    slot(15);
    slot(16);
    command(1, 1, {});
    command(1, 12, {});
    record_ = recording;
    return true;
}

void HostSession::Close() {
    note("close");
    slot(11);
}

// Read from grdd_c, which the opening slots fill.
float HostSession::Width() const { return grdd_c.ndc_x_max; }
float HostSession::Height() const { return grdd_c.ndc_y_max; }

void HostSession::Viewport3D(int id, const float* window, int32_t background, int32_t decorations, float scale) {
    // window is x0, y0, x1, y1.
    command(1, 5, {id, background, 0, 0, 1}, {window[0], window[1], window[2], window[3]});
    command(10, 1, {id, decorations}, {0, 0, 1, scale});
}

std::vector<float> isoViewReals(const float* extent, float aspect, int projection) {
    // From the eye direction (1, -1, 0.8), z up.
    const float e[3] = {0.6246f, -0.6246f, 0.4685f}, z[3] = {0, 0, 1};
    return viewReals(extent, aspect, projection, e, z);
}

std::vector<float> viewReals(const float* extent, float aspect, int projection, const float* e, const float* upHint) {
    // For the part, the extent runs from -75..75, -45..45 and -4..20, giving centre (0, 0, 8) and
    // size 150.
    float centre[3], size = 0;
    for (int i = 0; i < 3; ++i) {
        centre[i] = (extent[i] + extent[3 + i]) / 2;
        size = std::max(size, extent[3 + i] - extent[i]);
    }
    // Rows: right, up, towards the eye (model coordinates); up is the hint made square to the eye.
    const float along = upHint[0] * e[0] + upHint[1] * e[1] + upHint[2] * e[2];
    float up[3] = {upHint[0] - along * e[0], upHint[1] - along * e[1], upHint[2] - along * e[2]};
    const float u = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
    for (float& c : up) c /= u;
    // right is up crossed with e, so right, up and e form a right-handed frame.
    const float right[3] = {up[1] * e[2] - up[2] * e[1], up[2] * e[0] - up[0] * e[2], up[0] * e[1] - up[1] * e[0]};
    std::vector<float> r(18, 0.0f);
    std::copy(centre, centre + 3, r.begin());
    std::copy(right, right + 3, r.begin() + 3);
    std::copy(up, up + 3, r.begin() + 6);
    std::copy(e, e + 3, r.begin() + 9);
    // The aspect is clamped to at least 0.1. With size 150 and aspect 1.5, the half-height is 62.
    r[12] = 0.62f * size / std::max(aspect, 0.1f);  // the half-height that keeps the part inside
    r[13] = r[14] = size;
    // Entries 16 and 17 stay zero.
    r[15] = projection == 1 ? 0.35f : 2 * size;      // half-angle, or the orthographic distance
    return r;
}

void triangleFacetNormal(const float* v, float* normal) {
    float e1[3], e2[3];
    // (v1 - v0) crossed with (v2 - v0); a zero length yields the zero vector.
    for (int i = 0; i < 3; ++i) e1[i] = v[3 + i] - v[i], e2[i] = v[6 + i] - v[i];
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int i = 0; i < 3; ++i) normal[i] = length > 0 ? n[i] / length : 0.0f;
}

void HostSession::IsoView(int id, const float* extent, float aspect, int projection) {
    command(10, 3, {id, 1, projection, 0, 0, 0, 0, 0, 0, 1}, isoViewReals(extent, aspect, projection));  // ints[9]: back faces shown
}

void HostSession::TextSize(float size) {
    command(4, 5, {}, {size, size});
    int32_t textKind = 4;
    // slot itself writes nothing to the script, so each direct slot call is noted by hand.
    note("slot 1 int 4");
    slot(1, &textKind);
}

void HostSession::HeadLight(int32_t viewportBits) {
    tplght_c.lights[0] = tplght_light{viewportBits, 0xFFFFFF, 0, 0, 0};
    tplght_c.geometry[0].intensity = 1.0f;
    tpopts_c.opts_light_intensity = 1.0f;
    tpopts_c.opts_light_set_scale = 1.0f;
    if (record_) {
        // Reads the two ints starting at viewport_bits, so the script writes back the same words.
        const int32_t* light = &tplght_c.lights[0].viewport_bits;
        note("set tplght_c " + std::to_string(offsetof(tplght_block, lights)) + " int " + std::to_string(light[0]) + " " +
             std::to_string(light[1]) + " 0 0 0");
        note(scriptSetFloats("tplght_c", offsetof(tplght_block, geometry) + offsetof(tplght_geometry, intensity),
                             &tplght_c.geometry[0].intensity, 1));
        note(scriptSetFloats("tpopts_c", offsetof(tpopts_block, opts_light_set_scale), &tpopts_c.opts_light_set_scale, 1));
        note(scriptSetFloats("tpopts_c", offsetof(tpopts_block, opts_light_intensity), &tpopts_c.opts_light_intensity, 1));
    }
    // Bits 1 to 4 each select a viewport; bit 0 is ignored.
    for (int v = 1; v <= 4; ++v) {
        if (viewportBits & (1 << v)) command(9, 4, {v, 0, 0});
    }
}

void HostSession::Segment(int id, int segment, const std::vector<float>& vertices, const std::vector<float>& normals,
                          int32_t colour, const std::vector<std::vector<float>>* edges, int32_t edgeColour) {
    command(1, 7, {id, 3});
    command(5, 1, {segment, 0, 0});
    // Model areas in the host's indexed form: the colour index in tppost_c, three vertex
    // normals and the facet normal in tppoly_c, one triangle a command.
    reinterpret_cast<int32_t*>(&tppost_c)[388 / 4] = colour;
    note("set tppost_c 388 int " + std::to_string(colour));
    auto* vertexNormals = reinterpret_cast<float*>(tppoly_c.poly_words_29172);
    auto* facetNormal = reinterpret_cast<float*>(&tppoly_c.poly_value_7560);
    int32_t c = 8, code = 2;
    // Steps nine floats at a time and stops when either vector runs out. v is a mutable copy
    // because the entry takes non-const pointers.
    for (size_t t = 0; t + 9 <= vertices.size() && t + 9 <= normals.size(); t += 9) {
        float v[9];
        std::copy(&vertices[t], &vertices[t] + 9, v);
        std::copy(&normals[t], &normals[t] + 9, vertexNormals);
        triangleFacetNormal(v, facetNormal);
        if (record_) {
            note(scriptSetFloats("tppoly_c", 29172, vertexNormals, 9));
            note(scriptSetFloats("tppoly_c", 7560, facetNormal, 3));
            note(scriptCommand(8, 2, {3, 0}, std::vector<float>(v, v + 9)));
        }
        int32_t ints[2] = {3, 0};
        // Called directly with a two-int array, with no padding; the script line above stands for
        // this call.
        driver_->entries[0](&c, &code, ints, v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    if (edges) {
        command(4, 10, {1});           // solid
        command(4, 18, {edgeColour});  // line colour
        command(4, 3, {}, {1.0f});     // width
        // Edges of the areas sent are area edges (kind 7); without areas they are plain lines.
        int32_t edgeKind = vertices.empty() ? 1 : 7;
        note("slot 1 int " + std::to_string(edgeKind));
        slot(1, &edgeKind);
        // Each polyline's point count is its float count divided by three.
        for (const std::vector<float>& line : *edges) command(2, 1, {static_cast<int32_t>(line.size() / 3)}, line);
    }
    // Closes the segment opened above by class 5 code 1.
    command(5, 2, {0});
}

void HostSession::Segment(int id, int segment, const DemoMesh& mesh, int32_t colour, int32_t edgeColour, bool areas) {
    std::vector<float> vertices, normals;
    // Without areas the vertex list stays empty, so the edges go as plain lines.
    if (areas) mesh.ToTriangles(vertices, normals);
    Segment(id, segment, vertices, normals, colour, &mesh.edges, edgeColour);
}
