// The segment calls of the visualization API: open, close (attaching the
// segment to its viewport), close-and-post, delete, delete-all, context.
#include "dvisi.h"

#include "dderr.h"
#include "ddzReports.h"
#include "ddzBufferManager.h"
#include "ddzPhysicalDeviceSegment.h"
#include "dviIDisplayListManager.h"
#include "dviISegmentManager.h"
#include "dviIViewport.h"
#include "dviTypes.h"
#include "dviViewportManager.h"

#include <string>

namespace {

using ddzReports::report;
using ddzReports::userAbort;

// Reports a negative segment id as an error and returns report's status, so each caller can hand
// it straight back.
int badSegmentId(const char* function, int line) {
    return report(function, line, "Invalid physical device segment identifier", ddzError, reinterpret_cast<const void*>(4));
}

// Fetches the segment manager. When it is null, the failure is reported here but report's status
// is dropped and null is returned, so callers return ddzError themselves.
dviISegmentManager* segmentsOr(const char* function, int line) {
    dviISegmentManager* segments = dvisiSegmentManager();
    if (!segments) report(function, line, "Invalid segment manager pointer");
    return segments;
}

// What was asked for while the open segment compiled, made once it ends (closed or deleted):
// the device clear, the display-type switches, then the repair of an exposure.
void runWhatWaitedForTheSegment() {
    dvisiRunQueuedClear();
    dvisiApplyDeferredSwitches();
    // The repair runs last, so the exposed area is redrawn after the clear and the display-type
    // switches have changed what it should show.
    dvisiRunQueuedRepair();
}

}  // namespace

// Only a missing segment manager gives ddzError. An open segment is reported with the caller's
// name appended, a null name giving an empty suffix, and still returns ddzOk, so callers never
// stop on it.
int dvisiCheckForOpenSegment(const char* name) {
    constexpr const char* kFunction = "dvisiCheckForOpenSegment";
    dviISegmentManager* segments = segmentsOr(kFunction, __LINE__);
    if (!segments) return ddzError;
    bool open = false;
    segments->SegmentIsOpen(&open);
    if (open) report(kFunction, __LINE__, (std::string("Segment is open when calling ") + (name ? name : "")).c_str());
    return ddzOk;
}

// The check of the functions that must not run while a segment is open: reported, not refused.
void dvisiCheckOpen(const char* name) {
    // At check level 0 or below no check is made at all.
    if (dderrCheckLevel() > 0) dvisiCheckForOpenSegment(name);
}

// A negative id is refused before anything changes. Any nonzero burnThrough is passed on as true.
int dvisiOpenSegment(int id, int burnThrough) {
    constexpr const char* kFunction = "dvisiOpenSegment";
    dviISegmentManager* segments = segmentsOr(kFunction, __LINE__);
    if (!segments) return ddzError;
    dvisiCheckOpen(kFunction);
    if (id < 0) return badSegmentId(kFunction, __LINE__);
    // One open at a time: the open segment is closed first, attached and counted as any other.
    bool open = false;
    segments->SegmentIsOpen(&open);
    // Closing through dvisiCloseSegment also runs what waited for the old segment (clear,
    // switches, repair) before the new one opens. Its empty flag is ignored here.
    if (open) {
        report(kFunction, __LINE__, "Trying to open segment when another is open");
        bool empty = false;
        dvisiCloseSegment(&empty);
    }
    if (const int status = segments->OpenSegment(id, burnThrough != 0); status != ddzOk) {
        // Out-of-memory is passed back unchanged; every other failure becomes a user abort.
        return status == ddzOutOfMemory ? status : userAbort(kFunction, __LINE__);
    }
    return ddzOk;  // the segment's open reset the estimate and took lighting as on
}

namespace {
// Attaches a closed segment to its viewport and counts its memory there.
int attachClosed(const char* function, ddzPhysicalDeviceSegment* segment, bool* empty);
}  // namespace

// *empty is cleared first, so it reads false on every error path. The current segment is fetched
// before the close so that attachClosed gets the segment just closed. If CloseSegment fails, the
// waiting work does not run.
int dvisiCloseSegment(bool* empty) {
    constexpr const char* kFunction = "dvisiCloseSegment";
    if (empty) *empty = false;
    dviISegmentManager* segments = segmentsOr(kFunction, __LINE__);
    if (!segments) return ddzError;
    ddzPhysicalDeviceSegment* segment = nullptr;
    segments->GetCurrentSegment(&segment);
    if (!segment) return report(kFunction, __LINE__, "Invalid segment pointer");
    if (segments->CloseSegment() != ddzOk) return userAbort(kFunction, __LINE__);
    const int status = attachClosed(kFunction, segment, empty);
    // This runs whether or not attaching succeeded, once the close itself has succeeded; the
    // attach status is returned afterwards.
    runWhatWaitedForTheSegment();
    return status;
}

namespace {

// An empty segment is neither attached nor counted and sets *empty. A non-empty one is attached to
// its viewport, may mark that viewport, and adds its display-list memory, which dvisiDeleteSegment
// later subtracts.
int attachClosed(const char* function, ddzPhysicalDeviceSegment* segment, bool* empty) {
    if (segment->IsEmpty()) {
        if (empty) *empty = true;
        return ddzOk;  // attached nowhere
    }
    dviIViewport* viewport = segment->GetViewport();
    if (!viewport) return report(function, __LINE__, "Requested viewport not available");
    if (viewport->AttachSegment(segment) != ddzOk) return userAbort(function, __LINE__);
    const uint32_t flags = segment->Flags();
    const bool area = flags & ddzPhysicalDeviceSegment::kHasArea;
    // Outline data with no area data only gives a warning plus a flag on the viewport; the close
    // still succeeds.
    if ((flags & ddzPhysicalDeviceSegment::kHasOutline) && !area) {
        dderrorSet(function, 1, ddzWarning, nullptr, __LINE__, "Segment contains outline data without area data!");
        if (viewport->SetOutlineWithoutArea(true) != ddzOk) report(function, __LINE__, "Could not set viewport outline without area flag");
    }
    // type starts as Wireframe, so if the query does not write it, the segment is treated as
    // wireframe.
    int type = Wireframe;
    viewport->QueryDisplayType(&type);
    // Compiled without buffer mode, its areas sit in its line list: no other display type can show them.
    if (type == Wireframe && area) viewport->SetSwitchable(false);
    // The memory is counted only after attaching, so a failed attach leaves the viewport's total
    // unchanged.
    if (viewport->IncrementDisplayListMemory(segment->GetDisplayListMemory()) != ddzOk) return userAbort(function, __LINE__);
    dvisiOpenGLMemoryChanged();
    return ddzOk;
}

}  // namespace

// All three managers and the current segment are checked before closing, so a missing one leaves
// the segment open. The segment pointer is kept from before the close for the post. The waiting
// work has already run inside dvisiCloseSegment when the post happens.
int dvisiCloseSegmentAndPost(bool* posted) {
    constexpr const char* kFunction = "dvisiCloseSegmentAndPost";
    if (posted) *posted = false;
    dviISegmentManager* segments = segmentsOr(kFunction, __LINE__);
    if (!segments) return ddzError;
    dviViewportManager* viewports = dvisiViewportManager();
    if (!viewports) return report(kFunction, __LINE__, "Invalid viewport manager pointer");
    ddzBufferManager* buffers = dvisiBufferManager();
    if (!buffers) return report(kFunction, __LINE__, "Invalid buffer manager pointer");
    ddzPhysicalDeviceSegment* segment = nullptr;
    segments->GetCurrentSegment(&segment);
    if (!segment) return report(kFunction, __LINE__, "Invalid segment pointer");
    bool empty = false;
    if (dvisiCloseSegment(&empty) != ddzOk) return userAbort(kFunction, __LINE__);
    if (empty) {
        // An empty segment counts as posted even though nothing is drawn.
        if (posted) *posted = true;  // nothing to draw
        return ddzOk;
    }
    if (viewports->PostSegment(segment, buffers, posted) != ddzOk) return userAbort(kFunction, __LINE__);
    return ddzOk;
}

// Memory is subtracted and the viewport manager told only for a segment that is non-empty and not
// yet deleted, which matches what attachClosed counted. The manager's own delete runs in every
// case.
int dvisiDeleteSegment(int id) {
    constexpr const char* kFunction = "dvisiDeleteSegment";
    dviISegmentManager* segments = segmentsOr(kFunction, __LINE__);
    if (!segments) return ddzError;
    dvisiCheckOpen(kFunction);
    if (id < 0) return badSegmentId(kFunction, __LINE__);
    ddzPhysicalDeviceSegment* segment = nullptr;
    if (segments->GetSegment(id, &segment) != ddzOk) return userAbort(kFunction, __LINE__);
    if (!segment) return report(kFunction, __LINE__, "Invalid segment pointer");
    ddzPhysicalDeviceSegment* open = nullptr;
    segments->GetCurrentSegment(&open);
    bool isOpen = false;
    segments->SegmentIsOpen(&isOpen);
    // Both facts are read before the delete changes the manager's state. The current pointer alone
    // does not prove the segment is open.
    const bool deletesTheOpenOne = isOpen && open == segment;
    if (!segment->IsEmpty() && !segment->IsDeleted()) {
        if (dviIViewport* viewport = segment->GetViewport()) {
            if (viewport->DecrementDisplayListMemory(segment->GetDisplayListMemory()) != ddzOk) return userAbort(kFunction, __LINE__);
            dvisiOpenGLMemoryChanged();
        }
        if (dviViewportManager* viewports = dvisiViewportManager(); viewports && viewports->DeleteSegment(segment) != ddzOk) {
            return userAbort(kFunction, __LINE__);
        }
    }
    if (segments->DeleteSegment(id) != ddzOk) return userAbort(kFunction, __LINE__);
    // Deleting the open segment ends its compilation, so what waited for its close runs now.
    if (deletesTheOpenOne) runWhatWaitedForTheSegment();
    return ddzOk;
}

// Both pointers must be non-null. The manager finds and changes the segment and hands it back. Its
// viewport must be a main viewport, or the call is reported after the transform has already
// changed.
int dvisiModifyModelingXform(const int32_t* idAndTag, const float* matrix) {
    constexpr const char* kFunction = "dvisiModifyModelingXform";
    dviISegmentManager* segments = segmentsOr(kFunction, __LINE__);
    if (!segments) return ddzError;
    if (!idAndTag || !matrix) return report(kFunction, __LINE__, "Invalid transform pointer");
    ddzPhysicalDeviceSegment* segment = nullptr;
    if (segments->ModifyModelingXform(idAndTag, matrix, &segment) != ddzOk) return userAbort(kFunction, __LINE__);
    if (!segment) return report(kFunction, __LINE__, "Cannot find segment!");
    // The viewport's volume grows to the moved segment, and its culling sees every segment again.
    auto* main = dynamic_cast<dviIMainViewport*>(segment->GetViewport());
    if (!main) return report(kFunction, __LINE__, "Invalid Viewport!");
    main->IncrementBoundingVolume(segment);
    main->SetSegmentTransformChanged();
    return ddzOk;
}

namespace {

// The order of steps is segments first, then the viewports' display lists, then the viewports'
// segment lists. A missing display-list or viewport manager is skipped silently, while a failed
// segment delete aborts before either runs.
int deleteAll(const char* function, bool newModelFile) {
    dviISegmentManager* segments = segmentsOr(function, __LINE__);
    if (!segments) return ddzError;
    dvisiCheckOpen(function);
    const int status = newModelFile ? segments->DeleteAllForNewModelFile() : segments->DeleteAllForRedisplay();
    if (status != ddzOk) return userAbort(function, __LINE__);
    if (dviIDisplayListManager* lists = dvisiDisplayListManager()) lists->DeleteAllViewportDisplayLists();
    if (dviViewportManager* viewports = dvisiViewportManager()) viewports->ForgetAllSegments();
    dvisiOpenGLMemoryChanged();
    runWhatWaitedForTheSegment();  // the segment it waited for is gone
    return ddzOk;
}

}  // namespace

// The two entries differ only in which segment-manager delete is called.
int dvisiDeleteAllForNewModelFile() { return deleteAll("dvisiDeleteAllForNewModelFile", true); }
int dvisiDeleteAllForRedisplay() { return deleteAll("dvisiDeleteAllForRedisplay", false); }

int dvisiSetCurrentContext(int dimension, int viewportId) {
    constexpr const char* kFunction = "dvisiSetCurrentContext";
    dviISegmentManager* segments = segmentsOr(kFunction, __LINE__);
    if (!segments) return ddzError;
    // Accepts -1 through 4, the same range dvisiRenderViewport accepts.
    if (viewportId < -1 || viewportId > 4) {
        return report(kFunction, __LINE__, "Invalid viewport identifier", ddzError, reinterpret_cast<const void*>(4));
    }
    if (segments->SetCurrentContext(dimension, dvisiViewport(viewportId)) != ddzOk) return userAbort(kFunction, __LINE__);
    return ddzOk;
}

int dvisiQuerySegmentEmpty(int id, bool* empty) {
    constexpr const char* kFunction = "dvisiQuerySegmentEmpty";
    // *empty is set to false before any check, so it is defined on every early return that still
    // has a pointer.
    if (empty) *empty = false;
    dviISegmentManager* segments = segmentsOr(kFunction, __LINE__);
    if (!segments) return ddzError;
    if (id < 0) return badSegmentId(kFunction, __LINE__);
    // A null output pointer is reported only after the id check.
    if (!empty) return report(kFunction, __LINE__, "Invalid output pointer");
    segments->QuerySegmentEmpty(id, empty);
    return ddzOk;
}

int dvisiSetSegmentMixedModeDisplayType(int type) {
    dviISegmentManager* segments = segmentsOr("dvisiSetSegmentMixedModeDisplayType", __LINE__);
    if (!segments) return ddzError;
    // The manager's status is returned as is: there is no id check and no user-abort mapping.
    return segments->SetSegmentMixedModeDisplayType(type);
}

int dvisiModifySegmentDisplayType(int id, int type) {
    constexpr const char* kFunction = "dvisiModifySegmentDisplayType";
    dviISegmentManager* segments = segmentsOr(kFunction, __LINE__);
    if (!segments) return ddzError;
    if (id < 0) return badSegmentId(kFunction, __LINE__);
    // Any failure becomes a user abort; the type is passed on unchecked.
    if (segments->ModifySegmentDisplayType(id, type) != ddzOk) return userAbort(kFunction, __LINE__);
    return ddzOk;
}

int dvisiSetSegmentVisibility(int id, bool visible) {
    constexpr const char* kFunction = "dvisiSetSegmentVisibility";
    dviISegmentManager* segments = segmentsOr(kFunction, __LINE__);
    if (!segments) return ddzError;
    if (id < 0) return badSegmentId(kFunction, __LINE__);
    ddzPhysicalDeviceSegment* segment = nullptr;
    if (segments->GetSegment(id, &segment) != ddzOk || !segment) return userAbort(kFunction, __LINE__);
    const uint32_t flags = segment->Flags();
    // Only the visibility bit changes; every other flag is kept.
    segment->SetFlags(visible ? flags | ddzPhysicalDeviceSegment::kVisible : flags & ~ddzPhysicalDeviceSegment::kVisible);
    dviIViewport* viewport = segment->GetViewport();
    // If the viewport is missing, the flag has already changed when the error is reported.
    if (!viewport) return report(kFunction, __LINE__, "Requested viewport not available");
    // Marking the traversal arrays invalid makes the next traversal see the new visibility.
    viewport->SetTraversalArraysInvalid();
    return ddzOk;
}
