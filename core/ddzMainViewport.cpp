/*
 * Keeps a viewport's segments on a temporal list and, alongside it, on one of two lists: a
 * preprocess list of 3D area segments drawn hidden-line, shaded or hidden-over, and a
 * no-preprocess list of everything else. Attaching, detaching and switching the display type move
 * segments between these lists and mark traversal arrays invalid. GenerateTraversalArrays then
 * rebuilds only the invalid group: burn-through, wireframe and 2D, or hidden-line, hidden-over and
 * shaded. It also sorts the preprocess list by size when asked and refreshes the viewport's
 * bounding volume. The viewport also owns an optional culler, built in memory from its own area.
 */
#include "ddzMainViewport.h"

#include "dderr.h"
#include "ddzReports.h"
#include "ddzCullerBoxTables.h"
#include "ddzCullerOcclusionQuery.h"
#include "ddzCullerPassive.h"
#include "ddzCullerSingleHP.h"
#include "ddzCullerViewFrustum.h"
#include "ddzMaterials.h"
#include "ddzPhysicalDeviceSegment.h"
#include "dviIRenderer.h"
#include "dviTypes.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

using ddzReports::report;
using ddzReports::userAbort;

using Segment = ddzPhysicalDeviceSegment;

// The two mixed types draw each segment in the segment's own MixedType instead of the viewport's
// type.
bool isMixed(int type) { return type == MixedShaded || type == MixedHiddenOver; }
// Any value between Wireframe and MixedHiddenOver in the enumeration counts as a valid display
// type.
bool validType(int type) { return type >= Wireframe && type <= MixedHiddenOver; }
// Each flag test is true when its bit is set in the segment's flag word.
bool hasArea(const Segment* s) { return s->Flags() & Segment::kHasArea; }
bool burnThrough(const Segment* s) { return s->Flags() & Segment::kBurnThrough; }
bool culled(const Segment* s) { return s->Flags() & Segment::kCulled; }
bool visible(const Segment* s) { return s->Flags() & Segment::kVisible; }

// The display type a segment is drawn in within a viewport of the given type.
int drawnType(const Segment* s, int viewportType) { return isMixed(viewportType) ? s->MixedType() : viewportType; }

// The two-message text sets go with the arrays constructed with false below. The five-message sets
// add segment-map messages and go with the arrays constructed with true.
constexpr ddzTraversalArrayTexts kBurnTexts{"ddzMainViewport::AddDisplayListTo3dBurnArray",
                                            "Error initially allocating 3DBT traversal array", "Error growing 3DBT traversal array"};
constexpr ddzTraversalArrayTexts kHiddenTexts{"ddzMainViewport::AddDisplayListToHiddenArray",
                                              "Error initially allocating hidden line traversal array",
                                              "Error growing hidden line traversal array",
                                              "Error initially allocating hidden line segment mapping array",
                                              "Error growing hidden line segment map"};
constexpr ddzTraversalArrayTexts kHiddenOverTexts{"ddzMainViewport::AddDisplayListToHiddenOverArray",
                                                  "Error initially allocating hidden over traversal array",
                                                  "Error growing hidden over traversal array",
                                                  "Error initially allocating hidden over segment mapping array",
                                                  "Error growing hidden over segment map"};
constexpr ddzTraversalArrayTexts kShadedTexts{"ddzMainViewport::AddDisplayListToShadedArray",
                                              "Error initially allocating shaded traversal array",
                                              "Error growing shaded traversal array",
                                              "Error initially allocating shaded segment mapping array",
                                              "Error growing shaded segment map"};
constexpr ddzTraversalArrayTexts kWireframeTexts{"ddzMainViewport::AddDisplayListToWireframeArray",
                                                 "Error initially allocating wireframe traversal array",
                                                 "Error growing wireframe traversal array"};

}  // namespace

// A single function-local flag shared by every viewport and created on first use;
// SetCullerDiagnostic toggles it.
bool& ddzBoundingBoxOutlines() {
    static bool on = false;
    return on;
}

ddzMainViewport::ddzMainViewport(int id, const ddzViewportGeometry& geometry, dviIRenderer* renderer,
                                 const ddzMainViewportOptions& options)
    : ddzBasicViewport(id, geometry, renderer),
      burnThrough_(250, false, kBurnTexts),
      hiddenLine_(1000, true, kHiddenTexts),
      hiddenOver_(1000, true, kHiddenOverTexts),
      shaded_(1000, true, kShadedTexts),
      wireframe_(1000, false, kWireframeTexts),
      sortBySize_(options.sortBySize),
      decorationFlags_(options.decorationFlags),
      syncHighlight_(options.syncHighlight),
      syncHalo_(options.syncHalo),
      defaultCapSize_(options.defaultCapSize) {
    // An allocation failure is reported inside InstantiateCuller and leaves the viewport without a
    // culler; an unknown type also leaves none.
    InstantiateCuller(options.cullerType, options.cullerOption);
    // -1 marks the pipeline's fill colour as owned by no viewport, so it is set again before its
    // next use.
    ddzPipeline().fillColourOwner = -1;
    // The primitive class numbered as the viewport starts untextured.
    ddzSetClassTexture(id, false);
    ddzSetClassPhong(id, false);
}

// The culler is destroyed first, then each of the arrays in arrays_ gives its memory back to
// area_.
ddzMainViewport::~ddzMainViewport() {
    destroyCuller();
    for (ddzTraversalArray* a : arrays_) a->Release(area_);
    // Preprocess segments are on the temporal list too: the base class orphans them.
    preprocessHead_ = preprocessTail_ = nullptr;
}

// Only a 3D area segment that is not burn-through can be preprocessed, and only when it is drawn
// in an area type. Example: in a MixedShaded viewport, a segment whose MixedType is Wireframe
// returns false and stays on the no-preprocess list.
bool ddzMainViewport::IsPreprocessSegment(const Segment* s, int displayType) {
    if (s->Dimension() != 3 || !hasArea(s) || burnThrough(s)) return false;  // burn-through: drawn over all, never culled
    if (displayType == Wireframe) return false;
    return !(isMixed(displayType) && s->MixedType() == Wireframe);
}

// Returns the area array the segment's drawn type fills. Wireframe, or a type outside the range,
// is reported and returns null, because such segments never go to an area array.
ddzTraversalArray* ddzMainViewport::areaArrayFor(const Segment* s, int displayType, const char* operation) {
    if (!validType(displayType) || displayType == Wireframe) {
        report(operation, __LINE__, "Invalid preprocess viewport display type");
        return nullptr;
    }
    switch (drawnType(s, displayType)) {
        case HiddenLine: return &hiddenLine_;
        case Shaded: return &shaded_;
        case HiddenOver: return &hiddenOver_;
        default:
            report(operation, __LINE__, "Invalid preprocess mixed mode segment display type");
            return nullptr;
    }
}

// Marks all six arrays stale and drops the volume, so the next generation rebuilds both groups and
// recomputes the volume.
void ddzMainViewport::invalidateAll() {
    for (ddzTraversalArray* a : arrays_) invalidate(*a);
    invalidate(twoD_);
    volumeValid_ = false;
}

// Routes in a fixed order: 2D first, then burn-through, then segments without area or any segment
// in a Wireframe viewport. The remaining segments go by drawn type. An area segment drawn as
// wireframe also sets wireframeNeedsDepth_.
int ddzMainViewport::AddDisplayListToArrays(Segment* s) {
    constexpr const char* kOperation = "ddzMainViewport::AddDisplayListToArrays";
    if (!validType(displayType_)) return report(kOperation, __LINE__, "Invalid viewport display type");
    const uint32_t name = s->SegmentList();
    if (s->Dimension() == 2) return AddDisplayListTo2DTravArray(name);
    if (burnThrough(s)) return burnThrough_.Append(area_, name, s);
    if (!hasArea(s) || displayType_ == Wireframe) {
        if (hasArea(s) && s->GetAreaAsWireframe()) wireframeNeedsDepth_ = true;
        return wireframe_.Append(area_, name, s);
    }
    switch (drawnType(s, displayType_)) {
        case Wireframe: return wireframe_.Append(area_, name, s);
        case HiddenLine: return hiddenLine_.Append(area_, name, s);
        case Shaded: return shaded_.Append(area_, name, s);
        case HiddenOver: return hiddenOver_.Append(area_, name, s);
        default: return report(kOperation, __LINE__, "Invalid mixed mode display type");
    }
}

int ddzMainViewport::AttachSegment(Segment* s) {
    constexpr const char* kOperation = "ddzMainViewport::AttachSegment";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    // Membership is judged by the temporal list, so a second post of the same segment changes
    // nothing.
    if (onTemporalList(s)) return ddzOk;  // posted twice: attached once
    if (!validType(displayType_)) return report(kOperation, __LINE__, "Invalid viewport display type");
    // The temporal list is joined first. A later failure leaves the segment there but off its own
    // list.
    if (AttachSegmentTemporal(s) != ddzOk) return userAbort(kOperation, __LINE__);
    // A preprocess segment only marks its area array invalid. Its display list is added at the
    // next generation, but its visible volume counts at once.
    if (IsPreprocessSegment(s, displayType_)) {
        if (AttachSegmentPreprocess(s) != ddzOk) return userAbort(kOperation, __LINE__);
        if (visible(s)) IncrementBoundingVolume(s);
        return ddzOk;
    }
    if (displayType_ == Wireframe && hasArea(s) && s->GetAreaAsWireframe()) wireframeNeedsDepth_ = true;
    if (AttachSegmentNoPreprocess(s) != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

// A 3D segment joins its array at once while the array is current; otherwise the
// next generation picks it up.
int ddzMainViewport::AttachSegmentNoPreprocess(Segment* s) {
    constexpr const char* kOperation = "ddzMainViewport::AttachSegmentNoPreprocess";
    if (AttachSegmentNoPreprocessBasic(s) != ddzOk) return userAbort(kOperation, __LINE__);
    if (s->Dimension() != 3) return ddzOk;
    // A no-preprocess 3D segment is either burn-through or drawn as wireframe, matching how
    // AddDisplayListToArrays routes it.
    ddzTraversalArray& array = burnThrough(s) ? burnThrough_ : wireframe_;
    if (array.valid) {
        if (const int status = array.Append(area_, s->SegmentList(), s); status != ddzOk) return status;
    }
    if (visible(s)) IncrementBoundingVolume(s);
    return ddzOk;
}

// Appended in attach order; with sort by size the list is sorted once, at the next generation.
int ddzMainViewport::AttachSegmentPreprocess(Segment* s) {
    constexpr const char* kOperation = "ddzMainViewport::AttachSegmentPreprocess";
    ddzTraversalArray* array = areaArrayFor(s, displayType_, kOperation);
    if (!array) return ddzError;
    s->noPreprocessPrevious = s->noPreprocessNext = nullptr;
    // With sorting, each new segment goes to the tail, so the stable sort keeps attach order among
    // equal sizes. Without sorting it is pushed at the head, so the list runs newest first.
    if (sortBySize_) {
        s->noPreprocessPrevious = preprocessTail_;
        if (preprocessTail_) preprocessTail_->noPreprocessNext = s;
        else preprocessHead_ = s;
        preprocessTail_ = s;
        needsSort_ = true;
    } else {
        s->noPreprocessNext = preprocessHead_;
        if (preprocessHead_) preprocessHead_->noPreprocessPrevious = s;
        else preprocessTail_ = s;
        preprocessHead_ = s;
    }
    // Only the one area array is invalidated; the line group stays valid.
    preprocessListChanged_ = true;
    invalidate(*array);
    return ddzOk;
}

int ddzMainViewport::DetachSegment(Segment* s) {
    constexpr const char* kOperation = "ddzMainViewport::DetachSegment";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    if (!onTemporalList(s)) return ddzOk;  // not a member: nothing to do
    if (!validType(displayType_)) return report(kOperation, __LINE__, "Invalid viewport display type");
    // Its own list first (membership is the temporal list's), then the temporal list.
    const int status = IsPreprocessSegment(s, displayType_) ? DetachSegmentPreprocess(s) : DetachSegmentNoPreprocess(s);
    if (status != ddzOk || DetachSegmentTemporal(s) != ddzOk) return userAbort(kOperation, __LINE__);
    // The volume is recomputed at the next generation; a 2D segment never contributed to it.
    if (s->Dimension() == 3) volumeValid_ = false;
    return ddzOk;
}

int ddzMainViewport::DetachSegmentNoPreprocess(Segment* s) {
    constexpr const char* kOperation = "ddzMainViewport::DetachSegmentNoPreprocess";
    if (DetachSegmentNoPreprocessBasic(s) != ddzOk) return userAbort(kOperation, __LINE__);
    if (s->Dimension() == 3) invalidate(burnThrough(s) ? burnThrough_ : wireframe_);
    return ddzOk;
}

int ddzMainViewport::DetachSegmentPreprocess(Segment* s) {
    constexpr const char* kOperation = "ddzMainViewport::DetachSegmentPreprocess";
    ddzTraversalArray* array = areaArrayFor(s, displayType_, kOperation);
    // The segment is unlinked before the array lookup is checked, so a bad display type still
    // leaves the list consistent.
    if (s == preprocessHead_) preprocessHead_ = s->noPreprocessNext;
    else if (s->noPreprocessPrevious) s->noPreprocessPrevious->noPreprocessNext = s->noPreprocessNext;
    if (s == preprocessTail_) preprocessTail_ = s->noPreprocessPrevious;
    else if (s->noPreprocessNext) s->noPreprocessNext->noPreprocessPrevious = s->noPreprocessPrevious;
    s->noPreprocessNext = s->noPreprocessPrevious = nullptr;
    // A culled segment leaves this flag as it was.
    if (!culled(s)) traversalArraysInvalidated_ = true;
    preprocessListChanged_ = true;
    if (!array) return ddzError;
    invalidate(*array);
    return ddzOk;
}

int ddzMainViewport::DetachAnimationSegment(bool unlink, Segment* s) {
    constexpr const char* kOperation = "ddzMainViewport::DetachAnimationSegment";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    // Without unlinking, the head of the temporal list empties every list (each
    // segment leaves them); any other segment is unlinked properly, so that no
    // list is left broken.
    if (!unlink && s == temporalHead_) {
        // The temporal list is dropped wholesale, and the preprocess list goes with it since its
        // members are on the temporal list too.
        releaseTemporalList();
        preprocessHead_ = preprocessTail_ = nullptr;
    } else if (onTemporalList(s)) {
        const int status = IsPreprocessSegment(s, displayType_) ? DetachSegmentPreprocess(s) : DetachSegmentNoPreprocess(s);
        if (status != ddzOk || DetachSegmentTemporal(s) != ddzOk) return userAbort(kOperation, __LINE__);
    }
    // The segment's own links are cleared on every path, including when it was not a member.
    clearLinks(s);
    invalidateAll();
    return ddzOk;
}

// The records are discarded and their names reused: nothing of them stays reachable.
int ddzMainViewport::ForgetAllSegments() {
    // The base class discards the temporal and no-preprocess lists; this class then resets the
    // preprocess list, the volume and every cached flag.
    ddzBasicViewport::ForgetAllSegments();
    preprocessHead_ = preprocessTail_ = nullptr;
    needsSort_ = false;
    invalidateAll();
    volume_.Reset();
    wireframeNeedsDepth_ = false;
    // Setting all three change flags makes whatever reads them redo their work rather than trust
    // state left over from the forgotten segments.
    preprocessListChanged_ = traversalArraysInvalidated_ = segmentTransformChanged_ = true;
    return ddzOk;
}

void ddzMainViewport::sortPreprocessList() {
    // Cleared first, so an allocation failure leaves the list unsorted until the next attach asks
    // again.
    needsSort_ = false;
    if (!preprocessHead_) return;
    struct Entry {
        float diagonal;
        Segment* segment;
    };
    int count = 0;
    for (Segment* s = preprocessHead_; s; s = s->noPreprocessNext) ++count;
    // count is at least one here because the head is not null, so entries[0] and entries[count -
    // 1] below exist.
    auto* entries = static_cast<Entry*>(area_.AllocateMemory(sizeof(Entry) * static_cast<size_t>(count)));
    if (!entries) return;  // unsorted is still a correct picture
    int i = 0;
    for (Segment* s = preprocessHead_; s; s = s->noPreprocessNext) {
        float diagonal = 0.0f;  // a segment without a volume sorts last
        if (s->BoundingVolume()) s->BoundingVolume()->GetBoundingVolumeDiagonal(&diagonal);
        entries[i++] = Entry{diagonal, s};
    }
    // Decreasing diagonal; equal diagonals keep their attach order.
    std::stable_sort(entries, entries + count, [](const Entry& a, const Entry& b) { return a.diagonal > b.diagonal; });
    // The sorted order is written back into both directions of the links, and then the temporary
    // array is freed.
    preprocessHead_ = entries[0].segment;
    for (int k = 0; k < count; ++k) {
        entries[k].segment->noPreprocessPrevious = k ? entries[k - 1].segment : nullptr;
        entries[k].segment->noPreprocessNext = k + 1 < count ? entries[k + 1].segment : nullptr;
    }
    preprocessTail_ = entries[count - 1].segment;
    area_.DeleteMemory(entries);
}

int ddzMainViewport::GenerateTraversalArrays() {
    constexpr const char* kOperation = "ddzMainViewport::GenerateTraversalArrays";
    if (needsSort_) sortPreprocessList();
    // A group needs rebuilding when any one of its arrays is invalid; every array of that group is
    // then restarted together.
    const bool lineGroup = !burnThrough_.valid || !wireframe_.valid || !twoD_.valid;
    const bool areaGroup = !hiddenLine_.valid || !hiddenOver_.valid || !shaded_.valid;
    if (lineGroup) {
        for (ddzTraversalArray* a : {&burnThrough_, &wireframe_, &twoD_}) a->Restart();
        // Reset here because appending the wireframe array sets it again for each area segment
        // drawn as wireframe.
        wireframeNeedsDepth_ = false;
    }
    if (areaGroup) {
        for (ddzTraversalArray* a : {&hiddenLine_, &hiddenOver_, &shaded_}) a->Restart();
    }
    // Both groups: every segment, through the temporal list; one group: its own list.
    auto add = [&](Segment* s) -> int {
        // Invisible segments are skipped. Culled segments are skipped too, unless cci_.on.
        if (!visible(s) || (culled(s) && !cci_.on)) return ddzOk;
        return AddDisplayListToArrays(s);
    };
    int status = ddzOk;
    // The temporal list holds every segment. The no-preprocess list alone feeds exactly the line
    // group, and the preprocess list alone feeds exactly the area group.
    if (lineGroup && areaGroup) {
        for (Segment* s = temporalHead_; s && status == ddzOk; s = s->temporalNext) status = add(s);
    } else if (lineGroup) {
        for (Segment* s = noPreprocessHead_; s && status == ddzOk; s = s->noPreprocessNext) status = add(s);
    } else if (areaGroup) {
        for (Segment* s = preprocessHead_; s && status == ddzOk; s = s->noPreprocessNext) status = add(s);
    }
    // On failure no valid flag is set, so the next call restarts the same groups. Out of memory is
    // passed on; every other failure becomes a user abort.
    if (status != ddzOk) {
        userAbort(kOperation, __LINE__);
        return status == ddzOutOfMemory ? status : ddzUserAbort;
    }
    if (lineGroup) burnThrough_.valid = wireframe_.valid = twoD_.valid = true;
    if (areaGroup) hiddenLine_.valid = hiddenOver_.valid = shaded_.valid = true;
    // The viewport volume covers every visible 3D segment, whichever list was walked.
    if (!volumeValid_) {
        volume_.Reset();
        for (Segment* s = temporalHead_; s; s = s->temporalNext) {
            if (visible(s)) IncrementBoundingVolume(s);
        }
        volumeValid_ = true;
    }
    return ddzOk;
}

int ddzMainViewport::IncrementBoundingVolume(Segment* s) {
    if (!s) return report("ddzMainViewport::IncrementBoundingVolume", __LINE__, "Invalid segment pointer");
    ddzBoundingVolume* segmentVolume = s->BoundingVolume();
    // 2D segments, segments without a volume, empty volumes and volumes that cannot be read add
    // nothing and still return ok.
    if (s->Dimension() == 2 || !segmentVolume || segmentVolume->IsEmpty()) return ddzOk;
    // Six floats: two corners of three coordinates each.
    float box[6];
    if (segmentVolume->GetBoundingVolume(box) != ddzOk) return ddzOk;
    volume_.AddVertices(box, 2);  // the two corners span the box
    volume_.AddComplexity(segmentVolume->Complexity());  // saturates at the field's width
    return ddzOk;
}

// Builds the segment's display list for the current display type and CCI setting.
int ddzMainViewport::rebuildSegmentList(Segment* s) { return s->BuildSegmentList(displayType_, cci_.on, cci_.type); }

int ddzMainViewport::SetDisplayType(int type) {
    constexpr const char* kOperation = "ddzMainViewport::SetDisplayType";
    if (type == displayType_) return ddzOk;
    if (!switchable_) return report(kOperation, __LINE__, "Viewport is not dynamically switchable");
    if (!validType(type)) return report(kOperation, __LINE__, "Invalid viewport display type");
    const int old = displayType_;
    const auto shadedLike = [](int t) { return t == Shaded || t == MixedShaded || t == MixedHiddenOver; };
    // The lists need revisiting when no-preprocess segments may now become preprocess segments.
    // That happens when leaving Wireframe or going from mixed to a single area type. A switch to
    // or from a shaded-like type also needs it when outline-without-area is set.
    const bool revisit = old == Wireframe || (isMixed(old) && !isMixed(type) && type != Wireframe) ||
                         (outlineWithoutArea_ && (shadedLike(old) || shadedLike(type)));
    // The lists are walked under the old type (detaches), then rebuilt under the new one.
    int status = ddzOk;
    if (revisit) {
        for (Segment* s = noPreprocessHead_; s;) {
            Segment* next = s->noPreprocessNext;  // read before the segment moves
            // displayType_ is set to the new type around each attach or rebuild, since those read
            // it, and restored so the rest of the walk runs under the old type.
            if (IsPreprocessSegment(s, type)) {
                if (DetachSegmentNoPreprocessBasic(s) != ddzOk) status = ddzUserAbort;
                displayType_ = type;
                if (AttachSegmentPreprocess(s) != ddzOk) status = ddzUserAbort;
                displayType_ = old;
            } else if ((s->Flags() & Segment::kHasOutline) && !hasArea(s)) {
                displayType_ = type;
                if (rebuildSegmentList(s) != ddzOk) status = ddzUserAbort;
                displayType_ = old;
            }
            s = next;
        }
    }
    displayType_ = type;
    // Failures are collected in status while every segment is still processed; one user abort is
    // reported at the end.
    if (culler_ && culler_->Reset() != ddzOk) status = ddzUserAbort;
    for (Segment* s = preprocessHead_; s;) {
        Segment* next = s->noPreprocessNext;
        if (rebuildSegmentList(s) != ddzOk) status = ddzUserAbort;
        // A preprocess segment is rebuilt for the new type even when it then leaves the list.
        if (!IsPreprocessSegment(s, type)) {
            // Now drawn as wireframe: back to the no-preprocess list, never culled there.
            if (s == preprocessHead_) preprocessHead_ = next;
            else if (s->noPreprocessPrevious) s->noPreprocessPrevious->noPreprocessNext = next;
            if (s == preprocessTail_) preprocessTail_ = s->noPreprocessPrevious;
            else if (next) next->noPreprocessPrevious = s->noPreprocessPrevious;
            s->noPreprocessNext = s->noPreprocessPrevious = nullptr;
            if (AttachSegmentNoPreprocessBasic(s) != ddzOk) status = ddzUserAbort;
            // The cleared culled bit lets the segment into the arrays again, since add skips
            // culled segments.
            s->SetFlags(s->Flags() & ~Segment::kCulled);
        }
        s = next;
    }
    // Area segments drawn from the no-preprocess list (burn-through, or drawn as
    // wireframe) are compiled again for the new type as well.
    for (Segment* s = noPreprocessHead_; s; s = s->noPreprocessNext) {
        if (hasArea(s) && rebuildSegmentList(s) != ddzOk) status = ddzUserAbort;
    }
    // Every array is regenerated under the new type (the switch is a full redraw anyway).
    invalidateAll();
    preprocessListChanged_ = traversalArraysInvalidated_ = true;
    if (status != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

// Each segment except keep frees display-list memory it does not need for the current type. The
// viewport's memory count is lowered by the drop measured around each call.
int ddzMainViewport::MemoryCleanup(Segment* keep, bool* released) {
    bool freedAny = false;
    int status = ddzOk;
    for (Segment* s = temporalHead_; s; s = s->temporalNext) {
        if (s == keep) continue;
        const uint32_t before = s->GetDisplayListMemory();
        bool freed = false;
        status = s->MemoryCleanup(displayType_, &freed);
        if (freed) {
            DecrementDisplayListMemory(before - s->GetDisplayListMemory());
            freedAny = true;
        }
    }
    if (released) *released = freedAny;
    // From now on SetDisplayType refuses any change of type.
    switchable_ = false;  // the lists other display types need are gone
    return status;
}

int ddzMainViewport::PostAnimationSegment(Segment* s, bool replaceAll) {
    constexpr const char* kOperation = "ddzMainViewport::PostAnimationSegment";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    if (replaceAll) {
        // DetachSegment takes the head off the temporal list, so the loop ends once every segment
        // is detached.
        while (temporalHead_) {
            if (DetachSegment(temporalHead_) != ddzOk) return userAbort(kOperation, __LINE__);
        }
        releaseTemporalList();
        preprocessHead_ = preprocessTail_ = nullptr;
        if (AttachSegment(s) != ddzOk) return userAbort(kOperation, __LINE__);
    } else {
        bool found = false;
        // Without replaceAll, a segment already in the viewport is only re-rendered.
        FindSegmentInViewport(s, &found);
        if (!found && AttachSegment(s) != ddzOk) return userAbort(kOperation, __LINE__);
    }
    if (Render() != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

int ddzMainViewport::SetTraversalArraysInvalid() {
    // Both groups and the volume are rebuilt at the next generation.
    invalidateAll();  // visibility may have changed: the viewport volume too
    traversalArraysInvalidated_ = preprocessListChanged_ = true;
    return ddzOk;
}

int ddzMainViewport::SetBackgroundColor(float red, float green, float blue) {
    // Clearing the owner makes the hidden-line fill colour get set again from the new background.
    ddzPipeline().fillColourOwner = -1;  // the hidden-line fill colour is this background's no more
    return ddzBasicViewport::SetBackgroundColor(red, green, blue);
}

int ddzMainViewport::GetViewportKind(int* kind) {
    if (!kind) return report("ddzMainViewport::GetViewportKind", __LINE__, "Invalid output pointer");
    *kind = 3;
    return ddzOk;
}

int ddzMainViewport::SetAmbientLight(float red, float green, float blue) {
    for (float c : {red, green, blue}) {
        // The negated range test also rejects NaN. The comma expression returns ddzError whatever
        // report returns, and no component is stored.
        if (!(c >= 0.0f && c <= 1.0f)) {
            return report("ddzMainViewport::SetAmbientLight", __LINE__, "Invalid ambient light color", ddzOutOfRange), ddzError;
        }
    }
    ambient_[0] = red, ambient_[1] = green, ambient_[2] = blue;
    return ddzOk;
}

int ddzMainViewport::SetCullerDiagnostic(int flags) {
    // Bit 1 toggles the bounding-box outlines; the culler takes the flags as they are.
    if (flags & 2) ddzBoundingBoxOutlines() = !ddzBoundingBoxOutlines();
    if (culler_) culler_->SetDiagnostic(flags);
    return ddzOk;
}

namespace {

// The culler is built with placement new in memory from the viewport's area. destroyCuller pairs
// this with an explicit destructor call and DeleteMemory.
template <typename Culler, typename... Extra>
dviICuller* makeCuller(masVariable& area, const ddzViewportGeometry& g, int option, ddzMainViewport* viewport,
                       const char* failure, Extra... extra) {
    void* memory = area.AllocateMemory(sizeof(Culler));
    if (!memory) {
        dderrOutOfMemory("ddzMainViewport::InstantiateCuller", __LINE__, failure);
        return nullptr;
    }
    return new (memory) Culler(g.x, g.y, g.width, g.height, option, viewport, extra...);
}

}  // namespace

int ddzMainViewport::InstantiateCuller(int type, int option) {
    // Any previous culler is destroyed first, so an unknown type or a failed allocation leaves the
    // viewport with none.
    destroyCuller();
    const ddzViewportGeometry& g = geometry_;
    dviICuller* made = nullptr;
    switch (type) {
        case ddzViewFrustumCuller:
            made = makeCuller<ddzCullerViewFrustum>(area_, g, option, this, "Error creating ddzCullerViewFrustum");
            break;
        case ddzSingleHPCuller:
            made = makeCuller<ddzCullerSingleHP>(area_, g, option, this, "Error creating ddzCullerSingleHP");
            break;
        case ddzMultipleHPCuller:
            made = makeCuller<ddzCullerMultipleHP>(area_, g, option, this, "Error creating ddzCullerMultipleHP");
            break;
        case ddzSGIWindowsCuller:
            made = makeCuller<ddzCullerSGIWindows>(area_, g, option, this, "Error creating ddzCullerSGIWindows");
            break;
        case ddzSGIUnixCuller:
            made = makeCuller<ddzCullerSGIUnix>(area_, g, option, this, "Error creating ddzCullerSGIUnix");
            break;
        case ddzIBMCuller:
            made = makeCuller<ddzCullerIBM>(area_, g, option, this, "Error creating ddzCullerIBM");
            break;
        case ddzOcclusionQueryCuller:
            made = makeCuller<ddzCullerOcclusionQuery>(area_, g, option, this, "Error creating ddzCullerOcclusionQuery");
            break;
        default:
            // An unknown type is not an error: the viewport simply runs without a culler.
            return ddzOk;  // no culler
    }
    if (!made) return ddzOutOfMemory;
    culler_ = made;
    ownsCuller_ = true;
    return ddzOk;
}

void ddzMainViewport::destroyCuller() {
    // Only a culler made by InstantiateCuller is destroyed here; one given through SetCuller is
    // left to its owner.
    if (culler_ && ownsCuller_) {
        culler_->~dviICuller();
        area_.DeleteMemory(culler_);
    }
    culler_ = nullptr;
    ownsCuller_ = false;
}

void ddzMainViewport::SetCuller(dviICuller* culler) {
    // ownsCuller_ stays false after destroyCuller, so the given culler is never destroyed by this
    // viewport.
    destroyCuller();
    culler_ = culler;
}

int ddzMainViewport::ReconstructPreprocessSegments(bool withoutCCI) {
    int status = ddzOk;
    // withoutCCI builds every list with CCI off. A failure does not stop the walk, and one user
    // abort is reported afterwards.
    for (Segment* s = preprocessHead_; s; s = s->noPreprocessNext) {
        if (s->BuildSegmentList(displayType_, withoutCCI ? false : cci_.on, cci_.type) != ddzOk) status = ddzUserAbort;
    }
    if (status != ddzOk) return userAbort("ddzMainViewport::ReconstructPreprocessSegments", __LINE__);
    return ddzOk;
}
