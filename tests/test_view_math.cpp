// The view math: projections with their clamps, and the one orientation
// convention turned into OpenGL's column-major array.
#include "ddzViewMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ddzViewRecord perspectiveView(float halfHeight, float halfAngle, float depth) {
    ddzViewRecord v;
    v.projection = 1;
    v.halfHeight = halfHeight;
    v.perspective = halfAngle;
    v.front = v.back = depth;
    return v;
}

TEST(ViewMath, PerspectiveKeepsFarBeyondNearAndTheEyeOutside) {
    // Eye distance E = h / tan(angle) = 1 / tan(45 degrees) = 1; the depth 0.5 leaves the eye outside.
    ddzProjection p = ddzComputeProjection(perspectiveView(1, M_PI / 4, 0.5f), 100, 100);
    EXPECT_NEAR(p.eyeDistance, 1.0, 1e-6);
    EXPECT_NEAR(p.zNear, 0.5, 1e-6);
    EXPECT_NEAR(p.zFar, 1.5, 1e-6);
    EXPECT_NEAR(p.fovy, 90.0, 1e-4);
    // Eye inside the depth range (E <= m): near 0.01, far E + m - 0.001.
    p = ddzComputeProjection(perspectiveView(1, M_PI / 4, 3), 100, 100);
    EXPECT_NEAR(p.zNear, 0.01, 1e-9);
    EXPECT_NEAR(p.zFar, 1 + 3 - 0.001, 1e-6);
    EXPECT_NEAR(p.cueStart, -2.0, 1e-6);  // the cue range is about the eye distance, from E and m
    EXPECT_NEAR(p.cueEnd, 4.0, 1e-6);
    // A tiny eye distance with no depth: far still beyond near.
    ddzViewRecord v = perspectiveView(1, 0.5f, 0);
    v.perspectiveIsDistance = 1;
    v.perspective = 0.0001f;
    p = ddzComputeProjection(v, 10, 10);
    EXPECT_GT(p.zFar, p.zNear);
}

// A tall viewport shows the half-height across its width: fovy = 2 atan(b tan(angle)), b = 1 / aspect.
TEST(ViewMath, FieldOfViewWidensForTallViewportsAndStaysBelowOneEighty) {
    const double angle = 0.4;
    const ddzProjection tall = ddzComputeProjection(perspectiveView(1, angle, 0.1f), 50, 100);
    EXPECT_NEAR(tall.aspect, 0.5, 1e-12);  // a float division
    EXPECT_NEAR(tall.fovy, 2 * std::atan(2 * std::tan(angle)) * 180 / M_PI, 1e-6);
    const ddzProjection wide = ddzComputeProjection(perspectiveView(1, 1.5707f, 0.1f), 1000, 10);
    EXPECT_LT(wide.fovy, 180.0);
    EXPECT_GE(ddzComputeProjection(perspectiveView(1, 0.0001f, 0.1f), 10, 10).fovy, 2.0);
    EXPECT_EQ(ddzComputeProjection(perspectiveView(1, angle, 0.1f), 10, 0).aspect, 1.0);  // no height: aspect 1
}

TEST(ViewMath, OrthographicAndUnsetScales) {
    ddzViewRecord v;
    v.halfHeight = 2;
    v.front = 1, v.back = 3;
    v.orthographicDistance = 0.5f;
    const ddzProjection p = ddzComputeProjection(v, 200, 100);
    EXPECT_FALSE(p.perspective);
    EXPECT_NEAR(p.right, 4.0, 1e-9);  // h x aspect
    EXPECT_NEAR(p.top, 2.0, 1e-9);
    EXPECT_NEAR(p.eyeDistance, 10.0, 1e-9);  // 20 x the orthographic distance
    EXPECT_NEAR(p.zNear, 8.0, 1e-9);         // Z - d with d the mean depth 2
    EXPECT_NEAR(p.zFar, 12.0, 1e-9);
    for (const float scale : {0.0f, -1.0f, NAN}) {
        ddzViewRecord unset = v;
        unset.modelScale = scale;
        unset.halfHeight = NAN;  // a half-height that is not a number takes the floor of scale 1
        const ddzProjection q = ddzComputeProjection(unset, 100, 100);
        EXPECT_NEAR(q.top, 5e-7, 1e-12) << scale;
        EXPECT_FALSE(q.identity);
    }
}

// O(r, c) = orientation[3r + c] maps model to view; OpenGL's array holds it column by column.
TEST(ViewMath, OrientationBecomesTheColumnMajorArray) {
    // A quarter turn about z: the view's x axis is the model's y axis.
    const float o[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    float a[16];
    ASSERT_TRUE(ddzViewRotation(o, a));
    // The model point (0, 1, 0) lands on the view's x axis: column-major product.
    const float model[4] = {0, 1, 0, 1};
    float view[4] = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) view[r] += a[4 * c + r] * model[c];
    }
    EXPECT_FLOAT_EQ(view[0], 1.0f);
    EXPECT_FLOAT_EQ(view[1], 0.0f);
    EXPECT_EQ(a[15], 1.0f);
    const float singular[9] = {1, 0, 0, 1, 0, 0, 0, 0, 1};
    const float notANumber[9] = {NAN, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const float* bad : {singular, notANumber}) {
        EXPECT_FALSE(ddzViewRotation(bad, a));
        EXPECT_EQ(a[0], 1.0f);
        EXPECT_EQ(a[5], 1.0f);
        EXPECT_EQ(a[10], 1.0f);
        EXPECT_EQ(a[1], 0.0f);
    }
}

TEST(ViewMath, OrthonormalisingRepairsAShearedOrientation) {
    float o[9] = {1, 0.01f, 0, 0.02f, 1, 0, 0, 0, 3};
    ddzOrthonormalise(o);
    auto dot = [&](int a, int b) { return o[3 * a] * o[3 * b] + o[3 * a + 1] * o[3 * b + 1] + o[3 * a + 2] * o[3 * b + 2]; };
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(dot(i, i), 1.0f, 1e-6);
        for (int j = i + 1; j < 3; ++j) EXPECT_NEAR(dot(i, j), 0.0f, 1e-6);
    }
    EXPECT_NEAR(o[8], 1.0f, 1e-4);  // right-handed: z = x cross y
}

}  // namespace
