// Reads a model file (STL ASCII and binary, OBJ, PLY, OFF, 3MF and the other
// formats the Open Asset Import Library knows) into separate triangles with
// unit vertex normals, split into parts small enough for one segment each,
// with each part's feature edges as polylines for the hidden-line views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class ImportStage {
    Reading,     // the file is parsed
    Processing,  // checks and triangulation
    Building,    // triangles placed by the node transforms, bad and degenerate ones dropped
    Surface,     // vertices welded, normals made, feature edges found and chained
};

//! A short lower-case name of the stage ("reading", ...), for a terminal.
const char* importStageName(ImportStage stage);

struct ImportOptions {
    //! A part holds at most this many triangles; a bigger mesh is split into several
    //! parts. 0 keeps every mesh whole.
    size_t maxTrianglesPerSegment = 20000;
    //! Two faces meeting at an edge at more than this angle make a feature edge, and
    //! the shading normals do not blend across it (nor across boundary and non-manifold edges).
    float featureAngleDegrees = 30.0f;
    //! Find each part's feature edges (feature angle, boundary and non-manifold edges).
    bool featureEdges = true;
    //! Keep the normals the file gives (unusable ones are made from the geometry). By
    //! default they are made from the geometry: STL files often carry wrong ones.
    bool keepFileNormals = false;
    //! A vertex beyond this distance on any axis, or not finite (NaN, infinity), is bad:
    //! the faces using it are dropped and counted in a warning, or the whole import fails
    //! when rejectBadCoordinates is set. The limit applies to the file's coordinates and
    //! to the coordinates after the node transforms.
    double maxCoordinate = 1e15;
    bool rejectBadCoordinates = false;
    //! A model with more triangles than this is refused.
    size_t maxTriangles = 50'000'000;
    //! Called now and then with the current stage and the fraction of it done (0 to 1).
    //! Returning false cancels the import, which then fails.
    std::function<bool(ImportStage stage, float fraction)> progress;
};

struct ImportedPart {
    std::string name;       // the node's name, then the mesh's when they differ, then "#k" for the k-th piece of a split mesh
    unsigned mesh = 0;      // the mesh's index in the file's scene
    std::vector<float> triangles;  // nine floats a triangle (x, y, z of three vertices), node transforms applied
    std::vector<float> normals;    // nine floats a triangle: a unit, finite normal per vertex
    std::vector<std::vector<float>> edges;  // feature edges as polylines, x, y, z per point

    size_t TriangleCount() const { return triangles.size() / 9; }
};

struct ImportedModel {
    std::vector<ImportedPart> parts;
    float extent[6] = {0, 0, 0, 0, 0, 0};  // x, y, z minimum then maximum over every triangle
    size_t triangleCount = 0;
    std::vector<std::string> warnings;  // what was dropped or repaired, one line each
};

//! Reads the model at path into model (cleared first). Returns 0 on success and 2 on
//! failure, with error set to one message naming the file: missing, unreadable, empty,
//! truncated or corrupt, no triangles (points and lines only), too many triangles,
//! or no triangle left once the faces with bad coordinates are dropped.
int importModel(const std::string& path, ImportedModel& model, std::string& error, const ImportOptions& options = {});
