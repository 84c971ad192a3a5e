/*
 * Builds a flange plate with four corner bolt holes and a central bored boss as a DemoMesh, then
 * reads it back as plain triangles. makeDemoPart walks a 5 by 3 grid of cells. Each cell gets its
 * top and bottom faces, banded round a hole or fanned when solid; corner cells also get hole
 * walls, and border cells get outer-wall strips. The boss is revolved from five profile pieces.
 * Builder appends strips and fan triangles into the mesh, and strip vertices widen the extent.
 * Snapped sample points let neighbouring pieces share vertices, and feature edges are kept as
 * separate polylines.
 */
#include "demo_part.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Vec = std::array<float, 3>;

constexpr float kPi = 3.14159265358979f;
constexpr int kColumns = 5, kRows = 3;
// Half a cell is 15, so the plate spans x from -75 to 75 and y from -45 to 45.
constexpr float kCell = 30.0f, kHalfCell = kCell / 2;
constexpr float kTop = 4.0f, kBottom = -4.0f;
constexpr float kHoleRadius = 6.0f;
// The boss has radius 8, its top at z = 20, a fillet of radius 3, a top round of 1.5 and a bore of
// radius 4.
constexpr float kBossRadius = 8.0f, kBossTop = kTop + 16.0f, kFillet = 3.0f, kTopRound = 1.5f, kBore = 4.0f;

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Holds a reference to the mesh, so the mesh must outlive the builder.
class Builder {
public:
    explicit Builder(DemoMesh& mesh) : mesh_(mesh) {}

    // A strip between two rows of points (a[i], b[i]); its winding follows the normals.
    void band(const std::vector<Vec>& a, const std::vector<Vec>& b, const std::vector<Vec>& na,
              const std::vector<Vec>& nb) {
        // With a first, the strip's first triangle is a0, b0, a1, and its normal is this cross
        // product. If it agrees with the first two normals of a, a leads; otherwise b leads. The
        // alternating strip order keeps every later triangle turned the same way. a and b must
        // match in size and hold at least two points.
        const Vec facing = cross(minus(b[0], a[0]), minus(a[1], a[0]));
        const bool aFirst = dot(facing, na[0]) + dot(facing, na[1]) >= 0;
        DemoMesh::Strip strip;
        for (size_t i = 0; i < a.size(); ++i) {
            add(strip, aFirst ? a[i] : b[i], aFirst ? na[i] : nb[i]);
            add(strip, aFirst ? b[i] : a[i], aFirst ? nb[i] : na[i]);
        }
        mesh_.strips.push_back(std::move(strip));
    }

    // A fan about centre over the ring, facing normal.
    void fan(const Vec& centre, const std::vector<Vec>& ring, const Vec& normal) {
        // A closed ring of n + 1 points gives n triangles, each from the centre to one ring pair.
        // The pair swaps whenever its winding disagrees with normal. These go to the separate
        // triangle list, with the face normal repeated at all three vertices, and they do not
        // touch the extent.
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
            Vec p = ring[i], q = ring[i + 1];
            if (dot(cross(minus(p, centre), minus(q, centre)), normal) < 0) std::swap(p, q);
            for (const Vec* v : std::array<const Vec*, 3>{&centre, &p, &q}) {
                mesh_.triangles.insert(mesh_.triangles.end(), v->begin(), v->end());
                mesh_.triangleNormals.insert(mesh_.triangleNormals.end(), normal.begin(), normal.end());
            }
        }
    }

private:
    // Only strip vertices update the extent, which starts at all zeros, so the box always includes
    // the origin.
    void add(DemoMesh::Strip& strip, const Vec& v, const Vec& n) {
        strip.vertices.insert(strip.vertices.end(), v.begin(), v.end());
        strip.normals.insert(strip.normals.end(), n.begin(), n.end());
        for (int i = 0; i < 3; ++i) {
            mesh_.extent[i] = std::min(mesh_.extent[i], v[static_cast<size_t>(i)]);
            mesh_.extent[3 + i] = std::max(mesh_.extent[3 + i], v[static_cast<size_t>(i)]);
        }
    }
    DemoMesh& mesh_;
};

// k may fall outside 0..n; the outer walls start at -n/8.
float angleOf(int k, int n) { return 2.0f * kPi * static_cast<float>(k) / static_cast<float>(n); }

// Points on a 1/4096 grid: a point two cells or two surfaces compute on their own is then
// the same point bitwise, so the part is closed wherever its pieces meet.
float snap(float v) { return std::round(v * 4096.0f) / 4096.0f; }

// The cell's square boundary in the direction of sample k (corners fall on samples).
Vec squarePoint(float cx, float cy, int k, int n, float z) {
    const float a = angleOf(k, n), c = std::cos(a), s = std::sin(a);
    // Dividing by the larger of |cos| and |sin| moves the direction out to the square. At 0° the
    // scale is 15, giving (cx + 15, cy); at 45° it is about 21.2, giving the corner (cx + 15, cy +
    // 15). When n is a multiple of 8, the corners are samples.
    const float scale = kHalfCell / std::max(std::fabs(c), std::fabs(s));
    return {snap(cx + c * scale), snap(cy + s * scale), z};
}

Vec circlePoint(float cx, float cy, float r, int k, int n, float z) {
    const float a = angleOf(k, n);
    return {snap(cx + r * std::cos(a)), snap(cy + r * std::sin(a)), z};
}

// The top or bottom face of one cell, with a hole of radius r (0: solid).
void cellFace(Builder& b, float cx, float cy, float r, float z, int n) {
    // Faces at z = 4 point up and faces at z = -4 point down.
    const Vec normal = {0, 0, z > 0 ? 1.0f : -1.0f};
    std::vector<Vec> outer, inner;
    // Samples 0 to n inclusive make the ring end at angle 2π, so the fan or band closes.
    for (int k = 0; k <= n; ++k) {
        outer.push_back(squarePoint(cx, cy, k, n, z));
        if (r > 0) inner.push_back(circlePoint(cx, cy, r, k, n, z));
    }
    if (r > 0) {
        const std::vector<Vec> normals(outer.size(), normal);
        // The circle and square rings lie at the same z with the same flat normal; band picks the
        // winding.
        b.band(inner, outer, normals, normals);
    } else {
        b.fan({cx, cy, z}, outer, normal);
    }
}

// A surface of revolution about (cx, cy): each profile point is radius, z, and the
// normal's radial and axial parts.
void revolve(Builder& b, float cx, float cy, const std::vector<std::array<float, 4>>& profile, int n) {
    // A profile of m points becomes m - 1 bands, each swept through n + 1 angles. Positions are
    // snapped, but the normals (radial part times cos and sin, plus the axial part) are not.
    for (size_t j = 0; j + 1 < profile.size(); ++j) {
        std::vector<Vec> lower, upper, nl, nu;
        for (int k = 0; k <= n; ++k) {
            const float a = angleOf(k, n), c = std::cos(a), s = std::sin(a);
            const auto& p = profile[j];
            const auto& q = profile[j + 1];
            lower.push_back({snap(cx + p[0] * c), snap(cy + p[0] * s), snap(p[1])});
            upper.push_back({snap(cx + q[0] * c), snap(cy + q[0] * s), snap(q[1])});
            nl.push_back({p[2] * c, p[2] * s, p[3]});
            nu.push_back({q[2] * c, q[2] * s, q[3]});
        }
        b.band(lower, upper, nl, nu);
    }
}

// A quarter arc of the profile: centre (r0, z0), radius, from angle a0 to a1 (degrees);
// the normal points away from the centre (convex) or towards it (concave).
void arc(std::vector<std::array<float, 4>>& profile, float r0, float z0, float radius, float a0, float a1, bool convex,
         int steps) {
    // steps + 1 points from a0 to a1 inclusive, so neighbouring profile pieces share their end
    // points.
    for (int i = 0; i <= steps; ++i) {
        const float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180.0f;
        const float c = std::cos(a), s = std::sin(a), sign = convex ? 1.0f : -1.0f;
        profile.push_back({r0 + radius * c, z0 + radius * s, sign * c, sign * s});
    }
}

// Uses circlePoint's snapped samples, so each edge runs through the vertices of the rings it
// outlines.
void circleEdge(DemoMesh& mesh, float cx, float cy, float r, float z, int n) {
    std::vector<float> line;
    for (int k = 0; k <= n; ++k) {
        const Vec p = circlePoint(cx, cy, r, k, n, z);
        line.insert(line.end(), p.begin(), p.end());
    }
    mesh.edges.push_back(std::move(line));
}

void plateEdges(DemoMesh& mesh) {
    // Here x = 75 and y = 45. The edges are two closed five-point rectangles at top and bottom,
    // plus four vertical corner lines.
    const float x = kColumns * kHalfCell, y = kRows * kHalfCell;
    for (const float z : {kTop, kBottom}) mesh.edges.push_back({-x, -y, z, x, -y, z, x, y, z, -x, y, z, -x, -y, z});
    for (const float cx : {-x, x})
        for (const float cy : {-y, y}) mesh.edges.push_back({cx, cy, kBottom, cx, cy, kTop});
}

}  // namespace

size_t DemoMesh::TriangleCount() const {
    // Each strip of v vertices holds v - 2 triangles. A band of 49 pairs has 98 vertices and gives
    // 96 triangles.
    size_t count = triangles.size() / 9;
    for (const Strip& s : strips) count += s.vertices.size() / 3 - 2;
    return count;
}

void DemoMesh::ToTriangles(std::vector<float>& vertices, std::vector<float>& normals) const {
    // The caller's vectors are replaced by the separate triangles; the strips are then expanded
    // after them.
    vertices = triangles;
    normals = triangleNormals;
    for (const Strip& s : strips) {
        for (size_t i = 0; i + 2 < s.vertices.size() / 3; ++i) {
            // Odd triangles of a strip turn the other way: their first two vertices swap.
            const size_t order[3] = {i % 2 ? i + 1 : i, i % 2 ? i : i + 1, i + 2};
            for (const size_t k : order) {
                vertices.insert(vertices.end(), &s.vertices[3 * k], &s.vertices[3 * k] + 3);
                normals.insert(normals.end(), &s.normals[3 * k], &s.normals[3 * k] + 3);
            }
        }
    }
}

DemoMesh makeDemoPart(int segments) {
    // Rounds down to a multiple of 8, with 8 as the minimum: 48 stays 48, 50 gives 48, and 5 gives
    // 8. This puts square corners and the n/8 wall ranges on samples.
    const int n = std::max(8, segments / 8 * 8);
    DemoMesh mesh;
    Builder b(mesh);
    const float x0 = -kColumns * kHalfCell, y0 = -kRows * kHalfCell;
    const int centreColumn = kColumns / 2, centreRow = kRows / 2;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Column 0 is centred at x = -60 and row 0 at y = -30; the centre cell sits at the
            // origin.
            const float cx = x0 + kCell * (static_cast<float>(column) + 0.5f);
            const float cy = y0 + kCell * (static_cast<float>(row) + 0.5f);
            const bool corner = (column == 0 || column == kColumns - 1) && (row == 0 || row == kRows - 1);
            const bool centre = column == centreColumn && row == centreRow;
            const float hole = corner ? kHoleRadius : 0.0f;
            // On top, the centre cell opens to radius 11, where the fillet's foot begins. Below,
            // it opens only to the bore. Corner cells have a hole of 6, and the other cells are
            // solid.
            cellFace(b, cx, cy, centre ? kBossRadius + kFillet : hole, kTop, n);
            cellFace(b, cx, cy, centre ? kBore : hole, kBottom, n);
            if (corner) {
                circleEdge(mesh, cx, cy, kHoleRadius, kTop, n);
                circleEdge(mesh, cx, cy, kHoleRadius, kBottom, n);
                // A cylinder of radius 6 from top to bottom, with its normal pointing in towards
                // the hole's axis.
                std::vector<std::array<float, 4>> wall = {{kHoleRadius, kTop, -1, 0}, {kHoleRadius, kBottom, -1, 0}};
                revolve(b, cx, cy, wall, n);
            }
            // The plate's outer walls: the boundary samples of each outside edge.
            struct Edge {
                bool outside;
                int first;
                Vec normal;
            };
            // Each side covers a quarter turn, corner to corner. The right side runs from -45° to
            // 45°, which for n = 48 means samples -6 to 6.
            const Edge edges[4] = {{column == kColumns - 1, -n / 8, {1, 0, 0}},
                                   {row == kRows - 1, n / 8, {0, 1, 0}},
                                   {column == 0, 3 * n / 8, {-1, 0, 0}},
                                   {row == 0, 5 * n / 8, {0, -1, 0}}};
            for (const Edge& e : edges) {
                if (!e.outside) continue;
                std::vector<Vec> top, bottom;
                // n/4 + 1 samples, both corners included.
                for (int k = e.first; k <= e.first + n / 4; ++k) {
                    top.push_back(squarePoint(cx, cy, k, n, kTop));
                    bottom.push_back(squarePoint(cx, cy, k, n, kBottom));
                }
                const std::vector<Vec> normals(top.size(), e.normal);
                b.band(top, bottom, normals, normals);
            }
        }
    }
    // The boss: fillet, wall, rounded top edge, top, bore.
    std::vector<std::array<float, 4>> foot, wall, round, top, bore;
    // Centre (11, 7), from 270° to 180°: from (11, 4) on the plate to (8, 7) on the boss wall.
    // Because it is concave, the normal turns from straight up to radially out.
    arc(foot, kBossRadius + kFillet, kTop + kFillet, kFillet, 270.0f, 180.0f, false, 8);
    wall = {{kBossRadius, kTop + kFillet, 1, 0}, {kBossRadius, kBossTop - kTopRound, 1, 0}};
    // Centre (6.5, 18.5): from (8, 18.5) to (6.5, 20), convex.
    arc(round, kBossRadius - kTopRound, kBossTop - kTopRound, kTopRound, 0.0f, 90.0f, true, 4);
    top = {{kBossRadius - kTopRound, kBossTop, 0, 1}, {kBore, kBossTop, 0, 1}};
    // From the boss top down through the plate bottom, with the normal pointing in towards the
    // axis.
    bore = {{kBore, kBossTop, -1, 0}, {kBore, kBottom, -1, 0}};
    const float cx = x0 + kCell * (static_cast<float>(centreColumn) + 0.5f);
    const float cy = y0 + kCell * (static_cast<float>(centreRow) + 0.5f);
    // Each piece starts where the last one ended, so the snapped rings of adjacent pieces
    // coincide.
    for (const auto* profile : {&foot, &wall, &round, &top, &bore}) revolve(b, cx, cy, *profile, n);
    // Where the boss's surfaces meet: the fillet's foot and head, the round's ends, the bore's ends.
    const float circles[][2] = {{kBossRadius + kFillet, kTop},        {kBossRadius, kTop + kFillet},
                                {kBossRadius, kBossTop - kTopRound}, {kBossRadius - kTopRound, kBossTop},
                                {kBore, kBossTop},                   {kBore, kBottom}};
    for (const auto& c : circles) circleEdge(mesh, cx, cy, c[0], c[1], n);
    plateEdges(mesh);
    return mesh;
}
