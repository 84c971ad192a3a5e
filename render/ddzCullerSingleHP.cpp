/*
 * Tests each segment with the HP occlusion test: Start chooses the seed from the last two
 * view-volume results and the scope, and TestVisibility settles the cases that need no test, else
 * draws the box with no writes and the test on, then draws the segment at once if any of the box
 * passed.
 */
#include "ddzCullerSingleHP.h"

#include "ddzHPOcclusionTest.h"
#include "ddzMainViewport.h"
#include "ddzOcclusionBox.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzReports.h"

using ddzReports::userAbort;

ddzCullerSingleHP::ddzCullerSingleHP(int x, int y, int width, int height, int option, ddzMainViewport* viewport,
                                     ddzIHPOcclusionTest* test)
    : ddzCullerBasic(x, y, width, height, option > 0 ? option : 60, viewport),
      test_(test ? test : &ddzHPOcclusionTest()) {}

int ddzCullerSingleHP::StartOcclusion(ddzBoundingVolume* volume, int scope, int* seed, const char* operation) {
    if (StartBasic(volume, scope) != ddzOk) return userAbort(operation, __LINE__);
    // Out of view now and last frame: nothing to test or draw. Otherwise a re-test of culled
    // segments seeds the scene so the others occlude.
    if (previous_ == ddzBoxOutside && current_ == ddzBoxOutside) seed_ = dvi_eDO_NOTHING;
    else seed_ = scope == dvi_ePROCESS_CULLED ? dvi_eSEED_SCENE : dvi_eDONT_SEED_SCENE;
    *seed = seed_;
    return ddzOk;
}

int ddzCullerSingleHP::Start(ddzBoundingVolume* volume, int scope, int* seed) {
    return StartOcclusion(volume, scope, seed, "ddzCullerSingleHP::Start");
}

int ddzCullerSingleHP::DrawNow(ddzPhysicalDeviceSegment* s, const char* operation) {
    return viewport_->DrawSegmentInFrame(s) == ddzOk ? ddzOk : userAbort(operation, __LINE__);
}

bool ddzCullerSingleHP::DecidedWithoutTest(ddzPhysicalDeviceSegment* s, bool* culled, int* status, const char* operation) {
    *status = ddzOk;
    // A segment without a box skips this and is drawn by the next check, even with the scene out
    // of view.
    if (current_ == ddzBoxOutside && HasBox(s)) {
        *culled = true;
        return true;
    }
    // With the default bar 60, complexity 40 is drawn untested; 60 or more goes to the box test.
    if (!HasBox(s) || ComplexityOf(s) < static_cast<unsigned>(complexityBar_)) {
        *culled = false;
        *status = DrawNow(s, operation);
        return true;
    }
    return false;
}

int ddzCullerSingleHP::TestVisibility(ddzPhysicalDeviceSegment* s) {
    constexpr const char* kOperation = "ddzCullerSingleHP::TestVisibility";
    if (scope_ == dvi_ePROCESS_CULLED && !(s->Flags() & ddzPhysicalDeviceSegment::kCulled)) return ddzOk;
    bool culled = false;
    int status = ddzOk;
    if (!DecidedWithoutTest(s, &culled, &status, kOperation)) {
        bool passed = true;
        {
            ddzOcclusionTestState guard;
            test_->SetTesting(true);
            ddzDrawOcclusionBox(s);
            passed = test_->AnythingPassed();
            test_->SetTesting(false);
        }
        culled = !passed;
        if (passed) status = DrawNow(s, kOperation);
    }
    // A failed draw returns before Decide records anything.
    if (status != ddzOk) return status;
    return Decide(s, culled, kOperation);
}

int ddzCullerSingleHP::CountSegment(ddzPhysicalDeviceSegment* s) { return Count(s); }

int ddzCullerSingleHP::End(int* mask) { return ddzCullerBasic::End(mask); }
