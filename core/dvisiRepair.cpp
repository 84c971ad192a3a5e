// Repairing an exposed part of the graphics window (the visualization calls
// behind the graphics child's paint handler), and the repair that waits for the
// open segment's close: a frame drawn while a segment compiles would go into
// its display list, so an exposure meanwhile is kept and repaired at the close.
#include "dvisi.h"

#include "ddzBufferManager.h"
#include "ddzReports.h"
#include "dviISegmentManager.h"

#include <algorithm>

namespace {

using ddzReports::report;

// The exposures that arrived while a segment was open: their bounding rectangle
// (OpenGL window coordinates, from the lower left).
struct QueuedRepair {
    bool waiting = false;
    ddzBufferRect rect;
};
QueuedRepair queued;

ddzBufferRect joined(const ddzBufferRect& a, const ddzBufferRect& b) {
    const int left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), top = std::max(a.y + a.height, b.y + b.height);
    return ddzBufferRect{left, bottom, right - left, top - bottom};
}

}  // namespace

int dvisiSegmentIsOpen(bool* open) {
    if (open) *open = false;
    dviISegmentManager* segments = dvisiSegmentManager();
    if (!segments) return report("dvisiSegmentIsOpen", __LINE__, "Invalid segment manager pointer");
    bool isOpen = false;
    segments->SegmentIsOpen(&isOpen);
    if (open) *open = isOpen;
    return ddzOk;
}

int dvisiRepairGraphicsWindow(int x, int y, int width, int height) {
    constexpr const char* kFunction = "dvisiRepairGraphicsWindow";
    ddzBufferManager* buffers = dvisiBufferManager();
    if (!buffers) return report(kFunction, __LINE__, "Invalid buffer manager pointer");
    dvisiCheckOpen(kFunction);
    if (buffers->RepairGraphicsWindow(ddzBufferRect{x, y, width, height}) != ddzOk) {
        return ddzReports::userAbort(kFunction, __LINE__);
    }
    // The XOR echo would be told here that the repair wiped it; it is not built yet.
    return ddzOk;
}

int dvisiQueueRepair(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return ddzOk;  // no area: nothing was exposed
    const ddzBufferRect rect{x, y, width, height};
    queued.rect = queued.waiting ? joined(queued.rect, rect) : rect;
    queued.waiting = true;
    return ddzOk;
}

bool dvisiRepairIsQueued() { return queued.waiting; }

void dvisiRunQueuedRepair() {
    if (!queued.waiting) return;
    bool open = false;
    if (dvisiSegmentIsOpen(&open) != ddzOk || open) return;  // still waiting (or no core to repair)
    const ddzBufferRect rect = queued.rect;
    queued = QueuedRepair{};
    dvisiRepairGraphicsWindow(rect.x, rect.y, rect.width, rect.height);
}

void dvisiForgetQueuedRepair() { queued = QueuedRepair{}; }
