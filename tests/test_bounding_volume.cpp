// Bounding-volume arithmetic, and its outline drawn in a real context.
#include "dderr.h"
#include "ddzBoundingVolume.h"
#include "ddzRendererOGL.h"
#include "support/TestWindows.h"

#include <cmath>
#include <limits>

namespace {

TEST(BoundingVolume, OnePointHasZeroDiagonal) {
    ddzBoundingVolume v;
    const float p[3] = {1, 2, 3};
    // The box is laid out as the minimum x, y, z followed by the maximum x, y, z, so a single
    // point fills both halves with the same values.
    v.AddVertices(p, 1);
    float box[6], length = -1;
    ASSERT_EQ(v.GetBoundingVolume(box), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box[i], p[i]);
        EXPECT_EQ(box[i + 3], p[i]);
    }
    v.GetBoundingVolumeDiagonal(&length);
    EXPECT_EQ(length, 0.0f);
}

TEST(BoundingVolume, DiagonalIsTheWeightedEstimate) {
    ddzBoundingVolume v;
    const float points[6] = {0, 0, 0, 3, 4, 12};
    v.AddVertices(points, 2);
    float length = 0, centre[3];
    v.GetBoundingVolumeDiagonal(&length);
    // The diagonal is weighted, not Euclidean. The extents sorted as 12, 4 and 3 give 0.9398 * 12
    // + 0.3893 * 4 + 0.2987 * 3 = 11.2776 + 1.5572 + 0.8961 = 13.7309, where the Euclidean length
    // would be 13.
    EXPECT_FLOAT_EQ(length, static_cast<float>(0.9398 * 12 + 0.3893 * 4 + 0.2987 * 3));
    EXPECT_NEAR(length, 13.7309f, 1e-4f);
    v.GetBoundingVolumeCentroid(centre);
    // The centroid is the middle of the box: (0 + 12) / 2 = 6 in z.
    EXPECT_FLOAT_EQ(centre[2], 6.0f);
}

TEST(BoundingVolume, RotationSwapsTheExtentsAndIsRecomputedLazily) {
    ddzBoundingVolume v;
    const float points[6] = {0, 0, 0, 2, 1, 1};
    v.AddVertices(points, 2);
    float box[6];
    v.GetBoundingVolume(box);
    EXPECT_EQ(box[3], 2.0f);
    // Column-major, this matrix maps (x, y) to (-y, x). The corner (2, 1, 1) goes to (-1, 2, 1),
    // so the world box spans x from -1 to 0 and y from 0 to 2.
    const float rotateZ90[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    v.SetMatrix(rotateZ90);
    // Setting a matrix only clears kWorldValid; the world box is recomputed by the next
    // GetBoundingVolume.
    EXPECT_FALSE(v.State() & ddzBoundingVolume::kWorldValid);
    v.GetBoundingVolume(box);
    EXPECT_TRUE(v.State() & ddzBoundingVolume::kWorldValid);
    EXPECT_FLOAT_EQ(box[0], -1.0f);
    EXPECT_FLOAT_EQ(box[3], 0.0f);
    EXPECT_FLOAT_EQ(box[1], 0.0f);
    EXPECT_FLOAT_EQ(box[4], 2.0f);
    float moved[3];
    const float corner[3] = {2, 1, 1};
    v.TransformPoint(corner, moved);
    EXPECT_FLOAT_EQ(moved[0], -1.0f);
    EXPECT_FLOAT_EQ(moved[1], 2.0f);
}

TEST(BoundingVolume, CornersComeInTheirFixedOrder) {
    ddzBoundingVolume v;
    const float points[6] = {0, 0, 0, 1, 2, 3};
    v.AddVertices(points, 2);
    float c[8][3];
    ASSERT_EQ(v.ExtractCorners(c), 0);
    // The order runs over the z = min face first, then over the z = max face in the reverse x
    // order.
    const float expected[8][3] = {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 2, 0}, {1, 0, 3}, {1, 2, 3}, {0, 0, 3}, {0, 2, 3}};
    for (int i = 0; i < 8; ++i)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(c[i][a], expected[i][a]) << i;
}

TEST(BoundingVolume, EmptyVolumeRefusesCorners) {
    dderrClearList();
    dderrSetRecording(true);
    ddzBoundingVolume v;
    float c[8][3];
    // An empty volume returns 2 and records one error naming the function.
    EXPECT_EQ(v.ExtractCorners(c), 2);
    ASSERT_EQ(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->function, "ddzBoundingVolume::ExtractCorners");
    EXPECT_STREQ(dderrFirst()->message, "Invalid bouding volume");
    dderrClearList();
    dderrSetRecording(false);
}

TEST(BoundingVolume, ComplexitySaturatesAtTwentyEightBits) {
    ddzBoundingVolume v;
    v.AddComplexity(ddzBoundingVolume::kComplexityMax - 1);
    v.AddComplexity(5);
    // The sum saturates at kComplexityMax instead of wrapping into the state bits that share the
    // word with it.
    EXPECT_EQ(v.Complexity(), ddzBoundingVolume::kComplexityMax);
    EXPECT_TRUE(v.State() & ddzBoundingVolume::kEmpty);  // the flags beside it are untouched
}

TEST(BoundingVolume, NonFiniteVerticesNeverEnter) {
    ddzBoundingVolume v;
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    // A vertex with any non-finite component is skipped whole, so only vertices 1 and 3, (1, 2, 3)
    // and (4, 5, 6), enter the box.
    const float vertices[15] = {nan, 0, 0, 1, 2, 3, 0, inf, 0, 4, 5, 6, 0, 0, -inf};
    v.AddVertices(vertices, 5);
    float box[6];
    ASSERT_EQ(v.GetBoundingVolume(box), 0);
    const float expected[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], expected[i]) << i;
    ddzBoundingVolume onlyBad;
    onlyBad.AddVertices(vertices, 1);
    EXPECT_TRUE(onlyBad.IsEmpty());
}

TEST(BoundingVolume, CopyKeepsTheTargetsBit31) {
    ddzBoundingVolume a, b;
    const float p[3] = {4, 5, 6};
    a.AddVertices(p, 1);
    a.AddComplexity(7);
    b.CopyFrom(a);
    EXPECT_EQ(b.State(), a.State());
    EXPECT_EQ(b.ModelBox()[0], 4.0f);
    // A copy onto itself keeps the complexity of 7.
    b.CopyFrom(b);
    EXPECT_EQ(b.Complexity(), 7u);
}

TEST(BoundingVolume, OutlineDrawsEdgesAndRestoresColourAndFill) {
    testsupport::GlWindow w(0, 0, 64, 64);
    ddzRendererOGL renderer(false);
    // The window is constructed first, before the renderer and the projection, so that its context
    // exists for them.
    testsupport::projectOntoPixels(64, 64, 100);
    w.clearBack(0x000000);
    ddzBoundingVolume v;
    const float points[6] = {10.5f, 10.5f, 0, 50.5f, 50.5f, 10};
    v.AddVertices(points, 2);
    // The colour set beforehand is blue; the checks below find it unchanged after the red outline.
    glColor3f(0.0f, 0.0f, 1.0f);
    const float red[3] = {1, 0, 0};
    ASSERT_EQ(v.RenderOutline(&renderer, red), 0);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[2], 1.0f);
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    glFinish();
    // The box spans 10.5..50.5 in x and y, so column 10 lies on its left edge, while (30, 30) lies
    // inside the box, which is only outlined.
    EXPECT_EQ(w.glPixel(GL_BACK, 10, 30), 0xFF0000u);  // the left edge
    EXPECT_EQ(w.glPixel(GL_BACK, 30, 30), 0x000000u);  // the inside stays open
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
