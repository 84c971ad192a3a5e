// Entry slot 1: the stored attributes of a primitive kind carried into the
// OpenGL state, which is touched only when a value differs from the last one
// applied. Every state change counts toward the display-list size estimate.
#include "ddzAttributeState.h"

#include "ddzAreaPrimitive.h"
#include "ddzDLMemory.h"
#include "ddzMaterials.h"
#include "ddzPackedColour.h"
#include "ddzReservedLists.h"
#include "ddzTransparency.h"
#include "ddzVertexArrays.h"
#include "pelk.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Widths closer than this count as equal, so a width that differs only by rounding does not
// reapply glLineWidth.
constexpr float kWidthTolerance = 0.00001f;

// Collected vertices are drawn with the state they were given under, so every
// kind flushes the collection before it changes the colour, width or stipple.
void flushBeforeChange() { va_Dump(true); }

// The width is reapplied if either memory disagrees. For example, if this file last set 1.0 but
// other driver code set glLineWidth 3.0, a request for 1.0 still differs from lastGlLineWidth and
// is applied.
bool widthDiffers(float width) {
    const ddzAttributeState& a = ddzAttributes();
    return std::fabs(width - a.lastLineWidth) > kWidthTolerance || std::fabs(width - a.lastGlLineWidth) > kWidthTolerance;
}

// This only turns the stipple off; callers that need a known width set it themselves.
void applySolidLines() {
    flushBeforeChange();
    ddzAttributes().lastLineType = 1;
    glDisable(GL_LINE_STIPPLE);
    ddzDLCountState(ddzDLState::EnableDisable);
}

// The list holds the hidden-over colour while a viewport shows hidden-over and nothing otherwise,
// so outlines compiled once take the edge colour only where it applies.
void callEdgeColourList() {
    const uint32_t base = ddzReserved().dynamicDisplayControl;
    // A base of zero means there is no reserved block, so no list is called.
    if (base == 0) return;
    glCallList(base + 1);
    ddzDLCountState(ddzDLState::ListCall);
}

void applyLines() {
    // This is measured before ddzApplyColour, which overwrites lastColour; read afterwards it
    // would always be false.
    const bool colourChanges = grdd_c.line_colour != ddzAttributes().lastColour;
    ddzApplyColour(grdd_c.line_colour);
    if (colourChanges && ddzAttributes().outlineDrawing) callEdgeColourList();
    if (widthDiffers(grdd_c.line_width)) ddzApplyLineWidth(grdd_c.line_width);
    if (grdd_c.line_type != ddzAttributes().lastLineType) ddzApplyLineType(grdd_c.line_type);
}

void applyTextFont(bool keepWhenFixed) {
    ddzAttributeState& a = ddzAttributes();
    // Kind 4 leaves the current font as it is when the fixed-cell font and the request font are
    // the same; kind 8 always takes the request font.
    if (keepWhenFixed && a.fixedFont == a.requestFont) return;
    a.currentTextFont = a.requestFont;
}

void applyFilledArea() {
    ddzAttributeState& a = ddzAttributes();
    a.lastEdgeFlag = grdd_c.edge_flag;
    if (grdd_c.edge_flag) {
        ddzApplyColour(grdd_c.line_colour);
        // Width and type are reapplied together when either one differs.
        if (grdd_c.line_type != a.lastLineType || std::fabs(grdd_c.line_width - a.lastLineWidth) > kWidthTolerance) {
            ddzApplyLineWidth(grdd_c.line_width);
            ddzApplyLineType(grdd_c.line_type);
        }
    } else if (a.lastLineType != 1) {
        applySolidLines();
        // Zeroing the width memory makes the next line kind see a different width and apply it
        // again.
        a.lastLineWidth = 0.0f;
    }
    // The fill colour is applied last, so OpenGL and lastColour end on the fill colour even after
    // the edge colour was set.
    ddzApplyColour(a.fillColour);
}

void rememberEdgeColour() {
    ddzAttributeState& a = ddzAttributes();
    ddzApplyColour(grdd_c.line_colour);
    a.lastEdgeColour = grdd_c.line_colour;
    ddzUnpackColour(grdd_c.line_colour, a.lastEdgeRgb);
}

void applyAreaEdges() {
    ddzAttributeState& a = ddzAttributes();
    a.lastEdgeFlag = grdd_c.edge_flag;
    if (a.lastLineType != grdd_c.line_type) ddzApplyLineType(grdd_c.line_type);
    // With edges off and a display mode other than 3, the colour is left untouched.
    if (grdd_c.edge_flag == 0 && a.viewportDisplayMode != 3) return;
    // If the colour is already applied, the edge colour memories are not refreshed either.
    if (a.lastColour == grdd_c.line_colour) return;
    if (grdd_c.edge_flag) {
        rememberEdgeColour();
    } else {
        ddzApplyColour(grdd_c.line_colour);
    }
}

}  // namespace

constinit ddzAttributeState ddzAttributeStore;

void ddzApplyColour(int32_t packed) {
    ddzAttributeState& a = ddzAttributes();
    if (packed == a.lastColour) return;
    flushBeforeChange();
    float rgb[3];
    ddzUnpackColour(packed, rgb);
    glColor3f(rgb[0], rgb[1], rgb[2]);
    ddzDLCountState(ddzDLState::Colour);
    a.lastColour = packed;
}

void ddzApplyColourUnknown() { ddzAttributes().lastColour = -1; }

void ddzApplyLineWidth(float width) {
    ddzAttributeState& a = ddzAttributes();
    flushBeforeChange();
    // OpenGL refuses widths of 0 and below; the memory still takes the request.
    if (width > 0.0f && std::isfinite(width)) {
        glLineWidth(width);
        ddzDLCountState(ddzDLState::LineWidth);
    }
    // The memory takes even a refused width, so repeating the same width does not try it again.
    a.lastLineWidth = width;
    a.lastGlLineWidth = width;
}

void ddzApplyLineType(int lineType) {
    // The table is indexed by line type directly; entries 0 and 1 are never read.
    static constexpr GLushort patterns[7] = {0, 0, 0x00FF, 0x0101, 0x1C47, 0x0FD1, 0x33F3};
    flushBeforeChange();
    // A type outside 1..6 is still recorded, so callers that compare against it skip repeats,
    // while the stipple keeps its earlier state.
    ddzAttributes().lastLineType = lineType;
    if (lineType == 1) {
        glDisable(GL_LINE_STIPPLE);
        ddzDLCountState(ddzDLState::EnableDisable);
    } else if (lineType >= 2 && lineType <= 6) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, patterns[lineType]);
        ddzDLCountState(ddzDLState::EnableDisable);
        ddzDLCountState(ddzDLState::LineStipple);
    }
}

void ddzApplyAttributes(int kind) {
    ddzAttributeState& a = ddzAttributes();
    // Out-of-range kinds such as 13 or -2 become 1, and currentKind records the clamped value.
    if (kind < 0 || kind > 12) kind = 1;
    a.currentKind = kind;
    switch (kind) {
        case 0:
        case 10:
        // These kinds record currentKind and change no OpenGL state.
        case 11: return;
        case 2: ddzApplyColour(grdd_c.marker_colour); return;
        case 3:
            ddzApplyColour(grdd_c.marker_colour);
            // The switch to solid 1.0-width lines happens only when the type memory is not already
            // solid; otherwise the width is left as it was.
            if (a.lastLineType != 1) {
                applySolidLines();
                ddzApplyLineWidth(1.0f);
            }
            return;
        case 4:
            ddzApplyColour(grdd_c.text_colour);
            applyTextFont(true);
            return;
        case 5: applyFilledArea(); return;
        case 6:
            ddzApplyColour(a.fillColour);
            if (a.lastLineType != 1) applySolidLines();
            return;
        case 7: applyAreaEdges(); return;
        case 8:
            ddzApplyColour(grdd_c.text_colour);
            applyTextFont(false);
            return;
        // Kinds 1, 9 and 12 reach this case and take line colour, width and type.
        default: applyLines(); return;
    }
}

// The colour memory is kept here; the line and edge memories and the font cells are reset to
// unknown.
void ddzInvalidateAttributeCache() {
    ddzAttributeState& a = ddzAttributes();
    a.lastLineType = -1;
    a.lastLineWidth = -1.0f;
    a.lastEdgeFlag = -1;
    grdd_c.text_font_index = -1;
    grdd_c.chosen_font_cell[0] = grdd_c.chosen_font_cell[1] = -1.0f;
    for (float& cell : grdd_c.fixed_font_cell) cell = -1.0f;
}

void ddzForgetAppliedState() {
    ddzAttributeState& a = ddzAttributes();
    a.lastColour = -1;
    a.lastLineType = -1;
    a.lastLineWidth = -1.0f;
    a.lastGlLineWidth = -1.0f;
    // The area, material and transparency memories are forgotten by their own modules; the
    // edge-flag memory is not reset here.
    ddzForgetAreaState();
    ddzForgetMaterialState();
    ddzForgetTransparencyState();
}
