// Cullers of other systems' occlusion hardware that test nothing here: every
// area array is drawn every frame.
#pragma once

#include "ddzCullerBasic.h"

class ddzCullerMultipleHP : public ddzCullerBasic {
public:
    ddzCullerMultipleHP(int x, int y, int width, int height, int option, ddzMainViewport* viewport)
        : ddzCullerBasic(x, y, width, height, option > 0 ? option : 60, viewport) {}
    int Start(ddzBoundingVolume* volume, int scope, int* seed) override;
    //! mask := the three area arrays, nothing to regenerate.
    int End(int* mask) override;
};

class ddzCullerSGIWindows : public ddzCullerBasic {
public:
    ddzCullerSGIWindows(int x, int y, int width, int height, int, ddzMainViewport* viewport)
        : ddzCullerBasic(x, y, width, height, 0, viewport) {}
    int Start(ddzBoundingVolume* volume, int scope, int* seed) override;
    //! mask := the three area arrays, nothing to regenerate.
    int End(int* mask) override;
};
