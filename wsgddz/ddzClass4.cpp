/*
 * Records the host's attribute settings in grdd_c and in the driver's attribute state, and passes
 * text, marker, line and area primitives on to the segment core. Setters only store values; OpenGL
 * sees them only when a primitive applies its kind through ddzApplyAttributes. Changes to line
 * colour, line type and fill colour drop the edge-flag memory when it held a matching value. Font
 * size requests choose a font through ddzSelectFont at the raster scale. After drawing, several
 * primitives count one primitive into the open segment, if there is one.
 */
#include "ddzClass4.h"

#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzPackedColour.h"
#include "ddzPackedText.h"
#include "ddzWindowsFonts.h"
#include "dviISegmentManager.h"
#include "dvisi.h"
#include "pelk.h"

#include <cmath>

using I = int32_t*;
using R = float*;
using X = void* const*;

namespace {

// An edge-related change forgets the edge-flag memory when it held the given value.
void forgetEdgeFlagIf(int value) {
    // Line type and line colour forget the memory only when it held 1, and fill colour only when
    // it held 0.
    if (ddzAttributes().lastEdgeFlag == value) ddzAttributes().lastEdgeFlag = -1;
}

// The request is scaled by raster_scale before a font is chosen; the second pair of outputs is
// discarded.
void chooseRequestFont(float width, float height) {
    const float scale = grdd_c.raster_scale;
    float again[2];
    ddzSelectFont(width * scale, height * scale, &ddzAttributes().requestFont, &grdd_c.chosen_font_cell[0],
                  &grdd_c.chosen_font_cell[1], &again[0], &again[1]);
}

void chooseFixedFont() {
    float* cell = grdd_c.fixed_font_cell;
    // All four fixed_font_cell values are written from the fixed cell size.
    ddzSelectFont(8.1f, 10.1f, &ddzAttributes().fixedFont, &cell[0], &cell[1], &cell[2], &cell[3]);
}

}  // namespace

void ddzc41(I, R, X) { ddzInvalidateAttributeCache(); }

void ddzc42(I, R, X) {
    ddzAttributeState& a = ddzAttributes();
    grdd_c.char_size_request[0] = grdd_c.char_size_request[1] = 0.05f;
    chooseRequestFont(0.05f, 0.05f);
    grdd_c.dd_value_352 = 0;
    grdd_c.line_colour = grdd_c.marker_colour = grdd_c.text_colour = 0xFFFFFF;
    a.fillColour = a.secondFillColour = 0xFFFFFF;
    grdd_c.text_font_index = -1;
    grdd_c.attribute_492[0] = grdd_c.attribute_492[1] = 1;
    grdd_c.marker_type = 1;
    grdd_c.text_font = 1;
    chooseFixedFont();
    // These values overwrite the cells that chooseFixedFont just wrote. With text_font 1 and a
    // raster_scale of 1, every cell becomes 0.0085.
    for (float& cell : grdd_c.fixed_font_cell) cell = static_cast<float>(grdd_c.text_font) * 0.0085f * grdd_c.raster_scale;
    grdd_c.line_type = 1;
    grdd_c.line_width = 1.0f;
    grdd_c.fill_style = 0;
    grdd_c.edge_flag = 0;
    // Setting the memories to unknown makes the next primitive apply line type, line width and
    // edge flag again.
    a.lastLineType = -1;
    a.lastLineWidth = -1.0f;
    a.lastEdgeFlag = -1;
}

void ddzc43(I, R reals, X) {
    if (reals[0] > 0.0f) {  // false for NaN too
        grdd_c.line_width = reals[0];
        return;
    }
    static constexpr auto name = ddzPack("DCZC4");
    static constexpr auto message = ddzPack("DCZC4-ILLEGAL LINE WIDTH");
    const int32_t kind = 1, severity = ddzOutOfRange, option = 3, line = -1;
    dderrIllegalOption(&name.count, name.words, &kind, &severity, &option, &line, &message.count, message.words);
    // After the report, a rejected width such as 0 or -2 falls back to 1.0 instead of keeping the
    // earlier width.
    grdd_c.line_width = 1.0f;
}

void ddzc44(I ints, R, X) { dvisisetpartstate(ints); }

void ddzc45(I, R reals, X) {
    grdd_c.char_size_request[0] = reals[0];
    grdd_c.char_size_request[1] = reals[1];
    chooseRequestFont(reals[0], reals[1]);
}

void ddzc46(I ints, R, X) { grdd_c.attribute_492[0] = ints[0]; }
void ddzc47(I ints, R, X) { grdd_c.dd_value_352 = ints[0]; }
void ddzc48(I ints, R, X) { grdd_c.attribute_492[1] = ints[0]; }

void ddzc49(I ints, R, X) {
    grdd_c.text_pair[0] = ints[0];
    grdd_c.text_pair[1] = ints[1];
    ddzAttributes().textPairPending = true;
}

void ddzc4a(I ints, R, X) {
    grdd_c.line_type = ints[0];
    forgetEdgeFlagIf(1);
}

void ddzc4b(I ints, R, X) { grdd_c.marker_type = ints[0]; }

void ddzc4c(I ints, R, X) {
    grdd_c.text_font = ints[0];
    chooseFixedFont();
}

void ddzc4d(I ints, R, X) { grdd_c.fill_style = ints[0]; }
void ddzc4e(I ints, R, X) { grdd_c.edge_flag = ints[0]; }
void ddzc416(I ints, R, X) { grdd_c.attribute_444[0] = ints[0]; }

void ddzc418(I ints, R, X) {
    grdd_c.line_colour = ints[0];
    forgetEdgeFlagIf(1);
}

void ddzc419(I ints, R, X) { grdd_c.marker_colour = ints[0]; }
void ddzc420(I ints, R, X) { grdd_c.text_colour = ints[0]; }

void ddzc421(I ints, R, X) {
    ddzAttributes().fillColour = ints[0];
    forgetEdgeFlagIf(0);
}

void ddzc422(I ints, R, X) { ddzAttributes().secondFillColour = ints[0]; }
void ddzc423(I ints, R reals, X) { ints[0] = ddzPackColour(reals[0], reals[1], reals[2]); }

void ddzc425(I, R reals, X) {
    // A zero scale is treated as 1, so the division below cannot be by zero.
    const float scale = grdd_c.raster_scale != 0.0f ? grdd_c.raster_scale : 1.0f;
    int font = 0;
    float w = 0, h = 0, again[2];
    ddzSelectFont(reals[0] * scale, reals[1] * scale, &font, &w, &h, &again[0], &again[1]);
    // The chosen cell size is converted back to request units. For example, with scale 2 a request
    // of 0.05 is chosen at 0.1; if the chosen width is 0.12, the handler returns 0.06.
    reals[0] = w / scale;
    reals[1] = h / scale;
}

void ddzc427(I ints, R, X) { ddzAttributes().smoothShading = ints[0]; }
void ddzc428(I, R, X) {}

void ddzc71(I, R reals, X) {
    for (int i = 0; i < 4; ++i) grdd_c.ndc_window[i] = reals[i];
}

void ddzc72(I, R reals, X) {
    for (int i = 0; i < 4; ++i) grdd_c.clip_window[i] = reals[i];
}

namespace {

// A null manager counts as no open segment, so nothing is added.
void addLineToSegment() {
    dviISegmentManager* segments = dvisiSegmentManager();
    bool open = false;
    if (segments) segments->SegmentIsOpen(&open);
    if (open) segments->AddPrimitiveToSegment(1);
}

}  // namespace

void ddzc24(I ints, R reals, X) {
    if (grdd_c.dimension == 2) {
        const int32_t code = 4;
        int32_t pending = ddzAttributes().textPairPending ? 1 : 0;
        ddumc2(&code, &pending, ints, reals);
        ddutx2(reals, ints, ints + 1);
    } else {
        dvisitext(ints, reals, ddzAttributes().requestFont, grdd_c.text_colour);
    }
    ddzAttributes().textPairPending = false;
    addLineToSegment();
}

void ddzc25(I, R reals, X) {
    // Kind 12 takes the line attributes through the default case.
    ddzApplyAttributes(12);
    dduar2(reals, reals + 2, reals + 3, reals + 4);
    addLineToSegment();
}

void ddzc21(I ints, R reals, X) { dvisipolyline(ints, reals, grdd_c.line_colour, grdd_c.line_type, grdd_c.line_width); }

void ddzc22(I ints, R reals, X) {
    dvisipolymarker(ints, reals, grdd_c.marker_type, grdd_c.dimension, ddzAttributes().requestFont, grdd_c.marker_colour);
    addLineToSegment();
}

void ddzc23(I ints, R reals, X) {
    dvisi2dpolygon(ints, grdd_c.fill_style, grdd_c.edge_flag, reals);
    addLineToSegment();
}

void ddzc26(I ints, R reals, X) { dvisifilledpolygon(ints, reals, ddzAttributes().fillColour); }

namespace {

// Host colour index of 3D area primitives of the indexed form (tppost_c offset 388).
constexpr int kIndexedColourWord = 388 / 4;
// Vertex normals of the indexed form: nine floats of tppoly_c at 29172.
constexpr int kBlockVertexNormals = 3;

// One further array of class 8 (null when there are none), read on its own: the caller has
// just stored the pointers one by one, and a wider load spanning two of them would wait for
// both stores to reach the cache instead of taking them from the store buffer.
const void* extraArray(void* const* extra, int i) {
    return extra ? __atomic_load_n(extra + i, __ATOMIC_RELAXED) : nullptr;
}

dvisiAreaCommand areaCommand(const int32_t* j, const float* reals, void* const* extra, bool copyNormals,
                             float (&normalCopy)[3 * kBlockVertexNormals]) {
    const ddzAttributeState& a = ddzAttributes();
    dvisiAreaCommand c;
    c.count = j[0];
    c.options = j[1];
    c.flag = grdd_c.fill_style;
    c.alternateColour = grdd_c.line_colour;
    c.ambientFactor = a.materialAmbient;
    c.transparency = a.materialTransparency;
    c.kind = a.materialKind;
    c.vertices = reals;
    // Bit 0x10 chooses the caller's extra arrays; otherwise colour, normals and texture
    // coordinates come from the host blocks.
    if (c.options & 0x10) {
        c.colour = a.fillColour;
        c.colourIndices = static_cast<const int32_t*>(extraArray(extra, 0));
        c.vertexNormals = static_cast<const float*>(extraArray(extra, 1));
        c.facetNormal = static_cast<const float*>(extraArray(extra, 3));
    } else {
        c.colour = reinterpret_cast<const int32_t*>(&tppost_c)[kIndexedColourWord];
        const float* normals = reinterpret_cast<const float*>(tppoly_c.poly_words_29172);
        // The polygon path works on a copy held in the caller's frame, so the pointer stays valid
        // only while the caller runs; the strip path reads the block directly.
        if (copyNormals) {
            for (int i = 0; i < 3 * kBlockVertexNormals; ++i) normalCopy[i] = normals[i];
            normals = normalCopy;
        }
        c.vertexNormals = normals;
        c.facetNormal = reinterpret_cast<const float*>(&tppoly_c.poly_value_7560);
        // The block holds the normals of three vertices; the facet normal serves the others.
        c.vertexNormalCount = kBlockVertexNormals;
        c.spareNormal = c.facetNormal;
        c.textureCoordinates = reinterpret_cast<const float*>(&tppoly_c.poly_value_10772);
    }
    return c;
}

}  // namespace

void ddzc82(I ints, R reals, X extra) {
    float normals[3 * kBlockVertexNormals];
    dvisi3dpolygon(areaCommand(ints, reals, extra, true, normals));
}

void ddzc89(I ints, R reals, X extra) {
    // Only a form value of 2 is drawn; any other value returns without drawing or reporting, and
    // the command fields are read from ints[1] onward.
    if (ints[0] != 2) return;
    float unused[3 * kBlockVertexNormals];
    dvisi3dtristrip(areaCommand(ints + 1, reals, extra, false, unused));
}
