// What 2D, overlay and main viewports share: geometry and attributes, the two
// lists of attached segments, the display-list memory and the 2D traversal array.
#pragma once

#include "ddzTraversalArray.h"
#include "dviIViewport.h"
#include "pelk.h"

#include <cstdint>

class ddzPhysicalDeviceSegment;

struct ddzViewportGeometry {
    int x = 0, y = 0, width = 0, height = 0;  // pixels of the graphics window
    float background[3] = {0, 0, 0};
    double left = 0, right = 1, bottom = 0, top = 1;  // world extents of the 2D projection
};

class ddzBasicViewport : public dviIViewport {
public:
    static constexpr int kOverlayId = -1;

    ddzBasicViewport(int id, const ddzViewportGeometry& geometry, dviIRenderer* renderer);
    //! Reports segments still attached, orphans them (no viewport, no links) and frees the area.
    ~ddzBasicViewport() override;
    ddzBasicViewport(const ddzBasicViewport&) = delete;
    ddzBasicViewport& operator=(const ddzBasicViewport&) = delete;

    int DecrementDisplayListMemory(uint32_t bytes) override;
    int QueryDisplayListMemory(uint32_t* bytes) override;
    int IncrementDisplayListMemory(uint32_t bytes) override;
    int ForgetAllSegments() override;
    int SetAntiAliasing(bool on) override;
    int SetBackgroundColor(float red, float green, float blue) override;
    int SetSwitchable(bool switchable) override;
    int SetOutlineWithoutArea(bool on) override;
    int SetHiddenOverColorIndex(int index) override;
    int SetRenderer(dviIRenderer* renderer) override;
    int SetTraversalArraysInvalid() override;
    int QueryViewportId(int* id) override;
    int QueryDisplayType(int* type) override;
    int QueryBackgroundColor(float* rgb) override;
    int QuerySwitchable(bool* switchable) override;
    int QueryOutlineWithoutArea(bool* on) override;
    int QueryHiddenOverColorIndex(int* index) override;

    int AddDisplayListTo2DTravArray(uint32_t name);
    int AttachSegmentNoPreprocessBasic(ddzPhysicalDeviceSegment* segment);
    int AttachSegmentTemporal(ddzPhysicalDeviceSegment* segment);
    int DetachSegmentNoPreprocessBasic(ddzPhysicalDeviceSegment* segment);
    int DetachSegmentTemporal(ddzPhysicalDeviceSegment* segment);
    int FindSegmentInViewport(ddzPhysicalDeviceSegment* segment, bool* found);
    int Generate2DTraversalArray();
    int PrepareRenderingPipelineFor2D();
    int Render2DTraversalArray();
    //! Clears the viewport's rectangle to the background colour.
    void ClearToBackground();

    int Id() const { return id_; }
    const ddzViewportGeometry& Geometry() const { return geometry_; }
    dviIRenderer* Renderer() const { return renderer_; }
    ddzPhysicalDeviceSegment* TemporalHead() const { return temporalHead_; }
    ddzPhysicalDeviceSegment* NoPreprocessHead() const { return noPreprocessHead_; }
    const ddzTraversalArray& TwoDArray() const { return twoD_; }

protected:
    //! The list links of a segment that left every list of this viewport.
    static void clearLinks(ddzPhysicalDeviceSegment* segment);
    //! The segment is on this viewport's lists (every segment attached is on the temporal list).
    bool onTemporalList(const ddzPhysicalDeviceSegment* segment) const;
    //! Empties both lists, every segment on them left with no links and no viewport list.
    void releaseTemporalList();

    ddzViewportGeometry geometry_;
    ddzPhysicalDeviceSegment* noPreprocessHead_ = nullptr;
    ddzPhysicalDeviceSegment* noPreprocessTail_ = nullptr;
    ddzPhysicalDeviceSegment* temporalHead_ = nullptr;
    ddzPhysicalDeviceSegment* temporalTail_ = nullptr;
    dviIRenderer* renderer_;
    int id_;
    int hiddenOverColourIndex_ = 0;
    bool antiAliasing_ = false;
    int displayType_;
    bool switchable_ = true;
    bool outlineWithoutArea_ = false;
    ddzTraversalArray twoD_;
    masVariable area_{"BasicViewportVMAS"};
    uint64_t displayListMemory_ = 0;  // reported saturated at 32 bits
};
