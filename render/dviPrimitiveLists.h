// The three lists of the primitive buffer: polylines, texts and markers. Each
// keeps its attributes and primitives in fixed host pools and the copied
// coordinates or codes in a host work area; primitives are linked newest first
// and read back through a cursor that tells where the attribute changes.
#pragma once

#include "dviPrimitiveRecords.h"
#include "pelk.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

template <class Primitive, class Attribute>
class dviPrimitiveList {
public:
    struct Names {
        const char* attributePool;
        const char* primitivePool;
        const char* workArea;
    };

    explicit dviPrimitiveList(const Names& names)
        : attributes_(1, static_cast<int>(sizeof(Attribute)), names.attributePool),
          primitives_(1, static_cast<int>(sizeof(Primitive)), names.primitivePool),
          work_(names.workArea) {}
    dviPrimitiveList(const dviPrimitiveList&) = delete;
    dviPrimitiveList& operator=(const dviPrimitiveList&) = delete;

    //! The cursor on the newest primitive; no attribute returned yet.
    void Rewind() {
        cursor_ = head_;
        lastAttributeId_ = 0;
    }
    //! The primitive under the cursor (null at the end), whether its attribute differs from the last one returned.
    Primitive* Next(bool* attributeChanged) {
        Primitive* primitive = cursor_;
        *attributeChanged = false;
        if (!primitive) return nullptr;
        *attributeChanged = primitive->AttributeId() != lastAttributeId_;
        lastAttributeId_ = primitive->AttributeId();
        cursor_ = primitive->Next();
        return primitive;
    }
    //! Empties the list: pools and work area re-initialised as a whole (the host's mode as given).
    void Reinitialize(bool mode) {
        attributes_.Reinitialize(mode ? 1 : 0);
        primitives_.Reinitialize(mode ? 1 : 0);
        work_.Reinitialize(mode ? 1 : 0);
        head_ = cursor_ = nullptr;
        current_ = nullptr;
        lastAttributeId_ = 0;
        attributeCount_ = 0;
    }
    bool IsEmpty() const { return head_ == nullptr; }
    Primitive* Head() const { return head_; }
    int AttributeCount() const { return attributeCount_; }

protected:
    //! The current attribute when it equals wanted, else a new one (id = count + 1) made current; null when
    //! the pool is exhausted. extra: what Assign takes beyond the id and the packed word.
    template <class... Extra>
    const Attribute* attributeLike(const Attribute& wanted, Extra... extra) {
        if (current_ && current_->Equal(wanted)) return current_;
        int index = -1;
        Attribute* created = new (attributes_, index) Attribute();
        if (!created) return nullptr;
        created->Assign(attributeCount_ + 1, wanted.Packed(), extra...);
        ++attributeCount_;
        current_ = created;
        return created;
    }
    //! A copy of count groups of perGroup items in the work area; null when it cannot be had
    //! (a size past the address space counts as memory that cannot be had).
    template <class T>
    const T* copyToWorkArea(const T* data, int count, int perGroup) {
        const size_t groups = static_cast<size_t>(count);
        if (groups > SIZE_MAX / sizeof(T) / static_cast<size_t>(perGroup)) return nullptr;
        const size_t items = groups * static_cast<size_t>(perGroup);
        void* block = work_.AllocateMemory(items * sizeof(T));
        if (!block) return nullptr;
        std::memcpy(block, data, items * sizeof(T));
        return static_cast<const T*>(block);
    }
    //! Storage for one primitive in the primitive pool; null when exhausted.
    void* primitiveStorage() {
        int index = -1;
        return primitives_.Allocate(index);
    }
    //! The primitive becomes the head even when it refuses its link (false then).
    bool link(Primitive* primitive) {
        const bool linked = primitive->SetNext(head_) == 0;
        head_ = primitive;
        return linked;
    }

private:
    masFixed attributes_;
    masFixed primitives_;
    masVariable work_;
    Primitive* head_ = nullptr;
    Primitive* cursor_ = nullptr;
    int lastAttributeId_ = 0;
    const Attribute* current_ = nullptr;
    int attributeCount_ = 0;
};

class dviPolylineBuffer : public dviPrimitiveList<dviPolyline, dviPolylineAttribute> {
public:
    dviPolylineBuffer();
    //! Copies a polyline of count vertices (3 floats each) stamped with transform: 0; 2 for bad
    //! input; 1 when memory ran out (the display is aborted).
    int AddPolyline(int count, const float* vertices, int32_t colour, int style, float weight, bool fill, int transform);
    int ReInitialize(bool mode);
};

class dviTextBuffer : public dviPrimitiveList<dviText, dviTextAttribute> {
public:
    dviTextBuffer();
    //! Copies a text of length codes at location (3 floats): 0; 2 for bad input; 1 when memory ran out.
    int AddText(int length, const int32_t* codes, const float* location, int characterSet, int32_t colour, int transform);
    int ReInitialize(bool mode);
};

class dviPolymarkerBuffer : public dviPrimitiveList<dviPolymarker, dviMarkerAttribute> {
public:
    dviPolymarkerBuffer();
    //! Copies count markers of type (1..127) at 3-float points: 0; 2 for bad input; 1 when memory ran out.
    int AddPolymarker(int type, int count, const float* coordinates, int characterSet, int32_t colour, int transform);
    int ReInitialize(bool mode);
};
