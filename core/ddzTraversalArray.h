// A viewport's array of display-list names drawn with glCallLists, and for the
// area arrays the segment of each name. The array lives in the viewport's
// memory area and keeps every name of a generation: past 16000 names it is
// drawn in chunks of 16000, each in its own place in the frame.
#pragma once

#include <cstdint>

class ddzPhysicalDeviceSegment;
class dviIRenderer;
class masVariable;

struct ddzTraversalArrayTexts {
    const char* operation;       // the reporting operation
    const char* firstAllocation;
    const char* growth;
    const char* firstMap = nullptr;  // area arrays only
    const char* mapGrowth = nullptr;
};

class ddzTraversalArray {
public:
    static constexpr int kChunk = 16000;

    ddzTraversalArray(int step, bool withMap, const ddzTraversalArrayTexts& texts)
        : step_(step), withMap_(withMap), texts_(texts) {}
    ddzTraversalArray(const ddzTraversalArray&) = delete;
    ddzTraversalArray& operator=(const ddzTraversalArray&) = delete;

    //! Appends a name (and its segment); 0, or the out-of-memory result (1, the display aborted).
    int Append(masVariable& area, uint32_t name, ddzPhysicalDeviceSegment* segment);
    //! Draws every name in chunks of kChunk; nothing when empty.
    int Render(dviIRenderer* renderer) const;
    //! Empties it for a new generation (the storage stays).
    void Restart() {
        count_ = 0;
        overflowed_ = false;
    }
    //! Gives the storage back to the area.
    void Release(masVariable& area);

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    const uint32_t* Names() const { return names_; }
    ddzPhysicalDeviceSegment* const* Segments() const { return segments_; }
    bool valid = true;
    //! Passed kChunk names in its last generation.
    bool Overflowed() const { return overflowed_; }

private:
    int grow(masVariable& area);

    int step_;
    bool withMap_;
    ddzTraversalArrayTexts texts_;
    uint32_t* names_ = nullptr;
    ddzPhysicalDeviceSegment** segments_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    bool overflowed_ = false;
};
