// The 3D viewport: its segments in three lists (temporal, no-preprocess,
// preprocess), the traversal arrays per display type generated from them, the
// viewport bounding volume and the per-viewport rendering options.
#pragma once

#include "ddzBasicViewport.h"
#include "ddzBoundingVolume.h"
#include "ddzTraversalArray.h"
#include "dviIViewport.h"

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
    int GetCCIControls(bool* active, int* mode) override;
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

    int AttachSegmentNoPreprocess(ddzPhysicalDeviceSegment* segment);
    int AttachSegmentPreprocess(ddzPhysicalDeviceSegment* segment);
    int DetachSegmentNoPreprocess(ddzPhysicalDeviceSegment* segment);
    int DetachSegmentPreprocess(ddzPhysicalDeviceSegment* segment);
    int AddDisplayListToArrays(ddzPhysicalDeviceSegment* segment);
    int GenerateTraversalArrays();
    //! Culling arrives with the cullers: every type leaves no culler for now.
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
    int renderArrays();

    ddzPhysicalDeviceSegment* preprocessHead_ = nullptr;
    ddzPhysicalDeviceSegment* preprocessTail_ = nullptr;
    ddzTraversalArray burnThrough_, hiddenLine_, hiddenOver_, shaded_, wireframe_;
    ddzTraversalArray* arrays_[kArrays] = {&burnThrough_, &hiddenLine_, &hiddenOver_, &shaded_, &wireframe_};
    masVariable area_{"MainViewportVMAS"};
    ddzBoundingVolume volume_;
    bool volumeValid_ = true;
    int areaArrayMask_ = 0;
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
    bool cciActive_ = false;
    int cciMode_ = 1;
    bool preprocessListChanged_ = true, traversalArraysInvalidated_ = true, segmentTransformChanged_ = true;
    int frameCounter_ = 0, framePeriod_ = 4;
    bool wireframeNeedsDepth_ = false;
};

//! The driver-wide switch that draws segment bounding boxes (a culler diagnostic).
bool& ddzBoundingBoxOutlines();
