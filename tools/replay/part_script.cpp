// vistrel-part-script: writes the generated flange (tools/demo_part.h) as host-script
// lines, the way the demo host sends it, for scripts to include:
//   --areas   its triangles in the host's indexed form: per triangle the vertex normals
//             (tppoly_c 29172) and the facet normal (tppoly_c 7560), written only when
//             they change, then class 8 code 2; the colour index (tppost_c 388) is the
//             including script's
//   --edges   its feature edges, one class 2 code 1 polyline each; the line attributes
//             and the kind (entry slot 1: 7 area edges, 1 plain lines) are the including script's
//   --view ID ASPECT PROJECTION
//             the class 10 code 3 line of an isometric view of the part
//   --stl     the part's triangles as a binary STL file (the bundled model of the Quick start)
#include "demo_part.h"
#include "host_session.h"
#include "script_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using pelk::scriptCommand;
using pelk::scriptFloat;
using pelk::scriptSetFloats;

namespace {

constexpr int kVertexNormalsOffset = 29172, kFacetNormalOffset = 7560;

int usage() {
    std::fprintf(stderr,
                 "Usage: vistrel-part-script [--segments N] --areas | --edges | --stl | --view ID ASPECT PROJECTION\n"
                 "Writes the generated flange (circles of N samples, a multiple of 8; default 16) as host-script lines.\n");
    return 2;
}

void header(const char* what, int segments, const DemoMesh& part) {
    std::printf("# The generated flange (tools/demo_part.h, circles of %d samples): %s.\n", segments, what);
    std::printf("# Written by: vistrel-part-script --segments %d %s\n", segments,
                std::strcmp(what, "its feature edges") == 0 ? "--edges" : "--areas");
    std::printf("# Extent: %s %s %s to %s %s %s; %zu triangles.\n", scriptFloat(part.extent[0]).c_str(),
                scriptFloat(part.extent[1]).c_str(), scriptFloat(part.extent[2]).c_str(),
                scriptFloat(part.extent[3]).c_str(), scriptFloat(part.extent[4]).c_str(),
                scriptFloat(part.extent[5]).c_str(), part.TriangleCount());
}

void writeAreas(const DemoMesh& part) {
    std::vector<float> vertices, normals;
    part.ToTriangles(vertices, normals);
    float shownNormals[9], shownFacet[3];
    bool first = true;
    for (size_t t = 0; t + 9 <= vertices.size(); t += 9) {
        float facet[3];
        triangleFacetNormal(&vertices[t], facet);
        if (first || !std::equal(shownNormals, shownNormals + 9, &normals[t])) {
            std::printf("%s\n", scriptSetFloats("tppoly_c", kVertexNormalsOffset, &normals[t], 9).c_str());
            std::copy(&normals[t], &normals[t] + 9, shownNormals);
        }
        if (first || !std::equal(shownFacet, shownFacet + 3, facet)) {
            std::printf("%s\n", scriptSetFloats("tppoly_c", kFacetNormalOffset, facet, 3).c_str());
            std::copy(facet, facet + 3, shownFacet);
        }
        first = false;
        std::printf("%s\n", scriptCommand(8, 2, {3, 0}, std::vector<float>(&vertices[t], &vertices[t] + 9)).c_str());
    }
}

void writeStl(const DemoMesh& part) {
    std::vector<float> vertices, normals;
    part.ToTriangles(vertices, normals);
    char header[80] = "vistrel generated flange";
    const uint32_t count = static_cast<uint32_t>(vertices.size() / 9);
    std::fwrite(header, 1, sizeof header, stdout);
    std::fwrite(&count, 4, 1, stdout);
    for (size_t t = 0; t + 9 <= vertices.size(); t += 9) {
        float record[12];
        triangleFacetNormal(&vertices[t], record);
        std::copy(&vertices[t], &vertices[t] + 9, record + 3);
        const uint16_t attributes = 0;
        std::fwrite(record, sizeof record, 1, stdout);
        std::fwrite(&attributes, 2, 1, stdout);
    }
}

void writeEdges(const DemoMesh& part) {
    for (const std::vector<float>& line : part.edges) {
        std::printf("%s\n", scriptCommand(2, 1, {static_cast<int32_t>(line.size() / 3)}, line).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    int segments = 16;
    std::string what;
    int viewport = 0, projection = 0;
    float aspect = 1.0f;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--segments" && i + 1 < argc) {
            segments = std::atoi(argv[++i]);
        } else if (arg == "--areas" || arg == "--edges" || arg == "--stl") {
            what = arg;
        } else if (arg == "--view" && i + 3 < argc) {
            what = arg;
            viewport = std::atoi(argv[++i]);
            aspect = std::strtof(argv[++i], nullptr);
            projection = std::atoi(argv[++i]);
        } else {
            return usage();
        }
    }
    if (what.empty() || segments < 8 || segments % 8 != 0) return usage();
    const DemoMesh part = makeDemoPart(segments);
    if (what == "--areas") {
        header("its triangles, indexed form", segments, part);
        writeAreas(part);
    } else if (what == "--stl") {
        writeStl(part);
    } else if (what == "--edges") {
        header("its feature edges", segments, part);
        writeEdges(part);
    } else {
        std::printf("%s\n", scriptCommand(10, 3, {viewport, 1, projection, 0, 0, 0, 0, 0, 0, 1},
                                          isoViewReals(part.extent, aspect, projection))
                                .c_str());
    }
    return 0;
}
