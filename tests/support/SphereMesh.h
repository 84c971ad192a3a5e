// A unit sphere (or any box of them) as separate triangles with their analytic
// normals, wound counter-clockwise seen from outside: what a host sends as areas.
#pragma once

#include <cmath>
#include <vector>

namespace testsupport {

struct TriangleMesh {
    std::vector<float> vertices, normals;  // nine floats a triangle
};

//! A sphere of radius r about (cx, cy, cz) in rings x segments quads.
inline TriangleMesh sphere(float r = 1.0f, float cx = 0, float cy = 0, float cz = 0, int rings = 24, int segments = 48) {
    TriangleMesh m;
    auto point = [&](int i, int j) {
        const double theta = M_PI * j / rings, phi = 2 * M_PI * i / segments;
        const float n[3] = {static_cast<float>(std::sin(theta) * std::cos(phi)), static_cast<float>(std::sin(theta) * std::sin(phi)),
                            static_cast<float>(std::cos(theta))};
        m.vertices.insert(m.vertices.end(), {cx + r * n[0], cy + r * n[1], cz + r * n[2]});
        m.normals.insert(m.normals.end(), {n[0], n[1], n[2]});
    };
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            // Outward winding; at the poles one of the two triangles has no area.
            if (j < rings - 1) point(i, j), point(i, j + 1), point(i + 1, j + 1);
            if (j > 0) point(i, j), point(i + 1, j + 1), point(i + 1, j);
        }
    }
    return m;
}

//! An axis-aligned box from (x0, y0, z0) to (x1, y1, z1), twelve triangles wound outward.
inline TriangleMesh box(float x0, float y0, float z0, float x1, float y1, float z1) {
    TriangleMesh m;
    const float p[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    struct Face {
        int a, b, c, d;
        float n[3];
    };
    const Face faces[6] = {{0, 3, 2, 1, {0, 0, -1}}, {4, 5, 6, 7, {0, 0, 1}}, {0, 1, 5, 4, {0, -1, 0}},
                           {2, 3, 7, 6, {0, 1, 0}},  {1, 2, 6, 5, {1, 0, 0}}, {0, 4, 7, 3, {-1, 0, 0}}};
    for (const Face& f : faces) {
        for (int k : {f.a, f.b, f.c, f.a, f.c, f.d}) {
            m.vertices.insert(m.vertices.end(), p[k], p[k] + 3);
            m.normals.insert(m.normals.end(), f.n, f.n + 3);
        }
    }
    return m;
}

}  // namespace testsupport
