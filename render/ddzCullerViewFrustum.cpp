/*
 * Culls against the view volume in software: Start asks for nothing per segment when the scene
 * stayed wholly outside or wholly inside over two frames, and TestVisibility tests a segment's own
 * box only while the scene is partly inside.
 */
#include "ddzCullerViewFrustum.h"

#include "ddzPhysicalDeviceSegment.h"
#include "ddzReports.h"

ddzCullerViewFrustum::ddzCullerViewFrustum(int x, int y, int width, int height, int option, ddzMainViewport* viewport)
    : ddzCullerBasic(x, y, width, height, option > 0 ? option : 0, viewport) {}

int ddzCullerViewFrustum::Start(ddzBoundingVolume* volume, int scope, int* seed) {
    if (StartBasic(volume, scope) != ddzOk) return ddzReports::userAbort("ddzCullerViewFrustum::Start", __LINE__);
    // A partly inside scene, or any change between the two frames, asks for a per-segment pass.
    const bool stays = previous_ == current_ && (current_ == ddzBoxOutside || current_ == ddzBoxInside);
    seed_ = stays ? dvi_eDO_NOTHING : dvi_eDONT_SEED_SCENE;
    *seed = seed_;
    return ddzOk;
}

int ddzCullerViewFrustum::TestVisibility(ddzPhysicalDeviceSegment* s) {
    constexpr const char* kOperation = "ddzCullerViewFrustum::TestVisibility";
    if (scope_ == dvi_ePROCESS_CULLED && !(s->Flags() & ddzPhysicalDeviceSegment::kCulled)) return ddzOk;
    bool culled = false;
    if (!HasBox(s)) {
        culled = false;  // nothing to test it by: drawn
    } else if (current_ == ddzBoxOutside) {
        culled = true;
    } else if (current_ == ddzBoxPartlyInside && ComplexityOf(s) >= static_cast<unsigned>(complexityBar_)) {
        const int result = TestSegmentBox(s);
        if (result < 0) return ddzReports::userAbort(kOperation, __LINE__);
        culled = result == ddzBoxOutside;
    }
    return Decide(s, culled, kOperation);
}

int ddzCullerViewFrustum::CountSegment(ddzPhysicalDeviceSegment* s) { return Count(s); }

int ddzCullerViewFrustum::End(int* mask) {
    *mask |= dviDrawHiddenLine | dviDrawShaded | dviDrawHiddenOver;
    return ddzCullerBasic::End(mask);
}
