// A torus of 1,000 distinct triangles (25 x 20 quads) with its analytic vertex
// normals, as separate triangles and as 20 strips of 50 triangles.
#pragma once

#include <cmath>
#include <vector>

struct BenchMesh {
    static constexpr int kAround = 25, kRings = 20;
    static constexpr int kTriangles = 2 * kAround * kRings;
    static constexpr int kStripLength = 2 * (kAround + 1);
    std::vector<float> triangleVertices, triangleNormals;  // 9 floats a triangle
    std::vector<float> stripVertices, stripNormals;        // kStripLength vertices a ring

    //! A torus of tube radius 0.3 around a circle of radius 1, centred at (cx, cy).
    BenchMesh(float cx = 0.0f, float cy = 0.0f) {
        auto point = [&](int i, int j, std::vector<float>& v, std::vector<float>& n) {
            const double u = 2 * M_PI * (i % kAround) / kAround, w = 2 * M_PI * (j % kRings) / kRings;
            const double nx = std::cos(w) * std::cos(u), ny = std::cos(w) * std::sin(u), nz = std::sin(w);
            v.insert(v.end(), {cx + static_cast<float>((1 + 0.3 * std::cos(w)) * std::cos(u)),
                               cy + static_cast<float>((1 + 0.3 * std::cos(w)) * std::sin(u)),
                               static_cast<float>(0.3 * nz)});
            n.insert(n.end(), {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)});
        };
        for (int j = 0; j < kRings; ++j) {
            for (int i = 0; i < kAround; ++i) {
                for (const auto& [a, b] : {std::pair{i, j}, std::pair{i + 1, j}, std::pair{i, j + 1},
                                           std::pair{i + 1, j}, std::pair{i + 1, j + 1}, std::pair{i, j + 1}}) {
                    point(a, b, triangleVertices, triangleNormals);
                }
            }
            for (int i = 0; i <= kAround; ++i) {
                point(i, j + 1, stripVertices, stripNormals);
                point(i, j, stripVertices, stripNormals);
            }
        }
    }
};
