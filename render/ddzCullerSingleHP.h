// The occlusion culler of GL_HP_occlusion_test: segments are taken largest first
// (the preprocess list is sorted by decreasing diagonal), each drawn at once when
// its bounding box shows past what is already in the depth buffer, culled when not.
#pragma once

#include "ddzCullerBasic.h"

class ddzIHPOcclusionTest;

class ddzCullerSingleHP : public ddzCullerBasic {
public:
    //! option: the complexity bar when positive, else 60 (smaller segments are drawn, not tested).
    //! test: the extension's calls (the current context's when null).
    ddzCullerSingleHP(int x, int y, int width, int height, int option, ddzMainViewport* viewport,
                      ddzIHPOcclusionTest* test = nullptr);

    //! Nothing while the scene stays out of view; in a frame that re-tests only the culled
    //! segments the others are drawn first (the scene is seeded into the depth buffer).
    int Start(ddzBoundingVolume* volume, int scope, int* seed) override;
    //! Draws the segment now, or culls it when its box is hidden (or the scene is out of view).
    int TestVisibility(ddzPhysicalDeviceSegment* segment) override;
    int CountSegment(ddzPhysicalDeviceSegment* segment) override;
    //! Only the invalidation bits: the visible segments were drawn while they were tested.
    int End(int* mask) override;

protected:
    //! The start both occlusion cullers share, under the derived class's operation name.
    int StartOcclusion(ddzBoundingVolume* volume, int scope, int* seed, const char* operation);
    //! Draws a segment into the frame now, under its pipeline.
    int DrawNow(ddzPhysicalDeviceSegment* segment, const char* operation);
    //! What needs no occlusion test: true with culled set when the segment is decided already
    //! (scene out of view: culled; no box or below the complexity bar: drawn now).
    bool DecidedWithoutTest(ddzPhysicalDeviceSegment* segment, bool* culled, int* status, const char* operation);

private:
    ddzIHPOcclusionTest* test_;
};
