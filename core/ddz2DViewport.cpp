/*
 * Draws 2D viewports and the overlay from the segments attached to them. Attaching and detaching
 * keep the base class's two segment lists in step, and the segment's attachedTo field is the
 * membership test. Rendering sets up the 2D pipeline and clears the viewport, except for the
 * overlay. It then rebuilds the 2D traversal array of display list names when that array is
 * invalid, and replays it. Every drawing path returns ddzWarning without drawing while a display
 * list is being compiled, and forgets the last-applied attribute state afterwards, since the
 * replayed lists changed it.
 */
#include "ddz2DViewport.h"

#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzReports.h"
#include "ddzPhysicalDeviceSegment.h"
#include "dviIDisplayListManager.h"
#include "dviIRenderer.h"
#include "dvisi.h"

namespace {

using ddzReports::report;
using ddzReports::userAbort;

// A frame compiled into a segment's list would be drawn wherever the segment is: it waits.
bool compiling() {
    dviIDisplayListManager* lists = dvisiDisplayListManager();
    // With no display list manager nothing can be compiling, so drawing goes ahead.
    return lists && lists->CompilingList() != 0;
}

}  // namespace

int ddz2DViewport::AttachSegment(ddzPhysicalDeviceSegment* s) {
    constexpr const char* kOperation = "ddz2DViewport::AttachSegment";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    if (onTemporalList(s)) return ddzOk;  // attached already: once is enough
    // The no-preprocess list is joined first. Only the temporal attach sets attachedTo, which the
    // membership checks read. If the first step fails, the segment never counts as attached.
    if (AttachSegmentNoPreprocessBasic(s) != ddzOk || AttachSegmentTemporal(s) != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

int ddz2DViewport::DetachSegment(ddzPhysicalDeviceSegment* s) {
    constexpr const char* kOperation = "ddz2DViewport::DetachSegment";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    if (!onTemporalList(s)) return ddzOk;  // not a member: nothing to do
    // The order matters. DetachSegmentNoPreprocessBasic skips a segment whose attachedTo is not
    // this viewport, and DetachSegmentTemporal clears that field. Reversed, the segment would be
    // left on the no-preprocess list.
    if (DetachSegmentNoPreprocessBasic(s) != ddzOk || DetachSegmentTemporal(s) != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

int ddz2DViewport::DetachAnimationSegment(bool unlink, ddzPhysicalDeviceSegment* s) {
    constexpr const char* kOperation = "ddz2DViewport::DetachAnimationSegment";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    // Without unlinking, a head empties the lists (every segment on them leaves them);
    // any other segment is unlinked properly, so that no list is left broken.
    if (!unlink && s == temporalHead_) {
        releaseTemporalList();
    } else if (DetachSegment(s) != ddzOk) {
        return userAbort(kOperation, __LINE__);
    }
    // Links and attachedTo are cleared in both branches, so the segment ends with no pointers into
    // either list.
    clearLinks(s);
    // Marking the array invalid makes the next Generate2DTraversalArray rebuild it from what is
    // still attached.
    twoD_.valid = false;
    twoD_.Restart();
    return ddzOk;
}

int ddz2DViewport::MemoryCleanup(ddzPhysicalDeviceSegment*, bool* released) {
    // Nothing is released here. The flag is written only when a pointer is given.
    if (released) *released = false;
    return ddzOk;
}

int ddz2DViewport::DetachAllSegments() {
    // Each successful DetachSegment unlinks the current head, so the next segment becomes the head
    // until none remains. The first failure stops the loop and is reported as a user abort.
    while (temporalHead_) {
        if (DetachSegment(temporalHead_) != ddzOk) return userAbort("ddz2DViewport::DetachAllSegments", __LINE__);
    }
    return ddzOk;
}

int ddz2DViewport::PostAnimationSegment(ddzPhysicalDeviceSegment* s, bool exclusive) {
    constexpr const char* kOperation = "ddz2DViewport::PostAnimationSegment";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    if (exclusive) {
        if (DetachAllSegments() != ddzOk) return userAbort(kOperation, __LINE__);
        releaseTemporalList();
        // After these steps the posted segment is the only one attached.
        if (AttachSegment(s) != ddzOk) return userAbort(kOperation, __LINE__);
    } else {
        bool found = false;
        // A non-exclusive post adds the segment only if the temporal list does not hold it yet,
        // and leaves the others in place.
        FindSegmentInViewport(s, &found);
        if (!found && AttachSegment(s) != ddzOk) return userAbort(kOperation, __LINE__);
    }
    // The segment stays attached even when this warning stops the drawing.
    if (compiling()) return ddzWarning;  // the overlay's clear would be compiled into the open segment
    // Only an exclusive post to the overlay clears it here, because Render never clears the
    // overlay. A non-exclusive post draws over what is already shown.
    if (exclusive && id_ == kOverlayId) {
        if (PrepareRenderingPipelineFor2D() != ddzOk) return userAbort(kOperation, __LINE__);
        ClearToBackground();
    }
    if (Render() != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

int ddz2DViewport::PostSegment(ddzPhysicalDeviceSegment* s) {
    constexpr const char* kOperation = "ddz2DViewport::PostSegment";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    if (compiling()) return ddzWarning;
    if (PrepareRenderingPipelineFor2D() != ddzOk) return userAbort(kOperation, __LINE__);
    // Only this one segment's list is replayed. The traversal array and the background are left
    // untouched, and a name of 0 has no list to replay.
    const uint32_t name = s->SegmentList();
    if (name != 0 && renderer_->RenderDisplayLists(1, &name) != ddzOk) return userAbort(kOperation, __LINE__);
    ddzForgetAppliedState();  // the list changed colour, width and stipple
    return ddzOk;
}

int ddz2DViewport::GenerateTraversalArrays() {
    if (const int status = Generate2DTraversalArray(); status != ddzOk) {
        userAbort("ddz2DViewport::GenerateTraversalArrays", __LINE__);
        // Out-of-memory is passed on as is; every other failure becomes ddzUserAbort.
        return status == ddzOutOfMemory ? status : ddzUserAbort;
    }
    return ddzOk;
}

int ddz2DViewport::Render() {
    constexpr const char* kOperation = "ddz2DViewport::Render";
    // A zero or negative size counts as success, and no GL call is made.
    if (geometry_.width <= 0 || geometry_.height <= 0) return ddzOk;  // nothing to show
    if (compiling()) return ddzWarning;
    if (PrepareRenderingPipelineFor2D() != ddzOk) return userAbort(kOperation, __LINE__);
    // The overlay is not cleared, so it draws over what the regular viewports left.
    if (id_ != kOverlayId) ClearToBackground();
    if (const int status = GenerateTraversalArrays(); status != ddzOk) {
        userAbort(kOperation, __LINE__);
        return status == ddzOutOfMemory ? status : ddzUserAbort;
    }
    // The array built just above is replayed in temporal-list order.
    const int status = Render2DTraversalArray();
    // This runs before the status check, so the cached state is forgotten even when a replay
    // failed part way through.
    ddzForgetAppliedState();  // the lists changed colour, width and stipple
    if (status != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

// Any value is stored as given, with no check.
int ddz2DViewport::SetDisplayType(int type) { return displayType_ = type, ddzOk; }
int ddz2DViewport::GetViewportKind(int* kind) {
    if (!kind) return report("ddz2DViewport::GetViewportKind", __LINE__, "Invalid output pointer");
    *kind = 2;
    return ddzOk;
}
