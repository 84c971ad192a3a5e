/*
 * Provides three dispatch tables of function pointers (plain immediate mode, triangle batching,
 * collecting), and va_Dispatch picks one from the collecting and batching flags that va_Start,
 * va_End and va_Abandon set. While collecting, begin selects one of four fixed-size collections by
 * mode, vertex and attribute calls store into it after its committed vertices, and end commits the
 * primitive. makeRoom and attribute changes flush through dumpSelected, and segment close flushes
 * everything through dumpAll. Drawing sets client arrays once per collection and uses glDrawArrays
 * or the multi-draw function chosen by va_queryMultiDraw. All of this state is file-level and
 * shared, so callers must keep the begin, vertices, end order.
 */
#include "ddzVertexArrays.h"

#include "ddzDeviceSettings.h"
#include "ddzDLMemory.h"
#include "ddzSystemVendorInfo.h"
#include "pelk.h"
#include "win32.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Marks that no primitive is open; collectBegin sets a real mode and collectEnd, dumpAll and
// va_Abandon set this back.
constexpr GLenum kNoMode = 0xFFFFF;
// Bit flags, combined in Collection::bits and primitiveBits to record which attribute arrays hold
// data.
constexpr int kNormals = 1, kColours = 2, kTextures = 4;

using MultiDraw = void (*)(GLenum, const GLint*, const GLsizei*, GLsizei);

// Committed vertices fill positions [0, count); the primitive in progress is written right after
// them, at [count, count + inProgress), until collectEnd commits it.
struct Collection {
    std::array<float, 3 * kVertexArrayCapacity> vertices{};
    std::array<float, 3 * kVertexArrayCapacity> normals{};
    std::array<float, 3 * kVertexArrayCapacity> colours{};
    std::array<float, 2 * kVertexArrayCapacity> textures{};
    int count = 0;  // committed vertices
    int bits = 0;   // attributes the committed vertices carry
    // Strips: every strip holds a vertex at least, so there are never more strips than vertices.
    std::array<GLint, kVertexArrayCapacity> starts{};
    std::array<GLsizei, kVertexArrayCapacity> sizes{};
    int strips = 0;

    void reset() {
        count = 0;
        bits = 0;
        strips = 0;
    }
    // Commits a strip that starts at the current count, which is where the in-progress vertices
    // already sit.
    void addStrip(int size) {
        starts[static_cast<size_t>(strips)] = count;
        sizes[static_cast<size_t>(strips)] = size;
        ++strips;
        count += size;
    }
};

// Copies vertex i of one collection, with its attributes, to position j of another.
void copyVertexBetween(const Collection& from, int i, Collection& to, int j) {
    // All four arrays are copied whatever the bits, so the copy does not depend on which
    // attributes the vertex carries.
    std::memcpy(&to.vertices[static_cast<size_t>(3 * j)], &from.vertices[static_cast<size_t>(3 * i)], 3 * sizeof(float));
    std::memcpy(&to.normals[static_cast<size_t>(3 * j)], &from.normals[static_cast<size_t>(3 * i)], 3 * sizeof(float));
    std::memcpy(&to.colours[static_cast<size_t>(3 * j)], &from.colours[static_cast<size_t>(3 * i)], 3 * sizeof(float));
    std::memcpy(&to.textures[static_cast<size_t>(2 * j)], &from.textures[static_cast<size_t>(2 * i)], 2 * sizeof(float));
}

ddzVertexArrayState state;
// The fallback draws each strip with glDrawArrays; va_queryMultiDraw may replace it with the
// extension's function.
MultiDraw multiDrawFunction = fn_glMultiDrawArraysEXT;
Collection points, lineStrips, triangles, triangleStrips;
GLenum mode = kNoMode;
Collection* selected = nullptr;
int inProgress = 0;       // vertices of the primitive being built
int primitiveBits = 0;    // attributes given to it
bool passThrough = false; // a mode that is not collected goes straight to OpenGL
float pendingNormal[3] = {0, 0, 1}, pendingColour[3] = {1, 1, 1}, pendingTexture[2] = {0, 0};
bool collecting = false;
// A segment is open on the plain path. va_batchOpen implies batching (the inline va_PlainBegin and
// va_PlainEnd rely on it): every place that clears batching ends the batch first.
bool batching = false;
// The client arrays last set: a collection's arrays never move, so the same
// collection with the same attributes needs no calls. Forgotten at segment open and close.
const Collection* clientArraysOf = nullptr;
int clientArrayBits = 0;

int level() { return ddzSettings().infoLevel; }

void plainBegin(GLenum m) { glBegin(m); }
void plainEnd() { glEnd(); }
void plainVertex(const float* v) { glVertex3fv(v); }
void plainNormal(const float* n) { glNormal3fv(n); }
void plainColour(float r, float g, float b) { glColor3f(r, g, b); }
void plainTexture(float s, float t) { glTexCoord2f(s, t); }

// A triangle begin while a batch is open adds nothing, so the triangles share one glBegin; any
// other mode first closes the batch.
void batchBegin(GLenum m) {
    if (va_batchOpen) {
        if (m == GL_TRIANGLES) return;
        glEnd();
        va_batchOpen = false;
    }
    glBegin(m);
    va_batchOpen = m == GL_TRIANGLES;
}
void batchEnd() {
    // A triangle's glEnd is deferred while the batch is open; endBatch issues it later.
    if (!va_batchOpen) glEnd();
}
void endBatch() {
    // Every flush or batch end also disarms the repeat of the prepared area state.
    va_repeatArmed = false;
    if (!va_batchOpen) return;
    glEnd();
    va_batchOpen = false;
}

void setClientArrays(Collection& c) {
    // The collections are static objects whose arrays never move, so matching address and bits
    // means the pointers set last time are still right.
    if (clientArraysOf == &c && clientArrayBits == c.bits) return;
    clientArraysOf = &c;
    clientArrayBits = c.bits;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, c.vertices.data());
    if (c.bits & kNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, c.normals.data());
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (c.bits & kColours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, 0, c.colours.data());
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    if (c.bits & kTextures) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, c.textures.data());
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

void countArea(const Collection& c, bool isTriangles, int primitives, int vertices) {
    // Attribute counts are zero for the arrays the collection does not carry.
    ddzDLCountArea(isTriangles ? ddzDLArea::TriangleLists : ddzDLArea::OtherAreas, primitives,
                   (c.bits & kNormals) ? vertices : 0, (c.bits & kColours) ? vertices : 0,
                   (c.bits & kTextures) ? vertices : 0, vertices);
}

void drawRange(Collection& c, GLenum drawMode, int first, int n) {
    if (n <= 0) return;
    setClientArrays(c);
    glDrawArrays(drawMode, first, n);
}

// Draws the collected triangles and empties their collection.
void flushTriangles() {
    if (triangles.count == 0) return;
    countArea(triangles, true, 1, triangles.count);
    drawRange(triangles, GL_TRIANGLES, 0, triangles.count);
    triangles.reset();
}

void drawStrips(Collection& c, GLenum drawMode) {
    if (c.strips == 0) return;
    setClientArrays(c);
    multiDrawFunction(drawMode, c.starts.data(), c.sizes.data(), c.strips);
}

// Joins the strips into long ones with repeated vertices: each strip starts at an
// even position and ends with a copy of its last vertex.
void drawStitched(const Collection& c) {
    // Static, so its arrays keep one address between calls, like the other collections.
    static Collection stitched;
    stitched.reset();
    stitched.bits = c.bits;
    auto flush = [&] {
        if (stitched.count == 0) return;
        if (level() >= 2) std::printf("va_dumpTriangleStrips : --------------- Triangle Strips: %4d(%4d)\n", 1, stitched.count);
        drawRange(stitched, GL_TRIANGLE_STRIP, 0, stitched.count);
        stitched.count = 0;
    };
    auto append = [&](const Collection& from, int i) { copyVertexBetween(from, i, stitched, stitched.count++); };
    for (size_t s = 0; s < static_cast<size_t>(c.strips); ++s) {
        const int first = c.starts[s], size = c.sizes[s];
        // The 3 covers the one or two joining copies and the trailing duplicate. A
        // maxStitchedStrip of 0, which atoi also returns for text that is not a number, flushes
        // before every strip after the first, so none are joined.
        if (stitched.count + size + 3 > kVertexArrayCapacity || stitched.count >= state.maxStitchedStrip) flush();
        if (stitched.count > 0) {
            append(c, first);
            // An odd count would start the strip on an odd position and reverse its winding; a
            // second copy makes it even.
            if (stitched.count % 2 == 1) append(c, first);
        }
        for (int i = 0; i < size; ++i) append(c, first + i);
        append(stitched, stitched.count - 1);
    }
    flush();
}

void va_dumpTriangleStrips() {
    Collection& c = triangleStrips;
    if (c.strips == 0) return;
    const int strips = c.strips;
    countArea(c, false, strips, c.count);
    // Stitching is used only when strips average more than 10 vertices: 3 strips of 36 vertices
    // (12 each) qualify, 4 of 40 do not.
    if (state.longStrips && c.count / strips > 10) {
        drawStitched(c);
        return;
    }
    if (state.dump) {
        std::printf("glVertexPointer( 3, GL_FLOAT, 0, tstripVertice );\n");
        std::printf("glColorPointer( 3, GL_FLOAT, 0, tstripColor );\n");
        std::printf("glTexCoordPointer( 2, GL_FLOAT, 0, tstripTexture );\n");
        std::printf("glNormalPointer( GL_FLOAT, 0, tstripNormal );\n");
    }
    if (level() >= 2) std::printf("va_dumpTriangleStrips : +++++++++++++++ Triangle Strips: %4d(%4d)\n", strips, c.count);
    // In dump mode the multi-draw call prints the arrays instead, so no client state is set.
    if (!state.dump) setClientArrays(c);
    // The collection is left as it is; dumpSelected or dumpAll empties it afterwards.
    multiDrawFunction(GL_TRIANGLE_STRIP, c.starts.data(), c.sizes.data(), strips);
}

void drawLineStrips() {
    Collection& c = lineStrips;
    if (c.strips == 0) return;
    ddzDLCountPrimitive(ddzDLPrimitive::LineStrips, c.strips, 0, c.count);
    // The multi-draw path needs the extension's function and more than 3 vertices; otherwise each
    // strip is sent in immediate mode with positions only.
    if (state.multiDraw == 1 && c.count > 3) {
        if (level() >= 2) std::printf("+++++++++++++++ Line Strips: %4d(%4d)\n", c.strips, c.count);
        drawStrips(c, GL_LINE_STRIP);
        return;
    }
    for (size_t s = 0; s < static_cast<size_t>(c.strips); ++s) {
        glBegin(GL_LINE_STRIP);
        for (int i = 0; i < c.sizes[s]; ++i) glVertex3fv(&c.vertices[static_cast<size_t>(3 * (c.starts[s] + i))]);
        glEnd();
    }
}

// Moves the primitive in progress to the front of its collection, after the committed part was drawn.
void keepInProgress(Collection& c) {
    // Sources lie at or after their targets, so copying forward does not overwrite a vertex before
    // it is moved: with count 1400 and 5 in progress, 1400 to 1404 move to 0 to 4.
    for (int i = 0; i < inProgress; ++i) copyVertexBetween(c, c.count + i, c, i);
    c.count = 0;
    c.strips = 0;
}

void printTable() {
    if (level() < 2) return;
    std::printf("==========================================\n");
    std::printf(" Primitive       | #Points | #Primitives \n");
    std::printf("==========================================\n");
    if (triangles.count) std::printf(" Triangles       |%9d|%13d\n", triangles.count, triangles.count / 3);
    if (triangleStrips.count) {
        std::printf(" Triangle Strips |%9d|%13d\n", triangleStrips.count, triangleStrips.strips);
    }
    if (points.count) std::printf(" Points          |%9d|%13d\n", points.count, points.count);
    if (lineStrips.count) std::printf(" Line Strips     |%9d|%13d\n", lineStrips.count, lineStrips.strips);
}

// The primitive in progress fills its collection on its own (nothing committed is
// left): draws the part of it that stands alone and keeps what the rest needs.
void splitInProgress(Collection& c) {
    // The drawn part uses the bits gathered so far, so the client arrays match what was stored.
    c.bits = primitiveBits;
    if (&c == &points) {
        ddzDLCountPrimitive(ddzDLPrimitive::Points, 1, 0, inProgress);
        drawRange(c, GL_POINTS, 0, inProgress);
        inProgress = 0;
    } else if (&c == &triangles) {
        // With 1499 in progress, 1497 vertices (499 triangles) are drawn and the last 2 move to
        // the front.
        const int whole = inProgress - inProgress % 3;
        if (whole == 0) return;
        countArea(c, true, 1, whole);
        drawRange(c, GL_TRIANGLES, 0, whole);
        for (int i = whole; i < inProgress; ++i) copyVertexBetween(c, i, c, i - whole);
        inProgress -= whole;
    } else if (&c == &lineStrips) {
        if (inProgress < 2) return;
        ddzDLCountPrimitive(ddzDLPrimitive::LineStrips, 1, 0, inProgress);
        drawRange(c, GL_LINE_STRIP, 0, inProgress);
        // The last vertex stays as the start of the continuing line strip.
        copyVertexBetween(c, inProgress - 1, c, 0);
        inProgress = 1;
    } else if (&c == &triangleStrips) {
        if (inProgress < 3) return;
        countArea(c, false, 1, inProgress);
        drawRange(c, GL_TRIANGLE_STRIP, 0, inProgress);
        // Restart from the last two vertices; a repeated first vertex keeps the winding of odd splits.
        const bool odd = (inProgress - 2) % 2 == 1;
        const int a = inProgress - 2, b = inProgress - 1;
        copyVertexBetween(c, a, c, 0);
        if (odd) {
            copyVertexBetween(c, a, c, 1);
            copyVertexBetween(c, b, c, 2);
            inProgress = 3;
        } else {
            copyVertexBetween(c, b, c, 1);
            inProgress = 2;
        }
    }
}

// Draws the committed part of the current mode's collection and moves the
// primitive in progress to its front; with nothing committed, splits the primitive.
void dumpSelected() {
    Collection* c = selected;
    if (!c) {
        // A mode the collector passes straight to OpenGL has nothing to flush.
        if (mode != kNoMode && level() >= 2) std::printf("Unsupported mode: %d\n", static_cast<int>(mode));
        return;
    }
    // Nothing committed means the primitive in progress alone fills the collection, so it must be
    // split rather than moved.
    if (c->count == 0) {
        splitInProgress(*c);
        return;
    }
    if (c == &points) {
        if (level() >= 2) std::printf("_______________ Points: %4d\n", c->count);
        ddzDLCountPrimitive(ddzDLPrimitive::Points, 1, 0, c->count);
        drawRange(*c, GL_POINTS, 0, c->count);
    } else if (c == &triangles) {
        countArea(*c, true, 1, c->count);
        drawRange(*c, GL_TRIANGLES, 0, c->count);
    } else if (c == &lineStrips) {
        drawLineStrips();
    } else {
        va_dumpTriangleStrips();
    }
    // The committed part is drawn, so the collection restarts with only the primitive in progress.
    keepInProgress(*c);
}

void dumpAll() {
    printTable();
    // The draw order is triangles, triangle strips, points, then line strips; any primitive in
    // progress is dropped by the resets that follow.
    flushTriangles();
    va_dumpTriangleStrips();
    if (points.count) {
        ddzDLCountPrimitive(ddzDLPrimitive::Points, 1, 0, points.count);
        drawRange(points, GL_POINTS, 0, points.count);
    }
    drawLineStrips();
    for (Collection* c : {&triangles, &triangleStrips, &points, &lineStrips}) c->reset();
    mode = kNoMode;
    selected = nullptr;
    inProgress = 0;
    primitiveBits = 0;
}

// Capacity: a full collection is drawn before the next vertex is stored. The
// first flush empties the committed part, a second splits a primitive that is
// larger than the collection, so no write ever passes the capacity.
void makeRoom() {
    while (selected && selected->count + inProgress + 1 >= kVertexArrayCapacity) dumpSelected();
}

// An attribute lands with the vertex that follows it; a primitive whose attributes
// differ from those already collected is drawn apart from them at its end.
void storeAttribute(int bit) {
    if (!selected) return;
    // Room is made before the new bit is added, so a part drawn now is described only by the
    // attributes its vertices actually carry.
    makeRoom();
    primitiveBits |= bit;
}

// The four collected modes select their collection; any other mode goes straight to glBegin and
// its calls pass through until its end.
void collectBegin(GLenum m) {
    mode = m;
    inProgress = 0;
    primitiveBits = 0;
    passThrough = false;
    switch (m) {
        case GL_POINTS: selected = &points; break;
        case GL_LINE_STRIP: selected = &lineStrips; break;
        case GL_TRIANGLES: selected = &triangles; break;
        case GL_TRIANGLE_STRIP: selected = &triangleStrips; break;
        default:
            selected = nullptr;
            passThrough = true;
            glBegin(m);
            return;
    }
}

void collectVertex(const float* v) {
    if (passThrough) {
        glVertex3fv(v);
        return;
    }
    // Outside a begin nothing is selected, so a stray vertex is dropped.
    if (!selected) return;
    makeRoom();
    Collection& c = *selected;
    const int at = c.count + inProgress;
    std::memcpy(&c.vertices[static_cast<size_t>(3 * at)], v, 3 * sizeof(float));
    // Only attributes already given in this primitive are stored; the pending values carry the
    // last ones set.
    if (primitiveBits & kNormals) std::memcpy(&c.normals[static_cast<size_t>(3 * at)], pendingNormal, sizeof pendingNormal);
    if (primitiveBits & kColours) std::memcpy(&c.colours[static_cast<size_t>(3 * at)], pendingColour, sizeof pendingColour);
    if (primitiveBits & kTextures) {
        std::memcpy(&c.textures[static_cast<size_t>(2 * at)], pendingTexture, sizeof pendingTexture);
    }
    ++inProgress;
}

void collectNormal(const float* n) {
    // Returning the void call forwards the attribute and skips the collection in one statement.
    if (passThrough) return glNormal3fv(n);
    storeAttribute(kNormals);
    std::memcpy(pendingNormal, n, sizeof pendingNormal);
}

void collectColour(float r, float g, float b) {
    if (passThrough) return glColor3f(r, g, b);
    storeAttribute(kColours);
    pendingColour[0] = r, pendingColour[1] = g, pendingColour[2] = b;
}

void collectTexture(float s, float t) {
    if (passThrough) return glTexCoord2f(s, t);
    storeAttribute(kTextures);
    pendingTexture[0] = s, pendingTexture[1] = t;
}

void trace(const char* name, int total) {
    if (level() >= 2) std::printf(" va_glEnd (%s) : Num points = %d\n", name, total);
}

void collectEnd() {
    if (passThrough) {
        glEnd();
        passThrough = false;
        mode = kNoMode;
        return;
    }
    Collection* c = selected;
    if (!c) return;
    if (inProgress == 0) {
        mode = kNoMode;
        return;
    }
    // A primitive with other attributes than the committed ones is drawn apart from them.
    if (c->count > 0 && c->bits != primitiveBits) dumpSelected();
    c->bits = primitiveBits;
    if (c == &lineStrips) {
        c->addStrip(inProgress);
    } else if (c == &triangleStrips && inProgress == 3) {
        // A three-vertex strip is one triangle and joins the triangle array.
        if ((triangles.count > 0 && triangles.bits != primitiveBits) || triangles.count + 3 >= kVertexArrayCapacity) {
            flushTriangles();
        }
        // The strip collection's count is unchanged, so these three source positions are
        // overwritten by the next primitive.
        for (int i = 0; i < 3; ++i) copyVertexBetween(*c, c->count + i, triangles, triangles.count + i);
        triangles.count += 3;
        triangles.bits = primitiveBits;
        trace("GL_TRIANGLES (mod. t-strip)", triangles.count);
    } else if (c == &triangleStrips) {
        // A strip of fewer than three vertices is not committed, so it is dropped.
        if (inProgress > 3) c->addStrip(inProgress);
        trace("GL_TRIANGLE_STRIP", c->count);
    } else {
        // Points and triangles commit by advancing the count over the in-progress vertices.
        c->count += inProgress;
        trace(c == &points ? "GL_POINTS" : "GL_TRIANGLES", c->count);
    }
    inProgress = 0;
    mode = kNoMode;
}

constexpr ddzVertexDispatch kPlain{plainBegin, plainEnd, plainVertex, plainNormal, plainColour, plainTexture};
// Batching differs from plain only in begin and end; vertices and attributes go straight to OpenGL
// either way.
constexpr ddzVertexDispatch kBatching{batchBegin, batchEnd, plainVertex, plainNormal, plainColour, plainTexture};
constexpr ddzVertexDispatch kCollecting{collectBegin, collectEnd, collectVertex, collectNormal, collectColour, collectTexture};

bool environmentSet(const char* name) { return silgenv_c(name) != nullptr; }

}  // namespace

// Defined outside the anonymous namespace because the header's inline functions read it.
bool va_batchOpen = false;

// Collecting takes precedence over batching; with neither flag set the dispatch is plain.
const ddzVertexDispatch& va_Dispatch() { return collecting ? kCollecting : batching ? kBatching : kPlain; }
void va_PlainBeginOther(GLenum m) { batching ? batchBegin(m) : glBegin(m); }
void va_CloseBatch() { endBatch(); }
const ddzVertexArrayState& va_State() { return state; }
bool va_Collecting() { return collecting; }

void va_QueryInit() {
    state = ddzVertexArrayState{};
    state.enabled = true;
    FillSystemVendorInfo();
    const bool trace = level() != 0;
    const ddzSystemVendorInfo& v = ddzVendorInfo();
    // The path is on when the environment variable is set or both vendor types equal 1; the two
    // numbers printed are 1 where a type differs.
    if (!environmentSet("KOVA_IBM_VA_ENABLED") && !(v.systemType == 1 && v.graphicsType == 1)) {
        state.enabled = false;
        if (trace) std::printf("va_QueryInit : IBM vertex array disabled (%d %d)\n", v.systemType != 1, v.graphicsType != 1);
    }
    // This variable overrides everything above, including KOVA_IBM_VA_ENABLED.
    if (environmentSet("KOVA_IBM_NO_VA")) {
        state.enabled = false;
        if (trace) std::printf("va_QueryInit : IBM vertex array disabled (KOVA_IBM_NO_VA set)\n");
        return;
    }
    if (!state.enabled) return;
    va_queryMultiDraw(silgenv_c("KOVA_IBM_OVERRIDE_MULTI_DRAW_EXT"));
    if (environmentSet("KOVA_IBM_LONG_STRIPS")) {
        state.longStrips = true;
        if (trace) std::printf("va_QueryInit : Found KOVA_IBM_LONG_STRIPS env. variable \n");
        if (const char* maximum = silgenv_c("KOVA_IBM_MAX_TRI_STRIP")) {
            state.maxStitchedStrip = std::atoi(maximum);
            if (trace) std::printf(".... Setting to %d\n", state.maxStitchedStrip);
        }
    }
    if (environmentSet("ZAPPdbOutput")) {
        state.dump = true;
        if (trace) std::printf("va_QueryInit : Found ZAPPdbOutput env. variable \n");
    }
}

void va_queryMultiDraw(const char* override) {
    const bool trace = level() != 0;
    state.multiDraw = 0;
    // The fallback is installed first, so a missing extension or symbol leaves the per-strip loop
    // in place and multiDraw at 0.
    multiDrawFunction = fn_glMultiDrawArraysEXT;
    if (override) {
        if (trace) std::printf("va_queryMultiDraw : IBM Multi-buffer extension overidden \n");
    } else {
        const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // A null extension string, as glGetString returns without a usable context, keeps the
        // fallback.
        if (extensions && ddzExtensionListed(extensions, "GL_EXT_multi_draw_arrays")) {
            if (trace) std::printf("va_queryMultiDraw : IBM Multi-buffer extension found \n");
            if (auto found = reinterpret_cast<MultiDraw>(wglGetProcAddress("glMultiDrawArraysEXT"))) {
                multiDrawFunction = found;
                state.multiDraw = 1;
            } else if (trace) {
                std::printf("va_queryMultiDraw : Symbol glMultiDrawArraysEXT not found \n");
            }
        }
    }
    if (trace) {
        std::printf(state.multiDraw ? "va_queryMultiDraw : Multi-Draw Extension found \n"
                                    : "va_queryMultiDraw : Using Vertex Array instead of IBM Multi-draw extn. \n");
    }
}

bool va_CollectLit(GLenum primitiveMode, int count, const float* vertices, const float* normals) {
    const bool triangle = primitiveMode == GL_TRIANGLES && count == 3;
    // Only a three-vertex separate triangle or a strip of more than three vertices is accepted.
    if (!collecting || (!triangle && (primitiveMode != GL_TRIANGLE_STRIP || count <= 3))) return false;
    Collection& c = triangle ? triangles : triangleStrips;
    // Anything but a copy (a flush to make room, other attributes collected) goes vertex by vertex.
    if (count >= kVertexArrayCapacity - c.count || (c.count > 0 && c.bits != kNormals)) return false;
    const auto at = static_cast<size_t>(3 * c.count), floats = static_cast<size_t>(3 * count);
    std::memcpy(&c.vertices[at], vertices, floats * sizeof(float));
    std::memcpy(&c.normals[at], normals, floats * sizeof(float));
    // The last normal becomes pending, as it would after the same calls vertex by vertex.
    std::memcpy(pendingNormal, normals + floats - 3, sizeof pendingNormal);
    triangle ? void(c.count += 3) : c.addStrip(count);
    c.bits = primitiveBits = kNormals;
    // Selecting the collection lets a later va_Dump(false) flush what was just added.
    selected = &c;
    inProgress = 0;
    passThrough = false;
    mode = kNoMode;
    trace(triangle ? "GL_TRIANGLES" : "GL_TRIANGLE_STRIP", c.count);
    return true;
}

void va_Start() {
    // With the path off, a segment batches triangles in immediate mode instead.
    if (!state.enabled) {
        endBatch();
        collecting = false;
        batching = true;
        return;
    }
    if (collecting) return;
    // Clears leftovers of an earlier segment before collecting starts.
    va_Abandon();  // starts empty
    collecting = true;
}

void va_Dump(bool all) {
    endBatch();
    // endBatch runs first, so the batch ends even when nothing is collected.
    if (!state.enabled || !collecting) return;
    all ? dumpAll() : dumpSelected();
}

void va_End() {
    endBatch();
    batching = false;
    // The next segment may set other client arrays, so the cache is forgotten.
    clientArraysOf = nullptr;
    if (!state.enabled) return;
    const bool anything = triangles.count || triangleStrips.count || points.count || lineStrips.count;
    // With collecting already off, collected data is not drawn; only the flag is cleared.
    if (anything || collecting) {
        if (level() >= 2) std::printf("va_End : Dump Called\n");
        if (collecting) dumpAll();
        collecting = false;
    }
}

void va_Abandon() {
    endBatch();  // balanced, so that the list can still end
    batching = false;
    clientArraysOf = nullptr;
    for (Collection* c : {&triangles, &triangleStrips, &points, &lineStrips}) c->reset();
    mode = kNoMode;
    selected = nullptr;
    inProgress = 0;
    primitiveBits = 0;
    passThrough = false;
    collecting = false;
}

void va_Reset() {
    va_Abandon();
    // The default state has enabled false, so va_Start batches until va_QueryInit runs again.
    state = ddzVertexArrayState{};
}

void fn_glMultiDrawArraysEXT(GLenum drawMode, const GLint* starts, const GLsizei* sizes, GLsizei count) {
    if (!state.dump) {
        for (GLsizei i = 0; i < count; ++i) glDrawArrays(drawMode, starts[i], sizes[i]);
        return;
    }
    // The dump prints from the triangle-strip collection; offsets are running sums of the sizes,
    // so the printed arrays are packed from 0.
    const Collection& c = triangleStrips;
    int offset = 0;
    for (GLsizei i = 0; i < count; ++i) {
        std::printf("tstripOffset[%d]=%d; tstripSizes[%d]=%d;\n", i, offset, i, sizes[i]);
        for (int v = starts[i]; v < starts[i] + sizes[i]; ++v) {
            for (int k = 0; k < 3; ++k) {
                std::printf("%s[%d]=%f;%s[%d]=%f;", "tstripColor", 3 * v + k, c.colours[static_cast<size_t>(3 * v + k)],
                            "tstripNormal", 3 * v + k, c.normals[static_cast<size_t>(3 * v + k)]);
                std::printf("%s[%d]=%f;", "tstripVertice", 3 * v + k, c.vertices[static_cast<size_t>(3 * v + k)]);
            }
            for (int k = 0; k < 2; ++k) {
                std::printf("%s[%d]=%f;", "tstripTexture", 2 * v + k, c.textures[static_cast<size_t>(2 * v + k)]);
            }
            std::printf("\n");
        }
        offset += sizes[i];
    }
    std::printf("fn_glMultiDrawArraysEXT( mode, tstripOffset, tstripSizes, %d );\n", count);
}
