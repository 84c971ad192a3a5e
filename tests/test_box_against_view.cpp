// The box test of the cullers: a box against the view volume of a combined matrix,
// with corners at or behind the eye never projected (they would come out mirrored).
#include "ddzCullerBasic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Column-major, as OpenGL keeps them.
constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// A perspective of 90 degrees, aspect 1, near 1, far 100, the eye at the origin looking down -z.
constexpr double kN = 1, kF = 100;
constexpr double kPerspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(kF + kN) / (kF - kN), -1, 0, 0, -2 * kF * kN / (kF - kN), 0};

struct BoxCase {
    const char* what;
    const double* matrix;
    float box[6];
    int result;
};

const BoxCase kCases[] = {
    {"inside", kIdentity, {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}, ddzBoxInside},
    {"on the edge", kIdentity, {-1, -1, -1, 1, 1, 1}, ddzBoxInside},
    {"to the right", kIdentity, {2, -0.5f, -0.5f, 3, 0.5f, 0.5f}, ddzBoxOutside},
    {"beyond the far plane", kIdentity, {-0.5f, -0.5f, 1.5f, 0.5f, 0.5f, 2}, ddzBoxOutside},
    {"across the left side", kIdentity, {-2, -0.5f, -0.5f, 0, 0.5f, 0.5f}, ddzBoxPartlyInside},
    {"around the whole volume", kIdentity, {-5, -5, -5, 5, 5, 5}, ddzBoxPartlyInside},
    {"not a number", kIdentity, {NAN, 0, 0, 1, 1, 1}, ddzBoxPartlyInside},
    {"infinite", kIdentity, {-INFINITY, 0, 0, 1, 1, 1}, ddzBoxPartlyInside},
    {"in front of the eye", kPerspective, {-1, -1, -11, 1, 1, -9}, ddzBoxInside},
    {"in front, off to the side", kPerspective, {30, -1, -11, 40, 1, -9}, ddzBoxOutside},
    {"the eye inside the box", kPerspective, {-1, -1, -1, 1, 1, 1}, ddzBoxPartlyInside},
    {"a corner in the eye's plane", kPerspective, {-1, -1, -10, 1, 1, 0}, ddzBoxPartlyInside},
    {"behind the eye", kPerspective, {-1, -1, 5, 1, 1, 10}, ddzBoxPartlyInside},
    {"before the near plane, in front of the eye", kPerspective, {-0.1f, -0.1f, -0.5f, 0.1f, 0.1f, -0.4f}, ddzBoxOutside},
};

TEST(BoxAgainstViewVolume, Cases) {
    for (const BoxCase& c : kCases) EXPECT_EQ(ddzBoxAgainstViewVolume(c.matrix, c.box), c.result) << c.what;
}

}  // namespace
