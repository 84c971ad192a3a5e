// The scene of the picture benchmarks' P1: 1,000 tori of 1,000 triangles on a
// 10 x 10 x 10 grid, one segment each, and the view of it turned about the
// vertical (the same scene and view as bench/picture_benchmark.cpp).
#pragma once

#include "BenchMesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

struct BenchScene {
    std::vector<std::vector<float>> vertices, normals;  // per segment
    float extent[6] = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};

    void grow(const std::vector<float>& v) {
        for (size_t i = 0; i < v.size(); i += 3) {
            for (int k = 0; k < 3; ++k) {
                extent[k] = std::min(extent[k], v[i + static_cast<size_t>(k)]);
                extent[3 + k] = std::max(extent[3 + k], v[i + static_cast<size_t>(k)]);
            }
        }
    }
};

//! P1: 1,000 tori on a 10 x 10 x 10 grid.
inline BenchScene benchTori() {
    BenchScene scene;
    const BenchMesh torus;
    for (int i = 0; i < 1000; ++i) {
        const float offset[3] = {3.0f * static_cast<float>(i % 10), 3.0f * static_cast<float>(i / 10 % 10),
                                 3.0f * static_cast<float>(i / 100)};
        std::vector<float> v = torus.triangleVertices;
        for (size_t k = 0; k < v.size(); ++k) v[k] += offset[k % 3];
        scene.grow(v);
        scene.vertices.push_back(std::move(v));
        scene.normals.push_back(torus.triangleNormals);
    }
    return scene;
}

//! The reals of class 10 code 3 for the view turned by degrees about the vertical: rows right,
//! up, towards the eye; orthographic, the whole scene in view.
inline std::vector<float> benchViewAt(const BenchScene& scene, float degrees) {
    const float a = degrees * static_cast<float>(M_PI) / 180.0f, c = std::cos(a), s = std::sin(a);
    std::vector<float> r(18, 0.0f);
    float size = 0;
    for (int k = 0; k < 3; ++k) {
        r[static_cast<size_t>(k)] = (scene.extent[k] + scene.extent[3 + k]) / 2;
        size = std::max(size, scene.extent[3 + k] - scene.extent[k]);
    }
    const float rows[9] = {c, -s, 0, 0, 0, 1, s, c, 0};
    std::copy(rows, rows + 9, r.begin() + 3);
    r[12] = 0.6f * size;   // half-height
    r[13] = r[14] = size;  // depth extents
    r[15] = 2 * size;      // orthographic distance
    return r;
}

//! The share of the width x height pixels from the lower left that are not background, in the
//! front buffer (the picture just shown): a side that drew nothing cannot look fast.
inline double benchCoverage(int width, int height) {
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    size_t lit = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) lit += rgb[i] | rgb[i + 1] | rgb[i + 2] ? 1 : 0;
    return static_cast<double>(lit) / (static_cast<double>(width) * height);
}
