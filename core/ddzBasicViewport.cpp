/*
 * Provides the base of every viewport: segment membership, the 2D traversal array, display list
 * memory and the 2D pipeline. Two doubly linked lists run through link fields inside the segments
 * themselves. On the temporal list, membership is marked by the segment's attachedTo. The 2D
 * traversal array holds the display list names of the visible 2D segments, in temporal order, and
 * is rebuilt only after being marked invalid. Derived classes attach with the no-preprocess step
 * before the temporal one, and detach in the same order, since the no-preprocess detach tests the
 * attachedTo that the temporal detach clears.
 */
#include "ddzBasicViewport.h"

#include "dderr.h"
#include "ddzPhysicalDeviceSegment.h"
#include "dviIRenderer.h"
#include "dviTypes.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

int report(const char* operation, int line, const char* message, int status = ddzError) {
    dderrorSet(operation, 1, status, nullptr, line, message);
    return status;
}

// The operation name and the messages the 2D array reports when allocating or growing fails.
constexpr ddzTraversalArrayTexts k2DTexts{"ddzBasicViewport::AddDisplayListTo2DTravArray",
                                          "Error initially allocating 2D traversal array", "Error growing 2D traversal array"};

}  // namespace

ddzBasicViewport::ddzBasicViewport(int id, const ddzViewportGeometry& geometry, dviIRenderer* renderer)
    : geometry_(geometry), renderer_(renderer), id_(id), displayType_(Wireframe), twoD_(250, false, k2DTexts) {}

ddzBasicViewport::~ddzBasicViewport() {
    // Deletion with segments attached is reported only as a warning; the segments are still
    // released below.
    if (temporalHead_) {
        dderrorSet("ddzBasicViewport::~ddzBasicViewport", 2, ddzWarning, nullptr, __LINE__,
                   "Segments still attached when viewport is deleted");
    }
    // The segments outlive their viewport: they must not keep a pointer to it.
    for (ddzPhysicalDeviceSegment* s = temporalHead_; s;) {
        // The next link is read before clearLinks empties it.
        ddzPhysicalDeviceSegment* next = s->temporalNext;
        s->SetViewport(nullptr);
        clearLinks(s);
        s = next;
    }
    for (ddzPhysicalDeviceSegment* s = noPreprocessHead_; s;) {  // not on the temporal list: never, but be sure
        ddzPhysicalDeviceSegment* next = s->noPreprocessNext;
        s->SetViewport(nullptr);
        clearLinks(s);
        s = next;
    }
    // The viewport's own list ends are reset after every segment has been unlinked.
    temporalHead_ = temporalTail_ = noPreprocessHead_ = noPreprocessTail_ = nullptr;
    twoD_.Release(area_);
    renderer_ = nullptr;
}

void ddzBasicViewport::clearLinks(ddzPhysicalDeviceSegment* s) {
    // Clearing attachedTo also ends membership, so onTemporalList is false afterwards.
    s->temporalNext = s->temporalPrevious = s->noPreprocessNext = s->noPreprocessPrevious = nullptr;
    s->attachedTo = nullptr;
}

// Membership is tested in constant time from the segment's back pointer, with no walk of the list.
bool ddzBasicViewport::onTemporalList(const ddzPhysicalDeviceSegment* s) const { return s->attachedTo == this; }

void ddzBasicViewport::releaseTemporalList() {
    // Walks only the temporal list; all four list ends are reset regardless. Neither the 2D array
    // nor the memory counter is touched.
    for (ddzPhysicalDeviceSegment* s = temporalHead_; s;) {
        ddzPhysicalDeviceSegment* next = s->temporalNext;
        clearLinks(s);
        s = next;
    }
    temporalHead_ = temporalTail_ = noPreprocessHead_ = noPreprocessTail_ = nullptr;
}

int ddzBasicViewport::IncrementDisplayListMemory(uint32_t bytes) {
    // The counter is wider than 32 bits. The overflow is reported once, on the increment that
    // crosses UINT32_MAX, and the counter keeps growing past it. For example, 4,294,967,000 +
    // 1,000 is reported, and later increments are not.
    const bool fitted = displayListMemory_ <= UINT32_MAX;
    displayListMemory_ += bytes;
    if (fitted && displayListMemory_ > UINT32_MAX) {
        report("ddzBasicViewport::IncrementDisplayListMemory", __LINE__, "IncrementDisplayListMemory overflows unsigned");
    }
    return ddzOk;
}

int ddzBasicViewport::DecrementDisplayListMemory(uint32_t bytes) {
    if (bytes > displayListMemory_) {
        // Holding 100 and decrementing 150 reports the mismatch and sets the counter to 0, still
        // returning ddzOk.
        report("ddzBasicViewport::DecrementDisplayListMemory", __LINE__, "Decrement size larger than viewport size");
        displayListMemory_ = 0;
        return ddzOk;
    }
    displayListMemory_ -= bytes;
    return ddzOk;
}

int ddzBasicViewport::QueryDisplayListMemory(uint32_t* bytes) {
    if (!bytes) return report("ddzBasicViewport::QueryDisplayListMemory", __LINE__, "Invalid memory pointer");
    *bytes = displayListMemory_ > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(displayListMemory_);
    return ddzOk;
}

// The segments are gone (their records discarded, their names reused): nothing of
// them may be drawn again, so the 2D array is rebuilt from what is attached next.
int ddzBasicViewport::ForgetAllSegments() {
    // The segments' own links are left alone, since their records are already gone.
    temporalHead_ = temporalTail_ = noPreprocessHead_ = noPreprocessTail_ = nullptr;  // the records are gone
    displayListMemory_ = 0;
    outlineWithoutArea_ = false;
    twoD_.Restart();
    twoD_.valid = false;
    return ddzOk;
}

int ddzBasicViewport::SetAntiAliasing(bool on) { return antiAliasing_ = on, ddzOk; }
int ddzBasicViewport::SetBackgroundColor(float red, float green, float blue) {
    geometry_.background[0] = red, geometry_.background[1] = green, geometry_.background[2] = blue;
    return ddzOk;
}
int ddzBasicViewport::SetSwitchable(bool switchable) { return switchable_ = switchable, ddzOk; }
int ddzBasicViewport::SetOutlineWithoutArea(bool on) { return outlineWithoutArea_ = on, ddzOk; }
int ddzBasicViewport::SetHiddenOverColorIndex(int index) { return hiddenOverColourIndex_ = index, ddzOk; }
int ddzBasicViewport::SetRenderer(dviIRenderer* renderer) { return renderer_ = renderer, ddzOk; }
int ddzBasicViewport::SetTraversalArraysInvalid() { return twoD_.valid = false, ddzOk; }

namespace {
template <typename T>
int answer(T* out, T value, const char* operation) {
    // A null output is reported and nothing is written.
    if (!out) return report(operation, __LINE__, "Invalid output pointer");
    *out = value;
    return ddzOk;
}
}  // namespace

int ddzBasicViewport::QueryViewportId(int* id) { return answer(id, id_, "ddzBasicViewport::QueryViewportId"); }
int ddzBasicViewport::QueryDisplayType(int* type) { return answer(type, displayType_, "ddzBasicViewport::QueryDisplayType"); }
int ddzBasicViewport::QuerySwitchable(bool* s) { return answer(s, switchable_, "ddzBasicViewport::QuerySwitchable"); }
int ddzBasicViewport::QueryOutlineWithoutArea(bool* on) {
    return answer(on, outlineWithoutArea_, "ddzBasicViewport::QueryOutlineWithoutArea");
}
int ddzBasicViewport::QueryHiddenOverColorIndex(int* index) {
    return answer(index, hiddenOverColourIndex_, "ddzBasicViewport::QueryHiddenOverColorIndex");
}
int ddzBasicViewport::QueryBackgroundColor(float* rgb) {
    if (!rgb) return report("ddzBasicViewport::QueryBackgroundColor", __LINE__, "Invalid output pointer");
    for (int i = 0; i < 3; ++i) rgb[i] = geometry_.background[i];
    return ddzOk;
}

int ddzBasicViewport::AddDisplayListTo2DTravArray(uint32_t name) {
    // The array's own status, such as out-of-memory, is returned unchanged.
    if (const int status = twoD_.Append(area_, name, nullptr); status != ddzOk) return status;
    return ddzOk;
}

int ddzBasicViewport::AttachSegmentTemporal(ddzPhysicalDeviceSegment* s) {
    constexpr const char* kOperation = "ddzBasicViewport::AttachSegmentTemporal";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    // A head without a tail means the list is broken; it is rejected before anything changes.
    if (temporalHead_ && !temporalTail_) return report(kOperation, __LINE__, "No current TemporalListTail segment to add to");
    // Setting attachedTo is what makes the segment count as attached everywhere else.
    s->attachedTo = this;
    s->temporalNext = nullptr;
    s->temporalPrevious = temporalTail_;
    if (temporalTail_) temporalTail_->temporalNext = s;
    else temporalHead_ = s;
    temporalTail_ = s;
    return ddzOk;
}

int ddzBasicViewport::AttachSegmentNoPreprocessBasic(ddzPhysicalDeviceSegment* s) {
    constexpr const char* kOperation = "ddzBasicViewport::AttachSegmentNoPreprocessBasic";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    // A head without a tail is rejected before anything changes.
    if (noPreprocessHead_ && !noPreprocessTail_) {
        return report(kOperation, __LINE__, "No current NoPreprocessTail segment to add to");
    }
    s->noPreprocessNext = nullptr;
    s->noPreprocessPrevious = noPreprocessTail_;
    if (noPreprocessTail_) noPreprocessTail_->noPreprocessNext = s;
    else noPreprocessHead_ = s;
    noPreprocessTail_ = s;
    // A 2D segment's list is appended at once, keeping a valid array in step without a rebuild.
    if (s->Dimension() == 2 && AddDisplayListTo2DTravArray(s->SegmentList()) != ddzOk) {
        // A failed append marks the array invalid, so the next generation rebuilds it from the
        // temporal list.
        twoD_.valid = false;
        return report(kOperation, __LINE__, "User Abort Detected", ddzUserAbort);
    }
    return ddzOk;
}

namespace {

// The texts reported for each failed check of unlink: empty head, empty tail, tail without a
// previous link, and middle segment without a previous or a next link.
struct ListMessages {
    const char* head;
    const char* tail;
    const char* tailPrevious;
    const char* middlePrevious;
    const char* middleNext;
};

// Unlinks s from a doubly linked list through the given link members, after the list's checks.
template <ddzPhysicalDeviceSegment* ddzPhysicalDeviceSegment::*Next, ddzPhysicalDeviceSegment* ddzPhysicalDeviceSegment::*Previous>
int unlink(ddzPhysicalDeviceSegment*& head, ddzPhysicalDeviceSegment*& tail, ddzPhysicalDeviceSegment* s,
           const char* operation, const ListMessages& m) {
    // Pointers to members let one body unlink either list. Whether s belongs to this list is
    // checked by the callers through attachedTo.
    if (!head) return report(operation, __LINE__, m.head);
    if (!tail) return report(operation, __LINE__, m.tail);
    if (s == head) {
        head = s->*Next;
        // Removing the only segment empties the list, so the tail goes too.
        if (head) head->*Previous = nullptr;
        else tail = nullptr;
    } else if (s == tail) {
        if (!(s->*Previous)) return report(operation, __LINE__, m.tailPrevious);
        // Removing B from A<->B makes A the tail, with its next link null.
        tail = s->*Previous;
        tail->*Next = nullptr;
    } else {
        if (!(s->*Previous)) return report(operation, __LINE__, m.middlePrevious);
        if (!(s->*Next)) return report(operation, __LINE__, m.middleNext);
        (s->*Previous)->*Next = s->*Next;
        (s->*Next)->*Previous = s->*Previous;
    }
    // s leaves with no links into this list.
    s->*Next = nullptr;
    s->*Previous = nullptr;
    return ddzOk;
}

}  // namespace

int ddzBasicViewport::DetachSegmentNoPreprocessBasic(ddzPhysicalDeviceSegment* s) {
    constexpr const char* kOperation = "ddzBasicViewport::DetachSegmentNoPreprocessBasic";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    static constexpr ListMessages kMessages{"Invalid no pre-process list head pointer.", "Invalid no pre-process list tail pointer.",
                                            "NoPreProcessTail segment has null previous pointer",
                                            "NoPreProcess middle segment has null previous pointer",
                                            "NoPreProcess middle segment has null next pointer"};
    // This is read before DetachSegmentTemporal clears attachedTo, so this step must run first.
    if (!onTemporalList(s)) return ddzOk;  // not a member: nothing to do
    const int status = unlink<&ddzPhysicalDeviceSegment::noPreprocessNext, &ddzPhysicalDeviceSegment::noPreprocessPrevious>(
        noPreprocessHead_, noPreprocessTail_, s, kOperation, kMessages);
    if (status != ddzOk) return status;
    // An emptied list also resets the outline-without-area flag.
    if (!noPreprocessHead_) outlineWithoutArea_ = false;
    if (s->Dimension() == 2) {
        // A name cannot be taken out of the array in place, so the whole array is rebuilt at the
        // next generation.
        twoD_.valid = false;
        twoD_.Restart();
    }
    return ddzOk;
}

int ddzBasicViewport::DetachSegmentTemporal(ddzPhysicalDeviceSegment* s) {
    constexpr const char* kOperation = "ddzBasicViewport::DetachSegmentTemporal";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    static constexpr ListMessages kMessages{"Invalid temporal list head pointer.", "Invalid temporal list tail pointer.",
                                            "TemporalListTail segment has null previous pointer",
                                            "Temporal middle segment has null previous pointer",
                                            "Temporal middle segment has null next pointer"};
    if (!onTemporalList(s)) return ddzOk;
    const int status = unlink<&ddzPhysicalDeviceSegment::temporalNext, &ddzPhysicalDeviceSegment::temporalPrevious>(
        temporalHead_, temporalTail_, s, kOperation, kMessages);
    // attachedTo is cleared only when the unlink succeeded; after a failure the segment still
    // counts as attached.
    if (status == ddzOk) s->attachedTo = nullptr;
    return status;
}

int ddzBasicViewport::FindSegmentInViewport(ddzPhysicalDeviceSegment* segment, bool* found) {
    *found = false;
    // A linear walk of the temporal list, unlike the constant-time attachedTo test.
    for (ddzPhysicalDeviceSegment* s = temporalHead_; s; s = s->temporalNext) {
        if (s == segment) return *found = true, ddzOk;
    }
    return ddzOk;
}

int ddzBasicViewport::Generate2DTraversalArray() {
    // A valid array is reused as is.
    if (twoD_.valid) return ddzOk;
    twoD_.Restart();
    for (ddzPhysicalDeviceSegment* s = temporalHead_; s; s = s->temporalNext) {
        // Segments that are not 2D, or are not visible, leave no name in the array.
        if (s->Dimension() != 2 || !(s->Flags() & ddzPhysicalDeviceSegment::kVisible)) continue;
        if (const int status = AddDisplayListTo2DTravArray(s->SegmentList()); status != ddzOk) {
            report("ddzBasicViewport::Generate2DTraversalArray", __LINE__, "User Abort Detected", ddzUserAbort);
            return status == ddzOutOfMemory ? status : ddzUserAbort;
        }
    }
    // valid is set only after every name was appended, so a failure is retried by the next call.
    twoD_.valid = true;
    return ddzOk;
}

// 2D content draws over what 3D pipelines left: the state they set is reset here.
int ddzBasicViewport::PrepareRenderingPipelineFor2D() {
    constexpr const char* kOperation = "ddzBasicViewport::PrepareRenderingPipelineFor2D";
    // Without a renderer, nothing is changed before the error is reported.
    if (!renderer_) return report(kOperation, __LINE__, "Invalid renderer pointer");
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const ddzViewportGeometry& g = geometry_;
    if (renderer_->Set2DDisplayExtents(g.x, g.y, g.width, g.height) != ddzOk ||
        renderer_->Set2DClipExtents(g.x, g.y, g.width, g.height) != ddzOk) {
        // On failure the matrix mode goes back to modelview, so callers are not left editing the
        // projection.
        glMatrixMode(GL_MODELVIEW);
        return report(kOperation, __LINE__, "User Abort Detected", ddzUserAbort);
    }
    glEnable(GL_SCISSOR_TEST);  // clears and drawing stay inside the viewport
    // gluOrtho2D multiplies the current matrix, which is why the identity was loaded into the
    // projection first.
    gluOrtho2D(g.left, g.right, g.bottom, g.top);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The 3D-only features are switched off so that the 2D lists are drawn flat, unlit and without
    // depth testing.
    renderer_->SetZBuffer(false);
    renderer_->SetAntiAliasing(antiAliasing_);
    renderer_->SetDepthCueing(false, nullptr, 0, 0);
    renderer_->SetBackFaceCulling(false);
    renderer_->SetPolygonMode(true);
    renderer_->SetPolygonOffset(false, 0);
    renderer_->SetLights(false, 0);
    return ddzOk;
}

int ddzBasicViewport::Render2DTraversalArray() {
    // An empty array makes no renderer call.
    if (twoD_.Count() == 0) return ddzOk;
    if (twoD_.Render(renderer_) != ddzOk) {
        return report("ddzBasicViewport::Render2DTraversalArray", __LINE__, "User Abort Detected", ddzUserAbort);
    }
    return ddzOk;
}

void ddzBasicViewport::ClearToBackground() {
    const ddzViewportGeometry& g = geometry_;
    // Only the colour buffer is cleared, with alpha 0. Both callers prepare the pipeline first, so
    // the scissor test is already on.
    glClearColor(g.background[0], g.background[1], g.background[2], 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // glFlush pushes the clear to the GL without waiting for it to finish.
    glFlush();
}
