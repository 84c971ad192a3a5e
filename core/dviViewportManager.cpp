/*
 * Owns the regular viewports (ids 0..4) and the single overlay viewport, building them in place in
 * memory from orban_malloc. The regular viewports form a singly linked list sorted by id: head_ is
 * its start and the next_ array, indexed by id, holds the links. The overlay is kept apart in
 * overlay_ and is never in the list. Rendering walks the list in id order and then draws the
 * overlay, counting each render in renderCounts_ at index id + 1, with the overlay at 0. Every
 * viewport is passed to dvisiForgetViewport before it is destroyed.
 */
#include "dviViewportManager.h"

#include "dderr.h"
#include "ddzReports.h"
#include "ddz2DViewport.h"
#include "ddzBufferManager.h"
#include "ddzMainViewport.h"
#include "ddzPhysicalDeviceSegment.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "pelk.h"

#include <new>

namespace {

using ddzReports::report;
using ddzReports::userAbort;

int invalidId(const char* operation, int line) {
    dderrorSet(operation, 1, ddzError, reinterpret_cast<const void*>(4), line, "Invalid viewport identifier");
    return ddzError;
}

// The object is built by placement new in memory from orban_malloc. A failed allocation gives null
// and constructs nothing. Objects made here are released with destroy, which pairs with this
// allocation.
template <typename T, typename... Args>
T* allocate(Args&&... args) {
    void* memory = orban_malloc(sizeof(T), "dviViewportManager", 0);
    return memory ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}

// Runs the destructor through the base class, then returns the memory to orban_free, mirroring
// allocate.
void destroy(ddzBasicViewport* viewport) {
    viewport->~ddzBasicViewport();
    orban_free(viewport);
}

}  // namespace

dviViewportManager::~dviViewportManager() {
    // Each viewport is unlinked from the head and its next_ slot cleared before it is forgotten
    // and destroyed, so the list never points at freed memory.
    while (head_) {
        ddzBasicViewport* v = head_;
        head_ = next_[v->Id()];
        next_[v->Id()] = nullptr;
        dvisiForgetViewport(v);
        destroy(v);
    }
    if (overlay_) {
        dvisiForgetViewport(overlay_);
        destroy(overlay_);
    }
    overlay_ = nullptr;
}

// Position and size may be zero but not negative. The window extents must differ in each
// direction, so left 0 with right 0 is refused while width 0 is accepted.
bool dviViewportManager::validGeometry(const ddzViewportGeometry& g) {
    return g.x >= 0 && g.y >= 0 && g.width >= 0 && g.height >= 0 && g.left != g.right && g.bottom != g.top;
}

// The link walk keeps the list in ascending id order by advancing the address of each next pointer
// until it meets an id not below the new one. With 0 and 3 listed, inserting 2 stops at 3, sets
// next_[2] to 3 and next_[0] to 2.
int dviViewportManager::insert(ddzBasicViewport* viewport, const char* operation) {
    const int id = viewport->Id();
    ddzBasicViewport** link = &head_;
    while (*link && (*link)->Id() < id) link = &next_[(*link)->Id()];
    // A duplicate id destroys the new viewport, so on failure the caller's object is gone and only
    // the status comes back.
    if (*link && (*link)->Id() == id) {
        destroy(viewport);
        return report(operation, __LINE__, "Viewport id already in use");
    }
    next_[id] = *link;
    *link = viewport;
    return ddzOk;
}

int dviViewportManager::Create2DViewport(int id, const ddzViewportGeometry& g, dviIRenderer* renderer, dviIViewport** out) {
    constexpr const char* kOperation = "dviViewportManager::Create2DViewport";
    if (out) *out = nullptr;
    // The id indexes next_ and renderCounts_, so it is bounded before anything is allocated.
    if (id < 0 || id > 4) return invalidId(kOperation, __LINE__);
    if (!validGeometry(g)) return report(kOperation, __LINE__, "Invalid viewport extents");
    auto* viewport = allocate<ddz2DViewport>(id, g, renderer);
    if (!viewport) {
        dderrOutOfMemory(kOperation, __LINE__, "Error allocating viewport");
        return ddzOutOfMemory;
    }
    if (const int status = insert(viewport, kOperation); status != ddzOk) return status;
    if (out) *out = viewport;
    return ddzOk;
}

int dviViewportManager::Create3DViewport(int id, const ddzViewportGeometry& g, dviIRenderer* renderer,
                                         const ddzMainViewportOptions& options, dviIViewport** out) {
    constexpr const char* kOperation = "dviViewportManager::Create3DViewport";
    if (out) *out = nullptr;
    if (id < 0 || id > 4) return invalidId(kOperation, __LINE__);
    if (!validGeometry(g)) return report(kOperation, __LINE__, "Invalid viewport extents");
    auto* viewport = allocate<ddzMainViewport>(id, g, renderer, options);
    if (!viewport) return report(kOperation, __LINE__, "Error allocating viewport");
    if (const int status = insert(viewport, kOperation); status != ddzOk) return status;
    if (out) *out = viewport;
    return ddzOk;
}

int dviViewportManager::CreateOverlayViewport(const ddzViewportGeometry& g, dviIRenderer* renderer, dviIViewport** out) {
    constexpr const char* kOperation = "dviViewportManager::CreateOverlayViewport";
    if (out) *out = nullptr;
    // Only one overlay can exist. It is never linked into the list and is drawn only by
    // RenderOverlay.
    if (overlay_) return report(kOperation, __LINE__, "Overlay Viewport already created ");
    if (!validGeometry(g)) return report(kOperation, __LINE__, "Invalid viewport extents");
    // The overlay is built from a copy of the geometry with its background forced to black.
    ddzViewportGeometry black = g;
    black.background[0] = black.background[1] = black.background[2] = 0.0f;
    auto* viewport = allocate<ddz2DViewport>(ddzBasicViewport::kOverlayId, black, renderer);
    if (!viewport) {
        dderrOutOfMemory(kOperation, __LINE__, "Error allocating viewport");
        return ddzOutOfMemory;
    }
    overlay_ = viewport;
    if (out) *out = viewport;
    return ddzOk;
}

int dviViewportManager::QueryRegularViewport(int id, dviIViewport** out) {
    constexpr const char* kOperation = "dviViewportManager::QueryRegularViewport";
    if (out) *out = nullptr;
    // An empty list and an absent id are reported separately. The overlay is never found here,
    // because it is not in the list.
    if (!head_) return report(kOperation, __LINE__, "No viewport available for query");
    for (ddzBasicViewport* v = head_; v; v = next_[v->Id()]) {
        if (v->Id() == id) {
            if (out) *out = v;
            return ddzOk;
        }
    }
    return report(kOperation, __LINE__, "Requested viewport was not found");
}

// The viewport's segments outlive it with no viewport; nothing keeps its address.
int dviViewportManager::DeleteViewport(dviIViewport** viewport) {
    constexpr const char* kOperation = "dviViewportManager::DeleteViewport";
    if (!viewport || !*viewport) return report(kOperation, __LINE__, "Invalid Viewport to be deleted");
    auto* target = static_cast<ddzBasicViewport*>(*viewport);
    // The overlay is detached by clearing overlay_. A regular viewport is unlinked with the same
    // link walk that insert uses.
    if (target == overlay_) {
        overlay_ = nullptr;
    } else {
        ddzBasicViewport** link = &head_;
        while (*link && *link != target) link = &next_[(*link)->Id()];
        // A viewport missing from the list is reported and is neither unlinked nor destroyed, and
        // *viewport is left unchanged.
        if (!*link) {
            report("dviViewportManager::DetachRegularViewport", __LINE__, "Cannot detach a nonexistent viewport");
            return userAbort(kOperation, __LINE__);
        }
        *link = next_[target->Id()];
        next_[target->Id()] = nullptr;
    }
    // It is forgotten while the object is still valid. Clearing *viewport keeps the caller from
    // reusing the freed pointer.
    dvisiForgetViewport(target);
    destroy(target);
    *viewport = nullptr;
    return ddzOk;
}

int dviViewportManager::DeleteSegment(ddzPhysicalDeviceSegment* segment) {
    constexpr const char* kOperation = "dviViewportManager::DeleteSegment";
    if (!segment) return report(kOperation, __LINE__, "Invalid segment pointer");
    dviIViewport* viewport = segment->GetViewport();
    // A segment whose viewport was deleted has nothing to detach from, which counts as success.
    if (!viewport) return ddzOk;  // its viewport is gone: nothing holds it
    if (viewport->DetachSegment(segment) != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

int dviViewportManager::PostSegment(ddzPhysicalDeviceSegment* segment, ddzBufferManager* buffers, bool* posted) {
    constexpr const char* kOperation = "dviViewportManager::PostSegment";
    if (posted) *posted = false;
    if (!segment) return report(kOperation, __LINE__, "Invalid segment pointer");
    dviIViewport* viewport = segment->GetViewport();
    if (!viewport) return report(kOperation, __LINE__, "Segment has no viewport to post to");
    int type = Wireframe, id = 0;
    bool switchable = false;
    viewport->QueryDisplayType(&type);
    viewport->QueryViewportId(&id);
    viewport->QuerySwitchable(&switchable);
    const bool area = segment->Flags() & ddzPhysicalDeviceSegment::kHasArea;
    // An area segment is drawn at once only in a switchable viewport showing wireframe. Otherwise
    // posted stays false and the segment waits for the next full render.
    if (area && !(type == Wireframe && switchable)) return ddzOk;  // the next full render shows it
    if (posted) *posted = true;
    const bool doubleBuffering = buffers && buffers->IsDoubleBuffering();
    // With double buffering the segment is drawn into the front buffer, so it shows without a
    // swap. The back buffer is selected again afterwards, even when the post failed.
    if (doubleBuffering) buffers->SetDrawBufferToFront();
    const int status = viewport->PostSegment(segment);
    if (buffers) {
        // A post to the overlay marks every present viewport; any other post marks only the
        // segment's own viewport.
        if (id == ddzBasicViewport::kOverlayId) {
            for (int i = 0; i < ddzBufferManager::kViewportCount; ++i) {
                if (buffers->IsPresent(i)) buffers->SetViewportFrontBackSame(i, true, false);
            }
        } else {
            buffers->SetViewportFrontBackSame(id, true, false);
        }
    }
    if (doubleBuffering) buffers->SetDrawBufferToBack();
    // The buffer state is restored before a failure is turned into a user abort.
    if (status != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

// Every viewport and then the overlay is rendered, even after a failure. A warning is kept unless
// something failed, and any other result makes the whole call a user abort, reported once at the
// end. Results Ok, Warning, then an error end as a user abort; Ok, Warning end as a warning.
int dviViewportManager::RenderAllViewports() {
    int status = ddzOk;
    for (ddzBasicViewport* v = head_; v; v = next_[v->Id()]) {
        ++renderCounts_[v->Id() + 1];
        const int one = v->Render();
        if (one == ddzWarning && status == ddzOk) status = ddzWarning;
        else if (one != ddzOk && one != ddzWarning) status = ddzUserAbort;
    }
    const int overlay = RenderOverlay();
    // The overlay's result replaces only an Ok status. It does not replace a warning or an abort
    // from the regular viewports.
    if (overlay != ddzOk && status == ddzOk) status = overlay;
    if (status == ddzUserAbort) return userAbort("dviViewportManager::RenderAllViewports", __LINE__);
    return status;
}

int dviViewportManager::RenderViewport(int id) {
    if (id != ddzBasicViewport::kOverlayId) {
        // Any result but Ok, a warning included, returns before the overlay is drawn. The overlay
        // id goes straight to the overlay.
        if (const int status = RenderRegularViewport(id); status != ddzOk) return status;
    }
    return RenderOverlay();
}

// A frame that waits for a compilation answers a warning: passed on as it is, not as a failure.
int dviViewportManager::RenderRegularViewport(int id) {
    dviIViewport* viewport = nullptr;
    if (QueryRegularViewport(id, &viewport) != ddzOk) return userAbort("dviViewportManager::RenderViewport", __LINE__);
    // The count is raised only for a viewport that was found, before it renders.
    ++renderCounts_[id + 1];
    const int status = viewport->Render();
    if (status != ddzOk && status != ddzWarning) return userAbort("dviViewportManager::RenderViewport", __LINE__);
    return status;
}

int dviViewportManager::RenderOverlay() {
    if (overlay_) ++renderCounts_[0];
    // Having no overlay counts as success and is not counted.
    const int status = overlay_ ? overlay_->Render() : ddzOk;
    if (status != ddzOk && status != ddzWarning) return userAbort("dviViewportManager::RenderViewport", __LINE__);
    return status;
}

void dviViewportManager::ForgetAllSegments() {
    for (ddzBasicViewport* v = head_; v; v = next_[v->Id()]) v->ForgetAllSegments();
    // Unlike MemoryCleanup, this also clears the overlay's segments.
    if (overlay_) overlay_->ForgetAllSegments();
}

// Each regular viewport is asked even after one fails. released becomes true when any of them
// freed something, and any failure makes the result ddzUserAbort. The overlay is not asked.
int dviViewportManager::MemoryCleanup(ddzPhysicalDeviceSegment* keep, bool* released) {
    bool any = false;
    int status = ddzOk;
    for (ddzBasicViewport* v = head_; v; v = next_[v->Id()]) {
        bool freed = false;
        if (v->MemoryCleanup(keep, &freed) != ddzOk) status = ddzUserAbort;
        any = any || freed;
    }
    if (released) *released = any;
    return status;
}
