// The viewports of the graphics window: up to five regular ones (ids 0..4) in
// ascending id order and the overlay (id -1), drawn after them.
#pragma once

#include "ddzMainViewport.h"
#include "dviIViewportRenderer.h"

class ddz2DViewport;
class ddzBufferManager;
class ddzPhysicalDeviceSegment;

class dviViewportManager : public dviIViewportRenderer {
public:
    dviViewportManager() = default;
    //! Destroys every viewport still held.
    ~dviViewportManager() override;
    dviViewportManager(const dviViewportManager&) = delete;
    dviViewportManager& operator=(const dviViewportManager&) = delete;

    int Create2DViewport(int id, const ddzViewportGeometry& geometry, dviIRenderer* renderer, dviIViewport** viewport);
    int Create3DViewport(int id, const ddzViewportGeometry& geometry, dviIRenderer* renderer,
                         const ddzMainViewportOptions& options, dviIViewport** viewport);
    int CreateOverlayViewport(const ddzViewportGeometry& geometry, dviIRenderer* renderer, dviIViewport** viewport);
    //! Destroys the viewport, orphans its segments and clears *viewport.
    int DeleteViewport(dviIViewport** viewport);
    //! Detaches the segment from its viewport.
    int DeleteSegment(ddzPhysicalDeviceSegment* segment);
    //! Draws a just-closed segment into the picture when that needs no full redraw.
    int PostSegment(ddzPhysicalDeviceSegment* segment, ddzBufferManager* buffers, bool* posted);
    int QueryRegularViewport(int id, dviIViewport** viewport);
    dviIViewport* Overlay() const { return overlay_; }
    int RenderAllViewports();
    int RenderViewport(int id) override;
    int RenderRegularViewport(int id) override;
    int RenderOverlay() override;
    //! Every viewport forgets its segments (after a delete-all).
    void ForgetAllSegments();
    //! Frees, in every viewport, the lists other display types need; released tells whether any were.
    int MemoryCleanup(ddzPhysicalDeviceSegment* keep, bool* released);

    //! How many times viewport id (0..4, -1 the overlay) was drawn since the manager was made; 0 for
    //! another id. Tests and benchmarks count re-renders with it.
    long RenderCount(int id) const { return id >= -1 && id <= 4 ? renderCounts_[id + 1] : 0; }

    bool CullingProcessingStatus() const { return cullingProcessing_; }
    void SetCullingProcessingStatus(bool on) { cullingProcessing_ = on; }

private:
    int insert(ddzBasicViewport* viewport, const char* operation);
    static bool validGeometry(const ddzViewportGeometry& geometry);

    ddzBasicViewport* head_ = nullptr;  // regular viewports, ascending id, linked through next_
    ddzBasicViewport* next_[5] = {};    // next_[i]: the viewport after the one with id i
    ddzBasicViewport* overlay_ = nullptr;
    bool cullingProcessing_ = false;
    long renderCounts_[6] = {};  // the overlay, then ids 0..4
};
