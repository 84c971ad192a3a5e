/*
 * Turns area primitives into OpenGL calls in three steps. PrepareAreaPrimitive brings lighting,
 * shading, colour material, material colour and transparency in line with the request.
 * Generate3DAreaPrimitive issues the vertices. EndAreaPrimitive adds them to the open segment's
 * bounding volume, and then the statistics are counted. The last-applied state sits in one
 * process-wide ddzAreaState, where -1 means unknown, and each change first flushes the vertices
 * collected for vertex arrays. The plain generators make immediate-mode calls directly; the
 * vertex-array ones collect normals-only primitives into arrays or send the rest through the
 * vertex dispatch.
 */
#include "ddzAreaPrimitive.h"

#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzDLMemory.h"
#include "ddzDeviceSettings.h"
#include "ddzMaterials.h"
#include "ddzTransparency.h"
#include "ddzPackedColour.h"
#include "ddzPrimitiveStatistics.h"
#include "ddzVertexArrays.h"
#include "dviISegmentManager.h"
#include "dviIViewport.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "pelk.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

int badPoints(const char* operation, int line, const char* message) {
    dderrorSet(operation, 1, ddzError, reinterpret_cast<const void*>(4), line, message);
    return ddzError;
}

int userAbort(const char* operation, int line) {
    dderrorSet(operation, 1, ddzUserAbort, nullptr, line, "User Abort Detected");
    return ddzUserAbort;
}

int currentDisplayType() {
    dviISegmentManager* segments = dvisiSegmentManager();
    // With no segment manager or no current viewport, the display type falls back to Wireframe.
    dviIViewport* viewport = segments ? segments->CurrentViewport() : nullptr;
    int type = Wireframe;
    if (viewport) viewport->QueryDisplayType(&type);
    return type;
}

// Collected vertices are drawn under the state they were given in: every
// state change of an area primitive first flushes the collection.
void setLighting(bool on) {
    ddzAreaState& s = ddzAreaStateOf();
    // The stored -1 never equals 0 or 1, so the first call after a reset always issues the GL
    // call.
    if (s.lightingOn == static_cast<int>(on)) return;
    va_Dump(true);
    on ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    ddzDLCountState(ddzDLState::EnableDisable);
    s.lightingOn = on;
}

}  // namespace

ddzAreaState& ddzAreaStateOf() {
    // One instance for the whole process, created on first use and shared by every generator.
    static ddzAreaState state;
    return state;
}

void ddzForgetAreaState() {
    // Every field goes back to its default, so each cached value is issued again by the next
    // primitive.
    ddzAreaStateOf() = ddzAreaState{};
    va_repeatArmed = false;
}

ddzPrimitiveStatistics& ddzStatistics() {
    static ddzPrimitiveStatistics statistics;
    return statistics;
}

// Only the fields this request needs are changed, and each is compared with the cache first, so
// repeated identical requests issue no state calls at all.
int ddzAreaPrimitiveUtility::PrepareAreaPrimitive(const ddzAreaPrimitiveRequest& r) {
    ddzAreaState& s = ddzAreaStateOf();
    if (r.unlit) {
        const int type = currentDisplayType();
        // Lighting is switched off for unlit areas only in the Shaded and HiddenOver display
        // types. A cached value of 1 or -1 both trigger it, while other display types keep
        // lighting as it is.
        if ((type == Shaded || type == HiddenOver) && s.lightingOn != 0) setLighting(false);
        // Per-vertex colour indices set the colour vertex by vertex in emit, so the attribute set
        // is applied only without them.
        if (!r.colourIndices) ddzApplyAttributes(5);
    } else {
        setLighting(true);
    }
    // The cache holds the request's shade value, not the GL mode. Shades 1 and 2 both mean
    // GL_FLAT, yet going from 1 to 2 issues glShadeModel again.
    if (r.shade != s.currentShade) {
        va_Dump(true);
        glShadeModel(r.shade == 3 ? GL_SMOOTH : GL_FLAT);
        ddzDLCountState(ddzDLState::ShadeModel);
        s.currentShade = r.shade;
    }
    if (r.colourMaterial) {
        if (s.colourMaterialOn != 1) {
            va_Dump(true);
            glEnable(GL_COLOR_MATERIAL);
            glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            ddzDLCountState(ddzDLState::EnableDisable);
            ddzDLCountState(ddzDLState::ColourMaterial);
            s.colourMaterialOn = 1;
        }
        // With colour material on, the current colour drives ambient and diffuse, so any cached
        // material colour no longer holds.
        ddzForgetMaterialColour();  // colour material rewrites it
        ddzSendPendingMaterial();
        // This branch returns before the request's colour is applied, so the material colour comes
        // from the colour calls instead.
        return SetAreaTexture(r.transparency);
    }
    // A cached -1 also leads here, so after a reset colour material is disabled explicitly once.
    if (s.colourMaterialOn != 0) {
        va_Dump(true);
        glDisable(GL_COLOR_MATERIAL);
        ddzDLCountState(ddzDLState::EnableDisable);
        s.colourMaterialOn = 0;
    }
    // Unlit areas never set a material colour.
    if (!r.unlit) ddzSetMaterialColour(r.colour, r.ambientFactor, r.colourIsIndex);
    return SetAreaTexture(r.transparency);
}

// Textures apply through the current viewport's texture state once it exists; transparency is a stipple.
int ddzAreaPrimitiveUtility::SetAreaTexture(int transparency) {
    // Only the transparency is applied here, and the result is ddzOk whatever it is.
    ddzSetTransparency(transparency);
    return ddzOk;
}

int ddzAreaPrimitiveUtility::EndAreaPrimitive(const ddzAreaPrimitiveRequest& r, int attributeBits) {
    dviISegmentManager* segments = dvisiSegmentManager();
    // With no segment manager there is no open segment to extend, which counts as success.
    if (!segments) return ddzOk;
    if (segments->AddVerticesToBoundingVolume(r.vertices, r.count, true, attributeBits) != ddzOk) {
        return userAbort("ddzAreaPrimitiveUtility::EndAreaPrimitive", __LINE__);
    }
    return ddzOk;
}

int ddzAreaPrimitive::Add2DAreaPrimitive(int count, bool filled, bool edged, const float* points) {
    constexpr const char* kOperation = "ddzAreaPrimitive::Add2DAreaPrimitive";
    // Fewer than two points are rejected before any attribute is applied.
    if (count < 2) return badPoints(kOperation, __LINE__, "Invalid number of points");
    if (!points) return badPoints(kOperation, __LINE__, "Invalid input points");
    ddzApplyAttributes(5);
    // An unfilled polygon is always outlined. The edged flag only adds attribute set 7 for a
    // polygon with no fill.
    if (edged && !filled) ddzApplyAttributes(7);
    if (filled) {
        int32_t n = count;
        // The count is copied into an int32_t because it is passed by pointer, and the points lose
        // const to fit the call's signature.
        ddupg2(&n, const_cast<float*>(points), nullptr);
        return ddzOk;
    }
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < count; ++i) glVertex2fv(points + 2 * i);
    glEnd();
    // The outline counts as one line strip of count vertices.
    ddzDLCountPrimitive(ddzDLPrimitive::LineStrips, 1, count, 0);
    return ddzOk;
}

int ddzAreaPrimitive::Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& r) {
    constexpr const char* kOperation = "ddzAreaPrimitive::Add3DAreaPrimitive";
    // Fewer than three points are rejected before any state changes.
    if (r.count < 3) return badPoints(kOperation, __LINE__, "Invalid number of points");
    return add3D(r, kOperation);
}

int ddzAreaPrimitive::add3D(const ddzAreaPrimitiveRequest& r, const char* operation) {
    // Null vertices are rejected before any state changes.
    if (!r.vertices) return badPoints(operation, __LINE__, "Invalid input points");
    if (PrepareFor3DAreaPrimitive(r) != ddzOk) return userAbort("ddzAreaPrimitive::PrepareFor3DAreaPrimitive", __LINE__);
    // The prepare step runs first because both generators flush collected vertices and change
    // state there before emitting.
    return addPrepared(r, operation);
}

int ddzAreaPrimitive::AddPrepared3DAreaPrimitive(const ddzAreaPrimitiveRequest& r) {
    return addPrepared(r, "ddzAreaPrimitive::AddPrepared3DAreaPrimitive");
}

int ddzAreaPrimitive::addPrepared(const ddzAreaPrimitiveRequest& r, const char* operation) {
    // Generate must run before EndAreaPrimitive, because it sets attributeBits_, which
    // EndAreaPrimitive receives as the bounding-volume mask.
    if (Generate3DAreaPrimitive(r) != ddzOk) return userAbort(operation, __LINE__);
    if (utility_->EndAreaPrimitive(r, attributeBits_) != ddzOk) return userAbort(operation, __LINE__);
    CountAreaPrimitive(r.count);
    return ddzOk;
}

int ddzAreaPrimitive::PrepareFor3DAreaPrimitive(const ddzAreaPrimitiveRequest& r) { return utility_->PrepareAreaPrimitive(r); }

namespace {

// The plain path's calls, made directly (the generators' hottest loop).
struct PlainCalls {
    // These static functions have the same call shape as the vertex dispatch, so emit is written
    // once for both and the plain path makes its GL calls directly.
    static void begin(GLenum mode) { va_PlainBegin(mode); }
    static void end() { va_PlainEnd(); }
    static void vertex(const float* v) { glVertex3fv(v); }
    static void normal(const float* n) { glNormal3fv(n); }
    static void colour(float r, float g, float b) { glColor3f(r, g, b); }
    static void textureCoordinate(float s, float t) { glTexCoord2f(s, t); }
};

}  // namespace

template <typename Calls>
void ddzAreaPrimitive::emit(const ddzAreaPrimitiveRequest& r, unsigned mode, const Calls& d) {
    // Only the vertices bit is certain; the colours, textures and normals bits are added as those
    // calls are actually made.
    int bits = kVertices;  // held here and stored once: no store to the generator for each vertex
    d.begin(mode);
    if (r.facetNormal) d.normal(r.facetNormal);
    // The request's fields in locals: the calls into OpenGL cannot be assumed to leave it alone,
    // so each use of a field would read it again.
    const int count = r.count, vertexNormals = r.vertexNormalCount < 0 ? count : r.vertexNormalCount;
    const float *vertices = r.vertices, *normals = r.vertexNormals, *spare = r.spareNormal,
                *textures = r.textureCoordinates;
    const int32_t* colourIndices = r.colourIndices;
    for (int i = 0; i < count; ++i) {
        if (colourIndices) {
            int32_t index = colourIndices[i];
            float rgb[3];
            // The host index is converted to RGB for glColor, and the resulting index is also
            // cached as the current colour index.
            tumcol(&index, rgb);
            d.colour(rgb[0], rgb[1], rgb[2]);
            ddzAreaStateOf().currentColourIndex = index;
            bits |= kColours;
        }
        if (textures) {
            d.textureCoordinate(textures[2 * i], textures[2 * i + 1]);
            bits |= kTextures;
        }
        // Take five vertices with vertexNormalCount 3 and a spare normal. Vertices 0 to 2 get
        // their own normals and vertex 3 gets the spare. Vertex 4 inherits the spare as the
        // current GL normal, and only own normals set kNormals.
        if (normals && i < vertexNormals) {
            d.normal(normals + 3 * i);
            bits |= kNormals;
        } else if (normals && i == vertexNormals && spare) {
            d.normal(spare);  // holds for the remaining vertices
        }
        d.vertex(vertices + 3 * i);
    }
    // The bits are stored before end(), so they are in place whatever end() does.
    attributeBits_ = bits;
    d.end();
    // Per-vertex colours have left the current colour undefined for later primitives.
    if (colourIndices) ddzApplyColourUnknown();
}

int ddzAreaPrimitive::Generate3DAreaPrimitive(const ddzAreaPrimitiveRequest& r) {
    // A three-vertex strip is the same triangle (same winding, same provoking vertex): it joins a batch.
    emit(r, glMode_ == GL_TRIANGLE_STRIP && r.count == 3 ? GL_TRIANGLES : glMode_, PlainCalls{});
    // The normals count includes the facet normal. With count 5, vertexNormalCount 3, a spare
    // normal and a facet normal it is 1+3+1 = 5. With vertexNormalCount -1 it is 1+5 = 6.
    const double n = r.count;
    double normals = r.facetNormal ? 1 : 0;
    if (r.vertexNormals) {
        const bool spare = r.vertexNormalCount >= 0 && r.vertexNormalCount < r.count;
        normals += spare ? r.vertexNormalCount + (r.spareNormal ? 1 : 0) : n;
    }
    // The family follows glMode_, not the emitted mode, so a three-vertex strip drawn as triangles
    // still counts as OtherAreas.
    const ddzDLArea family = glMode_ == GL_TRIANGLES ? ddzDLArea::TriangleLists : ddzDLArea::OtherAreas;
    ddzDLCountArea(family, 1, normals, r.colourIndices ? n : 0, r.textureCoordinates ? n : 0, n);
    return ddzOk;
}

// The utility flushes the collection before any state it changes; the state
// it leaves unchanged keeps the collection growing.
int ddzVertexArrayPrimitive::PrepareFor3DAreaPrimitive(const ddzAreaPrimitiveRequest& r) {
    // The utility's status is not passed on; any failure is recorded under this operation's name
    // as ddzUserAbort.
    if (utility_->PrepareAreaPrimitive(r) != ddzOk) {
        dderrorSet("ddzVertexArrayPrimitive::PrepareFor3DAreaPrimitive", 1, ddzUserAbort, nullptr, __LINE__,
                   "User Abort Detected");
        return ddzUserAbort;
    }
    return ddzOk;
}

int ddzVertexArrayPrimitive::Generate3DAreaPrimitive(const ddzAreaPrimitiveRequest& r) {
    // Primitives without vertex normals skip collection and take the plain immediate-mode path.
    if (!r.vertexNormals) {
        va_Dump(true);  // drawn at once: what was collected before it goes first
        return ddzAreaPrimitive::Generate3DAreaPrimitive(r);
    }
    // A facet normal before them changes nothing when every vertex has its own normal.
    const bool normalsOnly = !r.colourIndices && !r.textureCoordinates &&
                             (r.vertexNormalCount < 0 || r.vertexNormalCount >= r.count);
    // The normals-only case goes to the lit collection first; if va_CollectLit declines, the
    // dispatch path below draws it instead.
    if (normalsOnly && va_CollectLit(glMode_, r.count, r.vertices, r.vertexNormals)) {
        attributeBits_ = kVertices | kNormals;
        return ddzOk;
    }
    // Unlike the plain path, a three-vertex strip keeps the strip mode here.
    emit(r, glMode_, va_Dispatch());  // the dispatch counts what it emits when it flushes
    return ddzOk;
}

void ddzAreaPrimitive::CountAreaPrimitive(int count) const {
    // At info level 0 nothing is counted.
    if (ddzSettings().infoLevel == 0) return;
    ddzPrimitiveStatistics& s = ddzStatistics();
    // Vertex counts at or beyond the last bucket all go into the last one, so the index never
    // exceeds the array.
    ++s.byVertexCount[count < kStatisticsBuckets - 1 ? count : kStatisticsBuckets - 1];
    if (glMode_ == GL_TRIANGLES) {
        ++s.triangles;
    } else {
        ++s.strips;
    }
}

ddzTriangle::ddzTriangle(ddzIAreaPrimitiveUtility* utility) : ddzAreaPrimitive(GL_TRIANGLES, utility) {}

int ddzTriangle::Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& r) {
    constexpr const char* kOperation = "ddzTriangle::Add3DAreaPrimitive";
    // Separate triangles accept exactly three points; any other count is rejected before state
    // changes.
    if (r.count != 3) return badPoints(kOperation, __LINE__, "Invalid number of points");
    return add3D(r, kOperation);
}

ddzTriStrip::ddzTriStrip(ddzIAreaPrimitiveUtility* utility) : ddzAreaPrimitive(GL_TRIANGLE_STRIP, utility) {}

// The class is final: with this as the entry the steps of the primitive are called directly.
int ddzTriStrip::Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& r) {
    // The base check accepts any count of three or more.
    return ddzAreaPrimitive::Add3DAreaPrimitive(r);
}

ddzVertexArrayTriangle::ddzVertexArrayTriangle(ddzIAreaPrimitiveUtility* utility)
    : ddzVertexArrayPrimitive(GL_TRIANGLES, utility) {}

int ddzVertexArrayTriangle::Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& r) {
    constexpr const char* kOperation = "ddzVertexArrayTriangle::Add3DAreaPrimitive";
    // Exactly three points, as for the plain triangle.
    if (r.count != 3) return badPoints(kOperation, __LINE__, "Invalid number of points");
    return add3D(r, kOperation);
}

ddzVertexArrayTriStrip::ddzVertexArrayTriStrip(ddzIAreaPrimitiveUtility* utility)
    : ddzVertexArrayPrimitive(GL_TRIANGLE_STRIP, utility) {}

int ddzVertexArrayTriStrip::Add3DAreaPrimitive(const ddzAreaPrimitiveRequest& r) {
    // The base entry calls this class's own prepare and generate overrides, so the vertex-array
    // path is kept.
    return ddzAreaPrimitive::Add3DAreaPrimitive(r);
}
