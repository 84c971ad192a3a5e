// The primitive calls of the visualization API: the flat entry to the generators.
#include "dvisi.h"

#include "dderr.h"
#include "ddzAreaPrimitive.h"
#include "ddzAttributeState.h"
#include "ddzDeviceSettings.h"
#include "ddzPolyline.h"
#include "dviISegmentManager.h"
#include "dviIViewport.h"
#include "dviTypes.h"
#include "ddzPhysicalDeviceSegment.h"
#include "dvisiGenerators.h"
#include "ddzMarkers.h"
#include "ddzText.h"
#include "ddzTransparency.h"
#include "ddzSegmentManager.h"
#include "dviIPrimitiveBuffer.h"
#include "ddzVertexArrays.h"

#include <algorithm>

namespace {

constexpr int kDirectColour = 0x10;

int report(const char* function, int line, const char* message, int status = ddzError) {
    dderrorSet(function, 1, status, nullptr, line, message);
    return status;
}

int currentDimension() {
    int dimension = 0, viewport = 0;
    if (dviISegmentManager* segments = dvisiSegmentManager()) segments->CurrentContext(&dimension, &viewport);
    return dimension;
}

// The last area command whose state was prepared, while va_repeatArmed says that state is still the
// current one: since then only further area commands ran (every other command, and every entry
// slot but the attribute one, ends the run; so does every flush, which any change of the OpenGL state
// makes first). A command equal to it in all but its arrays finds its state, the segment's marks and
// the context in place, so only its vertices, bounding volume and statistics remain to add.
struct AreaRepeat {
    ddzIAreaPrimitive* generator = nullptr;
    dvisiAreaCommand command;  // its arrays are not compared, only whether each was given
    unsigned arrays = 0;
    int smoothShading = 0;
    ddzAreaPrimitiveRequest request;
};
AreaRepeat repeat;

// Which of its arrays a command gives (the request takes a null array as absent).
inline __attribute__((always_inline)) unsigned arraysGiven(const dvisiAreaCommand& c) {
    return unsigned{c.vertices != nullptr} | unsigned{c.vertexNormals != nullptr} << 1 |
           unsigned{c.facetNormal != nullptr} << 2 | unsigned{c.colourIndices != nullptr} << 3 |
           unsigned{c.textureCoordinates != nullptr} << 4 | unsigned{c.spareNormal != nullptr} << 5;
}

bool repeatsTheLast(const dvisiAreaCommand& c, const ddzIAreaPrimitive* generator) {
    const AreaRepeat& p = repeat;
    const dvisiAreaCommand& k = p.command;
    return va_repeatArmed && generator == p.generator && c.count == k.count && c.options == k.options &&
           c.flag == k.flag && c.kind == k.kind && c.transparency == k.transparency &&
           c.alternateColour == k.alternateColour && c.colour == k.colour && c.ambientFactor == k.ambientFactor &&
           c.vertexNormalCount == k.vertexNormalCount && arraysGiven(c) == p.arrays &&
           ddzAttributes().smoothShading == p.smoothShading;
}

// Kept only where preparing a second time would do nothing: lit areas of direct colours without
// colour indices, colour material or texture. An indexed colour goes to the segment's part with every
// primitive, and an unlit area applies the filled-area attributes each time (with the edge flag set,
// the line colour and then the fill colour; the attribute kind too, which the attribute slot may
// have changed without drawing anything).
void keepForRepeating(const dvisiAreaCommand& c, ddzIAreaPrimitive* generator, const ddzAreaPrimitiveRequest& r) {
    if (!(c.options & kDirectColour) || r.unlit || r.colourIndices || r.colourMaterial || r.textureCoordinates) return;
    repeat = AreaRepeat{generator, c, arraysGiven(c), ddzAttributes().smoothShading, r};
    va_repeatArmed = true;
}

int addRepeated(const dvisiAreaCommand& c) {
    ddzAreaPrimitiveRequest& r = repeat.request;  // the same but for its arrays
    r.vertices = c.vertices;
    if (r.vertexNormals) r.vertexNormals = c.vertexNormals;
    if (r.facetNormal) r.facetNormal = c.facetNormal;
    if (r.spareNormal) r.spareNormal = c.spareNormal;
    if (const int status = repeat.generator->AddPrepared3DAreaPrimitive(r); status != ddzOk) {
        va_repeatArmed = false;
        report("dvisiAdd3DAreaPrimitive", __LINE__, "Error adding 3D Area Primitive", status);
        return ddzOk;
    }
    va_repeatArmed = true;  // a collection that filled up flushed; nothing changed the state
    return ddzOk;
}

// A 3D area primitive; in an open segment, *prepared takes the request that was added.
int dvisiAdd3DAreaPrimitive(const dvisiAreaCommand& c, ddzIAreaPrimitive* generator, ddzAreaPrimitiveRequest* prepared) {
    constexpr const char* kFunction = "dvisiAdd3DAreaPrimitive";
    dviISegmentManager* segments = dvisiSegmentManager();
    if (!segments) return report(kFunction, __LINE__, "Invalid segment manager pointer");
    if (!generator) return report(kFunction, __LINE__, "Error creating triangle.");
    dviAreaContext context;
    segments->QueryAreaContext(&context);
    if (context.dimension != 3) return report(kFunction, __LINE__, "Incorrect dimension for adding 3D polygon");
    const bool direct = c.options & kDirectColour;
    dviIViewport* viewport = context.viewport;
    const bool isOpen = context.isOpen;
    if (c.kind == 0 || direct) {
        if (!viewport) return report(kFunction, __LINE__, "Null viewport returned");
        // Told once a segment (the memory is forgotten when a list opens or the context changes).
        bool& cleared = ddzAreaStateOf().switchableCleared;
        if (!cleared || !isOpen) viewport->SetSwitchable(false);
        cleared = isOpen;
    }
    ddzPhysicalDeviceSegment* open = context.openSegment;
    if (direct) {
        if (!open) return report(kFunction, __LINE__, "Invalid segment pointer");
        open->SetAreaAsWireframe(true);
    }
    int displayType = Wireframe;
    if (viewport) viewport->QueryDisplayType(&displayType);

    ddzAreaPrimitiveRequest r;
    r.count = c.count;
    r.unlit = c.kind == 0 || (direct && (displayType == Wireframe || displayType == HiddenLine));
    r.colourIsIndex = !direct;
    r.colour = direct && !(c.options & 1) && !c.flag ? c.alternateColour : c.colour;
    if (!direct && isOpen && segments->SetSegmentPartColor(c.colour) != ddzOk) {
        report(kFunction, __LINE__, "Error setting segment part color");
    }
    r.colourMaterial = !r.unlit && direct && (c.options & 1);
    r.shade = ((direct && ddzAttributes().smoothShading == 1) || (!direct && c.kind != 0)) ? 3 : 2;
    r.ambientFactor = c.ambientFactor;
    r.transparency = c.transparency;
    r.vertices = c.vertices;
    r.facetNormal = (c.kind == 1 || c.kind == 2 || (direct && (c.options & 4))) ? c.facetNormal : nullptr;
    r.colourIndices = direct && (c.options & 1) ? c.colourIndices : nullptr;
    r.vertexNormals = direct ? ((c.options & 2) ? c.vertexNormals : nullptr) : (r.unlit ? nullptr : c.vertexNormals);
    r.vertexNormalCount = c.vertexNormalCount;
    r.spareNormal = c.spareNormal;
    r.textureCoordinates = nullptr;  // texturing applies once the texture state exists
    if (const int status = generator->Add3DAreaPrimitive(r); status != ddzOk) {
        report(kFunction, __LINE__, "Error adding 3D Area Primitive", status);
    } else if (isOpen) {
        *prepared = r;
    }
    return ddzOk;
}

// The buffer while the open segment collects its lines, outlines, text and markers there (a 3D
// segment opened in buffer mode: its open list is its area list); null when they are compiled as they come,
// and in a 2D context, whose points have two coordinates.
dviIPrimitiveBufferWriter* collectingBuffer(ddzPhysicalDeviceSegment** openSegment = nullptr) {
    if (currentDimension() != 3) return nullptr;
    dviIPrimitiveBuffer* buffer = dviCurrentPrimitiveBuffer();
    dviISegmentManager* segments = dvisiSegmentManager();
    if (!buffer || !segments) return nullptr;
    bool isOpen = false;
    segments->SegmentIsOpen(&isOpen);
    ddzPhysicalDeviceSegment* open = nullptr;
    if (isOpen) segments->GetCurrentSegment(&open);
    if (!open || !(open->Flags() & ddzPhysicalDeviceSegment::kBufferMode)) return nullptr;
    if (openSegment) *openSegment = open;
    return buffer;
}

// A refusal of the buffer: -1, or 1 when memory ran out (the display is being aborted).
int bufferingFailure(const char* function, int line, const char* message, int status) {
    report(function, line, message, ddzUserAbort);
    return status == ddzOutOfMemory ? ddzOutOfMemory : ddzUserAbort;
}

// Outlines the segment could never show: a fixed shaded viewport, or a mixed display that draws the segment shaded.
bool outlineNeverShown(const ddzPhysicalDeviceSegment& open) {
    dviIViewport* viewport = dvisiSegmentManager()->CurrentViewport();
    if (!viewport) return false;
    int type = Wireframe;
    bool switchable = true;
    viewport->QueryDisplayType(&type);
    viewport->QuerySwitchable(&switchable);
    return (!switchable && type == Shaded) || ((type == MixedShaded || type == MixedHiddenOver) && open.MixedType() == 3);
}

// Marking is idempotent: once a segment is enough (the memory is forgotten when a list opens).
int markArea(const char* function, int line, const char* failure, int status) {
    if (status != ddzOk) return report(function, line, failure, ddzUserAbort);
    bool& marked = ddzAreaStateOf().areaMarked;
    if (marked) return ddzOk;
    if (dvisiAddPrimitiveToSegment(dviAreaPrimitive) != ddzOk) return report(function, line, failure, ddzUserAbort);
    dvisiSegmentManager()->SegmentIsOpen(&marked);
    return ddzOk;
}

}  // namespace

int dvisiAddPrimitiveToSegment(int kind) {
    dviISegmentManager* segments = dvisiSegmentManager();
    if (!segments) return report("dvisiAddPrimitiveToSegment", __LINE__, "Invalid segment manager pointer");
    bool open = false;
    segments->SegmentIsOpen(&open);
    return open ? segments->AddPrimitiveToSegment(kind) : ddzOk;
}

int dvisisetpartstate(const int32_t* state) {
    constexpr const char* kFunction = "dvisisetpartstate";
    if (!state) return report(kFunction, __LINE__, "Invalid part state pointer");
    if (*state != 0 && *state != 1) {
        dderrorSet(kFunction, 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid part state");
        return ddzError;
    }
    dviISegmentManager* segments = dvisiSegmentManager();
    if (!segments) return report(kFunction, __LINE__, "Invalid segment manager pointer");
    if (segments->SetSegmentPartState(*state == 1) != ddzOk) return report(kFunction, __LINE__, "User Abort Detected", ddzUserAbort);
    return ddzOk;
}

namespace {

// A 3D area of the segment: a repeat of the last one's state, or prepared in full and kept.
int addArea(const char* function, int line, const char* failure, const dvisiAreaCommand& c, ddzIAreaPrimitive* generator) {
    if (repeatsTheLast(c, generator)) return addRepeated(c);
    va_repeatArmed = false;
    ddzAreaPrimitiveRequest prepared;  // its vertices stay null unless the area was added to a segment
    const int status = markArea(function, line, failure, dvisiAdd3DAreaPrimitive(c, generator, &prepared));
    if (status == ddzOk && prepared.vertices && ddzAreaStateOf().areaMarked) keepForRepeating(c, generator, prepared);
    return status;
}

}  // namespace

// A fully transparent area is not drawn while transparency is on.
int dvisi3dpolygon(const dvisiAreaCommand& c) {
    if (ddzFullyTransparent(c.transparency)) return ddzOk;
    ddzIAreaPrimitive* generator = ddzSettings().triStripUse ? dvisiTriStripGenerator() : dvisiTriangleGenerator();
    return addArea("dvisi3dpolygon", __LINE__, "Error adding 3D Triangle", c, generator);
}

int dvisi3dtristrip(const dvisiAreaCommand& c) {
    if (ddzFullyTransparent(c.transparency)) return ddzOk;
    return addArea("dvisi3dtristrip", __LINE__, "Error adding 3D Tristrip", c, dvisiTriStripGenerator());
}

int dvisi2dpolygon(const int32_t* ints, int fillStyle, int edgeFlag, const float* reals) {
    constexpr const char* kFunction = "dvisi2dpolygon";
    if (currentDimension() != 2) return report(kFunction, __LINE__, "Incorrect dimension for adding 2D polygon");
    if (!ints) return report(kFunction, __LINE__, "Error adding 2D polygon");
    ddzIAreaPrimitive* generator = dvisiTriangleGenerator();
    if (!generator || generator->Add2DAreaPrimitive(ints[0], fillStyle != 0, edgeFlag != 0, reals) != ddzOk) {
        return report(kFunction, __LINE__, "Error adding 2D polygon", ddzUserAbort);
    }
    return ddzOk;
}

int dvisipolyline(const int32_t* ints, const float* reals, int32_t colour, int lineType, float lineWidth) {
    constexpr const char* kFunction = "dvisipolyline";
    const int count = ints ? ints[0] : 0;
    ddzPhysicalDeviceSegment* open = nullptr;
    if (dviIPrimitiveBufferWriter* buffer = collectingBuffer(&open)) {
        // Lines drawn under the area-edge attributes (kind 7) are the outlines of the areas.
        const bool outline = ddzAttributes().currentKind == 7;
        if (outline && outlineNeverShown(*open)) return ddzOk;
        const int status = outline ? buffer->AddOutline(count, reals, colour, lineType, lineWidth)
                                   : buffer->AddLine(count, reals, colour, lineType, lineWidth, false);
        if (status != ddzOk) return bufferingFailure(kFunction, __LINE__, outline ? "Error buffering outline" : "Error buffering line", status);
        // As the polyline generator gives them: points that do not extend the volume, one attribute each.
        dvisiSegmentManager()->AddVerticesToBoundingVolume(reals, count, false, 1);
        if (dvisiAddPrimitiveToSegment(outline ? dviOutlinePrimitive : dviLinePrimitive) != ddzOk) {
            return report(kFunction, __LINE__,
                          outline ? "Error setting segment contains outline data flag" : "Error setting segment contains line data flag",
                          ddzUserAbort);
        }
        return ddzOk;
    }
    ddzIPolyline* generator = dvisiPolylineGenerator();
    int colourMaterial = ddzAreaStateOf().colourMaterialOn;
    const int dimension = currentDimension() == 2 ? 2 : 3;
    const int status = generator ? generator->AddPolyline(dimension, count, reals, &colourMaterial) : ddzError;
    ddzAreaStateOf().colourMaterialOn = colourMaterial;  // a refused polyline may have switched it already
    if (status != ddzOk) return report(kFunction, __LINE__, "Error adding polyline", ddzUserAbort);
    if (dvisiAddPrimitiveToSegment(dviLinePrimitive) != ddzOk) {
        return report(kFunction, __LINE__, "Error setting segment contains line data flag", ddzUserAbort);
    }
    return ddzOk;
}

int dvisifilledpolygon(const int32_t* ints, const float* reals, int32_t colour) {
    constexpr const char* kFunction = "dvisifilledpolygon";
    const int count = ints ? ints[0] : 0;
    if (dviIPrimitiveBufferWriter* buffer = collectingBuffer()) {
        // Only the colour and the fill flag matter to a filled record; one style and weight let them share attributes.
        if (const int status = buffer->AddLine(count, reals, colour, 1, 1.0f, true); status != ddzOk) {
            return bufferingFailure(kFunction, __LINE__, "Error buffering line", status);
        }
    } else {
        ddzIFilledPolygon* generator = dvisiFilledPolygonGenerator();
        if (!generator || generator->AddFilledPolygon(count, reals) != ddzOk) {
            return report(kFunction, __LINE__, "Error adding filled polygon", ddzUserAbort);
        }
    }
    if (dvisiAddPrimitiveToSegment(dviLinePrimitive) != ddzOk) {
        return report(kFunction, __LINE__, "Error setting segment contains line data flag", ddzUserAbort);
    }
    return ddzOk;
}

int dvisipolymarker(const int32_t* ints, const float* reals, int markerType, int dimension, int font, int32_t colour) {
    const int count = ints ? ints[0] : 0;
    dviIPrimitiveBufferWriter* buffer = collectingBuffer();
    if (!buffer) {
        ddzDrawMarkers(count, reals, markerType, dimension);
        return ddzOk;
    }
    // Before the host asks for a character size no font is chosen yet: the buffer keeps set 1,
    // the first of the driver's fonts, as immediate drawing would use.
    font = std::max(font, 1);
    int status = ddzOk;
    if (dimension >= 3 || !reals || count <= 0) {
        status = buffer->AddPolymarker(markerType, count, reals, font, colour);
    } else {
        // The buffer holds 3D points: plane points are taken at z = 0, a batch at a time.
        constexpr int kBatch = 100;
        float points[3 * kBatch];
        for (int first = 0; first < count && status == ddzOk; first += kBatch) {
            const int n = std::min(kBatch, count - first);
            for (int i = 0; i < n; ++i) {
                points[3 * i] = reals[2 * (first + i)];
                points[3 * i + 1] = reals[2 * (first + i) + 1];
                points[3 * i + 2] = 0.0f;
            }
            status = buffer->AddPolymarker(markerType, n, points, font, colour);
        }
    }
    if (status != ddzOk) return bufferingFailure("dvisipolymarker", __LINE__, "Error buffering markers", status);
    return ddzOk;
}

int dvisitext(const int32_t* ints, const float* reals, int font, int32_t colour) {
    if (dviIPrimitiveBufferWriter* buffer = collectingBuffer()) {
        font = std::max(font, 1);  // no font chosen yet: the first of the driver's fonts
        // Text drawing shows at most kMaxTextCharacters characters: no more are kept.
        const int length = ints ? std::min(ints[0], kMaxTextCharacters) : 0;
        const char* text = ints ? reinterpret_cast<const char*>(ints + 1) : nullptr;
        int32_t codes[kMaxTextCharacters];
        for (int i = 0; i < length; ++i) codes[i] = static_cast<unsigned char>(text[i]);
        if (const int status = buffer->AddText(length, text ? codes : nullptr, reals, font, colour); status != ddzOk) {
            return bufferingFailure("dvisitext", __LINE__, "Error buffering text", status);
        }
        return ddzOk;
    }
    if (!ints || !reals) return ddzOk;
    if (currentDimension() == 3) ddzDrawString(ints[0], reinterpret_cast<const char*>(ints + 1), reals, 3);
    return ddzOk;
}

int dvisiSetBufferModeTransform(int displayList) {
    dviIPrimitiveBufferWriter* buffer = collectingBuffer();
    if (buffer && buffer->SetBufferModeTransform(displayList) != ddzOk) {
        return report("dvisiSetBufferModeTransform", __LINE__, "Error setting current modeling Xform", ddzUserAbort);
    }
    return ddzOk;
}

int dvisiReIntializePrimitiveBuffer(bool flag) {
    if (ddzSegmentManager::ReInitializePrimitiveBuffer(flag) != ddzOk) {
        return report("dvisiReIntializePrimitiveBuffer", __LINE__, "User Abort Detected", ddzUserAbort);
    }
    return ddzOk;
}
