// The animation calls of the visualization API: a frame's segment shown in its
// viewport (alone, or beside the frames already there), a frame's segment
// deleted, and the viewport manager's culling processing status.
#include "dvisi.h"

#include "dderr.h"
#include "ddzBufferManager.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzReports.h"
#include "dviISegmentManager.h"
#include "dviIViewport.h"
#include "dviViewportManager.h"

namespace {

using ddzReports::report;
using ddzReports::userAbort;

int badSegmentId(const char* function, int line) {
    return report(function, line, "Invalid physical device segment identifier", ddzError, reinterpret_cast<const void*>(4));
}

int badViewportId(const char* function, int line) {
    return report(function, line, "Invalid viewport identifier", ddzError, reinterpret_cast<const void*>(4));
}

// The record of segment id that is still alive; null (reported) otherwise. status is what the caller returns.
ddzPhysicalDeviceSegment* liveSegment(const char* function, dviISegmentManager* segments, int id, int& status) {
    ddzPhysicalDeviceSegment* segment = nullptr;
    if (segments->GetSegment(id, &segment) != ddzOk) {
        status = userAbort(function, __LINE__);
        return nullptr;
    }
    if (!segment || segment->IsDeleted()) {
        status = report(function, __LINE__, "Invalid segment pointer");
        return nullptr;
    }
    return segment;
}

// The viewport the segment was made for, through the viewport table.
dviIViewport* viewportOf(const char* function, const ddzPhysicalDeviceSegment* segment, int* id) {
    *id = segment->GetViewportId();  // -999 without a viewport: no table slot
    dviIViewport* viewport = dvisiViewport(*id);
    if (!viewport) report(function, __LINE__, "viewport does not exist!");
    return viewport;
}

}  // namespace

int dvisiDeleteAnimationSegment(int unlink, int id) {
    constexpr const char* kFunction = "dvisiDeleteAnimationSegment";
    dviISegmentManager* segments = dvisiSegmentManager();
    if (!segments) return report(kFunction, __LINE__, "Invalid segment manager pointer");
    dvisiCheckOpen(kFunction);
    if (id < 0) return badSegmentId(kFunction, __LINE__);
    ddzPhysicalDeviceSegment* segment = nullptr;
    if (segments->GetSegment(id, &segment) != ddzOk) return userAbort(kFunction, __LINE__);
    if (!segment) return report(kFunction, __LINE__, "Invalid segment pointer");
    // An empty frame counts no memory, but it may have been posted: it leaves its viewport too.
    if (!segment->IsDeleted() && (!segment->IsEmpty() || segment->attachedTo)) {
        int viewportId = 0;
        dviIViewport* viewport = viewportOf(kFunction, segment, &viewportId);
        if (!viewport) return ddzError;
        if (!segment->IsEmpty()) {
            if (viewport->DecrementDisplayListMemory(segment->GetDisplayListMemory()) != ddzOk) return userAbort(kFunction, __LINE__);
            dvisiOpenGLMemoryChanged();
        }
        if (viewport->DetachAnimationSegment(unlink != 0, segment) != ddzOk) return userAbort(kFunction, __LINE__);
    }
    if (segments->DeleteSegment(id) != ddzOk) return userAbort(kFunction, __LINE__);
    return ddzOk;
}

// Only an exclusive of exactly 1 replaces the frames on show; any other value adds the frame.
int dvisiPostAnimationSegment(int exclusive, int id) {
    constexpr const char* kFunction = "dvisiPostAnimationSegment";
    dviISegmentManager* segments = dvisiSegmentManager();
    if (!segments) return report(kFunction, __LINE__, "Invalid segment manager pointer");
    ddzBufferManager* buffers = dvisiBufferManager();
    if (!buffers) return report(kFunction, __LINE__, "Invalid buffer manager pointer");
    dvisiCheckOpen(kFunction);
    if (id < 0) return badSegmentId(kFunction, __LINE__);
    int status = ddzOk;
    ddzPhysicalDeviceSegment* segment = liveSegment(kFunction, segments, id, status);
    if (!segment) return status;
    int viewportId = 0;
    dviIViewport* viewport = viewportOf(kFunction, segment, &viewportId);
    if (!viewport) return ddzError;
    const bool replaceAll = exclusive == 1;
    if (const int status = viewport->PostAnimationSegment(segment, replaceAll); status == ddzWarning) {
        // A segment compiles: the frame waits, and no buffer holds what it would have shown.
        buffers->ClearFrontCurrentAll();
        buffers->ClearBackCurrentAll();
        return ddzOk;
    } else if (status != ddzOk) {
        return userAbort(kFunction, __LINE__);
    }
    if (viewportId != -1) {
        if (buffers->UpdateBufferDisplay(viewportId) != ddzOk) return userAbort(kFunction, __LINE__);
        return ddzOk;
    }
    // The overlay is shown with a plain swap: the regular viewports are not drawn over it. An
    // exclusive frame was cleared across the whole window, so no buffer holds them any more.
    if (replaceAll) buffers->ClearBackCurrentAll();
    buffers->Swap();
    if (replaceAll) buffers->ClearFrontCurrentAll();
    return ddzOk;
}

int dvisiSetCullingProcessingStatus(int id, bool on) {
    constexpr const char* kFunction = "dvisiSetCullingProcessingStatus";
    dviViewportManager* viewports = dvisiViewportManager();
    if (!viewports) return report(kFunction, __LINE__, "Invalid viewport manager pointer");
    if (id < -1 || id > 4) return badViewportId(kFunction, __LINE__);
    viewports->SetCullingProcessingStatus(on);
    return ddzOk;
}

int dvisiQueryCullingProcessingStatus(int id, bool* on) {
    constexpr const char* kFunction = "dvisiQueryCullingProcessingStatus";
    if (on) *on = false;
    dviViewportManager* viewports = dvisiViewportManager();
    if (!viewports) return report(kFunction, __LINE__, "Invalid viewport manager pointer");
    if (!on) return report(kFunction, __LINE__, "Invalid output pointer");
    if (id < -1 || id > 4) return badViewportId(kFunction, __LINE__);
    *on = viewports->CullingProcessingStatus();
    return ddzOk;
}
