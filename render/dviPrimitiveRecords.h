// The records of the primitive buffer: attributes shared by runs of
// primitives, and the primitives themselves, linked newest first. Records live
// in host pools and their data in a host work area; neither is ever freed one by
// one (the pools are re-initialised as a whole), so no destructor releases anything.
#pragma once

#include <cstdint>

class dviPolylineAttribute;
class dviTextAttribute;
class dviMarkerAttribute;

//! Receives the attribute a primitive hands over.
class dviIPrimitiveAttributeVisitor {
public:
    virtual ~dviIPrimitiveAttributeVisitor() = default;
    virtual void VisitPolylineAttribute(const dviPolylineAttribute&) {}
    virtual void VisitTextAttribute(const dviTextAttribute&) {}
    virtual void VisitMarkerAttribute(const dviMarkerAttribute&) {}
};

//! Packed word: bits 0-3 line style, bit 4 fill, bits 5-31 colour index; and the line weight.
class dviPolylineAttribute {
public:
    dviPolylineAttribute() = default;
    dviPolylineAttribute(int32_t colour, int style, float weight, bool fill);
    virtual ~dviPolylineAttribute() = default;
    //! Colour, style and fill match and the weights differ by at most 0.00001.
    virtual bool Equal(const dviPolylineAttribute& other) const;
    virtual bool NotEqual(const dviPolylineAttribute& other) const;
    virtual void Assign(int id, uint32_t packed, float weight);

    int Id() const { return id_; }
    uint32_t Packed() const { return packed_; }
    float Weight() const { return weight_; }
    int Style() const { return static_cast<int>(packed_ & 0xFu); }
    bool Fill() const { return packed_ & 0x10u; }
    int32_t Colour() const { return static_cast<int32_t>(packed_ >> 5); }

private:
    int id_ = 0;
    uint32_t packed_ = 0;
    float weight_ = 0.0f;
};

//! The attribute of text and markers alike. Packed word: bits 0-4 character set, bits 5-31 colour index.
class dviCharacterAttribute {
public:
    virtual ~dviCharacterAttribute() = default;
    virtual bool Equal(const dviCharacterAttribute& other) const;
    virtual bool NotEqual(const dviCharacterAttribute& other) const;
    virtual void Assign(int id, uint32_t packed);

    int Id() const { return id_; }
    uint32_t Packed() const { return packed_; }
    int CharacterSet() const { return static_cast<int>(packed_ & 0x1Fu); }
    int32_t Colour() const { return static_cast<int32_t>(packed_ >> 5); }

protected:
    dviCharacterAttribute() = default;
    explicit dviCharacterAttribute(uint32_t packed) : packed_(packed) {}

private:
    int id_ = 0;
    uint32_t packed_ = 0;
};

class dviTextAttribute : public dviCharacterAttribute {
public:
    dviTextAttribute() = default;
    dviTextAttribute(int characterSet, int32_t colour);
};

//! The character set is 0 for marker types below 32.
class dviMarkerAttribute : public dviCharacterAttribute {
public:
    dviMarkerAttribute() = default;
    dviMarkerAttribute(int markerType, int characterSet, int32_t colour);
};

//! A line or outline: count vertices of 3 floats, copied into the work area.
class dviPolyline {
public:
    dviPolyline(const dviPolylineAttribute* attribute, int count, const float* vertices, int transform);
    virtual ~dviPolyline() = default;
    virtual void ApplyAttribute(dviIPrimitiveAttributeVisitor& visitor) const;
    virtual int AttributeId() const;
    virtual int VertexCount() const { return count_; }
    //! Copies the vertices into target (room for VertexCount() x 3 floats); -2 when either is missing.
    virtual int Vertices(float* target) const;
    virtual int TransformDisplayList() const { return transform_; }

    //! 2 when next is this polyline itself.
    int SetNext(dviPolyline* next);
    dviPolyline* Next() const { return next_; }
    //! A negative list is stored after a warning (-2).
    int SetTransformDisplayList(int list);
    //! 2 (reported with severity 4) for a count <= 0 or no vertices.
    int SetVertices(int count, const float* vertices);

private:
    const dviPolylineAttribute* attribute_;
    int count_;
    const float* vertices_;
    dviPolyline* next_ = nullptr;
    int transform_;
};

//! A text: one int per character code, at a 3D location.
class dviText {
public:
    dviText(const dviTextAttribute* attribute, int count, const int32_t* codes, const float* location, int transform);
    virtual ~dviText() = default;
    virtual void ApplyAttribute(dviIPrimitiveAttributeVisitor& visitor) const;
    virtual int AttributeId() const;
    virtual void Location(float* xyz) const;
    virtual int CharacterCount() const { return count_; }
    //! Copies the codes as host characters (one byte each) into target; -2 when either is missing.
    virtual int Text2H(char* target) const;
    virtual int TransformDisplayList() const { return transform_; }

    int SetNext(dviText* next);
    dviText* Next() const { return next_; }
    int SetTransformDisplayList(int list);

private:
    int count_;
    const int32_t* codes_;
    float location_[3];
    const dviTextAttribute* attribute_;
    dviText* next_ = nullptr;
    int transform_;
};

//! Markers of one type (1..127) at count points of 3 floats.
class dviPolymarker {
public:
    dviPolymarker(int type, int count, const float* coordinates, const dviMarkerAttribute* attribute, int transform);
    virtual ~dviPolymarker() = default;
    virtual int MarkerType() const { return type_; }
    virtual void ApplyAttribute(dviIPrimitiveAttributeVisitor& visitor) const;
    virtual int AttributeId() const;
    virtual int Count() const { return count_; }
    //! Copies the points into target (room for Count() x 3 floats); -2 when either is missing.
    virtual int Coordinates(float* target) const;
    virtual int TransformDisplayList() const { return transform_; }

    int SetNext(dviPolymarker* next);
    dviPolymarker* Next() const { return next_; }
    int SetTransformDisplayList(int list);

private:
    int type_;
    int count_;
    const float* coordinates_;
    const dviMarkerAttribute* attribute_;
    dviPolymarker* next_ = nullptr;
    int transform_;
};
