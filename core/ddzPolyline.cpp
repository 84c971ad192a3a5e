/*
 * Compiles polylines and filled polygons as immediate-mode OpenGL calls, counting each call's
 * state changes and vertices for display-list memory. AddPolyline applies line attributes, turns
 * colour material off if the caller says it is on, generates the primitive and passes the points
 * to the current segment's bounding volume. A polyline with more points than lineStripMinimum_
 * becomes one line strip, a shorter one separate line pairs; ddzVertexArrayPolyline sends 3D
 * polylines through va_Dispatch instead. Collected vertex arrays are flushed with va_Dump before
 * immediate drawing, keeping command order.
 */
#include "ddzPolyline.h"

#include "dderr.h"
#include "ddzAreaPrimitive.h"
#include "ddzAttributeState.h"
#include "ddzDLMemory.h"
#include "ddzVertexArrays.h"
#include "dviISegmentManager.h"
#include "dvisi.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

int badPoints(const char* operation, int line, const char* message) {
    dderrorSet(operation, 1, ddzError, reinterpret_cast<const void*>(4), line, message);
    return ddzError;
}

// Points are packed two floats per vertex in 2D and three for any other dimension.
void vertex(int dimension, const float* points, int i) {
    dimension == 2 ? glVertex2fv(points + 2 * i) : glVertex3fv(points + 3 * i);
}

}  // namespace

int ddzPolyline::PreparePolyline(int* colourMaterialOn) {
    ddzApplyAttributes(1);
    // Collected vertices are flushed while colour material is still on, and the caller's flag is
    // cleared so it knows the state changed; a null pointer skips this.
    if (colourMaterialOn && *colourMaterialOn != 0) {
        va_Dump(true);
        glDisable(GL_COLOR_MATERIAL);
        ddzDLCountState(ddzDLState::EnableDisable);
        *colourMaterialOn = 0;
    }
    return ddzOk;
}

int ddzPolyline::AddPolyline(int dimension, int count, const float* points, int* colourMaterialOn) {
    PreparePolyline(colourMaterialOn);
    const int status = GeneratePolyline(dimension, count, points);
    // A bad point count or null points also surface as a user abort, and the bounding volume is
    // then left alone.
    if (status != ddzOk) {
        dderrorSet("ddzPolyline::AddPolyline", 1, ddzUserAbort, nullptr, __LINE__, "User Abort Detected");
        return ddzUserAbort;
    }
    // The points reach the bounding volume without extending it; 2D points are read as (x, y, 0),
    // a batch at a time so that no allocation is needed.
    dviISegmentManager* segments = dvisiSegmentManager();
    if (!segments) return ddzOk;
    if (dimension != 2) {
        segments->AddVerticesToBoundingVolume(points, count, false, 1);
        return ddzOk;
    }
    constexpr int kBatch = 256;
    float spatial[3 * kBatch];
    // E.g. 600 points go in batches of 256, 256 and 88.
    for (int first = 0; first < count; first += kBatch) {
        const int n = std::min(kBatch, count - first);
        for (int i = 0; i < n; ++i) {
            spatial[3 * i] = points[2 * (first + i)];
            spatial[3 * i + 1] = points[2 * (first + i) + 1];
            spatial[3 * i + 2] = 0.0f;
        }
        segments->AddVerticesToBoundingVolume(spatial, n, false, 1);
    }
    return ddzOk;
}

int ddzPolyline::GeneratePolyline(int dimension, int count, const float* points) {
    constexpr const char* kOperation = "ddzPolyline::GeneratePolyline";
    if (count <= 1) return badPoints(kOperation, __LINE__, "Invalid number of points");
    if (!points) return badPoints(kOperation, __LINE__, "Invalid input points");
    va_Dump(true);  // drawn in command order after what was collected
    // 1 or 0, so each count goes only to the 2D or only to the 3D vertex tally.
    const double twoD = dimension == 2 ? 1 : 0;
    if (count > lineStripMinimum_) {
        glBegin(GL_LINE_STRIP);
        for (int i = 0; i < count; ++i) vertex(dimension, points, i);
        glEnd();
        ddzDLCountPrimitive(ddzDLPrimitive::LineStrips, 1, twoD * count, (1 - twoD) * count);
        return ddzOk;
    }
    // Every neighbouring pair becomes one segment: 4 points give 3 lines and 2 * (4 - 1) = 6
    // counted vertices.
    glBegin(GL_LINES);
    for (int i = 0; i + 1 < count; ++i) {
        vertex(dimension, points, i);
        vertex(dimension, points, i + 1);
    }
    glEnd();
    const double vertices = 2.0 * (count - 1);
    ddzDLCountPrimitive(ddzDLPrimitive::Lines, 1, twoD * vertices, (1 - twoD) * vertices);
    return ddzOk;
}

int ddzFilledPolygon::PrepareFilledPolygon() {
    ddzApplyAttributes(6);
    return ddzOk;
}

int ddzFilledPolygon::AddFilledPolygon(int count, const float* points) {
    PrepareFilledPolygon();
    if (GenerateFilledPolygon(count, points) != ddzOk) {
        dderrorSet("ddzFilledPolygon::AddFilledPolygon", 1, ddzUserAbort, nullptr, __LINE__, "User Abort Detected");
        return ddzUserAbort;
    }
    return ddzOk;
}

int ddzFilledPolygon::GenerateFilledPolygon(int count, const float* points) {
    constexpr const char* kOperation = "ddzFilledPolygon::GenerateFilledPolygon";
    // A polygon needs at least three points, always read as 3D.
    if (count <= 2) return badPoints(kOperation, __LINE__, "Invalid number of points");
    if (!points) return badPoints(kOperation, __LINE__, "Invalid input points");
    va_Dump(true);  // the flat shading below must not reach collected smooth areas
    glShadeModel(GL_FLAT);
    ddzAreaStateOf().currentShade = 2;
    glBegin(GL_POLYGON);
    for (int i = 0; i < count; ++i) glVertex3fv(points + 3 * i);
    glEnd();
    ddzDLCountState(ddzDLState::ShadeModel);
    ddzDLCountPrimitive(ddzDLPrimitive::FilledPolygons, 1, 0, count);
    return ddzOk;
}

int ddzVertexArrayPolyline::GeneratePolyline(int dimension, int count, const float* points) {
    // 2D polylines keep the immediate-mode path with its counts; 3D ones always form one strip
    // through the dispatch, with no va_Dump and no counter calls here.
    if (dimension == 2) return ddzPolyline::GeneratePolyline(dimension, count, points);
    constexpr const char* kOperation = "ddzVertexArrayPolyline::GeneratePolyline";
    if (count <= 1) return badPoints(kOperation, __LINE__, "Invalid number of points");
    if (!points) return badPoints(kOperation, __LINE__, "Invalid input points");
    const ddzVertexDispatch& d = va_Dispatch();
    d.begin(GL_LINE_STRIP);
    for (int i = 0; i < count; ++i) d.vertex(points + 3 * i);
    d.end();
    return ddzOk;
}
