/*
 * Keeps a growable array of display-list names, with a segment pointer per name when withMap_ is
 * set, in memory taken from a masVariable area. Append stores entries and calls grow when full;
 * grow allocates larger blocks, copies the counted entries and frees the old ones, so names_ and
 * segments_ share count_ and capacity_. Render hands the names to the renderer in slices of
 * kChunk, and Release returns the storage and zeroes the counts.
 */
#include "ddzTraversalArray.h"

#include "dderr.h"
#include "dviIRenderer.h"
#include "pelk.h"

#include <algorithm>
#include <cstring>

// The first block and the early growth follow the step (250 or 1000 names);
// later growth is geometric, so that a long load copies each name a few times only.
int ddzTraversalArray::grow(masVariable& area) {
    const bool first = capacity_ == 0;
    // Growth is half the capacity rounded down to a multiple of the step, but at least one step;
    // with step 250 the capacity runs 250, 500, 750, 1000, 1500, 2250.
    const int added = std::max(step_, capacity_ / 2 / step_ * step_);
    const int capacity = capacity_ + added;
    auto* names = static_cast<uint32_t*>(area.AllocateMemory(sizeof(uint32_t) * static_cast<size_t>(capacity)));
    if (!names) {
        dderrOutOfMemory(texts_.operation, __LINE__, first ? texts_.firstAllocation : texts_.growth);
        return ddzOutOfMemory;
    }
    // The map is allocated before the names are copied, so a failed map leaves the old arrays and
    // counts untouched once the new name block is freed.
    ddzPhysicalDeviceSegment** segments = nullptr;
    if (withMap_) {
        segments = static_cast<ddzPhysicalDeviceSegment**>(
            area.AllocateMemory(sizeof(ddzPhysicalDeviceSegment*) * static_cast<size_t>(capacity)));
        if (!segments) {
            area.DeleteMemory(names);
            dderrOutOfMemory(texts_.operation, __LINE__, first ? texts_.firstMap : texts_.mapGrowth);
            return ddzOutOfMemory;
        }
        if (count_) std::memcpy(segments, segments_, sizeof(ddzPhysicalDeviceSegment*) * static_cast<size_t>(count_));
        area.DeleteMemory(segments_);
        segments_ = segments;
    }
    if (count_) std::memcpy(names, names_, sizeof(uint32_t) * static_cast<size_t>(count_));
    area.DeleteMemory(names_);
    names_ = names;
    capacity_ = capacity;
    return ddzOk;
}

int ddzTraversalArray::Append(masVariable& area, uint32_t name, ddzPhysicalDeviceSegment* segment) {
    // A fresh array has capacity 0, so its first Append makes the first allocation.
    if (count_ + 1 > capacity_) {
        if (const int status = grow(area); status != ddzOk) return status;
    }
    names_[count_] = name;
    if (withMap_) segments_[count_] = segment;
    ++count_;
    // The flag stays set until Restart or Release clears it.
    if (count_ > kChunk) overflowed_ = true;
    return ddzOk;
}

int ddzTraversalArray::Render(dviIRenderer* renderer) const {
    if (!renderer) return ddzError;
    for (int first = 0; first < count_; first += kChunk) {
        // With 35000 names this makes three calls, of 16000, 16000 and 3000 names; an empty array
        // makes none and returns ddzOk.
        const int status = renderer->RenderDisplayLists(std::min(kChunk, count_ - first), names_ + first);
        if (status != ddzOk) return status;
    }
    return ddzOk;
}

void ddzTraversalArray::Release(masVariable& area) {
    area.DeleteMemory(names_);
    area.DeleteMemory(segments_);
    names_ = nullptr;
    segments_ = nullptr;
    count_ = capacity_ = 0;
    overflowed_ = false;
}
