/*
 * Draws the host's marker types in 2D or 3D. Type 1 is a dot drawn as GL points. Types 2..9 go to
 * the host routine in 2D and to the reserved bitmap lists in 3D. Types 10..31 fall back to a
 * single point in 2D or to the dot bitmap in 3D. Type 32 and above draw the type's low byte as a
 * character of the current text font. Each path applies its attribute set first and counts what it
 * adds to the display list.
 */
#include "ddzMarkers.h"

#include "ddzAttributeState.h"
#include "ddzDLMemory.h"
#include "ddzReservedLists.h"
#include "ddzVertexArrays.h"
#include "ddzWindowsFonts.h"
#include "pelk.h"

#include <GL/gl.h>

namespace {

// A character marker: the type is the character, drawn once at the first point.
void characterMarker(int type, const float* point, int dimension) {
    // Uses the attribute set that text uses. The list base is the current font's, so the byte
    // picks its glyph list; the base is returned to 0 after the call.
    ddzApplyAttributes(8);
    const GLubyte character = static_cast<GLubyte>(type & 0xff);
    glListBase(ddzFontListBase(ddzAttributes().currentTextFont));
    dimension == 2 ? glRasterPos2f(point[0], point[1]) : glRasterPos3f(point[0], point[1], point[2]);
    glCallLists(1, GL_UNSIGNED_BYTE, &character);
    glListBase(0);
    ddzDLCountState(ddzDLState::ListBase, 2);
    ddzDLCountState(dimension == 2 ? ddzDLState::RasterPosition2D : ddzDLState::RasterPosition3D);
    ddzDLCountState(ddzDLState::ListCall);
}

// Points are read three floats apart, so this path serves 3D markers only; each point gets a
// raster position and one list call.
void bitmapMarkers(int count, const float* points, GLuint list) {
    glListBase(0);
    for (int i = 0; i < count; ++i) {
        glRasterPos3fv(points + 3 * i);
        glCallList(list);
    }
    ddzDLCountState(ddzDLState::RasterPosition3D, count);
    ddzDLCountState(ddzDLState::ListCall, count);
    ddzDLCountState(ddzDLState::ListBase, 2);
}

}  // namespace

void ddzDrawMarkers(int count, const float* points, int type, int dimension) {
    if (count <= 0 || !points) return;
    // Only 3D dots are collected; every other marker is drawn in command order after the collection.
    if (dimension < 3 || type != 1) va_Dump(true);
    // This is the first reserved marker list. When it is 0, the 3D bitmap markers below draw
    // nothing.
    const GLuint markerBase = ddzReserved().markers;
    if (dimension < 3) {
        if (type == 1) {
            ddzApplyAttributes(2);
            glBegin(GL_POINTS);
            for (int i = 0; i < count; ++i) glVertex2fv(points + 2 * i);
            glEnd();
            ddzDLCountPrimitive(ddzDLPrimitive::Points, 1, count, 0);
        } else if (type >= 2 && type <= 9) {
            ddzApplyAttributes(2);
            const int32_t n = count;
            // The host routine receives only the count and the points.
            ddumr2(&n, points);
        } else if (type >= 10 && type <= 31) {
            // In 2D, types 10..31 mark only the first point, using attribute set 3.
            ddzApplyAttributes(3);
            glBegin(GL_POINTS);
            glVertex2fv(points);
            glEnd();
            ddzDLCountPrimitive(ddzDLPrimitive::Points, 1, 1, 0);
        } else if (type >= 32) {
            characterMarker(type, points, 2);
        }
        return;
    }
    if (type == 1) {
        ddzApplyAttributes(2);
        const ddzVertexDispatch& d = va_Dispatch();
        d.begin(GL_POINTS);
        for (int i = 0; i < count; ++i) d.vertex(points + 3 * i);
        d.end();
        // Counted here only when the dispatch drew directly; while vertex arrays collect, the
        // flush counts the points.
        if (!va_Collecting()) ddzDLCountPrimitive(ddzDLPrimitive::Points, 1, 0, count);  // else counted at the flush
    } else if (type >= 2 && type <= 9) {
        ddzApplyAttributes(2);
        // Type t uses list base + t - 1, so type 2 uses the second list and base + 0 holds the
        // dot.
        if (markerBase) bitmapMarkers(count, points, markerBase + static_cast<GLuint>(type) - 1);
    } else if (type >= 10 && type <= 31) {
        // No bitmap of their own: the dot marks each point.
        ddzApplyAttributes(2);
        if (markerBase) bitmapMarkers(count, points, markerBase);
    } else if (type >= 32) {
        characterMarker(type, points, 3);
    }
}
