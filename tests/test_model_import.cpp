// Model files through the importer: small models written at test time in each
// format (ASCII and binary STL, OBJ, ASCII and binary PLY, OFF, 3MF as a stored
// zip), their triangles, extents, normals and feature edges, the splitting into
// parts, the file normals, the transforms of a 3MF build, bad coordinates, and a
// table of broken files with the message each gets.
#include "model_import.h"
#include "support/ModelFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;
constexpr Point kBoxMin{-1, 0, 1}, kBoxMax{2, 3, 5};

// The box kBoxMin..kBoxMax as six quads; corner i has bit 0 for x, 1 for y, 2 for z.
Mesh box() {
    Mesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({i & 1 ? kBoxMax[0] : kBoxMin[0], i & 2 ? kBoxMax[1] : kBoxMin[1], i & 4 ? kBoxMax[2] : kBoxMin[2]});
    m.faces = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    return m;
}

// A UV sphere of radius r about the origin: slices x stacks, triangle fans at the poles.
Mesh sphere(float r, int slices, int stacks) {
    Mesh m;
    m.vertices.push_back({0, 0, -r});
    for (int j = 1; j < stacks; ++j) {
        const double phi = std::numbers::pi * j / stacks - std::numbers::pi / 2;
        for (int i = 0; i < slices; ++i) {
            const double theta = 2 * std::numbers::pi * i / slices;
            m.vertices.push_back({static_cast<float>(r * std::cos(phi) * std::cos(theta)),
                                  static_cast<float>(r * std::cos(phi) * std::sin(theta)), static_cast<float>(r * std::sin(phi))});
        }
    }
    m.vertices.push_back({0, 0, r});
    const int top = static_cast<int>(m.vertices.size()) - 1;
    auto at = [&](int ring, int i) { return 1 + ring * slices + (i % slices); };
    for (int i = 0; i < slices; ++i) m.faces.push_back({0, at(0, i + 1), at(0, i)});
    for (int j = 0; j + 1 < stacks - 1; ++j)
        for (int i = 0; i < slices; ++i) {
            m.faces.push_back({at(j, i), at(j, i + 1), at(j + 1, i + 1)});
            m.faces.push_back({at(j, i), at(j + 1, i + 1), at(j + 1, i)});
        }
    for (int i = 0; i < slices; ++i) m.faces.push_back({top, at(stacks - 2, i), at(stacks - 2, i + 1)});
    return m;
}

// An open n x n grid of unit squares in z = 0 (two triangles each).
Mesh grid(int n) {
    Mesh m;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) m.vertices.push_back({static_cast<float>(x), static_cast<float>(y), 0});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            m.faces.push_back({a, a + 1, a + n + 2});
            m.faces.push_back({a, a + n + 2, a + n + 1});
        }
    return m;
}

// Two sides of 2 x 2 unit squares meeting along the y axis (the ridge), each rising
// away from it at fold degrees from the plane z = 0: a fold of 0 is flat.
Mesh roof(double foldDegrees) {
    Mesh m;
    const double a = foldDegrees * std::numbers::pi / 180;
    for (int y = 0; y <= 2; ++y)
        for (int s = -2; s <= 2; ++s) {
            const double d = std::abs(s);
            m.vertices.push_back({static_cast<float>(s * std::cos(a)), static_cast<float>(y), static_cast<float>(d * std::sin(a))});
        }
    for (int y = 0; y < 2; ++y)
        for (int s = 0; s < 4; ++s) {
            const int v = y * 5 + s;
            m.faces.push_back({v, v + 1, v + 6, v + 5});
        }
    return m;
}

// Bytes from a fixed generator, never starting with "solid".
std::string garbage(size_t n, uint32_t seed) {
    std::string out(n, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    out[0] = '\x01';
    return out;
}

class ModelImport : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vistrel_model_import_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string write(const std::string& name, const std::string& content) const {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    fs::path dir_;
};

Point corner(const std::vector<float>& v, size_t i) { return {v[3 * i], v[3 * i + 1], v[3 * i + 2]}; }

double dot(const Point& a, const Point& b) { return double{a[0]} * b[0] + double{a[1]} * b[1] + double{a[2]} * b[2]; }

Point faceNormal(const std::vector<float>& t, size_t triangle) {
    const Point a = corner(t, 3 * triangle), b = corner(t, 3 * triangle + 1), c = corner(t, 3 * triangle + 2);
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return {static_cast<float>(n[0] / l), static_cast<float>(n[1] / l), static_cast<float>(n[2] / l)};
}

void expectUnitNormals(const ImportedModel& model) {
    for (const ImportedPart& part : model.parts) {
        ASSERT_EQ(part.normals.size(), part.triangles.size());
        for (size_t i = 0; i < part.normals.size() / 3; ++i) {
            const Point n = corner(part.normals, i);
            ASSERT_TRUE(std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2])) << part.name << " vertex " << i;
            ASSERT_NEAR(dot(n, n), 1.0, 1e-5) << part.name << " vertex " << i;
        }
    }
}

// Every vertex normal of the box is its face's outward axis, and the winding agrees.
void expectBoxNormalsOutward(const ImportedModel& model, const Point& lo, const Point& hi) {
    const Point centre{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    for (const ImportedPart& part : model.parts)
        for (size_t t = 0; t < part.TriangleCount(); ++t) {
            const Point f = faceNormal(part.triangles, t);
            Point mid{};
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 3; ++i) mid[i] += (corner(part.triangles, 3 * t + k)[i] - centre[i]) / 3;
            EXPECT_GT(dot(f, mid), 0) << "triangle " << t << " is wound inwards";
            for (int k = 0; k < 3; ++k) {
                const Point n = corner(part.normals, 3 * t + k);
                EXPECT_NEAR(dot(n, f), 1.0, 1e-5) << "triangle " << t << " corner " << k;
            }
        }
}

using Segment = std::pair<Point, Point>;

std::vector<Segment> segments(const ImportedPart& part) {
    std::vector<Segment> out;
    for (const auto& line : part.edges) {
        EXPECT_EQ(line.size() % 3, 0u);
        EXPECT_GE(line.size(), 6u);
        for (size_t i = 3; i + 2 < line.size(); i += 3) out.push_back({corner(line, i / 3 - 1), corner(line, i / 3)});
    }
    return out;
}

// The box's feature edges are its twelve edges, each once.
void expectBoxEdges(const ImportedModel& model, const Point& lo, const Point& hi) {
    std::set<std::pair<Point, Point>> seen;
    size_t count = 0;
    for (const ImportedPart& part : model.parts)
        for (auto [a, b] : segments(part)) {
            ++count;
            if (b < a) std::swap(a, b);
            int differ = 0;
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(a[i] == lo[i] || a[i] == hi[i]) << "not at a corner";
                EXPECT_TRUE(b[i] == lo[i] || b[i] == hi[i]) << "not at a corner";
                differ += a[i] != b[i];
            }
            EXPECT_EQ(differ, 1) << "not an edge of the box";
            seen.insert({a, b});
        }
    EXPECT_EQ(count, 12u);
    EXPECT_EQ(seen.size(), 12u);
}

void expectExtent(const ImportedModel& model, const Point& lo, const Point& hi) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(model.extent[i], lo[i]) << "axis " << i;
        EXPECT_FLOAT_EQ(model.extent[3 + i], hi[i]) << "axis " << i;
    }
}

size_t partTriangles(const ImportedModel& model) {
    size_t n = 0;
    for (const ImportedPart& part : model.parts) n += part.TriangleCount();
    return n;
}

struct FormatCase {
    const char* file;
    std::string (*writer)(const Mesh&);
};

std::string threeMfPlain(const Mesh& m) { return threeMf(m); }
std::string binaryStlPlain(const Mesh& m) { return binaryStl(m); }

const FormatCase kFormats[] = {
    {"box.stl", asciiStl},    {"box_binary.stl", binaryStlPlain}, {"box.obj", obj},
    {"box.ply", asciiPly},    {"box_binary.ply", binaryPly},      {"box.off", off},
    {"box.3mf", threeMfPlain}, {"BOX.STL", binaryStlPlain},
};

TEST_F(ModelImport, BoxInEveryFormat) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.file);
        const std::string path = write(c.file, c.writer(box()));
        ImportedModel model;
        std::string error = "stale";
        ASSERT_EQ(importModel(path, model, error), 0) << error;
        EXPECT_EQ(error, "");
        EXPECT_TRUE(model.warnings.empty()) << model.warnings.front();
        EXPECT_EQ(model.triangleCount, 12u);
        ASSERT_EQ(model.parts.size(), 1u);
        EXPECT_EQ(partTriangles(model), 12u);
        expectExtent(model, kBoxMin, kBoxMax);
        expectUnitNormals(model);
        expectBoxNormalsOutward(model, kBoxMin, kBoxMax);
        expectBoxEdges(model, kBoxMin, kBoxMax);
    }
}

TEST_F(ModelImport, FeatureEdgesCanBeLeftOut) {
    ImportOptions options;
    options.featureEdges = false;
    ImportedModel model;
    std::string error;
    ASSERT_EQ(importModel(write("box.obj", obj(box())), model, error, options), 0) << error;
    ASSERT_EQ(model.parts.size(), 1u);
    EXPECT_TRUE(model.parts[0].edges.empty());
    EXPECT_EQ(model.triangleCount, 12u);
}

// A smooth closed sphere has no feature edge however it is split, and its normals
// are blended across the splits: each lies within two degrees of the radial direction
// (a face's own normal is up to six degrees off).
TEST_F(ModelImport, SplitIntoPartsWithoutSeamEdges) {
    const Mesh ball = sphere(10, 32, 16);
    const size_t triangles = ball.triangles().size();
    ASSERT_EQ(triangles, 960u);
    const std::string path = write("ball.stl", binaryStl(ball));
    const struct {
        size_t perSegment, parts;
    } cases[] = {{0, 1}, {20000, 1}, {960, 1}, {959, 2}, {100, 10}, {7, 138}, {1, 960}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perSegment);
        ImportOptions options;
        options.maxTrianglesPerSegment = c.perSegment;
        ImportedModel model;
        std::string error;
        ASSERT_EQ(importModel(path, model, error, options), 0) << error;
        EXPECT_EQ(model.triangleCount, triangles);
        ASSERT_EQ(model.parts.size(), c.parts);
        EXPECT_EQ(partTriangles(model), triangles);
        for (size_t p = 0; p < model.parts.size(); ++p) {
            const size_t expected = c.perSegment == 0 ? triangles : std::min(c.perSegment, triangles - p * c.perSegment);
            EXPECT_EQ(model.parts[p].TriangleCount(), expected) << "part " << p;
            EXPECT_TRUE(model.parts[p].edges.empty()) << "part " << p << " has seam edges";
            EXPECT_EQ(model.parts[p].normals.size(), model.parts[p].triangles.size());
        }
        expectUnitNormals(model);
        double worst = 1;
        for (const ImportedPart& part : model.parts)
            for (size_t i = 0; i < part.triangles.size() / 3; ++i) {
                const Point p = corner(part.triangles, i), n = corner(part.normals, i);
                worst = std::min(worst, dot(n, p) / std::sqrt(dot(p, p)));
            }
        EXPECT_GT(worst, 0.9995) << "a normal is not radial";
        EXPECT_NEAR(model.extent[0], -10, 0.01);
        EXPECT_NEAR(model.extent[5], 10, 1e-5);
    }
}

// An open grid's outline is one closed polyline through every border vertex, the
// interior diagonals and grid lines are not edges.
TEST_F(ModelImport, OpenSurfaceOutlineIsOneClosedLoop) {
    for (const int n : {1, 2, 5}) {
        SCOPED_TRACE(n);
        ImportedModel model;
        std::string error;
        ASSERT_EQ(importModel(write("grid.obj", obj(grid(n))), model, error), 0) << error;
        ASSERT_EQ(model.parts.size(), 1u);
        const ImportedPart& part = model.parts[0];
        ASSERT_EQ(part.edges.size(), 1u);
        const std::vector<float>& loop = part.edges[0];
        ASSERT_EQ(loop.size(), 3u * (4 * n + 1));
        EXPECT_EQ(corner(loop, 0), corner(loop, 4 * n));
        std::set<Point> points;
        for (size_t i = 0; i < 4u * n; ++i) {
            const Point p = corner(loop, i);
            EXPECT_TRUE(p[0] == 0 || p[0] == n || p[1] == 0 || p[1] == n) << "inside the border";
            points.insert(p);
        }
        EXPECT_EQ(points.size(), 4u * n);
        // The normals of a flat surface are its plane's normal.
        for (size_t i = 0; i < part.normals.size() / 3; ++i) EXPECT_EQ(corner(part.normals, i), (Point{0, 0, 1}));
    }
}

// Vertices weld by their bits, whatever their order in the file, with -0 taken as 0:
// two triangles sharing a diagonal written twice make one outline of four sides.
TEST_F(ModelImport, VerticesWeldByPosition) {
    const float z = -0.0f;
    for (const Point& zero : {Point{0, 0, 0}, Point{z, z, 0}, Point{0, z, z}}) {
        SCOPED_TRACE(testing::Message() << std::signbit(zero[0]) << std::signbit(zero[1]) << std::signbit(zero[2]));
        Mesh m;
        m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, zero, {1, 1, 0}, {0, 1, 0}};
        m.faces = {{0, 1, 2}, {3, 4, 5}};
        ImportedModel model;
        std::string error;
        ASSERT_EQ(importModel(write("square.stl", binaryStl(m)), model, error), 0) << error;
        ASSERT_EQ(model.parts.size(), 1u);
        ASSERT_EQ(model.parts[0].edges.size(), 1u);
        EXPECT_EQ(model.parts[0].edges[0].size(), 15u);  // a closed loop of four sides, no diagonal
    }
}

// Split into parts, the box keeps its twelve edges, each with a part holding one of
// its triangles.
TEST_F(ModelImport, SplitPartsKeepTheirOwnEdges) {
    const std::string path = write("box.stl", binaryStl(box()));
    for (const size_t per : {1, 2, 5, 7, 11}) {
        SCOPED_TRACE(per);
        ImportOptions options;
        options.maxTrianglesPerSegment = per;
        ImportedModel model;
        std::string error;
        ASSERT_EQ(importModel(path, model, error, options), 0) << error;
        ASSERT_EQ(model.parts.size(), (12 + per - 1) / per);
        expectBoxEdges(model, kBoxMin, kBoxMax);
        for (const ImportedPart& part : model.parts)
            for (const auto& [a, b] : segments(part)) {
                bool found = false;
                for (size_t t = 0; t < part.TriangleCount() && !found; ++t)
                    for (int k = 0; k < 3; ++k) {
                        const Point p = corner(part.triangles, 3 * t + k), q = corner(part.triangles, 3 * t + (k + 1) % 3);
                        found = found || (p == a && q == b) || (p == b && q == a);
                    }
                EXPECT_TRUE(found) << part.name << " has an edge of no triangle of its own";
            }
    }
}

// A ridge is a feature edge when its faces meet at more than the feature angle, and
// the shading normals blend across it only when it is not.
TEST_F(ModelImport, FeatureAngleDecidesTheRidge) {
    const struct {
        double fold;     // each side rises this much: the faces meet at twice it
        float angle;     // the feature angle
        bool ridge;
    } cases[] = {{0, 30, false}, {10, 30, false}, {14, 30, false}, {16, 30, true}, {45, 30, true},
                 {10, 10, true}, {10, 25, false}, {40, 89, false}, {40, 70, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fold " << c.fold << " angle " << c.angle);
        ImportOptions options;
        options.featureAngleDegrees = c.angle;
        ImportedModel model;
        std::string error;
        ASSERT_EQ(importModel(write("roof.obj", obj(roof(c.fold))), model, error, options), 0) << error;
        ASSERT_EQ(model.parts.size(), 1u);
        size_t ridge = 0, outline = 0;
        for (const auto& [a, b] : segments(model.parts[0])) (a[0] == 0 && b[0] == 0 ? ridge : outline)++;
        EXPECT_EQ(ridge, c.ridge ? 2u : 0u);
        EXPECT_EQ(outline, 12u);  // the border of 4 x 2 squares
        // Normals at the ridge: a side's own normal when it is a crease, blended (vertical) otherwise.
        const ImportedPart& part = model.parts[0];
        for (size_t i = 0; i < part.triangles.size() / 3; ++i) {
            const Point p = corner(part.triangles, i), n = corner(part.normals, i);
            if (p[0] != 0) continue;
            // Blended by the corners' angles, the two sides weigh the same however
            // each is cut into triangles: the normal is vertical.
            if (c.ridge) EXPECT_NEAR(std::fabs(n[0]), std::sin(c.fold * std::numbers::pi / 180), 1e-5);
            else EXPECT_NEAR(n[0], 0, 1e-6);
        }
    }
}

// Facet normals in the file are dropped and made again from the geometry, unless
// kept on request; normals that cannot be used are replaced by the face's.
TEST_F(ModelImport, FileNormals) {
    const struct {
        const char* name;
        float sign;
        bool zero, keep;
        double expected;  // the dot product of each vertex normal with its face's
        bool warning;
    } cases[] = {
        {"right normals", 1, false, false, 1, false},   {"inverted normals", -1, false, false, 1, false},
        {"zero normals", 1, true, false, 1, false},     {"right normals kept", 1, false, true, 1, false},
        {"inverted normals kept", -1, false, true, -1, false}, {"zero normals kept", 1, true, true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportOptions options;
        options.keepFileNormals = c.keep;
        ImportedModel model;
        std::string error;
        ASSERT_EQ(importModel(write("box.stl", binaryStl(box(), c.sign, c.zero)), model, error, options), 0) << error;
        ASSERT_EQ(model.triangleCount, 12u);
        expectUnitNormals(model);
        const ImportedPart& part = model.parts[0];
        for (size_t t = 0; t < part.TriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(dot(corner(part.normals, 3 * t + k), faceNormal(part.triangles, t)), c.expected, 1e-5);
        EXPECT_EQ(model.warnings.size(), c.warning ? 1u : 0u);
        if (c.warning && !model.warnings.empty()) {
            EXPECT_NE(model.warnings[0].find("replaced 36 vertex normals of the file"), std::string::npos) << model.warnings[0];
        }
    }
}

// A 3MF build places its object: the transform moves the triangles and, when it
// mirrors, the winding turns round so that the normals stay outward.
TEST_F(ModelImport, ThreeMfBuildTransform) {
    const struct {
        const char* transform;
        Point lo, hi;
    } cases[] = {
        {"1 0 0 0 1 0 0 0 1 10 20 30", {9, 20, 31}, {12, 23, 35}},
        {"-1 0 0 0 1 0 0 0 1 0 0 0", {-2, 0, 1}, {1, 3, 5}},
        {"0 1 0 -1 0 0 0 0 1 0 0 0", {-3, -1, 1}, {0, 2, 5}},   // a quarter turn about z: (x, y) -> (-y, x)
        {"2 0 0 0 2 0 0 0 -2 0 0 0", {-2, 0, -10}, {4, 6, -2}},  // scaled and mirrored in z
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transform);
        ImportedModel model;
        std::string error;
        ASSERT_EQ(importModel(write("placed.3mf", threeMf(box(), c.transform)), model, error), 0) << error;
        ASSERT_EQ(model.triangleCount, 12u);
        expectExtent(model, c.lo, c.hi);
        expectUnitNormals(model);
        expectBoxNormalsOutward(model, c.lo, c.hi);
        expectBoxEdges(model, c.lo, c.hi);
    }
}

// Faces using a vertex that is not finite or lies beyond the limit are dropped and
// counted; a coordinate within the limit stays.
TEST_F(ModelImport, BadCoordinatesDropTheirFaces) {
    const struct {
        const char* value;
        bool dropped;
    } cases[] = {{"nan", true}, {"inf", true}, {"-inf", true}, {"1e30", true}, {"-2e15", true}, {"1e16", true},
                 {"9e14", false}, {"-123456", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Two triangles apart (z = 0 and z = 5) and, between them, one using the bad vertex.
        const std::string text = std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 5\nv 1 0 5\nv 0 1 5\nv ") + c.value +
                                 " 0.5 0.5\nf 1 2 3\nf 1 2 7\nf 4 5 6\n";
        const std::string path = write("bad.obj", text);
        ImportedModel model;
        std::string error;
        ASSERT_EQ(importModel(path, model, error), 0) << error;
        EXPECT_EQ(model.triangleCount, c.dropped ? 2u : 3u);
        if (c.dropped) {
            ASSERT_EQ(model.warnings.size(), 1u);
            EXPECT_NE(model.warnings[0].find("dropped 1 face (1 triangle)"), std::string::npos) << model.warnings[0];
            expectExtent(model, {0, 0, 0}, {1, 1, 5});
        } else {
            EXPECT_TRUE(model.warnings.empty());
            EXPECT_FLOAT_EQ(model.extent[0], std::min(0.0f, std::stof(c.value)));
            EXPECT_FLOAT_EQ(model.extent[3], std::max(1.0f, std::stof(c.value)));
        }
        expectUnitNormals(model);

        ImportOptions strict;
        strict.rejectBadCoordinates = true;
        EXPECT_EQ(importModel(path, model, error, strict), c.dropped ? 2 : 0);
        if (c.dropped) {
            EXPECT_EQ(error, path + ": 1 face has a vertex with a non-finite coordinate or one beyond +-1e+15");
        }
    }
}

// Binary STL carries raw floats: NaN, infinity and 1e30 straight from the file.
TEST_F(ModelImport, BadCoordinatesInBinaryStl) {
    Mesh m = box();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const Point& bad : {Point{nan, 0, 0}, Point{0, inf, 0}, Point{0, 0, -1e30f}}) {
        m.vertices.push_back(bad);
        const int v = static_cast<int>(m.vertices.size()) - 1;
        m.faces.push_back({0, 1, v});
    }
    ImportedModel model;
    std::string error;
    ASSERT_EQ(importModel(write("bad.stl", binaryStl(m)), model, error), 0) << error;
    EXPECT_EQ(model.triangleCount, 12u);
    ASSERT_EQ(model.warnings.size(), 1u);
    EXPECT_NE(model.warnings[0].find("dropped 3 faces (3 triangles)"), std::string::npos) << model.warnings[0];
    expectExtent(model, kBoxMin, kBoxMax);
    expectBoxNormalsOutward(model, kBoxMin, kBoxMax);
    expectBoxEdges(model, kBoxMin, kBoxMax);  // the welding was not thrown off by the bad vertices
}

// Several objects are several parts; an object whose every face is dropped goes, and
// the others keep their own geometry.
TEST_F(ModelImport, ObjectsArePartsAndAnEmptiedObjectGoes) {
    std::string text = "o first\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                       "o second\nv nan 0 0\nv 1 0 9\nv 0 1 9\nf 4 5 6\n"
                       "o third\nv 0 0 2\nv 2 0 2\nv 0 2 2\nv 2 2 2\nf 7 8 9\nf 8 10 9\n";
    ImportedModel model;
    std::string error;
    ASSERT_EQ(importModel(write("three.obj", text), model, error), 0) << error;
    ASSERT_EQ(model.parts.size(), 2u);
    EXPECT_NE(model.parts[0].name.find("first"), std::string::npos) << model.parts[0].name;
    EXPECT_NE(model.parts[1].name.find("third"), std::string::npos) << model.parts[1].name;
    EXPECT_EQ(model.parts[0].TriangleCount(), 1u);
    EXPECT_EQ(model.parts[1].TriangleCount(), 2u);
    EXPECT_EQ(model.triangleCount, 3u);
    expectExtent(model, {0, 0, 0}, {2, 2, 2});
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(corner(model.parts[1].triangles, i)[2], 2.0f);
    ASSERT_EQ(model.parts[1].edges.size(), 1u);  // the square's outline, one loop
    EXPECT_EQ(model.parts[1].edges[0].size(), 15u);
    ASSERT_EQ(model.warnings.size(), 1u);
}

TEST_F(ModelImport, ProgressReportsEachStageAndCanCancel) {
    const std::string path = write("ball.stl", binaryStl(sphere(1, 64, 32)));
    std::vector<std::pair<ImportStage, float>> calls;
    ImportOptions options;
    options.progress = [&](ImportStage stage, float fraction) {
        calls.push_back({stage, fraction});
        return true;
    };
    ImportedModel model;
    std::string error;
    ASSERT_EQ(importModel(path, model, error, options), 0) << error;
    ASSERT_FALSE(calls.empty());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_GE(calls[i].second, 0.0f);
        EXPECT_LE(calls[i].second, 1.0f);
        if (i > 0) {
            EXPECT_GE(static_cast<int>(calls[i].first), static_cast<int>(calls[i - 1].first)) << "stage went back at " << i;
        }
    }
    for (const ImportStage stage : {ImportStage::Reading, ImportStage::Processing, ImportStage::Building, ImportStage::Surface})
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const auto& c) { return c.first == stage; })) << importStageName(stage);
    EXPECT_EQ(calls.back(), std::make_pair(ImportStage::Surface, 1.0f));

    // Refusing at any stage fails the import and leaves no model behind.
    for (const ImportStage stop : {ImportStage::Reading, ImportStage::Processing, ImportStage::Building, ImportStage::Surface}) {
        SCOPED_TRACE(importStageName(stop));
        options.progress = [&](ImportStage stage, float) { return stage != stop; };
        EXPECT_EQ(importModel(path, model, error, options), 2);
        EXPECT_EQ(error, path + ": import cancelled");
        EXPECT_TRUE(model.parts.empty());
        EXPECT_EQ(model.triangleCount, 0u);
    }
}

struct BadCase {
    const char* name;
    const char* file;
    std::function<std::string()> content;  // null: no file is written
    const char* error;                     // the message after the file's name (a prefix of it)
    ImportOptions options = {};
};

ImportOptions limitedTo(size_t triangles) {
    ImportOptions o;
    o.maxTriangles = triangles;
    return o;
}

TEST_F(ModelImport, BrokenFilesAreRefusedWithOneMessage) {
    const std::string truncatedPly = asciiPly(box());
    std::string binaryPlyText = binaryPly(box());
    const std::string plyBody = "ply\nformat ascii 1.0\nelement vertex 4000000000\nproperty float x\nproperty float y\n"
                                "property float z\nelement face 2\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n";
    const BadCase cases[] = {
        {"missing file", "missing.stl", nullptr, "no such file"},
        {"empty STL", "empty.stl", [] { return std::string(); }, "is empty"},
        {"empty OBJ", "empty.obj", [] { return std::string(); }, "is empty"},
        {"empty 3MF", "empty.3mf", [] { return std::string(); }, "is empty"},
        {"truncated binary STL", "cut.stl", [] { auto s = binaryStl(box()); return s.substr(0, s.size() - 30); },
         "truncated or corrupt binary STL: its header declares 12 triangles, which take 684 bytes, but the file has 654 bytes"},
        {"binary STL with a bad count", "count.stl", [] { auto s = binaryStl(box()); s[80] = 13; return s; },
         "truncated or corrupt binary STL: its header declares 13 triangles"},
        {"short STL", "short.stl", [] { return garbage(40, 1); }, "not an STL file"},
        {"garbage STL", "garbage.stl", [] { return garbage(3000, 2); }, "truncated or corrupt binary STL"},
        {"STL with no facet", "none.stl", [] { return std::string("solid nothing\nendsolid nothing\n"); }, "no triangles"},
        {"binary STL with no facet", "none_binary.stl", [] { return std::string(80, ' ') + std::string(4, '\0'); },
         "cannot be read as a model: STL: file is empty"},
        {"text that is no OBJ", "words.obj", [] { return std::string("this is not a model\nat all\n"); }, "no triangles"},
        {"OBJ of points and lines", "lines.obj", [] { return std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\np 1\np 2\nl 1 2 3\n"); },
         "no triangles: the model holds only 2 points and 2 lines"},
        {"OBJ with an index out of range", "index.obj", [] { return std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 7\n"); },
         "cannot be read as a model"},
        {"OBJ of bad vertices only", "nan.obj", [] { return std::string("v nan 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1e30\nf 1 2 3\nf 2 3 4\n"); },
         "no triangles left: every face (2) has a vertex with a non-finite coordinate or one beyond +-1e+15"},
        {"garbage PLY", "garbage.ply", [] { return garbage(3000, 3); }, "cannot be read as a model"},
        {"truncated PLY", "cut.ply", [&] { return truncatedPly.substr(0, truncatedPly.find("end_header") + 30); },
         "truncated or corrupt PLY file: its header declares 8 vertex, 6 face elements"},
        {"truncated binary PLY", "cut_binary.ply", [&] { return binaryPlyText.substr(0, binaryPlyText.size() - 10); },
         "corrupt or truncated model: Validation failed"},
        {"binary PLY cut in its vertices", "cut_vertices.ply", [&] { return binaryPlyText.substr(0, binaryPlyText.find("end_header") + 60); },
         "truncated or corrupt PLY file: its header declares 8 vertex, 6 face elements, at least 102 bytes, but 49 bytes follow"},
        {"PLY with an absurd count", "count.ply", [&] { return plyBody; },
         "truncated or corrupt PLY file: its header declares 4000000000 vertex, 2 face elements, at least 24000000004 bytes"},
        {"garbage OFF", "garbage.off", [] { return garbage(3000, 4); }, "cannot be read as a model"},
        {"truncated OFF", "cut.off", [] { return std::string("OFF\n4 2 0\n0 0 0\n1 0 0\n"); },
         "truncated or corrupt OFF file: its header declares 4 vertices and 2 faces, but the file has only 22 bytes"},
        {"OFF with an absurd count", "count.off", [] { return std::string("OFF\n3 2000000000 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"); },
         "truncated or corrupt OFF file"},
        {"garbage 3MF", "garbage.3mf", [] { return garbage(3000, 5); }, "not a 3MF package: not a zip archive"},
        {"truncated 3MF", "cut.3mf", [] { return threeMf(box()).substr(0, 600); },
         "truncated or corrupt 3MF package: the zip archive has no central directory"},
        {"3MF without its model", "nomodel.3mf", [] { return zip({{"readme.txt", "nothing here"}}); }, "no triangles: the file holds no faces"},
        {"3MF with broken XML", "broken.3mf", [] { return zip({{"[Content_Types].xml", "<Types"}, {"3D/3dmodel.model", "<model><resources"}}); },
         "no triangles: the file holds no faces"},
        {"too many triangles", "many.obj", [] { return obj(box()); }, "12 triangles, more than the limit of 11", limitedTo(11)},
        {"binary STL with too many triangles", "many.stl", [] { return binaryStl(box()); },
         "binary STL of 12 triangles, more than the limit of 11", limitedTo(11)},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.content ? write(c.file, c.content()) : (dir_ / c.file).string();
        ImportedModel model;
        model.triangleCount = 99;
        model.parts.resize(2);
        std::string error;
        ASSERT_EQ(importModel(path, model, error, c.options), 2);
        EXPECT_EQ(error.rfind(path + ": " + c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(model.parts.empty());
        EXPECT_EQ(model.triangleCount, 0u);
    }
}

TEST_F(ModelImport, DirectoriesAndUnreadableFilesAreRefused) {
    ImportedModel model;
    std::string error;
    fs::create_directory(dir_ / "folder.stl");
    EXPECT_EQ(importModel((dir_ / "folder.stl").string(), model, error), 2);
    EXPECT_EQ(error, (dir_ / "folder.stl").string() + ": is a directory, not a model file");

    const std::string path = write("locked.stl", binaryStl(box()));
    chmod(path.c_str(), 0);
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    EXPECT_EQ(importModel(path, model, error), 2);
    EXPECT_EQ(error, path + ": cannot be read: Permission denied");
}

}  // namespace
