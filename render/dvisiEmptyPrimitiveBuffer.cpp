// The flushes of the primitive buffer: what the open segment collected is
// drawn into the content list being compiled, newest first, with attributes
// set through the immediate-mode selectors only where they change from one
// primitive to the next and modeling transforms called only where they change.
#include "dviIPrimitiveBuffer.h"

#include "ddzAreaPrimitive.h"
#include "ddzAttributeState.h"
#include "ddzClass4.h"
#include "ddzDLMemory.h"
#include "ddzDeviceSettings.h"
#include "ddzMarkers.h"
#include "ddzPolyline.h"
#include "ddzReports.h"
#include "ddzText.h"
#include "ddzVertexArrays.h"
#include "dviPrimitiveRecords.h"
#include "pelk.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>

using ddzReports::report;

namespace {

// Set by dvisiSetPrimitiveBufferGenerators. The polyline one is required by
// dvisiEmptyPolylineBuffer; the filled one is used only for the line list (kind 0) and may be
// null.
ddzIPolyline* polylineGenerator = nullptr;
ddzIFilledPolygon* filledPolygonGenerator = nullptr;

// Items held without allocation: 200 vertices (600 floats), 100 characters, 100 marker points (300
// floats).
constexpr int kLocalVertices = 200;
constexpr int kLocalCodes = 100;
constexpr int kLocalMarkers = 100;

// The flush sets the host's attributes through the selectors; the host's own
// settings come back when it ends, so drawing after the close is as the host set it.
class HostAttributesKept {
public:
    // Snapshots both states whole, but the destructor restores only the fields it names;
    // outlineDrawing, set when outlines are flushed, is not among them.
    HostAttributesKept() : grdd_(grdd_c), driver_(ddzAttributes()) {}
    ~HostAttributesKept() {
        grdd_c.line_colour = grdd_.line_colour;
        grdd_c.line_type = grdd_.line_type;
        grdd_c.line_width = grdd_.line_width;
        grdd_c.marker_colour = grdd_.marker_colour;
        grdd_c.marker_type = grdd_.marker_type;
        grdd_c.text_colour = grdd_.text_colour;
        ddzAttributeState& a = ddzAttributes();
        a.fillColour = driver_.fillColour;
        a.requestFont = driver_.requestFont;
        a.currentTextFont = driver_.currentTextFont;
        a.currentKind = driver_.currentKind;  // the host's lines stay lines, its area edges outlines
    }
    HostAttributesKept(const HostAttributesKept&) = delete;
    HostAttributesKept& operator=(const HostAttributesKept&) = delete;

private:
    // Flushes declare this before TransformBrackets, so on any return the matrix is popped first
    // and the attributes are restored after.
    const grdd_block grdd_;
    const ddzAttributeState driver_;
};

// The modeling transform of the primitives drawn: one push and call per change,
// popped before the next one and at the end. A primitive given before any
// transform (-1) is drawn outside every bracket.
class TransformBrackets {
public:
    // Consecutive lists 7, 7, 9, -1 give push+call 7, nothing, pop then push+call 9, pop. A
    // negative list leaves no bracket open.
    void Enter(int list) {
        if (list == current_) return;
        Leave();
        current_ = list;
        if (list < 0) return;
        glPushMatrix();
        dderrCheckOGLError();
        glCallList(static_cast<GLuint>(list));
        dderrCheckOGLError();
        ddzDLCountState(ddzDLState::MatrixPushPop);
        ddzDLCountState(ddzDLState::ListCall);
        pushed_ = true;
    }
    // Resets current_ so the next Enter of any list pushes again. Calling it twice is harmless
    // because pushed_ is already false.
    void Leave() {
        if (pushed_) glPopMatrix();
        pushed_ = false;
        current_ = -1;
    }
    ~TransformBrackets() { Leave(); }

private:
    int current_ = -1;
    bool pushed_ = false;
};

// Room for one primitive's data: a local array up to LocalItems items of PerItem values, a host
// allocation (freed with the scratch) beyond.
template <class T, int LocalItems, int PerItem>
class Scratch {
public:
    //! Null when the host allocation failed.
    T* Reserve(int items) {
        // Counts up to LocalItems, including zero, use the inline array and allocate nothing.
        if (items <= LocalItems) return local_;
        const size_t count = static_cast<size_t>(items);
        // Refuses counts whose byte size would overflow size_t, reporting them the same way as a
        // failed allocation.
        if (count > SIZE_MAX / sizeof(T) / PerItem) return nullptr;
        heap_ = static_cast<T*>(orban_malloc(count * PerItem * sizeof(T), "dviPrimitiveBuffer flush", 0));
        return heap_;
    }
    ~Scratch() { orban_free(heap_); }

private:
    T local_[LocalItems * PerItem];
    T* heap_ = nullptr;
};

// What was collected is drawn now: anything the vertex-array path still holds goes out before the list ends.
void flushVertexArrays() {
    // Runs before transforms.Leave in each flush, so data still held by the vertex-array path is
    // drawn under the last primitive's transform.
    if (!va_State().enabled) return;
    if (ddzSettings().infoLevel > 1) std::printf("FlushSpecialBuffer(): called va_Dump()\n");
    va_Dump(true);
}

// If the primitive has no attribute, the visitor is not called and the default attribute remains:
// colour 0, style 0, no fill, weight 0.
struct PolylineAttributeReader : dviIPrimitiveAttributeVisitor {
    dviPolylineAttribute attribute;
    void VisitPolylineAttribute(const dviPolylineAttribute& a) override { attribute.Assign(a.Id(), a.Packed(), a.Weight()); }
};

struct TextAttributeReader : dviIPrimitiveAttributeVisitor {
    dviTextAttribute attribute;
    void VisitTextAttribute(const dviTextAttribute& a) override { attribute.Assign(a.Id(), a.Packed()); }
};

struct MarkerAttributeReader : dviIPrimitiveAttributeVisitor {
    dviMarkerAttribute attribute;
    void VisitMarkerAttribute(const dviMarkerAttribute& a) override { attribute.Assign(a.Id(), a.Packed()); }
};

void selectLineAttributes(const dviPolylineAttribute& a) {
    int32_t value[1];
    float weight[1] = {a.Weight()};
    // Only a positive weight goes through the width selector; zero or below is written straight
    // into the host block.
    if (weight[0] > 0.0f) {
        ddzc43(nullptr, weight, nullptr);
    } else {
        grdd_c.line_width = weight[0];  // zero: as immediate lines, no width reaches OpenGL
    }
    value[0] = a.Style();
    ddzc4a(value, nullptr, nullptr);
    value[0] = a.Colour();
    ddzc418(value, nullptr, nullptr);
}

// EmptyLineBuffer and EmptyOutlineBuffer: runs of one attribute through one generator run each.
int emptyPolylines(dviIPrimitiveBufferReader& reader, bool outlines, ddzIPolyline& polyline, ddzIFilledPolygon* filled) {
    // One routine serves both lists; outlines use the outline list and are never filled.
    const char* const operation = outlines ? "EmptyOutlineBuffer" : "EmptyLineBuffer";
    auto next = [&](dviPolyline** line, bool* changed) {
        return outlines ? reader.NextOutline(line, changed) : reader.NextLine(line, changed);
    };
    // A failed rewind or first fetch aborts before any host state is saved.
    if ((outlines ? reader.RewindOutlineList() : reader.RewindLineList()) != ddzOk) return ddzReports::userAbort(operation, __LINE__);
    dviPolyline* line = nullptr;
    bool changed = false;
    if (next(&line, &changed) != ddzOk) return ddzReports::userAbort(operation, __LINE__);
    // Set only when the outline list is non-empty.
    if (outlines && line) ddzAttributes().outlineDrawing = true;

    HostAttributesKept kept;
    TransformBrackets transforms;
    int status = ddzOk;
    auto generatorFailed = [&](int line, const char* message, int code) {
        report(operation, line, message, code);
        status = ddzUserAbort;
    };
    // One pass per run of primitives. The reader's changed flag ends the inner loop: lines A, A, B
    // (B changed) prepare A, generate twice, end; then prepare B, generate once, end.
    while (line) {
        PolylineAttributeReader settings;
        line->ApplyAttribute(settings);
        const bool fill = !outlines && settings.attribute.Fill();
        bool prepared = true;
        if (fill) {
            int32_t colour[1] = {settings.attribute.Colour()};
            ddzc421(colour, nullptr, nullptr);
            // A missing filled generator counts as a failed preparation and clears prepared, so
            // the run's polygons are skipped. A present generator whose preparation failed keeps
            // prepared true, so generation is still tried.
            const int s = filled ? filled->PrepareFilledPolygon() : ddzError;
            if (s != ddzOk) {
                generatorFailed(__LINE__, "Error during fill polygon preparation", s);
                prepared = filled != nullptr;
            }
        } else {
            selectLineAttributes(settings.attribute);
            // A failed preparation is recorded in status, but the run is still generated.
            if (const int s = polyline.PreparePolyline(&ddzAreaStateOf().colourMaterialOn); s != ddzOk) {
                generatorFailed(__LINE__, "Error during polyline preparation", s);
            }
        }
        do {
            transforms.Enter(line->TransformDisplayList());
            // Each primitive gets its own Scratch, so any allocation is released at the end of the
            // iteration.
            Scratch<float, kLocalVertices, 3> scratch;
            float* vertices = scratch.Reserve(line->VertexCount());
            if (!vertices) {
                dderrOutOfMemory(operation, __LINE__, "Failed to create buffer to hold polyline vertex data.");
                // The run is left without its End call and the vertex arrays are not flushed; the
                // destructors still pop the matrix and restore attributes.
                return ddzOutOfMemory;
            }
            // A primitive whose vertices can't be copied is skipped without a report.
            if (line->Vertices(vertices) == ddzOk && prepared) {
                const int s = fill ? filled->GenerateFilledPolygon(line->VertexCount(), vertices)
                                   : polyline.GeneratePolyline(3, line->VertexCount(), vertices);
                if (s != ddzOk) generatorFailed(__LINE__, fill ? "Error during filled polygon generation" : "Error during polyline generation", s);
            }
            if (next(&line, &changed) != ddzOk) return ddzReports::userAbort(operation, __LINE__);
        } while (line && !changed);
        // End is called once per run, even when generation inside it failed; with no filled
        // generator there is nothing to end.
        const int s = fill ? (filled ? filled->EndFilledPolygon() : ddzOk) : polyline.EndPolyline();
        if (s != ddzOk) generatorFailed(__LINE__, fill ? "Error while ending the filled polygon" : "Error while ending the polyline", s);
    }
    flushVertexArrays();
    transforms.Leave();
    // ddzUserAbort if any generator step failed, though every later primitive was still drawn.
    return status;
}

}  // namespace

void dvisiSetPrimitiveBufferGenerators(ddzIPolyline* polyline, ddzIFilledPolygon* filledPolygon) {
    polylineGenerator = polyline;
    filledPolygonGenerator = filledPolygon;
}

int dvisiEmptyPolylineBuffer(dviIPrimitiveBufferReader* reader, int kind) {
    constexpr const char* kFunction = "dvisiEmptyPolylineBuffer";
    if (!reader) return report(kFunction, __LINE__, "Invalid buffer reader interface specified.");
    if (!polylineGenerator) return report(kFunction, __LINE__, "Polyline generator has not been specified.");
    // 0 is the line list, where fill applies; 1 is the outline list.
    if (kind != 0 && kind != 1) {
        dderrorSet(kFunction, 1, ddzOutOfRange, nullptr, __LINE__, "Invalid polyline type specified");
        return ddzError;
    }
    const int status = emptyPolylines(*reader, kind == 1, *polylineGenerator, kind == 0 ? filledPolygonGenerator : nullptr);
    // Any other status is reported once more as a user abort of this entry point.
    if (status == ddzOk || status == ddzOutOfMemory) return status;
    return ddzReports::userAbort(kFunction, __LINE__);
}

int dvisiEmptyTextBuffer(dviIPrimitiveBufferReader* reader) {
    constexpr const char* kFunction = "dvisiEmptyTextBuffer";
    if (!reader) return report(kFunction, __LINE__, "Invalid buffer reader interface specified.");
    dviText* text = nullptr;
    bool changed = false;
    if (reader->RewindTextList() != ddzOk || reader->NextText(&text, &changed) != ddzOk) {
        return ddzReports::userAbort(kFunction, __LINE__);
    }
    HostAttributesKept kept;
    TransformBrackets transforms;
    while (text) {
        // Colour and font are selected only when the reader flags a change; otherwise the previous
        // text's selection still holds.
        if (changed) {
            TextAttributeReader settings;
            text->ApplyAttribute(settings);
            int32_t colour[1] = {settings.attribute.Colour()};
            ddzc420(colour, nullptr, nullptr);
            ddzAttributes().requestFont = settings.attribute.CharacterSet();  // what text drawing makes current
        }
        transforms.Enter(text->TransformDisplayList());
        Scratch<char, kLocalCodes, 1> scratch;
        char* characters = scratch.Reserve(text->CharacterCount());
        if (!characters) {
            dderrOutOfMemory(kFunction, __LINE__, "Failed to create buffer to text description.");
            return ddzOutOfMemory;
        }
        float location[3];
        text->Location(location);
        // ddzDrawString gets the count with the bytes, which carry no terminator. A text whose
        // codes can't be copied is skipped, and the loop moves on.
        if (text->Text2H(characters) == ddzOk) ddzDrawString(text->CharacterCount(), characters, location, 3);
        if (reader->NextText(&text, &changed) != ddzOk) return ddzReports::userAbort(kFunction, __LINE__);
    }
    flushVertexArrays();
    transforms.Leave();
    return ddzOk;
}

int dvisiEmptyPolymarkerBuffer(dviIPrimitiveBufferReader* reader) {
    constexpr const char* kFunction = "dvisiEmptyPolymarkerBuffer";
    if (!reader) return report(kFunction, __LINE__, "Invalid buffer reader interface specified.");
    dviPolymarker* marker = nullptr;
    bool changed = false;
    if (reader->RewindPolymarkerList() != ddzOk || reader->NextPolymarker(&marker, &changed) != ddzOk) {
        return ddzReports::userAbort(kFunction, __LINE__);
    }
    HostAttributesKept kept;
    TransformBrackets transforms;
    while (marker) {
        // The marker type belongs to each primitive, not to the shared attribute, so it is
        // selected for every marker.
        int32_t value[1] = {marker->MarkerType()};
        ddzc4b(value, nullptr, nullptr);
        if (changed) {
            MarkerAttributeReader settings;
            marker->ApplyAttribute(settings);
            value[0] = settings.attribute.Colour();
            ddzc419(value, nullptr, nullptr);
            // Matches dviMarkerAttribute, which stores character set 0 for types below 32.
            if (marker->MarkerType() >= 32) ddzAttributes().requestFont = settings.attribute.CharacterSet();
        }
        transforms.Enter(marker->TransformDisplayList());
        Scratch<float, kLocalMarkers, 3> scratch;
        float* points = scratch.Reserve(marker->Count());
        if (!points) {
            dderrOutOfMemory(kFunction, __LINE__, "Failed to create buffer to polymarker coordinates.");
            return ddzOutOfMemory;
        }
        if (marker->Coordinates(points) == ddzOk) ddzDrawMarkers(marker->Count(), points, marker->MarkerType(), 3);
        if (reader->NextPolymarker(&marker, &changed) != ddzOk) return ddzReports::userAbort(kFunction, __LINE__);
    }
    flushVertexArrays();
    transforms.Leave();
    return ddzOk;
}
