// The vertex dispatch of the generators. Outside segments it is plain
// immediate mode; while a segment is open on the vertex-array path it collects
// vertices per primitive kind (points, line strips, triangles, triangle
// strips) in arrays of 1500 and emits them as vertex arrays. While a segment is
// open on the plain path, consecutive separate triangles share one
// glBegin(GL_TRIANGLES): the batch stays open until anything else is drawn or
// set, which flushes it as it flushes a collection (va_Dump, va_EndBatch).
#pragma once

#include <GL/gl.h>

struct ddzVertexDispatch {
    void (*begin)(GLenum mode);
    void (*end)();
    void (*vertex)(const float* xyz);
    void (*normal)(const float* xyz);
    void (*colour)(float r, float g, float b);
    void (*textureCoordinate)(float s, float t);
};

//! The dispatch the vertex-array generators call.
const ddzVertexDispatch& va_Dispatch();
//! glBegin(GL_TRIANGLES) issued and its glEnd deferred: a triangle batch is open (only ever
//! while a segment is open on the plain path).
extern bool va_batchOpen;
//! glBegin and glEnd of the plain generators: immediate mode, batching separate triangles in a
//! segment. Inline for the triangles that join an open batch, which call nothing.
void va_PlainBeginOther(GLenum mode);
inline void va_PlainBegin(GLenum mode) {
    if (!va_batchOpen || mode != GL_TRIANGLES) va_PlainBeginOther(mode);
}
inline void va_PlainEnd() {
    if (!va_batchOpen) glEnd();
}
//! The last area command's prepared state is still the current one, so the next command with the
//! same state may skip preparing it (dvisiPrimitives.cpp). The end of the run clears it (any other
//! command or entry slot but the attribute one), as does every flush and batch end.
inline bool va_repeatArmed = false;
//! Issues the deferred glEnd of the open batch.
void va_CloseBatch();
//! Ends an open triangle batch (before any OpenGL call that may not stand between glBegin and glEnd)
//! and the repeat; inline, as every command but triangles passes here.
inline void va_EndBatch() {
    va_repeatArmed = false;
    if (va_batchOpen) va_CloseBatch();
}
//! A run of area commands is open: a triangle batch or an armed repeat, which anything else ends.
inline bool va_RunOpen() { return va_batchOpen || va_repeatArmed; }

constexpr int kVertexArrayCapacity = 1500;

struct ddzVertexArrayState {
    bool enabled = false;
    bool longStrips = false;
    int maxStitchedStrip = kVertexArrayCapacity;
    bool dump = false;
    int multiDraw = 0;  // 1 when the extension's function is used
};

const ddzVertexArrayState& va_State();
//! Whether the dispatch collects (a segment is open on the vertex-array path); what it
//! collects is counted in the display-list estimate when it is drawn.
bool va_Collecting();
//! Decides once (at the core's initialisation) whether the vertex-array path is on.
void va_QueryInit();
void va_queryMultiDraw(const char* override);
//! Segment open: collect from now on (when the path is on).
void va_Start();
//! Draws what was collected: all, or only the current mode's collection keeping the primitive in
//! progress. Ends an open triangle batch either way.
void va_Dump(bool all);
//! Collects a separate triangle or a strip of more than three vertices with a normal at each vertex
//! and nothing else in one step, as the dispatch would vertex by vertex; false, with nothing done,
//! for anything else and when it takes more than a copy.
bool va_CollectLit(GLenum mode, int count, const float* vertices, const float* normals);
//! Segment close: flush everything and go back to plain immediate mode.
void va_End();
//! The driver's own multi-draw: one glDrawArrays per strip.
void fn_glMultiDrawArraysEXT(GLenum mode, const GLint* starts, const GLsizei* sizes, GLsizei count);
//! Drops what was collected without drawing it and goes back to plain immediate
//! mode (the open segment was deleted or abandoned by a delete-all).
void va_Abandon();
//! Switches the path off and the dispatch back to plain (the core's termination).
void va_Reset();
