// What a main viewport asks of its visibility culler, once a frame: Start, then
// TestVisibility or CountSegment for each visible segment of its preprocess
// list, then End with the mask of the area arrays to draw and to regenerate.
#pragma once

#include <cstdint>

class ddzBoundingVolume;
class ddzPhysicalDeviceSegment;

//! The cull scope of a frame.
enum dviCullScope { dvi_ePROCESS_NONE = 0, dvi_ePROCESS_CULLED = 1, dvi_ePROCESS_FRAME_N = 2, dvi_ePROCESS_ALL = 3 };
//! What Start asks of the frame before the segments are tested.
enum dviCullSeed { dvi_eDO_NOTHING = 0, dvi_eSEED_SCENE = 1, dvi_eDONT_SEED_SCENE = 2 };

//! Mask bits: 0..2 draw the hidden-line, shaded, hidden-over arrays; 4..6 regenerate them.
constexpr int dviDrawHiddenLine = 1, dviDrawShaded = 2, dviDrawHiddenOver = 4;
constexpr int dviRegenerateHiddenLine = 16, dviRegenerateShaded = 32, dviRegenerateHiddenOver = 64;

class dviICuller {
public:
    virtual ~dviICuller() = default;
    virtual int End(int* mask) = 0;
    virtual int SetDiagnostic(int bits) = 0;
    virtual int Start(ddzBoundingVolume* volume, int scope, int* seed) = 0;
    virtual int TestVisibility(ddzPhysicalDeviceSegment* segment) = 0;
    virtual int CountSegment(ddzPhysicalDeviceSegment* segment) = 0;
    //! The viewport's display type changed.
    virtual int Reset() = 0;
    //! A one-shot scope for the next frame, when flag is set.
    virtual int TakeScopeOverride(bool* flag, int* scope) = 0;
};
