/*
 * Maintains an axis-aligned box around a segment's vertices in model space and derives the world
 * box from it only when asked. AddVertices grows the model box, skipping any vertex with a NaN or
 * infinite coordinate, and clears the world-valid bit. The getters call ensureWorldBox, which
 * reruns ApplyModelingXform through the modeling matrix while that bit is clear. State bits, a
 * saturating complexity count and bit 31 share one word, which Reset and CopyFrom rebuild without
 * touching bit 31.
 */
#include "ddzBoundingVolume.h"

#include "dderr.h"
#include "dviIRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Widens a min/max box (mins at 0..2, maxes at 3..5) by one point, and first seeds both halves
// with it. The else-if is enough because min never exceeds max: a coordinate below the min cannot
// also be above the max.
void updateBox(float* box, const float* p, bool first) {
    for (int axis = 0; axis < 3; ++axis) {
        if (first) {
            box[axis] = box[axis + 3] = p[axis];
        } else if (p[axis] < box[axis]) {
            box[axis] = p[axis];
        } else if (p[axis] > box[axis + 3]) {
            box[axis + 3] = p[axis];
        }
    }
}

void userAbort(const char* operation) { dderrorSet(operation, 1, ddzUserAbort, nullptr, __LINE__, "User Abort Detected"); }

}  // namespace

void ddzBoundingVolume::Reset() {
    std::memset(matrix_, 0, sizeof matrix_);
    std::memset(worldBox_, 0, sizeof worldBox_);
    std::memset(modelBox_, 0, sizeof modelBox_);
    // Only bit 31 survives, so the complexity drops to zero. The zeroed matrix goes unused while
    // the identity bit is set, because TransformPoint and ApplyModelingXform then copy instead of
    // multiplying.
    state_ = (state_ & kKeptBit) | kEmpty | kIdentity;
}

void ddzBoundingVolume::CopyFrom(const ddzBoundingVolume& other) {
    if (&other == this) return;
    std::memcpy(matrix_, other.matrix_, sizeof matrix_);
    std::memcpy(worldBox_, other.worldBox_, sizeof worldBox_);
    std::memcpy(modelBox_, other.modelBox_, sizeof modelBox_);
    state_ = (state_ & kKeptBit) | (other.state_ & ~kKeptBit);
}

namespace {

// x, y, z and a zero: a vertex in one register.
typedef float Lanes __attribute__((vector_size(16)));

Lanes loadVertex(const float* v) { return Lanes{v[0], v[1], v[2], 0.0f}; }

typedef int32_t Bits __attribute__((vector_size(16)));

// All ones in the lanes of an infinity or a NaN (an exponent of all ones), zero elsewhere.
Bits nonFinite(Lanes v) {
    constexpr int32_t kExponent = 0x7f800000;
    return (reinterpret_cast<Bits>(v) & kExponent) == kExponent;
}

bool none(Bits b) { return (b[0] | b[1] | b[2] | b[3]) == 0; }

bool finite(Lanes v) { return none(nonFinite(v)); }

}  // namespace

// Once a segment: the box starts at the first finite vertex; how many vertices that took.
int ddzBoundingVolume::startBox(const float* vertices, int count) {
    // Skips leading vertices with a non-finite coordinate. Example: a NaN vertex then (1, 2, 3)
    // with count 2 gives i = 1, a box from (1, 2, 3) to (1, 2, 3) and a return of 2, so
    // AddVertices has nothing left to add. If every vertex is non-finite, the volume stays empty.
    int i = 0;
    while (i < count && !finite(loadVertex(vertices + 3 * i))) ++i;
    if (i >= count) return count;
    std::copy_n(vertices + 3 * i, 3, modelBox_);
    std::copy_n(vertices + 3 * i, 3, modelBox_ + 3);
    state_ &= ~kEmpty;
    return i + 1;
}

int ddzBoundingVolume::AddVertices(const float* vertices, int count) {
    // Cleared first, so even a call that adds nothing makes the next getter recompute the world
    // box.
    state_ &= ~kWorldValid;
    // A NaN or infinite vertex would make the box unusable for good: it never enters.
    int i = (state_ & kEmpty) ? startBox(vertices, count) : 0;
    if (i >= count) return ddzOk;
    // The three axes at once; the choices are std::min(lo, v) and std::max(hi, v), so a
    // signed zero settles as it would axis by axis.
    Lanes lo = loadVertex(modelBox_), hi = loadVertex(modelBox_ + 3);
    // Usually every vertex is finite: one test for them all, and only otherwise one for each.
    Lanes growLo = lo, growHi = hi;
    // The vector comparisons give all-ones lanes for true, and the ternaries select lane by lane.
    // The fourth lane is zero in every loaded value, so it never matters.
    Bits bad = {};
    for (int j = i; j < count; ++j) {
        const Lanes v = loadVertex(vertices + 3 * j);
        bad |= nonFinite(v);
        growLo = v < growLo ? v : growLo;
        growHi = growHi < v ? v : growHi;
    }
    if (none(bad)) {
        lo = growLo, hi = growHi;
    } else {
        // The single-pass result is discarded and the range from i is redone, dropping a vertex
        // whole when any one of its coordinates is non-finite.
        for (; i < count; ++i) {
            const Lanes v = loadVertex(vertices + 3 * i);
            if (!finite(v)) continue;
            lo = v < lo ? v : lo;
            hi = hi < v ? v : hi;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        modelBox_[axis] = lo[axis];
        modelBox_[axis + 3] = hi[axis];
    }
    return ddzOk;
}

int ddzBoundingVolume::ApplyModelingXform() {
    if (state_ & kIdentity) {
        std::memcpy(worldBox_, modelBox_, sizeof worldBox_);
    } else {
        bool first = true;
        // Each corner takes min (offset 0) or max (offset 3) on each axis. The box around the
        // eight transformed corners can be larger than the transformed box itself.
        for (int xi = 0; xi < 2; ++xi) {
            for (int yi = 0; yi < 2; ++yi) {
                for (int zi = 0; zi < 2; ++zi) {
                    const float corner[3] = {modelBox_[xi * 3], modelBox_[1 + yi * 3], modelBox_[2 + zi * 3]};
                    float moved[3];
                    TransformPoint(corner, moved);
                    updateBox(worldBox_, moved, first);
                    first = false;
                }
            }
        }
    }
    state_ |= kWorldValid;
    return ddzOk;
}

void ddzBoundingVolume::TransformPoint(const float* in, float* out) const {
    if (state_ & kIdentity) {
        std::copy_n(in, 3, out);
        return;
    }
    const float* m = matrix_;
    // Column-major: m[12..14] is the translation and the bottom row is ignored, so there is no
    // perspective divide. Example: m[12] = 5 in an otherwise identity matrix sends (1, 0, 0) to
    // (6, 0, 0).
    for (int i = 0; i < 3; ++i) out[i] = m[i] * in[0] + m[4 + i] * in[1] + m[8 + i] * in[2] + m[12 + i];
}

int ddzBoundingVolume::ensureWorldBox(const char* operation) {
    if (state_ & kWorldValid) return ddzOk;
    if (ApplyModelingXform() != ddzOk) {
        userAbort(operation);
        return ddzUserAbort;
    }
    return ddzOk;
}

int ddzBoundingVolume::GetBoundingVolume(float* box) {
    if (ensureWorldBox("ddzBoundingVolume::GetBoundingVolume") != ddzOk) return ddzUserAbort;
    std::memcpy(box, worldBox_, sizeof worldBox_);
    return ddzOk;
}

int ddzBoundingVolume::GetBoundingVolumeCentroid(float* point) {
    if (ensureWorldBox("ddzBoundingVolume::GetBoundingVolumeCentroid") != ddzOk) return ddzUserAbort;
    for (int axis = 0; axis < 3; ++axis) point[axis] = (worldBox_[axis] + worldBox_[axis + 3]) * 0.5f;
    return ddzOk;
}

int ddzBoundingVolume::GetBoundingVolumeDiagonal(float* length) {
    if (ensureWorldBox("ddzBoundingVolume::GetBoundingVolumeDiagonal") != ddzOk) return ddzUserAbort;
    float extent[3];
    for (int axis = 0; axis < 3; ++axis) extent[axis] = std::fabs(worldBox_[axis + 3] - worldBox_[axis]);
    // Sorting largest first pairs the largest weight with the longest side. Example: extents 3, 4
    // and 0 sort to 4, 3, 0 and give 0.9398 * 4 + 0.3893 * 3 = 4.9271, against an exact diagonal
    // of 5.
    std::sort(extent, extent + 3, [](float a, float b) { return a > b; });
    *length = static_cast<float>(0.9398 * extent[0] + 0.3893 * extent[1] + 0.2987 * extent[2]);
    return ddzOk;
}

int ddzBoundingVolume::ExtractCorners(float (*corners)[3]) {
    // An empty volume has no corners, so it fails before the world box is touched.
    if (state_ & kEmpty) {
        dderrorSet("ddzBoundingVolume::ExtractCorners", 1, ddzError, nullptr, __LINE__, "Invalid bouding volume");
        return ddzError;
    }
    if (ensureWorldBox("ddzBoundingVolume::ExtractCorners") != ddzOk) return ddzUserAbort;
    const float x0 = worldBox_[0], y0 = worldBox_[1], z0 = worldBox_[2];
    const float x1 = x0 + (worldBox_[3] - x0), y1 = y0 + (worldBox_[4] - y0), z1 = z0 + (worldBox_[5] - z0);
    // Corners 2k and 2k+1 differ only in y. With this order, RenderOutline's first strip walks the
    // z0, x1 and z1 faces, and its second, pairing 2-4, 0-6, 1-7 and 3-5, walks the y0, x0 and y1
    // faces.
    const float list[8][3] = {{x0, y0, z0}, {x0, y1, z0}, {x1, y0, z0}, {x1, y1, z0},
                              {x1, y0, z1}, {worldBox_[3], worldBox_[4], worldBox_[5]}, {x0, y0, z1}, {x0, y1, z1}};
    std::memcpy(corners, list, sizeof list);
    return ddzOk;
}

int ddzBoundingVolume::RenderOutline(dviIRenderer* renderer, const float* colour) {
    constexpr const char* kOperation = "ddzBoundingVolume::RenderOutline";
    float c[8][3];
    if (ExtractCorners(c) != ddzOk || !renderer) {
        userAbort(kOperation);
        return ddzUserAbort;
    }
    float savedColour[4];
    // The colour and the fill mode are saved because both change for the outline; after
    // glColor3fv, each exit restores the colour.
    glGetFloatv(GL_CURRENT_COLOR, savedColour);
    bool filled = true;
    if (renderer->GetPolygonMode(&filled) != ddzOk) {
        userAbort(kOperation);
        return ddzUserAbort;
    }
    glColor3fv(colour);
    if (renderer->SetPolygonMode(false) != ddzOk) {
        glColor4fv(savedColour);
        userAbort(kOperation);
        return ddzUserAbort;
    }
    // Two quad strips cover the six faces.
    static constexpr int strips[2][8] = {{0, 1, 2, 3, 4, 5, 6, 7}, {2, 4, 0, 6, 1, 7, 3, 5}};
    for (const auto& order : strips) {
        glBegin(GL_QUAD_STRIP);
        for (int i : order) glVertex3fv(c[i]);
        glEnd();
    }
    glColor4fv(savedColour);
    if (renderer->SetPolygonMode(filled) != ddzOk) {
        userAbort(kOperation);
        return ddzUserAbort;
    }
    return ddzOk;
}

void ddzBoundingVolume::SetMatrix(const float* matrix) {
    std::memcpy(matrix_, matrix, sizeof matrix_);
    // Any matrix, even an identity one, clears the identity bit, so later transforms always
    // multiply.
    state_ &= ~(kWorldValid | kIdentity);
}

