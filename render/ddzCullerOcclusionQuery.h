// The occlusion culler of GL_ARB_occlusion_query: as the HP culler, segments are
// taken largest first and drawn when their box shows past what is already drawn,
// but the boxes go to the implementation in batches (1, 2, 4 ... 512 a frame) and
// their answers are read together, so a frame waits once a batch, not once a segment.
#pragma once

#include "ddzCullerSingleHP.h"
#include "ddzOcclusionQueries.h"

class ddzCullerOcclusionQuery : public ddzCullerSingleHP {
public:
    //! option: the complexity bar when positive, else 60.
    ddzCullerOcclusionQuery(int x, int y, int width, int height, int option, ddzMainViewport* viewport);

    int Start(ddzBoundingVolume* volume, int scope, int* seed) override;
    //! Decides at once what needs no query (a box outside the view volume is culled); the
    //! others wait in the batch.
    int TestVisibility(ddzPhysicalDeviceSegment* segment) override;
    //! Decides the last batch, then the invalidation bits.
    int End(int* mask) override;
    //! Queries sent in the last frame.
    int QueriesSent() const { return queriesSent_; }

private:
    //! Tests every waiting segment's box, then draws each that showed and culls the others.
    int resolveBatch();

    ddzOcclusionQueries queries_;
    ddzPhysicalDeviceSegment* batch_[ddzOcclusionQueries::kQueries] = {};
    int waiting_ = 0, batchLimit_ = 1, queriesSent_ = 0;
};
