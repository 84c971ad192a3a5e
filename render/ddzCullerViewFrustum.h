// The software culler: each segment's bounding box against the view volume.
#pragma once

#include "ddzCullerBasic.h"

class ddzCullerViewFrustum : public ddzCullerBasic {
public:
    //! option: the complexity bar when positive, else 0 (every segment is tested).
    ddzCullerViewFrustum(int x, int y, int width, int height, int option, ddzMainViewport* viewport);

    //! Nothing per segment while the scene stays out of view or stays inside it.
    int Start(ddzBoundingVolume* volume, int scope, int* seed) override;
    //! Culled when the box is outside the view volume; a segment without a box is drawn.
    int TestVisibility(ddzPhysicalDeviceSegment* segment) override;
    int CountSegment(ddzPhysicalDeviceSegment* segment) override;
    //! The three area arrays are drawn (they hold the unculled segments once regenerated).
    int End(int* mask) override;
};
