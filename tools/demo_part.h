// A procedurally generated mechanical part: a flange plate with bolt holes and a
// bored boss joined to the plate by a fillet, as triangle strips and separate
// triangles with vertex normals, ready for class 8 codes 9 and 2.
#pragma once

#include <cstddef>
#include <vector>

struct DemoMesh {
    struct Strip {
        std::vector<float> vertices;  // x, y, z per vertex
        std::vector<float> normals;   // one unit normal per vertex
    };
    std::vector<Strip> strips;
    std::vector<float> triangles;        // nine floats a triangle
    std::vector<float> triangleNormals;  // nine floats a triangle
    std::vector<std::vector<float>> edges;  // the feature edges as polylines, x, y, z per point
    float extent[6] = {0, 0, 0, 0, 0, 0};  // x, y, z minimum then maximum

    size_t TriangleCount() const;
    //! Every strip and triangle as separate triangles, nine floats each, with their vertex normals.
    void ToTriangles(std::vector<float>& vertices, std::vector<float>& normals) const;
};

//! The part: a 150 x 90 x 8 plate of 30-unit cells with four bolt holes, a boss of
//! radius 8 and height 16 on the centre cell with a fillet of radius 3 at its foot,
//! a rounded top edge and a bore of radius 4 through boss and plate, with its feature
//! edges (the plate's outline, the holes' and the boss's circles). segments samples
//! every circle (a multiple of 8).
DemoMesh makeDemoPart(int segments = 48);
