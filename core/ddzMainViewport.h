// The 3D viewport: its segments in three lists (temporal, no-preprocess,
// preprocess), the traversal arrays per display type generated from them, the
// viewport bounding volume and the per-viewport rendering options.
#pragma once

#include "dviICuller.h"

#include "ddzBasicViewport.h"
#include "ddzBoundingVolume.h"
#include "ddzTraversalArray.h"
#include "dviIViewport.h"
#include "dviTypes.h"

//! How a main viewport is made: its decorations, sync highlight, cap size and culling choice.
struct ddzMainViewportOptions {
    int decorationFlags = 0;   // bit 0 border, 1 viewport number, 2 triad, 3 origin marker
    bool syncHighlight = false;
    bool syncHalo = false;
    float defaultCapSize = 0.0f;
    int cullerType = 0;        // 0 none
    bool sortBySize = false;
    int cullerOption = 0;
};

class ddzMainViewport : public ddzBasicViewport, public dviIMainViewport {
public:
    ddzMainViewport(int id, const ddzViewportGeometry& geometry, dviIRenderer* renderer, const ddzMainViewportOptions& options);
    ~ddzMainViewport() override;

    // dviIViewport
    int AttachSegment(ddzPhysicalDeviceSegment* segment) override;
    int DetachSegment(ddzPhysicalDeviceSegment* segment) override;
    int DetachAnimationSegment(bool unlink, ddzPhysicalDeviceSegment* segment) override;
    int MemoryCleanup(ddzPhysicalDeviceSegment* keep, bool* released) override;
    int PostAnimationSegment(ddzPhysicalDeviceSegment* segment, bool replaceAll) override;
    int PostSegment(ddzPhysicalDeviceSegment* segment) override;
    int Render() override;
    int ForgetAllSegments() override;
    int SetBackgroundColor(float red, float green, float blue) override;
    int SetDisplayType(int type) override;
    int SetTraversalArraysInvalid() override;
    int GetViewportKind(int* kind) override;

    // dviIMainViewport
    int GetCCIControls(dviCCIControls* controls) override;
    int SetCCIControls(const dviCCIControls& controls, bool* changed) override;
    int GetCCIPlaneVectors(float* vectors) override;
    int SetCCIPlaneVectors(const float* vectors, bool* changed) override;
    int IncrementBoundingVolume(ddzPhysicalDeviceSegment* segment) override;
    int SetAmbientLight(float red, float green, float blue) override;
    int SetBackFaceCulling(bool on) override { return backFaceCulling_ = on, 0; }
    int SetCullerDiagnostic(int flags) override;
    int SetCullingOption(bool on) override { return cullingOption_ = on, 0; }
    int SetDepthCueing(bool on) override { return depthCueing_ = on, 0; }
    int SetDynamicViewing(bool on) override { return dynamicViewing_ = on, 0; }
    int SetModelSpaceRelativeFactor(float factor) override { return modelSpaceRelativeFactor_ = factor, 0; }
    int SetRevertToWireframe(bool on) override { return revertToWireframe_ = on, 0; }
    int SetSegmentTransformChanged() override { return segmentTransformChanged_ = true, 0; }
    int SetSyncMode(bool highlight, bool halo) override;
    int SetTriadOnly(bool on) override { return triadOnly_ = on, 0; }
    int Set2SidedLighting(bool on) override { return twoSidedLighting_ = on, 0; }

    int RenderStereo() override;

    // The frame (the drawing half).
    int PrepareRenderingPipelineFor3D();
    int PreparePipelineForWireframe() { return preparePipeline(Wireframe, false, "ddzMainViewport::PreparePipelineForWireframe"); }
    int PreparePipelineForHiddenLine() { return preparePipeline(HiddenLine, false, "ddzMainViewport::PreparePipelineForHiddenLine"); }
    int PreparePipelineForShaded() { return preparePipeline(Shaded, false, "ddzMainViewport::PreparePipelineForShaded"); }
    int PreparePipelineForHiddenOver() { return preparePipeline(HiddenOver, false, "ddzMainViewport::PreparePipelineForHiddenOver"); }
    int PreparePipelineFor3DBurnThrough() { return preparePipeline(Wireframe, true, "ddzMainViewport::PreparePipelineFor3DBurnThrough"); }
    int SetStandardOptions();
    int SetLights(bool on);
    int SetAndClearZBuffer(bool clear);
    int RenderTraversalArrays();
    int Render3DArrays();
    int Render3DAreaArrays();
    int RenderMainViewportDecorations();
    int AreaArrayMask() const { return areaArrayMask_; }
    //! A visibility culler of the caller's for the frame to drive instead of the viewport's own
    //! (not owned; null: none, every area array is drawn).
    void SetCuller(dviICuller* culler);
    dviICuller* Culler() const { return culler_; }
    //! Draws one preprocess segment into the frame being drawn, under the pipeline of the array it
    //! belongs to, without flushing (a culler draws what it found visible as it tests); the pipeline
    //! is prepared again only when the display type changes. 2 for a segment with no area array.
    int DrawSegmentInFrame(ddzPhysicalDeviceSegment* segment);
    //! The cull scope of this frame, spending the frame's change flags.
    int CullScope();
    int CullAreaList();
    int SeedScene();

    int AttachSegmentNoPreprocess(ddzPhysicalDeviceSegment* segment);
    int AttachSegmentPreprocess(ddzPhysicalDeviceSegment* segment);
    int DetachSegmentNoPreprocess(ddzPhysicalDeviceSegment* segment);
    int DetachSegmentPreprocess(ddzPhysicalDeviceSegment* segment);
    int AddDisplayListToArrays(ddzPhysicalDeviceSegment* segment);
    int GenerateTraversalArrays();
    //! Makes the culler of the type (ddzCullerType: 0 none, 1..7) in the viewport's memory area,
    //! with the viewport's pixel rectangle and option (its complexity bar). 1 when memory ran out.
    int InstantiateCuller(int type, int option);
    //! Compiles every preprocess segment's list again for the current display type.
    int ReconstructPreprocessSegments(bool withoutCCI);

    //! Whether a segment belongs on the preprocess list under a display type (one rule for every list move).
    static bool IsPreprocessSegment(const ddzPhysicalDeviceSegment* segment, int displayType);

    enum Array { BurnThroughArray, HiddenLineArray, HiddenOverArray, ShadedArray, WireframeArray, kArrays };
    const ddzTraversalArray& TraversalArray(Array which) const { return *arrays_[which]; }
    ddzPhysicalDeviceSegment* PreprocessHead() const { return preprocessHead_; }
    ddzBoundingVolume& ViewportVolume() { return volume_; }
    bool VolumeValid() const { return volumeValid_; }
    bool WireframeNeedsDepth() const { return wireframeNeedsDepth_; }
    bool PreprocessListChanged() const { return preprocessListChanged_; }

private:
    //! The array a has-area, non-burn-through segment is drawn from under a display type; null (reported) when none.
    ddzTraversalArray* areaArrayFor(const ddzPhysicalDeviceSegment* segment, int displayType, const char* operation);
    void invalidate(ddzTraversalArray& array) {
        array.valid = false;
        array.Restart();
    }
    void invalidateAll();
    int rebuildSegmentList(ddzPhysicalDeviceSegment* segment);
    void sortPreprocessList();
    //! The pipeline of a display type (1..4) or, with burnThrough, of the burn-through array.
    int preparePipeline(int type, bool burnThrough, const char* operation);
    int compileDisplayControlLists(int type);
    void drawTriad(const float* colour, const float* background);
    void destroyCuller();

    ddzPhysicalDeviceSegment* preprocessHead_ = nullptr;
    ddzPhysicalDeviceSegment* preprocessTail_ = nullptr;
    ddzTraversalArray burnThrough_, hiddenLine_, hiddenOver_, shaded_, wireframe_;
    ddzTraversalArray* arrays_[kArrays] = {&burnThrough_, &hiddenLine_, &hiddenOver_, &shaded_, &wireframe_};
    masVariable area_{"MainViewportVMAS"};
    ddzBoundingVolume volume_;
    bool volumeValid_ = true;
    int areaArrayMask_ = 0;
    dviICuller* culler_ = nullptr;
    bool ownsCuller_ = false;
    int framePipeline_ = 0;  // the display type DrawSegmentInFrame prepared last in this frame
    bool sortBySize_;
    bool needsSort_ = false;  // attached since the last sort
    int decorationFlags_;
    bool backFaceCulling_ = false, depthCueing_ = false, dynamicViewing_ = false, revertToWireframe_ = false;
    bool cullingOption_ = false;
    bool syncHighlight_, syncHalo_;
    bool triadOnly_ = false, twoSidedLighting_ = false;
    float ambient_[3] = {0, 0, 0};
    float defaultCapSize_;
    float modelSpaceRelativeFactor_ = 0.0f;
    dviCCIControls cci_;
    float cciPlanes_[18] = {};  // origin and normal of planes 0, 1, 2
    bool preprocessListChanged_ = true, traversalArraysInvalidated_ = true, segmentTransformChanged_ = true;
    int frameCounter_ = 0, framePeriod_ = 4;
    bool wireframeNeedsDepth_ = false;
};

//! The driver-wide switch that draws segment bounding boxes (a culler diagnostic).
bool& ddzBoundingBoxOutlines();

//! What the frames of all main viewports share: the display-control lists' caches
//! and the results of the last 3D projection (read by depth cueing, the triad and the lights).
struct ddzPipelineState {
    int fillColourOwner = -1;   // viewport whose background the hidden-line fill-colour list holds
    int stippleEnabled = 1;     // the stipple-enable list enables stippling
    int edgeColourOwner = -1;   // hidden-over colour index the edge-colour list holds
    double eyeDistance = 0;
    double cueStart = 0, cueEnd = 0;
    float viewRotation[16] = {};
    float modelview[16] = {};
};
ddzPipelineState& ddzPipeline();
//! The caches as the device's open leaves the lists (a new device).
void ddzResetPipeline();
