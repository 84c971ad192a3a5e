// The primitive buffer: the lines, outlines, texts and markers of the open 3D
// segment, each stamped with the modeling transform current when it came.
#pragma once

#include "dviIPrimitiveBuffer.h"
#include "dviPrimitiveLists.h"

#include <cstddef>

class dviPrimitiveBuffer : public dviIPrimitiveBuffer {
public:
    //! From the host's general allocator; null when it is exhausted.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    dviPrimitiveBuffer() = default;
    ~dviPrimitiveBuffer() override = default;
    dviPrimitiveBuffer(const dviPrimitiveBuffer&) = delete;
    dviPrimitiveBuffer& operator=(const dviPrimitiveBuffer&) = delete;

    int RewindLineList() override;
    int RewindOutlineList() override;
    int RewindTextList() override;
    int RewindPolymarkerList() override;
    int NextLine(dviPolyline** line, bool* attributeChanged) override;
    int NextOutline(dviPolyline** outline, bool* attributeChanged) override;
    int NextText(dviText** text, bool* attributeChanged) override;
    int NextPolymarker(dviPolymarker** marker, bool* attributeChanged) override;

    int AddLine(int count, const float* vertices, int32_t colour, int style, float weight, bool fill) override;
    //! An outline never fills.
    int AddOutline(int count, const float* vertices, int32_t colour, int style, float weight) override;
    int AddText(int length, const int32_t* codes, const float* location, int characterSet, int32_t colour) override;
    //! Types below 32 keep no character set (0).
    int AddPolymarker(int type, int count, const float* coordinates, int characterSet, int32_t colour) override;
    int ReInitialize(bool mode) override;
    int SetBufferModeTransform(int displayList) override;

    int BufferModeTransform() const { return transform_; }
    const dviPolylineBuffer& Lines() const { return lines_; }
    const dviPolylineBuffer& Outlines() const { return outlines_; }
    const dviTextBuffer& Texts() const { return texts_; }
    const dviPolymarkerBuffer& Markers() const { return markers_; }

private:
    dviPolylineBuffer lines_;
    dviPolylineBuffer outlines_;
    dviTextBuffer texts_;
    dviPolymarkerBuffer markers_;
    int transform_ = -1;
};
