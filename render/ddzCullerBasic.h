// What every culler shares: the box test against the view volume, the start of
// a frame, the culled flags, the frame statistics and their reports.
#pragma once

#include "dviICuller.h"

class ddzMainViewport;
class ddzPhysicalDeviceSegment;

//! The cullers a main viewport can make (InstantiateCuller's types).
enum ddzCullerType {
    ddzNoCuller = 0,
    ddzViewFrustumCuller = 1,
    ddzSingleHPCuller = 2,
    ddzMultipleHPCuller = 3,
    ddzSGIWindowsCuller = 4,
    ddzSGIUnixCuller = 5,
    ddzIBMCuller = 6,
    ddzOcclusionQueryCuller = 7,
};

//! Where a box lies against the view volume.
enum ddzBoxResult { ddzBoxOutside = 0, ddzBoxPartlyInside = 1, ddzBoxInside = 2 };

//! The box test with a combined matrix (projection x modelview, column-major, as OpenGL keeps
//! them): clip coordinates of the eight corners of box (min x, y, z, max x, y, z), compared with
//! the view volume per axis. A corner at or behind the eye (w near or below 0) cannot be
//! projected: the box is then partly inside. A box that is not finite is partly inside.
int ddzBoxAgainstViewVolume(const double* matrix, const float* box);

class ddzCullerBasic : public dviICuller {
public:
    //! The viewport's pixel rectangle when the culler is made, its complexity bar and the viewport.
    ddzCullerBasic(int x, int y, int width, int height, int complexityBar, ddzMainViewport* viewport);

    //! mask |= the invalidation bits (the derived cullers add what they draw), then the reports.
    int End(int* mask) override;
    //! 1: bit 0 and the full report at once; any other value toggles those bits.
    int SetDiagnostic(int bits) override;
    int TestVisibility(ddzPhysicalDeviceSegment*) override { return 0; }
    int CountSegment(ddzPhysicalDeviceSegment*) override { return 0; }
    int Reset() override { return 0; }
    int TakeScopeOverride(bool* flag, int* scope) override;

    // The frame's figures, for the reports and their readers.
    int CurrentBoxResult() const { return current_; }
    int PreviousBoxResult() const { return previous_; }
    int Scope() const { return scope_; }
    int Seed() const { return seed_; }
    int ComplexityBar() const { return complexityBar_; }
    int TotalCount() const { return totalCount_; }
    int CulledCount() const { return culledCount_; }
    unsigned TotalComplexity() const { return totalComplexity_; }
    unsigned CulledComplexity() const { return culledComplexity_; }

protected:
    //! The shared start ("ddzCullerBasic::StartBasic"): the matrices, the box results, the scope's statistics.
    int StartBasic(ddzBoundingVolume* volume, int scope);
    //! The box test of a segment's bounding box under this frame's matrices.
    int TestSegmentBox(ddzPhysicalDeviceSegment* segment);
    //! Whether a segment can be tested at all (a segment without a bounding volume is drawn).
    static bool HasBox(const ddzPhysicalDeviceSegment* segment);
    static unsigned ComplexityOf(const ddzPhysicalDeviceSegment* segment);
    //! The new culled state of a tested segment: its flag, the statistics and the invalidation bit.
    //! 0, or 2 for a display type that has no area array (reported under operation).
    int Decide(ddzPhysicalDeviceSegment* segment, bool culled, const char* operation);
    //! CountSegment of the working cullers: totals in an "all" frame, culled when the scene is out of view.
    int Count(ddzPhysicalDeviceSegment* segment);
    //! The reports the diagnostic bits ask for at the end of a frame.
    void Report();
    void PrintFullReport() const;
    void PrintLineReport() const;

    int previous_ = ddzBoxInside, current_ = ddzBoxInside;
    int scope_ = dvi_ePROCESS_ALL;
    int seed_ = dvi_eDO_NOTHING;
    int overrideScope_ = 0;
    bool overrideFlag_ = false;
    int complexityBar_;
    unsigned culledComplexity_ = 0, totalComplexity_ = 0;
    int culledCount_ = 0, totalCount_ = 0;
    int diagnostic_ = 0;
    int invalidation_ = 0;
    ddzMainViewport* viewport_;
    int rectangle_[4];
    double modelview_[16] = {}, projection_[16] = {};
    double combined_[16] = {};  // projection x modelview
};
