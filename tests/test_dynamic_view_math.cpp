// The mathematics of dynamic viewing, without a display: the trackball's rotations,
// turning and moving a view in the one orientation convention, the depth-cue range,
// and the host's matrix routines as the clipping-plane gestures use them.
#include "ddzTrackball.h"
#include "ddzViewMath.h"
#include "pelk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A rotation's image of a vector.
std::vector<double> apply(const double* r, std::vector<double> v) {
    return {r[0] * v[0] + r[1] * v[1] + r[2] * v[2], r[3] * v[0] + r[4] * v[1] + r[5] * v[2],
            r[6] * v[0] + r[7] * v[1] + r[8] * v[2]};
}

// A view record's orientation as an arbitrary earlier turn left it.
void turnedOrientation(float* o) {
    double r[9];
    const float start[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(start, start + 9, o);
    ddzAxisRotation(0, 0.7, r);
    ddzTurnView(o, r);
    ddzAxisRotation(2, -1.1, r);
    ddzTurnView(o, r);
    ddzAxisRotation(1, 0.4, r);
    ddzTurnView(o, r);
}

constexpr double kW = 200, kH = 100, kRadius = 80;  // a 400 x 200 viewport

struct BallCase {
    const char* name;
    double mx, my;
    ddzTrackballAxes axes;
    std::vector<double> tip;      // where the point (0, 0, 1), the near side, goes
};

// A drag inside the ball turns the near side the way the pointer goes; the smaller motion is damped
// by its share of the larger one; a restriction leaves one axis.
TEST(Trackball, BallTurnsTheNearSideWithThePointer) {
    const double beta = 2 * 50 / kW, alpha = 2 * 40 / kH;
    const BallCase cases[] = {
        {"right", 50, 0, ddzTrackballAxes::Both, {std::sin(beta), 0, std::cos(beta)}},
        {"up", 0, 40, ddzTrackballAxes::Both, {0, std::sin(alpha), std::cos(alpha)}},
        {"left", -50, 0, ddzTrackballAxes::Both, {-std::sin(beta), 0, std::cos(beta)}},
        {"up, horizontal only", 0, 40, ddzTrackballAxes::HorizontalOnly, {0, 0, 1}},
        {"right, vertical only", 50, 0, ddzTrackballAxes::VerticalOnly, {0, 0, 1}},
    };
    for (const BallCase& c : cases) {
        ddzDViewAnchor a;
        ddzTrackballAnchor(a, 0, 0, kRadius, c.axes != ddzTrackballAxes::Both);
        double r[9];
        const bool turned = ddzTrackballStep(a, c.mx, c.my, kW, kH, kRadius, c.axes, r);
        const std::vector<double> tip = turned ? apply(r, {0, 0, 1}) : std::vector<double>{0, 0, 1};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(tip[static_cast<size_t>(i)], c.tip[static_cast<size_t>(i)], 1e-9) << c.name;
    }
    // Damping: 40 right and 20 up turn as 40 right and 10 up.
    ddzDViewAnchor a;
    ddzTrackballAnchor(a, 0, 0, kRadius, false);
    double r[9], expected[9], up[9], right[9];
    ASSERT_TRUE(ddzTrackballStep(a, 40, 20, kW, kH, kRadius, ddzTrackballAxes::Both, r));
    ddzAxisRotation(0, -2 * 10 / kH, up);
    ddzAxisRotation(1, 2 * 40 / kW, right);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) expected[3 * i + j] = right[3 * i] * up[j] + right[3 * i + 1] * up[3 + j] + right[3 * i + 2] * up[6 + j];
    }
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], expected[i], 1e-12);
    EXPECT_EQ(a.ballX, 40);  // the anchor moved on
}

// A drag that starts on the rim spins about the line of sight by the angle swept about the centre,
// in the sense the pointer turned.
TEST(Trackball, RimSpinsByTheSweptAngle) {
    const double radius = 90;  // outside the ball of 80
    for (const double sense : {1.0, -1.0}) {
        ddzDViewAnchor a;
        ddzTrackballAnchor(a, radius, 0, kRadius, false);
        ASSERT_FALSE(a.ball);
        double total[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, r[9];
        for (int step = 1; step <= 9; ++step) {  // a quarter turn in nine steps
            const double angle = sense * step * M_PI / 18;
            ASSERT_TRUE(ddzTrackballStep(a, radius * std::cos(angle), radius * std::sin(angle), kW, kH, kRadius,
                                         ddzTrackballAxes::Both, r));
            double product[9];
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) product[3 * i + j] = r[3 * i] * total[j] + r[3 * i + 1] * total[3 + j] + r[3 * i + 2] * total[6 + j];
            }
            std::copy(product, product + 9, total);
        }
        // The screen's x axis went to y (counter-clockwise) or to -y.
        const std::vector<double> x = apply(total, {1, 0, 0});
        EXPECT_NEAR(x[0], 0, 1e-6);
        EXPECT_NEAR(x[1], sense, 1e-6);
        EXPECT_NEAR(apply(total, {0, 0, 1})[2], 1, 1e-12);  // the line of sight stays
    }
}

// What asks for no rotation: a jitter below a pixel, a ball below a pixel, a spin through the
// centre, positions that are not numbers.
TEST(Trackball, NoRotationWithoutAUsableMotion) {
    struct Case {
        const char* name;
        double startX, radius, toX, toY;
    };
    const Case cases[] = {
        {"jitter", 10, kRadius, 10.6, -0.9},
        {"radius below a pixel", 0, 0.5, 30, 0},
        {"spin through the centre", 90, kRadius, 0, 0},
        {"not a number", 0, kRadius, std::nan(""), 5},
        {"infinite", 0, kRadius, INFINITY, 5},
    };
    for (const Case& c : cases) {
        ddzDViewAnchor a;
        ddzTrackballAnchor(a, c.startX, 0, c.radius, false);
        double r[9];
        EXPECT_FALSE(ddzTrackballStep(a, c.toX, c.toY, kW, kH, c.radius, ddzTrackballAxes::Both, r)) << c.name;
        EXPECT_TRUE(std::isfinite(a.ballX) && std::isfinite(a.rimRadius)) << c.name;
    }
}

// O := R O: a turn about a screen axis leaves that axis where it was on the screen, whatever
// earlier turns did; and a long drag of small turns stays a rotation.
TEST(ViewTurns, AboutScreenAxesAfterAnyEarlierTurn) {
    float o[9];
    turnedOrientation(o);
    const float before[9] = {o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8]};
    double r[9];
    ddzAxisRotation(1, 0.3, r);  // about the screen's vertical
    ddzTurnView(o, r);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(o[3 + j], before[3 + j], 1e-6);  // the up axis in model terms
    // The right axis turned by 0.3 towards the eye's.
    double dot = 0;
    for (int j = 0; j < 3; ++j) dot += o[j] * before[j];
    EXPECT_NEAR(dot, std::cos(0.3), 1e-6);

    for (int i = 0; i < 100000; ++i) {
        ddzAxisRotation(i % 3, 0.013, r);
        ddzTurnView(o, r);
    }
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            double d = 0;
            for (int j = 0; j < 3; ++j) d += o[3 * a + j] * o[3 * b + j];
            EXPECT_NEAR(d, a == b ? 1.0 : 0.0, 1e-6);
        }
    }
}

// A view-space step moves the centre along the view's own axes in model terms.
TEST(ViewTurns, CentreMovesAlongTheScreenAxes) {
    ddzViewRecord v;
    turnedOrientation(v.orientation);
    const double step[3] = {2, -1, 0.5};
    ddzMoveCentre(v, step);
    for (int r = 0; r < 3; ++r) {
        double along = 0;
        for (int j = 0; j < 3; ++j) along += v.orientation[3 * r + j] * v.centre[j];
        EXPECT_NEAR(along, step[r], 1e-6);
    }
}

// The cue fraction draws the cue range towards the eye distance; f = 1 leaves 0.001 of range.
TEST(ViewTurns, CueFractionNarrowsTheDepthCueRange) {
    ddzViewRecord v;
    v.halfHeight = 2;
    v.front = v.back = 4;
    v.orthographicDistance = 1;
    const struct {
        float fraction;
        double start, end;
    } cases[] = {{0, 16, 24}, {0.5f, 18, 22}, {1, 20, 20.001}, {-3, 16, 24}, {NAN, 16, 24}};
    for (const auto& c : cases) {
        v.cueFraction = c.fraction;
        const ddzProjection p = ddzComputeProjection(v, 100, 100);
        EXPECT_NEAR(p.cueStart, c.start, 1e-9) << c.fraction;
        EXPECT_NEAR(p.cueEnd, c.end, 1e-9) << c.fraction;
    }
}

// The host's matrices: products and inverses of 3x3 and 4x4, singular ones refused.
TEST(HostMatrixRoutines, ProductsAndInversesOfTheSizesGesturesUse) {
    const int32_t three = 3, four = 4, one = 1;
    // The view's frame: a rotation and a translation.
    float o[9];
    turnedOrientation(o);
    float frame[16] = {o[0], o[1], o[2], 3, o[3], o[4], o[5], -2, o[6], o[7], o[8], 7, 0, 0, 0, 1};
    float inverse[16], product[16];
    ASSERT_EQ(mlminv(frame, inverse, &four), 0);
    mlmmul(frame, inverse, product, &four, &four, &four);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f);
    // A point there and back, through a 4x1 product written over its input.
    float point[4] = {1, 2, 3, 1};
    mlmmul(frame, point, point, &four, &four, &one);
    mlmmul(inverse, point, point, &four, &four, &one);
    EXPECT_NEAR(point[0], 1, 1e-5);
    EXPECT_NEAR(point[2], 3, 1e-5);
    // Small but regular entries invert; singular ones, at any scale, are refused and leave the output.
    const float tiny[9] = {1e-5f, 0, 0, 0, 1e-5f, 0, 0, 0, 1e-5f};
    float small[9];
    ASSERT_EQ(mlminv(tiny, small, &three), 0);
    EXPECT_NEAR(small[4], 1e5f, 1.0f);
    const float singular[][9] = {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f},
                                 {1, 2, 3, 2, 4, 6, 0, 1, 5},
                                 {0, 0, 0, 0, 0, 0, 0, 0, 0},
                                 {1, 0, 0, 0, NAN, 0, 0, 0, 1}};
    for (const auto& m : singular) {
        float out[9] = {42};
        EXPECT_EQ(mlminv(m, out, &three), 1);
        EXPECT_EQ(out[0], 42);
    }
    float flat[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(mlminv(flat, inverse, &four), 1);
    // A size outside what the routines take does nothing.
    const int32_t zero = 0, huge = 1 << 20;
    EXPECT_EQ(mlminv(frame, inverse, &zero), 1);
    EXPECT_EQ(mlminv(frame, inverse, &huge), 1);
    mlmmul(frame, frame, nullptr, &four, &four, &four);
    mlmmul(frame, frame, product, &huge, &four, &four);
}

}  // namespace
