// The viewport table of the visualization API (ids 0..4 and the overlay) and
// the device's OpenGL memory total, cached until segments change.
#include "dvisi.h"

#include "dderr.h"
#include "ddzDLMemory.h"
#include "dviISegmentManager.h"
#include "dviIViewport.h"

#include <cstdint>
#include <cstdio>

namespace {

// The overlay takes slot 5, just past the regular ids, so slotOf maps id -1 there and no negative
// index is ever used.
constexpr int kRegularViewports = 5;
constexpr int kOverlaySlot = kRegularViewports;

// A null entry is a free slot; dvisiAddViewportToList refuses to replace an entry that is not
// null.
dviIViewport* viewportTable[kRegularViewports + 1] = {};

// valid is cleared whenever the table changes or dvisiOpenGLMemoryChanged is called, and bytes is
// read only while valid is true.
struct MemoryCache {
    bool valid = false;
    uint32_t bytes = 0;
};
MemoryCache memoryCache;

// -1 is the overlay's slot.
int slotOf(int id) { return id == -1 ? kOverlaySlot : id; }

// Records the error at severity 1 and returns ddzError, so a caller can report and return in one
// statement.
int report(const char* function, int line, const char* message, const void* object = nullptr) {
    dderrorSet(function, 1, ddzError, object, line, message);
    return ddzError;
}

}  // namespace

int dvisiAddViewportToList(int id, dviIViewport* viewport) {
    constexpr const char* kFunction = "dvisiAddViewportToList";
    // Only -1 through 4 pass; for example, id 5 or -2 fails here before slotOf could index past
    // the table.
    if (id < -1 || id >= kRegularViewports) {
        return report(kFunction, __LINE__, "Invalid viewport identifier", reinterpret_cast<const void*>(4));
    }
    if (!viewport) return report(kFunction, __LINE__, "Invalid viewport pointer");
    // The reference lets the occupancy check and the store use the same slot.
    dviIViewport*& slot = viewportTable[slotOf(id)];
    if (slot) return report(kFunction, __LINE__, "Trying to overwrite a valid viewport");
    slot = viewport;
    // The new viewport's display-list memory changes the total, so the cached value is stale.
    memoryCache.valid = false;
    return ddzOk;
}

// Uses the same range check as the add, so an id out of range answers null instead of indexing.
dviIViewport* dvisiViewport(int id) { return id < -1 || id >= kRegularViewports ? nullptr : viewportTable[slotOf(id)]; }

void dvisiForgetViewports() {
    for (dviIViewport*& slot : viewportTable) slot = nullptr;
    memoryCache.valid = false;
}

void dvisiForgetViewport(dviIViewport* viewport) {
    // The loop does not stop at the first match, so every slot holding this pointer is cleared.
    for (dviIViewport*& slot : viewportTable) {
        if (slot == viewport) slot = nullptr;
    }
    // The segment manager is told as well, but only when one exists.
    if (dviISegmentManager* segments = dvisiSegmentManager()) segments->ForgetViewport(viewport);
    memoryCache.valid = false;
}

void dvisiOpenGLMemoryChanged() { memoryCache.valid = false; }

int dvisiopenglmemory(uint32_t* bytes) {
    if (!memoryCache.valid) {
        // The overlay first, then the regular viewports; the driver's own lists on top.
        uint64_t total = 0;
        const int order[] = {kOverlaySlot, 0, 1, 2, 3, 4};
        for (const int slot : order) {
            uint32_t viewportBytes = 0;
            // A viewport whose query fails adds nothing, and the total is still computed.
            if (viewportTable[slot] && viewportTable[slot]->QueryDisplayListMemory(&viewportBytes) == ddzOk) {
                total += viewportBytes;
            }
        }
        uint32_t base = 0;
        ddzDLBaseSize(&base);
        total += base;
        // The 64-bit sum cannot wrap, so the check works. For example, two viewports of
        // 3,000,000,000 bytes give 6,000,000,000, which is reported and clamped to 4,294,967,295.
        if (total > UINT32_MAX) {
            report("dvisiopenglmemory", __LINE__, "dvisiopenglmemory size overflows unsigned");
            total = UINT32_MAX;
        }
        // A clamped total is cached too, so the overflow is reported once per recomputation and
        // not on every call.
        memoryCache = MemoryCache{true, static_cast<uint32_t>(total)};
    }
    *bytes = memoryCache.bytes;
    return ddzOk;
}

// Before the core exists there is nothing to clean: answered as the other
// functions answer without a segment manager.
int dvisimemorycleanup() {
    constexpr const char* kFunction = "dvisimemorycleanup";
    dviISegmentManager* segments = dvisiSegmentManager();
    if (!segments) return report(kFunction, __LINE__, "Invalid segment manager pointer");
    ddzPhysicalDeviceSegment* open = nullptr;
    bool isOpen = false;
    segments->SegmentIsOpen(&isOpen);
    // With no segment open, open stays null and each viewport's cleanup receives null.
    if (isOpen && segments->GetCurrentSegment(&open) != ddzOk) return report(kFunction, __LINE__, "Error getting current open segment");
    // The totals before and after are computed only when error checking is on, because each one
    // may query every viewport.
    const bool trace = dderrCheckLevel() > 0;
    uint32_t before = 0;
    if (trace) dvisiopenglmemory(&before);
    bool anyReleased = false;
    const int order[] = {kOverlaySlot, 0, 1, 2, 3, 4};
    for (const int slot : order) {
        dviIViewport* viewport = viewportTable[slot];
        if (!viewport) continue;
        bool released = false;
        if (viewport->MemoryCleanup(open, &released) != ddzOk) report(kFunction, __LINE__, "Viewport memory cleanup error");
        anyReleased = anyReleased || released;
    }
    // Only a release invalidates the cache, so the after total is recomputed rather than read from
    // the cached before value.
    if (anyReleased) memoryCache.valid = false;
    if (trace) {
        uint32_t after = 0;
        dvisiopenglmemory(&after);
        // The buffer holds kErrorTextLength characters plus the terminator, and snprintf cuts off
        // a longer line.
        char line[kErrorTextLength + 1];
        dderrorSet(kFunction, 1, ddzWarning, nullptr, __LINE__, "OpenGL driver memory cleanup");
        std::snprintf(line, sizeof line, "Memory PreCleanup: %i / PostCleanup: %i", static_cast<int>(before), static_cast<int>(after));
        dderrorSet(kFunction, 1, ddzWarning, nullptr, __LINE__, line);
        std::snprintf(line, sizeof line, "Memory Released:   %i", static_cast<int>(before - after));
        dderrorSet(kFunction, 1, ddzWarning, nullptr, __LINE__, line);
    }
    return ddzOk;
}
