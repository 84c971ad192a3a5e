/*
 * Occlusion-query culling on top of the single HP culler: each segment that survives the cheaper
 * tests is queued, and its bounding box is drawn inside a query. Its culled state then follows
 * whether any sample passed. Queries go out in batches whose size starts at one each frame and
 * doubles after each batch up to the query pool's size. End resolves what is still queued before
 * the base End.
 */
#include "ddzCullerOcclusionQuery.h"

#include "ddzOcclusionBox.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzReports.h"

#include <algorithm>

namespace {
constexpr const char* kTest = "ddzCullerOcclusionQuery::TestVisibility";
}  // namespace

ddzCullerOcclusionQuery::ddzCullerOcclusionQuery(int x, int y, int width, int height, int option, ddzMainViewport* viewport)
    : ddzCullerSingleHP(x, y, width, height, option, viewport) {}

int ddzCullerOcclusionQuery::Start(ddzBoundingVolume* volume, int scope, int* seed) {
    // Per-frame batch state, reset before any TestVisibility of the frame.
    waiting_ = 0;
    batchLimit_ = 1;  // the largest segments are decided one by one: they hide the most
    queriesSent_ = 0;
    return StartOcclusion(volume, scope, seed, "ddzCullerOcclusionQuery::Start");
}

int ddzCullerOcclusionQuery::TestVisibility(ddzPhysicalDeviceSegment* s) {
    // In a culled frame only segments culled last time are retested; visible ones stay as they
    // are.
    if (scope_ == dvi_ePROCESS_CULLED && !(s->Flags() & ddzPhysicalDeviceSegment::kCulled)) return ddzOk;
    bool culled = false;
    int status = ddzOk;
    if (DecidedWithoutTest(s, &culled, &status, kTest)) return status != ddzOk ? status : Decide(s, culled, kTest);
    // A box outside the view volume could not pass a query: culled without one.
    if (current_ == ddzBoxPartlyInside) {
        const int result = TestSegmentBox(s);
        if (result < 0) return ddzReports::userAbort(kTest, __LINE__);
        if (result == ddzBoxOutside) return Decide(s, true, kTest);
    }
    if (!queries_.Available()) {  // the implementation lost them: nothing is culled
        if ((status = DrawNow(s, kTest)) != ddzOk) return status;
        return Decide(s, false, kTest);
    }
    // waiting_ stays below batchLimit_, itself at most kQueries, because reaching the limit
    // resolves the batch.
    batch_[waiting_++] = s;
    return waiting_ < batchLimit_ ? ddzOk : resolveBatch();
}

int ddzCullerOcclusionQuery::resolveBatch() {
    if (waiting_ == 0) return ddzOk;
    {
        // The guard's scope closes before results are read and passing segments are drawn.
        ddzOcclusionTestState guard;
        for (int i = 0; i < waiting_; ++i) {
            queries_.Begin(i);
            ddzDrawOcclusionBox(batch_[i]);
            queries_.End();
        }
    }
    queriesSent_ += waiting_;
    int status = ddzOk;
    for (int i = 0; i < waiting_ && status == ddzOk; ++i) {
        const bool passed = queries_.AnyPassed(i);
        // A passing segment is drawn at once, before the next result is read; the first error
        // stops the loop, and the rest of the batch is cleared without a decision.
        if (passed) status = DrawNow(batch_[i], kTest);
        if (status == ddzOk) status = Decide(batch_[i], !passed, kTest);
    }
    waiting_ = 0;
    // Batch sizes run 1, 2, 4, 8 and so on up to kQueries.
    batchLimit_ = std::min(batchLimit_ * 2, ddzOcclusionQueries::kQueries);
    return status;
}

int ddzCullerOcclusionQuery::End(int* mask) {
    // Flushes the last, partly filled batch so every queued segment is decided before the mask is
    // built.
    if (const int status = resolveBatch(); status != ddzOk) return status;
    return ddzCullerSingleHP::End(mask);
}
