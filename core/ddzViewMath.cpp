/*
 * Computes projection parameters from a view record and a viewport size, and works on the 3×3
 * orientation whose rows are the view axes in model coordinates. It builds a column-major 4×4
 * matrix for OpenGL from the orientation, restores orthonormal rows after turning it by an axis
 * rotation, and moves the centre along view axes converted to model axes. Inputs that are NaN,
 * zero or out of range are clamped or replaced, so a usable or identity projection results.
 */
#include "ddzViewMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;

// A value that must be positive: NaN, zero and below take the floor.
double positiveOr(double value, double floor) { return value > floor ? value : floor; }

// The cue range drawn towards the eye distance by fraction f: start = E - near (1 - f),
// end = E + far (1 - f); an end not above the start is raised by 0.001.
void pullCueRange(ddzProjection& p, float fraction) {
    const double f = std::isfinite(fraction) ? std::clamp(static_cast<double>(fraction), 0.0, 1.0) : 0.0;
    p.cueStart = p.eyeDistance - (p.eyeDistance - p.cueStart) * (1 - f);
    p.cueEnd = p.eyeDistance + (p.cueEnd - p.eyeDistance) * (1 - f);
    if (!(p.cueEnd > p.cueStart)) p.cueEnd = p.cueStart + 0.001;
}

}  // namespace

ddzProjection ddzComputeProjection(const ddzViewRecord& v, int width, int height) {
    ddzProjection p;
    // Nothing set yet (a scale of 0 or less, or not a number) reads as 1.
    const double scale = v.modelScale > 0.0f && std::isfinite(v.modelScale) ? v.modelScale : 1.0;
    // Front 2 and back 8 give a mid depth of 5, clamped to the scale-relative range.
    const double m = (static_cast<double>(v.front) + v.back) / 2;
    const double d = std::clamp(positiveOr(m, 0.0), scale * 5e-6, scale * 500000);
    const double h = std::clamp(positiveOr(v.halfHeight, 0.0), scale * 5e-7, scale * 500000);
    // A zero or negative height falls back to a square aspect.
    const double a = height > 0 ? static_cast<double>(width) / height : 1.0;
    p.aspect = a;
    if (v.projection == 1) {
        p.perspective = true;
        double e = 0, halfAngle = 0;
        if (v.perspectiveIsDistance == 0) {
            halfAngle = std::clamp(positiveOr(v.perspective, 1e-6), 1e-6, M_PI / 2 - 1e-6);
            // The half-angle is taken in radians: half-height 1 at π/4 puts the eye at distance 1.
            e = h / std::tan(halfAngle);
        } else {
            e = positiveOr(v.perspective, scale * 5e-7);
            halfAngle = std::atan(h / e);
        }
        const double depth = std::max(m, 0.0);
        // Eye 10 with depth 3 gives near 7 and far 13; an eye within the depth gets near 0.01 and
        // a far just short of eye plus depth.
        if (e - depth > 0) {
            const double mm = std::max(depth, 0.0005);
            p.zNear = e - mm;
            p.zFar = e + mm;
            if (e - mm <= 0.001) p.zNear = 0.01;
        } else {
            p.zNear = 0.01;
            p.zFar = e + depth - 0.001;
        }
        if (!(p.zFar > p.zNear)) p.zFar = p.zNear * 2 + 0.001;  // far stays beyond near
        // A tall viewport keeps the vertical field the half-height asks for.
        const double widening = a > 0 && a < 1 ? 1 / a : 1;
        // Example: half-angle 45° at aspect 0.5 widens the tangent to 2, so fovy is about 126.9°.
        p.fovy = std::clamp(2 * std::atan(widening * std::tan(halfAngle)) * kRadiansToDegrees, 2.0, 179.0);
        p.eyeDistance = e;
        p.cueStart = e - d;
        p.cueEnd = e + d;
        pullCueRange(p, v.cueFraction);
        return p;
    }
    p.zNear = p.zFar = d;
    // Half-height 1 at aspect 2 gives left −2, right 2, bottom −1, top 1; at aspect 0.5 the height
    // grows to 2 instead.
    const double w = a < 1 ? h : h * a;
    const double hh = a < 1 && a > 0 ? h / a : h;
    if (a <= 0 || !(w > 0) || !(hh > 0) || !std::isfinite(w) || !std::isfinite(hh)) {  // no width: nothing to project
        p.identity = true;
        return p;
    }
    p.left = -w, p.right = w, p.bottom = -hh, p.top = hh;
    // The eye sits 20 times the orthographic distance away, 20 when that distance is not finite.
    p.eyeDistance = 20.0 * (std::isfinite(v.orthographicDistance) ? v.orthographicDistance : 1.0f);
    p.zNear = p.eyeDistance - d;
    p.zFar = p.eyeDistance + d;
    if (!(p.zFar > p.zNear)) {  // a depth lost against a huge distance: no projection rather than an error
        p.identity = true;
        return p;
    }
    p.cueStart = p.eyeDistance - d;
    p.cueEnd = p.eyeDistance + d;
    pullCueRange(p, v.cueFraction);
    return p;
}

bool ddzViewRotation(const float* o, float* a) {
    std::fill(a, a + 16, 0.0f);
    a[15] = 1.0f;
    const double det = static_cast<double>(o[0]) * (o[4] * o[8] - o[5] * o[7]) - o[1] * (o[3] * o[8] - o[5] * o[6]) +
                       o[2] * (o[3] * o[7] - o[4] * o[6]);
    // A singular or non-finite orientation yields the identity and false.
    if (!std::isfinite(det) || std::fabs(det) < 1e-6) {
        a[0] = a[5] = a[10] = 1.0f;
        return false;
    }
    for (int r = 0; r < 3; ++r) {
        // Writing element (r, c) at index 4c + r stores the orientation in the column-major order
        // OpenGL expects.
        for (int c = 0; c < 3; ++c) a[4 * c + r] = o[3 * r + c];
    }
    return true;
}

// Gram-Schmidt on the first two rows; the third row is recomputed as x × y, so its incoming value
// is ignored, and a zero-length row is left as it is.
void ddzOrthonormalise(float* o) {
    auto normalise = [](float* v) {
        const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (n > 0) v[0] /= n, v[1] /= n, v[2] /= n;
    };
    float* x = o;
    float* y = o + 3;
    float* z = o + 6;
    normalise(x);
    const float dot = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
    for (int i = 0; i < 3; ++i) y[i] -= dot * x[i];
    normalise(y);
    z[0] = x[1] * y[2] - x[2] * y[1];
    z[1] = x[2] * y[0] - x[0] * y[2];
    z[2] = x[0] * y[1] - x[1] * y[0];
}

void ddzAxisRotation(int axis, double angle, double* r) {
    const double c = std::cos(angle), s = std::sin(angle);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane turned: a towards b
    std::fill(r, r + 9, 0.0);
    // Index 4·axis is the diagonal entry of the fixed axis; for axis 2, a is 0 and b is 1, which
    // rotates the x–y plane.
    r[4 * axis] = 1;
    r[3 * a + a] = c, r[3 * a + b] = -s;
    r[3 * b + a] = s, r[3 * b + b] = c;
}

void ddzTurnView(float* o, const double* r) {
    double turned[9];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // New rows are combinations of the old rows through r, and re-orthonormalising
            // afterwards removes the drift that float rounding adds over repeated turns.
            turned[3 * i + j] = r[3 * i] * o[j] + r[3 * i + 1] * o[3 + j] + r[3 * i + 2] * o[6 + j];
        }
    }
    for (int k = 0; k < 9; ++k) o[k] = static_cast<float>(turned[k]);
    ddzOrthonormalise(o);
}

void ddzViewToModel(const float* o, const double* v, double* m) {
    // Sums each view component times its orientation row, giving the step in model coordinates.
    for (int j = 0; j < 3; ++j) m[j] = o[j] * v[0] + o[3 + j] * v[1] + o[6 + j] * v[2];
}

void ddzMoveCentre(ddzViewRecord& view, const double* step) {
    double model[3];
    ddzViewToModel(view.orientation, step, model);
    for (int j = 0; j < 3; ++j) view.centre[j] = static_cast<float>(view.centre[j] + model[j]);
}

bool ddzViewIsFinite(const ddzViewRecord& v) {
    // modelScale is not among these; ddzComputeProjection replaces a non-finite one itself.
    const float scalars[] = {v.halfHeight, v.front, v.back, v.perspective, v.orthographicDistance, v.cueFraction};
    auto finite = [](float x) { return std::isfinite(x); };
    return std::all_of(v.centre, v.centre + 3, finite) && std::all_of(v.orientation, v.orientation + 9, finite) &&
           std::all_of(scalars, scalars + 6, finite);
}
