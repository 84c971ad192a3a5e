// A 2D viewport, or the overlay (id -1) drawn over the regular viewports.
#pragma once

#include "ddzBasicViewport.h"

// Overrides the base viewport's attach, detach, post and render entries for 2D content, and
// inherits the base constructors.
class ddz2DViewport : public ddzBasicViewport {
public:
    using ddzBasicViewport::ddzBasicViewport;

    int AttachSegment(ddzPhysicalDeviceSegment* segment) override;
    int DetachSegment(ddzPhysicalDeviceSegment* segment) override;
    int DetachAnimationSegment(bool unlink, ddzPhysicalDeviceSegment* segment) override;
    int MemoryCleanup(ddzPhysicalDeviceSegment* keep, bool* released) override;
    int PostAnimationSegment(ddzPhysicalDeviceSegment* segment, bool exclusive) override;
    int PostSegment(ddzPhysicalDeviceSegment* segment) override;
    int Render() override;
    int SetDisplayType(int type) override;
    int GetViewportKind(int* kind) override;

    // Builds the 2D array only when it is invalid, and passes out-of-memory on unchanged.
    int GenerateTraversalArrays();
    // Detaches the head until the list is empty.
    int DetachAllSegments();
};
