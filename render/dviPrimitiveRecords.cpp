/*
 * Packs polyline, text and marker attributes into one 32-bit word each, and gives the primitive
 * records their copying accessors, chain links and transform setters. An attribute's word is built
 * once in its constructor or replaced wholesale by Assign, and Equal/NotEqual test that word; the
 * polyline pair also tests the weight against kWeightTolerance. Each primitive holds a pointer to
 * its shared attribute and hands it to a visitor through ApplyAttribute, so a reader gets the
 * concrete attribute kind without casts. Primitives keep pointers to their vertex, point or code
 * arrays and copy them out only when asked, at 3 floats per vertex or point.
 */
#include "dviPrimitiveRecords.h"

#include "ddzReports.h"

#include <cmath>
#include <cstring>

using ddzReports::report;

namespace {

// Weights within this distance count as the same, e.g. 1.0 and 1.000005.
constexpr float kWeightTolerance = 0.00001f;

// Bits 5-31 of a packed word: the colour index keeps its low 27 bits (a packed colour uses 24).
uint32_t colourBits(int32_t colour) { return static_cast<uint32_t>(colour) << 5; }

// Only the low 5 bits survive, so character set 33 packs as 1.
uint32_t characterSetBits(int characterSet) { return static_cast<uint32_t>(characterSet) & 0x1Fu; }

}  // namespace

// ---- Attributes

dviPolylineAttribute::dviPolylineAttribute(int32_t colour, int style, float weight, bool fill)
    : packed_((static_cast<uint32_t>(style) & 0xFu) | (fill ? 0x10u : 0u) | colourBits(colour)), weight_(weight) {}

// The id takes no part in the comparison. Weight is checked apart because it is not in the packed
// word: colour 5, style 2 and fill pack as 2 | 0x10 | 160 = 178, and two such attributes with
// weights 1.0 and 1.000005 are Equal.
bool dviPolylineAttribute::Equal(const dviPolylineAttribute& other) const {
    return packed_ == other.packed_ && std::fabs(weight_ - other.weight_) <= kWeightTolerance;
}

bool dviPolylineAttribute::NotEqual(const dviPolylineAttribute& other) const {
    return packed_ != other.packed_ || std::fabs(weight_ - other.weight_) >= kWeightTolerance;
}

// Overwrites id, word and weight as given, with no re-packing or range check; the flush's readers
// use it to copy another attribute whole.
void dviPolylineAttribute::Assign(int id, uint32_t packed, float weight) {
    id_ = id;
    packed_ = packed;
    weight_ = weight;
}

// Only the packed word counts, so two attributes with different ids but the same character set and
// colour are Equal.
bool dviCharacterAttribute::Equal(const dviCharacterAttribute& other) const { return packed_ == other.packed_; }
bool dviCharacterAttribute::NotEqual(const dviCharacterAttribute& other) const { return packed_ != other.packed_; }

void dviCharacterAttribute::Assign(int id, uint32_t packed) {
    id_ = id;
    packed_ = packed;
}

// Character set 3 with colour 7 packs as 3 | (7 << 5) = 227.
dviTextAttribute::dviTextAttribute(int characterSet, int32_t colour)
    : dviCharacterAttribute(characterSetBits(characterSet) | colourBits(colour)) {}

// Type 5 drops the character set and packs the colour alone; type 40 with set 3 keeps the 3 in
// bits 0-4.
dviMarkerAttribute::dviMarkerAttribute(int markerType, int characterSet, int32_t colour)
    : dviCharacterAttribute((markerType < 32 ? 0u : characterSetBits(characterSet)) | colourBits(colour)) {}

// ---- Polyline

dviPolyline::dviPolyline(const dviPolylineAttribute* attribute, int count, const float* vertices, int transform)
    : attribute_(attribute), count_(count), vertices_(vertices), transform_(transform) {}

void dviPolyline::ApplyAttribute(dviIPrimitiveAttributeVisitor& visitor) const {
    if (attribute_) visitor.VisitPolylineAttribute(*attribute_);
}

// 0 stands for a polyline that has no attribute.
int dviPolyline::AttributeId() const { return attribute_ ? attribute_->Id() : 0; }

// Copies 3 floats per vertex, e.g. count 4 gives 12 floats (48 bytes). count_ is not checked here,
// so target must hold that many.
int dviPolyline::Vertices(float* target) const {
    if (!target || !vertices_) return report("dviPolyline::Vertices", __LINE__, "Failed to get vertex data from polyline.", ddzWarning);
    std::memcpy(target, vertices_, sizeof(float) * 3 * static_cast<size_t>(count_));
    return ddzOk;
}

// Only a direct self-link is refused; null is accepted and ends the chain.
int dviPolyline::SetNext(dviPolyline* next) {
    if (next == this) return report("dviPolyline::SetNext", __LINE__, "Error while setting next polyline.");
    next_ = next;
    return ddzOk;
}

// The list is stored before the check, so a negative value is still kept and only reported as a
// warning.
int dviPolyline::SetTransformDisplayList(int list) {
    transform_ = list;
    if (list < 0) {
        return report("dviPolyline::SetTransformDisplayList", __LINE__, "Invalid input for setting polyline transform display list.",
                      ddzWarning);
    }
    return ddzOk;
}

// On failure count and pointer are left as they were. On success only the pointer is kept, not the
// data, so the array must stay valid until Vertices reads it.
int dviPolyline::SetVertices(int count, const float* vertices) {
    if (count <= 0 || !vertices) {
        dderrorSet("dviPolyline::SetVertices", 1, ddzOutOfRange, nullptr, __LINE__,
                   "Invalid input specified for setting polyline vertices.");
        return ddzError;
    }
    count_ = count;
    vertices_ = vertices;
    return ddzOk;
}

// ---- Text

dviText::dviText(const dviTextAttribute* attribute, int count, const int32_t* codes, const float* location, int transform)
    : count_(count), codes_(codes), location_{location[0], location[1], location[2]}, attribute_(attribute),
      transform_(transform) {}

void dviText::ApplyAttribute(dviIPrimitiveAttributeVisitor& visitor) const {
    if (attribute_) visitor.VisitTextAttribute(*attribute_);
}

int dviText::AttributeId() const { return attribute_ ? attribute_->Id() : 0; }

// location_ was filled from location[0..2] in the constructor, so the caller's array need not
// outlive the record.
void dviText::Location(float* xyz) const { std::memcpy(xyz, location_, sizeof location_); }

// Writes count_ bytes, the low byte of each code (0x141 becomes 0x41), with no terminator added.
int dviText::Text2H(char* target) const {
    if (!target || !codes_) return report("dviText::Text2H", __LINE__, "Failed to get description of the text.", ddzWarning);
    for (int i = 0; i < count_; ++i) target[i] = static_cast<char>(codes_[i] & 0xFF);
    return ddzOk;
}

int dviText::SetNext(dviText* next) {
    if (next == this) return report("dviText::SetNext", __LINE__, "Error while setting next text primitive.");
    next_ = next;
    return ddzOk;
}

int dviText::SetTransformDisplayList(int list) {
    transform_ = list;
    if (list < 0) {
        return report("dviText::SetTransformDisplayList", __LINE__, "Invalid input for setting text transform display list.",
                      ddzWarning);
    }
    return ddzOk;
}

// ---- Polymarker

dviPolymarker::dviPolymarker(int type, int count, const float* coordinates, const dviMarkerAttribute* attribute, int transform)
    : type_(type), count_(count), coordinates_(coordinates), attribute_(attribute), transform_(transform) {}

void dviPolymarker::ApplyAttribute(dviIPrimitiveAttributeVisitor& visitor) const {
    if (attribute_) visitor.VisitMarkerAttribute(*attribute_);
}

int dviPolymarker::AttributeId() const { return attribute_ ? attribute_->Id() : 0; }

// Same contract as dviPolyline::Vertices: count 2 copies 6 floats, and target must hold that many.
int dviPolymarker::Coordinates(float* target) const {
    if (!target || !coordinates_) {
        return report("dviPolymarker::Coordinates", __LINE__, "Failed to get polymarker coordinates.", ddzWarning);
    }
    std::memcpy(target, coordinates_, sizeof(float) * 3 * static_cast<size_t>(count_));
    return ddzOk;
}

int dviPolymarker::SetNext(dviPolymarker* next) {
    if (next == this) return report("dviPolymarker::SetNext", __LINE__, "Error while setting next polymarker.");
    next_ = next;
    return ddzOk;
}

int dviPolymarker::SetTransformDisplayList(int list) {
    transform_ = list;
    if (list < 0) {
        return report("dviPolymarker::SetTransformDisplayList", __LINE__,
                      "Invalid input for setting polymarker transform display list.", ddzWarning);
    }
    return ddzOk;
}
