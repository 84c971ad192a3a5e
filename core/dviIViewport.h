// A viewport: a rectangle of the graphics window with its projection,
// background, display type and attached segments. 2D and overlay viewports
// are ddz2DViewport, the 3D viewport is ddzMainViewport.
#pragma once

#include "dviCCIControls.h"

#include <cstdint>

class ddzPhysicalDeviceSegment;
class dviIRenderer;

class dviIViewport {
public:
    virtual ~dviIViewport() = default;
    //! Appends the segment to the viewport's lists (and arrays).
    virtual int AttachSegment(ddzPhysicalDeviceSegment* segment) = 0;
    virtual int DetachSegment(ddzPhysicalDeviceSegment* segment) = 0;
    //! Removes an animation frame's segment: fully, or only repairing the list heads.
    virtual int DetachAnimationSegment(bool unlink, ddzPhysicalDeviceSegment* segment) = 0;
    virtual int DecrementDisplayListMemory(uint32_t bytes) = 0;
    //! The display-list memory of the viewport's segments, in bytes (saturated at 32 bits).
    virtual int QueryDisplayListMemory(uint32_t* bytes) = 0;
    virtual int IncrementDisplayListMemory(uint32_t bytes) = 0;
    //! Lets every segment but the kept one free the lists other display types need.
    virtual int MemoryCleanup(ddzPhysicalDeviceSegment* keep, bool* released) = 0;
    //! Shows an animation frame's segment (alone when exclusive), then renders.
    virtual int PostAnimationSegment(ddzPhysicalDeviceSegment* segment, bool exclusive) = 0;
    //! Draws one just-closed segment at once, without regenerating anything.
    virtual int PostSegment(ddzPhysicalDeviceSegment* segment) = 0;
    virtual int Render() = 0;
    //! Every segment is gone (delete-all): the lists, arrays and memory start empty.
    virtual int ForgetAllSegments() = 0;
    virtual int SetAntiAliasing(bool on) = 0;
    virtual int SetBackgroundColor(float red, float green, float blue) = 0;
    virtual int SetDisplayType(int type) = 0;
    //! Whether dynamic viewing may switch the viewport's display type.
    virtual int SetSwitchable(bool switchable) = 0;
    virtual int SetOutlineWithoutArea(bool on) = 0;
    virtual int SetHiddenOverColorIndex(int index) = 0;
    virtual int SetRenderer(dviIRenderer* renderer) = 0;
    virtual int SetTraversalArraysInvalid() = 0;
    //! The viewport's identifier (-1 the overlay, 0..4 the regular viewports).
    virtual int QueryViewportId(int* id) = 0;
    //! The display type the viewport draws its segments in (dviDisplayType).
    virtual int QueryDisplayType(int* type) = 0;
    virtual int QueryBackgroundColor(float* rgb) = 0;
    //! 2 a 2D or overlay viewport, 3 the main viewport.
    virtual int GetViewportKind(int* kind) = 0;
    virtual int QuerySwitchable(bool* switchable) = 0;
    virtual int QueryOutlineWithoutArea(bool* on) = 0;
    virtual int QueryHiddenOverColorIndex(int* index) = 0;
};

//! The 3D main viewport: its clipping/capping controls and rendering options.
class dviIMainViewport {
public:
    virtual ~dviIMainViewport() = default;
    //! The clipping/capping/interference controls.
    virtual int GetCCIControls(dviCCIControls* controls) = 0;
    //! Stores the controls; changed when the picture must be drawn again.
    virtual int SetCCIControls(const dviCCIControls& controls, bool* changed) = 0;
    //! The three plane records (origin, normal), 18 floats.
    virtual int GetCCIPlaneVectors(float* vectors) = 0;
    virtual int SetCCIPlaneVectors(const float* vectors, bool* changed) = 0;
    //! Adds a segment's box and complexity to the viewport's bounding volume.
    virtual int IncrementBoundingVolume(ddzPhysicalDeviceSegment* segment) = 0;
    //! The 3D arrays of one stereo eye, into the current buffer, under the projection set for it.
    virtual int RenderStereo() = 0;
    virtual int SetAmbientLight(float red, float green, float blue) = 0;
    virtual int SetBackFaceCulling(bool on) = 0;
    virtual int SetCullerDiagnostic(int flags) = 0;
    virtual int SetCullingOption(bool on) = 0;
    virtual int SetDepthCueing(bool on) = 0;
    virtual int SetDynamicViewing(bool on) = 0;
    virtual int SetModelSpaceRelativeFactor(float factor) = 0;
    virtual int SetRevertToWireframe(bool on) = 0;
    virtual int SetSegmentTransformChanged() = 0;
    virtual int SetSyncMode(bool highlight, bool halo) = 0;
    virtual int SetTriadOnly(bool on) = 0;
    virtual int Set2SidedLighting(bool on) = 0;
};
