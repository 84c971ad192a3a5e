/*
 * Implements the add operations of the polyline, text and marker lists on top of the shared list
 * template. Each add validates its arguments in a fixed order and obtains an attribute, reusing
 * the current one when it is equal. It then copies the caller's coordinates or codes into the work
 * area, places the primitive in pool storage and links it at the head. Bad input is reported and
 * returned, allocation failures go through the host out-of-memory reporter, and ReInitialize
 * simply empties the list.
 */
#include "dviPrimitiveLists.h"

#include "ddzReports.h"

#include <new>

using ddzReports::report;

namespace {

// Reports memory exhaustion to the host and returns ddzOutOfMemory, which the buffer keeps as
// fatal.
int outOfMemory(const char* operation, int line, const char* message) {
    dderrOutOfMemory(operation, line, message);
    return ddzOutOfMemory;
}

}  // namespace

// ---- Polylines

dviPolylineBuffer::dviPolylineBuffer()
    : dviPrimitiveList({"dviPolyline Attribute List MAS Area", "dviPolyline List MAS Area", "dviPolyline Vertices Work Area"}) {}

int dviPolylineBuffer::AddPolyline(int count, const float* vertices, int32_t colour, int style, float weight, bool fill,
                                   int transform) {
    constexpr const char* kOperation = "dviPolylineBuffer::AddPolyline";
    // Checks run in order and the first failure is returned, so a call with zero vertices and null
    // data reports only the count.
    if (count <= 0) return report(kOperation, __LINE__, "Polyline must contain at lease one vertex");
    if (!vertices) return report(kOperation, __LINE__, "Invalid coordinate specified during polyline creation.");
    if (colour < 0) return report(kOperation, __LINE__, "Invalid color index specified.");
    // Line styles are accepted only in the range 1..6.
    if (style < 1 || style > 6) return report(kOperation, __LINE__, "Invalid linestyle specified.");
    if (!(weight >= 0.0f)) return report(kOperation, __LINE__, "Invalid line weight specified.");  // NaN too

    const dviPolylineAttribute wanted(colour, style, weight, fill);
    // Consecutive polylines with equal attributes share one attribute record; the weight goes
    // again as the extra value that Assign takes.
    const dviPolylineAttribute* attribute = attributeLike(wanted, wanted.Weight());
    if (!attribute) return outOfMemory(kOperation, __LINE__, "Could not allocate new polyline attribute");
    // Three floats per vertex are copied, so 4 vertices copy 12 floats and the caller's array may
    // be reused after the call.
    const float* copy = copyToWorkArea(vertices, count, 3);
    if (!copy) return outOfMemory(kOperation, __LINE__, "Could not allocate memory to store vertices");
    void* storage = primitiveStorage();
    if (!storage) return outOfMemory(kOperation, __LINE__, "Could not allocate new polyline");
    auto* polyline = new (storage) dviPolyline(attribute, count, copy, transform);
    // A refused link is reported, but the call still returns ddzOk because the polyline is already
    // the head.
    if (!link(polyline)) report(kOperation, __LINE__, "Error while attaching polyline to the list");
    return ddzOk;
}

int dviPolylineBuffer::ReInitialize(bool mode) {
    Reinitialize(mode);  // the host's re-initialisation cannot fail
    return ddzOk;
}

// ---- Texts

dviTextBuffer::dviTextBuffer()
    : dviPrimitiveList({"dviText Attribute List MAS Area", "dviText primitive MAS Area", "dviText description Work Area"}) {}

int dviTextBuffer::AddText(int length, const int32_t* codes, const float* location, int characterSet, int32_t colour,
                           int transform) {
    constexpr const char* kOperation = "dviTextBuffer::AddText";
    if (length <= 0) return report(kOperation, __LINE__, "Invalid length text specified.");
    if (!location) return report(kOperation, __LINE__, "Invalid location specified during text creation.");
    if (!codes) return report(kOperation, __LINE__, "Invalid description specified during text creation.");
    if (colour < 0) return report(kOperation, __LINE__, "Invalid color specified.");
    // Text needs a positive character set, unlike markers, which check it only from type 32 up.
    if (characterSet <= 0) return report(kOperation, __LINE__, "Invalid characterset specified.");

    const dviTextAttribute* attribute = attributeLike(dviTextAttribute(characterSet, colour));
    if (!attribute) return outOfMemory(kOperation, __LINE__, "Could not allocate new text attribute");
    // One code per group, so exactly length codes are copied.
    const int32_t* copy = copyToWorkArea(codes, length, 1);
    if (!copy) return outOfMemory(kOperation, __LINE__, "Could not allocate memory to store text descriptions.");
    void* storage = primitiveStorage();
    if (!storage) return outOfMemory(kOperation, __LINE__, "Could not allocate new text primitive.");
    auto* text = new (storage) dviText(attribute, length, copy, location, transform);
    if (!link(text)) report(kOperation, __LINE__, "Error while attaching text primitive to the list");
    return ddzOk;
}

int dviTextBuffer::ReInitialize(bool mode) {
    Reinitialize(mode);
    return ddzOk;
}

// ---- Markers

dviPolymarkerBuffer::dviPolymarkerBuffer()
    : dviPrimitiveList({"dviPolymarker Attribute MAS Area", "dviPolymarker MAS Area", "dviMarker coordinates Work Area"}) {}

int dviPolymarkerBuffer::AddPolymarker(int type, int count, const float* coordinates, int characterSet, int32_t colour,
                                       int transform) {
    constexpr const char* kOperation = "dviPolymarkerBuffer::AddPolymarker";
    // Marker types outside 1..127 are rejected before any other check.
    if (type < 1 || type > 127) return report(kOperation, __LINE__, "Invalid marker type specified.");
    if (count <= 0) return report(kOperation, __LINE__, "Invalid number of markers specified.");
    if (!coordinates) return report(kOperation, __LINE__, "Invalid marker coordinates specified.");
    // A character set is required only for types 32 and up: type 5 with set 0 passes, but type 40
    // with set 0 is reported.
    if (type >= 32 && characterSet < 1) return report(kOperation, __LINE__, "Invalid characterset specified.");
    if (colour < 0) return report(kOperation, __LINE__, "Invalid color index specified.");

    const dviMarkerAttribute* attribute = attributeLike(dviMarkerAttribute(type, characterSet, colour));
    if (!attribute) return outOfMemory(kOperation, __LINE__, "Could not allocate new marker attribute");
    // Each marker position takes 3 floats, so count markers copy 3 × count floats.
    const float* copy = copyToWorkArea(coordinates, count, 3);
    if (!copy) return outOfMemory(kOperation, __LINE__, "Could not allocate memory to store marker coordinates.");
    void* storage = primitiveStorage();
    if (!storage) return outOfMemory(kOperation, __LINE__, "Could not allocate a new polymarker.");
    auto* marker = new (storage) dviPolymarker(type, count, copy, attribute, transform);
    if (!link(marker)) report(kOperation, __LINE__, "Error while attaching polymarker to the list");
    return ddzOk;
}

int dviPolymarkerBuffer::ReInitialize(bool mode) {
    Reinitialize(mode);
    return ddzOk;
}
