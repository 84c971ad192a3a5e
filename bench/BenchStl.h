// A 1,000,000-triangle binary STL for the model benchmarks: a torus of radii 30 and
// 10 about the z axis, 1,000 x 500 quads, two triangles each.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

// 2 x 1000 x 500 = 1,000,000 triangles, which fits the STL's 32-bit count.
constexpr int kAround = 1000, kTube = 500;  // 2 x 1000 x 500 triangles
constexpr size_t kTriangles = size_t{2} * kAround * kTube;
inline void put(std::ofstream& out, float v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); }

inline void writeTorus(const std::string& file) {
    // There is one point per grid node, with 3 floats each; point (i, j) starts at float 3 x (i x
    // kTube + j), giving 1,500,000 floats.
    std::vector<float> points(size_t{3} * kAround * kTube);
    for (int i = 0; i < kAround; ++i)
        for (int j = 0; j < kTube; ++j) {
            // u goes around the z axis and v around the tube, so a point lies 30 + 10 cos v from
            // the axis.
            const double u = 2 * std::numbers::pi * i / kAround, v = 2 * std::numbers::pi * j / kTube;
            float* p = &points[3 * (size_t{static_cast<unsigned>(i)} * kTube + static_cast<unsigned>(j))];
            p[0] = static_cast<float>((30 + 10 * std::cos(v)) * std::cos(u));
            p[1] = static_cast<float>((30 + 10 * std::cos(v)) * std::sin(u));
            p[2] = static_cast<float>(10 * std::sin(v));
        }
    // The modulo maps i + 1 = kAround back to ring 0 and j + 1 = kTube back to 0, so the surface
    // closes without duplicate points.
    auto at = [&](int i, int j) { return &points[3 * (size_t{static_cast<unsigned>(i % kAround)} * kTube + static_cast<unsigned>(j % kTube))]; };
    std::ofstream out(file, std::ios::binary);
    // The file is an 80-byte header, a 4-byte count, then 50 bytes per triangle (12 floats and a
    // 2-byte attribute): 84 + 50,000,000 bytes.
    const std::string header(80, ' ');
    out.write(header.data(), 80);
    const uint32_t count = kTriangles;
    out.write(reinterpret_cast<const char*>(&count), 4);
    auto triangle = [&](const float* a, const float* b, const float* c) {
        for (int k = 0; k < 3; ++k) put(out, 0.0f);  // the importer makes its own normals
        for (const float* p : {a, b, c})
            for (int k = 0; k < 3; ++k) put(out, p[k]);
        out.write("\0\0", 2);
    };
    for (int i = 0; i < kAround; ++i)
        for (int j = 0; j < kTube; ++j) {
            // Each quad (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1) is split along its diagonal
            // into two triangles with the same winding.
            triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
}
