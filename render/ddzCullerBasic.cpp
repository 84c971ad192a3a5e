/*
 * Shared machinery for the cullers: the corner-by-corner box test against the view volume and the
 * frame start that captures the OpenGL matrices and classifies the whole scene. It also holds the
 * per-segment decision that keeps each segment's culled flag, the frame's counts and the
 * invalidation mask in step. A frame runs StartBasic, then TestSegmentBox with Decide or Count per
 * segment from the derived cullers, then End. End folds the invalidation bits into the caller's
 * mask and prints the reports the diagnostic bits request.
 */
#include "ddzCullerBasic.h"

#include "ddzBoundingVolume.h"
#include "ddzMainViewport.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzReports.h"
#include "dviTypes.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using Segment = ddzPhysicalDeviceSegment;
using ddzReports::report;

// Below this w a corner lies in the eye's plane or behind it, where projecting it would mirror it.
constexpr double kNearestW = 1e-6;

// Long or brief name of a scope for the reports; values outside 0 to 3 give a placeholder.
const char* scopeName(int scope, bool brief) {
    static constexpr const char* kNames[4][2] = {{"dvi_ePROCESS_NONE", "NONE"},
                                                 {"dvi_ePROCESS_CULLED", "CULL"},
                                                 {"dvi_ePROCESS_FRAME_N", "FR-N"},
                                                 {"dvi_ePROCESS_ALL", "ALL"}};
    if (scope < 0 || scope > 3) return brief ? "??" : "unknown";
    return kNames[scope][brief ? 1 : 0];
}

const char* seedName(int seed, bool brief) {
    static constexpr const char* kNames[3][2] = {
        {"dvi_eDO_NOTHING", "NOTH"}, {"dvi_eSEED_SCENE", "SEED"}, {"dvi_eDONT_SEED_SCENE", "DONT"}};
    if (seed < 0 || seed > 2) return brief ? "??" : "unknown";
    return kNames[seed][brief ? 1 : 0];
}

void printRule() {
    for (int i = 0; i < 28; ++i) std::printf("~=");
    std::printf("\n");
}

}  // namespace

int ddzBoxAgainstViewVolume(const double* m, const float* box) {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of corner pick the max or min of x, y and z, so the eight values cover
        // every corner; corner 5 is (max x, min y, max z).
        const double p[3] = {box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1], box[(corner & 4) ? 5 : 2]};
        double clip[4];
        // Column-major product with w = 1: column c of m sits at m[4c] to m[4c + 3].
        for (int r = 0; r < 4; ++r) clip[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        if (!(clip[3] > kNearestW)) return ddzBoxPartlyInside;  // behind the eye, or not a number
        for (int axis = 0; axis < 3; ++axis) {
            // Projecting every corner and keeping per-axis extremes gives the box's extent in
            // normalised device coordinates.
            const double ndc = clip[axis] / clip[3];
            if (!std::isfinite(ndc)) return ddzBoxPartlyInside;
            low[axis] = std::min(low[axis], ndc);
            high[axis] = std::max(high[axis], ndc);
        }
    }
    bool inside = true, overlaps = true;
    for (int axis = 0; axis < 3; ++axis) {
        // Inside needs every axis range within [-1, 1], overlap needs each range to meet it; x
        // from 0.5 to 1.5, with y and z inside, is partly inside, while x from 1.2 to 2 is
        // outside.
        inside = inside && low[axis] >= -1.0 && high[axis] <= 1.0;
        overlaps = overlaps && high[axis] >= -1.0 && low[axis] <= 1.0;
    }
    return inside ? ddzBoxInside : overlaps ? ddzBoxPartlyInside : ddzBoxOutside;
}

ddzCullerBasic::ddzCullerBasic(int x, int y, int width, int height, int complexityBar, ddzMainViewport* viewport)
    : complexityBar_(complexityBar), viewport_(viewport), rectangle_{x, y, width, height} {}

// Hands out the pending override and clears it, so each override is taken once.
int ddzCullerBasic::TakeScopeOverride(bool* flag, int* scope) {
    *flag = overrideFlag_;
    *scope = overrideScope_;
    overrideFlag_ = false;
    overrideScope_ = 0;
    return ddzOk;
}

int ddzCullerBasic::SetDiagnostic(int bits) {
    // A value of 1 prints the full report now and again at the next Report, which then clears bit
    // 0. Any other value XORs its bits, so 4 switches the per-frame line report on or off.
    if (bits == 1) {
        diagnostic_ |= 1;
        PrintFullReport();
    } else {
        diagnostic_ ^= bits;
    }
    return ddzOk;
}

bool ddzCullerBasic::HasBox(const Segment* s) { return s->BoundingVolume() && !s->BoundingVolume()->IsEmpty(); }

unsigned ddzCullerBasic::ComplexityOf(const Segment* s) { return s->BoundingVolume() ? s->BoundingVolume()->Complexity() : 0u; }

// The viewport's volume may be out of date until the frame regenerates it: then, and when it
// cannot be read, the scene counts as partly inside and every segment is tested.
int ddzCullerBasic::StartBasic(ddzBoundingVolume* volume, int scope) {
    // Cleared per frame so End passes on only this frame's changes.
    invalidation_ = 0;
    glGetDoublev(GL_PROJECTION_MATRIX, projection_);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview_);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            // combined = projection x modelview: element (r, c) sums projection(r, k) *
            // modelview(k, c), both column-major.
            for (int k = 0; k < 4; ++k) sum += projection_[4 * k + r] * modelview_[4 * c + k];
            combined_[4 * c + r] = sum;
        }
    }
    previous_ = current_;
    current_ = ddzBoxPartlyInside;
    if (volume && !volume->IsEmpty() && viewport_->VolumeValid()) {
        float box[6];
        // A failed read aborts before scope_ and the statistics are touched.
        if (volume->GetBoundingVolume(box) != ddzOk) return ddzUserAbort;
        current_ = ddzBoxAgainstViewVolume(combined_, box);
    }
    // An all frame restarts every statistic and stops seeding, and a frame-N frame restarts only
    // the culled figures. A culled frame keeps them all, since Decide then only subtracts segments
    // that reappear.
    if (scope == dvi_ePROCESS_ALL) {
        seed_ = dvi_eDONT_SEED_SCENE;
        culledComplexity_ = totalComplexity_ = 0;
        culledCount_ = totalCount_ = 0;
    } else if (scope == dvi_ePROCESS_FRAME_N) {
        culledComplexity_ = 0;
        culledCount_ = 0;
    }
    scope_ = scope;
    return ddzOk;
}

int ddzCullerBasic::TestSegmentBox(Segment* s) {
    float box[6];
    if (s->BoundingVolume()->GetBoundingVolume(box) != ddzOk) return ddzUserAbort;
    return ddzBoxAgainstViewVolume(combined_, box);
}

int ddzCullerBasic::Decide(Segment* s, bool culled, const char* operation) {
    // was is the flag from an earlier test; only a change of it leads to an invalidation bit.
    const bool was = s->Flags() & Segment::kCulled;
    const unsigned complexity = ComplexityOf(s);
    bool changed = false;
    if (scope_ == dvi_ePROCESS_CULLED) {
        if (culled || !was) return ddzOk;  // still hidden: left alone until the next full test
        s->SetFlags(s->Flags() & ~Segment::kCulled);
        changed = true;
        // Floored at zero; the unsigned complexity likewise loses at most what is left.
        culledCount_ = std::max(culledCount_ - 1, 0);
        culledComplexity_ -= std::min(culledComplexity_, complexity);
    } else {
        if (culled != was) {
            s->SetFlags(culled ? s->Flags() | Segment::kCulled : s->Flags() & ~Segment::kCulled);
            changed = true;
        }
        // Culled figures count every culled segment; totals grow only in an all frame, where they
        // were zeroed.
        if (culled) ++culledCount_, culledComplexity_ += complexity;
        if (scope_ == dvi_ePROCESS_ALL) ++totalCount_, totalComplexity_ += complexity;
    }
    if (!changed) return ddzOk;
    int type = Wireframe;
    viewport_->QueryDisplayType(&type);
    // Mixed displays use the segment's own type, which must lie from HiddenLine to HiddenOver.
    if (type == MixedShaded || type == MixedHiddenOver) {
        type = s->MixedType();
        if (type < HiddenLine || type > HiddenOver) return report(operation, __LINE__, "Invalid mixed mode segment display type");
    }
    switch (type) {
        case HiddenLine: invalidation_ |= dviRegenerateHiddenLine; break;
        case Shaded: invalidation_ |= dviRegenerateShaded; break;
        case HiddenOver: invalidation_ |= dviRegenerateHiddenOver; break;
        // Wireframe and other types have no area array to regenerate and are reported.
        default: return report(operation, __LINE__, "Invalid display type");
    }
    return ddzOk;
}

int ddzCullerBasic::Count(Segment* s) {
    if (!HasBox(s)) return ddzOk;
    const unsigned complexity = ComplexityOf(s);
    if (scope_ == dvi_ePROCESS_ALL) ++totalCount_, totalComplexity_ += complexity;
    // When the whole scene lies outside, every counted segment counts as culled without its own
    // test.
    if (current_ == ddzBoxOutside) ++culledCount_, culledComplexity_ += complexity;
    return ddzOk;
}

int ddzCullerBasic::End(int* mask) {
    *mask |= invalidation_;
    Report();
    return ddzOk;
}

void ddzCullerBasic::Report() {
    // Bit 0 asks for one full report, cleared once printed; bit 2 prints a line every frame until
    // toggled off.
    if (diagnostic_ & 1) {
        PrintFullReport();
        diagnostic_ &= ~1;
    }
    if (diagnostic_ & 4) PrintLineReport();
}

void ddzCullerBasic::PrintFullReport() const {
    std::printf("\n");
    printRule();
    std::printf("Viewport Segments (number / complexity / avg seg cmplx) = %d / %u / %u\n", totalCount_, totalComplexity_,
                totalCount_ ? totalComplexity_ / static_cast<unsigned>(totalCount_) : 0u);
    std::printf("Culled segments (number / complexity / avg seg cmplx) = %d / %u / %u\n", culledCount_, culledComplexity_,
                culledCount_ ? culledComplexity_ / static_cast<unsigned>(culledCount_) : 0u);
    if (totalCount_ && totalComplexity_ && culledCount_) {
        // Percentages only when all three figures are nonzero; 40 culled of 200 segments prints
        // 20.
        std::printf("Cull success %% (segments / complexity) = %d / %u\n", culledCount_ * 100 / totalCount_,
                    static_cast<unsigned>(culledComplexity_ * 100.0 / totalComplexity_));
    }
    std::printf("Frame processing cull scope = %s\n", scopeName(scope_, false));
    std::printf("Frame processing seed scene = %s\n", seedName(seed_, false));
    printRule();
    std::printf("\n");
}

void ddzCullerBasic::PrintLineReport() const {
    // -1 marks a percentage whose total is zero.
    const int segments = totalCount_ ? culledCount_ * 100 / totalCount_ : -1;
    const int complexity = totalComplexity_ ? static_cast<int>(culledComplexity_ * 100.0 / totalComplexity_) : -1;
    std::printf("Seg #/cplx=%d/%u Cull #/cplx=%d/%u Ratio %% seg/cplx=%d/%d Scope=%s Seed=%s\n", totalCount_,
                totalComplexity_, culledCount_, culledComplexity_, segments, complexity, scopeName(scope_, true),
                seedName(seed_, true));
}
