// Model files written by tests: a polygon mesh as ASCII and binary STL, OBJ, ASCII and
// binary PLY, OFF and 3MF (a zip of stored entries), for the importer and the tool.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Point = std::array<float, 3>;

// A polygon mesh to write: the writers of triangle-only formats fan the polygons.
struct Mesh {
    std::vector<Point> vertices;
    // Indices are zero-based into vertices; obj adds one to each when it writes them.
    std::vector<std::vector<int>> faces;  // counter-clockwise seen from outside

    // Fans each polygon from its first vertex, so a quad {0,1,2,3} gives {0,1,2} and {0,2,3}. A
    // face with fewer than three indices gives no triangle.
    std::vector<std::array<int, 3>> triangles() const {
        std::vector<std::array<int, 3>> out;
        for (const auto& f : faces)
            for (size_t k = 1; k + 1 < f.size(); ++k) out.push_back({f[0], f[k], f[k + 1]});
        return out;
    }
};

// Nine significant digits are enough to write any float so that it reads back as the same value;
// the stream default of six would round coordinates.
inline std::string fmt(float v) {
    std::ostringstream s;
    s.precision(9);
    s << v;
    return s.str();
}

// Writes one facet per fanned triangle, with each vertex written through fmt.
inline std::string asciiStl(const Mesh& m) {
    std::string out = "solid test\n";
    for (const auto& t : m.triangles()) {
        out += " facet normal 0 0 0\n  outer loop\n";  // the importer makes its own
        for (const int i : t) out += "   vertex " + fmt(m.vertices[i][0]) + " " + fmt(m.vertices[i][1]) + " " + fmt(m.vertices[i][2]) + "\n";
        out += "  endloop\n endfacet\n";
    }
    return out + "endsolid test\n";
}

// Appends the raw bytes of value in host byte order. The little-endian layouts of binary STL,
// binary_little_endian PLY and zip therefore come out right only on a little-endian host.
template <typename T>
void put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Facet normals: each triangle's own (scaled by normalSign) unless zeroNormals.
inline std::string binaryStl(const Mesh& m, float normalSign = 1, bool zeroNormals = false) {
    // The 80-byte header is filled with blanks and followed by a 32-bit triangle count. Each
    // record that follows takes 50 bytes, so n triangles make 84 + 50n bytes.
    std::string out(80, ' ');
    const auto tris = m.triangles();
    put(out, static_cast<uint32_t>(tris.size()));
    for (const auto& t : tris) {
        const Point &a = m.vertices[t[0]], &b = m.vertices[t[1]], &c = m.vertices[t[2]];
        // The cross product (b−a)×(c−a) points outward for counter-clockwise winding. For example,
        // a=(0,0,0), b=(1,0,0), c=(0,1,0) gives (0,0,1).
        double n[3] = {(b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]),
                       (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]),
                       (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // !(length > 0) catches both a zero-area triangle and a NaN length, and writes a zero
        // normal instead of dividing by them. A normalSign of −1 writes each unit normal pointing
        // inward.
        for (const double v : n) put(out, zeroNormals || !(length > 0) ? 0.0f : static_cast<float>(normalSign * v / length));
        for (const int i : t)
            for (const float v : m.vertices[i]) put(out, v);
        // The attribute byte count of each record, always zero here.
        put(out, uint16_t{0});
    }
    return out;
}

// Polygons are written unfanned, and OBJ numbers vertices from one.
inline std::string obj(const Mesh& m) {
    std::string out = "# test\n";
    for (const Point& p : m.vertices) out += "v " + fmt(p[0]) + " " + fmt(p[1]) + " " + fmt(p[2]) + "\n";
    for (const auto& f : m.faces) {
        out += "f";
        for (const int i : f) out.append(" ").append(std::to_string(i + 1));
        out += "\n";
    }
    return out;
}

// The face list stores its length as a uchar, so a face can hold at most 255 indices.
inline std::string plyHeader(const Mesh& m, const char* format) {
    return std::string("ply\nformat ") + format + " 1.0\ncomment test\nelement vertex " + std::to_string(m.vertices.size()) +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face " + std::to_string(m.faces.size()) +
           "\nproperty list uchar int vertex_indices\nend_header\n";
}

// Each face row starts with its vertex count, followed by zero-based indices.
inline std::string asciiPly(const Mesh& m) {
    std::string out = plyHeader(m, "ascii");
    for (const Point& p : m.vertices) out += fmt(p[0]) + " " + fmt(p[1]) + " " + fmt(p[2]) + "\n";
    for (const auto& f : m.faces) {
        out += std::to_string(f.size());
        for (const int i : f) out.append(" ").append(std::to_string(i));
        out += "\n";
    }
    return out;
}

// The body follows the header's types: three floats per vertex, then for each face a one-byte
// count and int32 indices.
inline std::string binaryPly(const Mesh& m) {
    std::string out = plyHeader(m, "binary_little_endian");
    for (const Point& p : m.vertices)
        for (const float v : p) put(out, v);
    for (const auto& f : m.faces) {
        put(out, static_cast<uint8_t>(f.size()));
        for (const int i : f) put(out, static_cast<int32_t>(i));
    }
    return out;
}

inline std::string off(const Mesh& m) {
    // The counts line gives vertices, faces and edges, with the edge count written as 0.
    std::string out = "OFF\n# test\n" + std::to_string(m.vertices.size()) + " " + std::to_string(m.faces.size()) + " 0\n";
    for (const Point& p : m.vertices) out += fmt(p[0]) + " " + fmt(p[1]) + " " + fmt(p[2]) + "\n";
    for (const auto& f : m.faces) {
        out += std::to_string(f.size());
        for (const int i : f) out.append(" ").append(std::to_string(i));
        out += "\n";
    }
    return out;
}

// Bitwise CRC-32 in the reflected form zip uses: the register starts at all ones and the result is
// inverted. 0u − (crc & 1) is all ones when the low bit is set and zero otherwise, so the
// polynomial is XORed in only for a set bit.
inline uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A zip archive of stored (uncompressed) entries.
inline std::string zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // out collects each entry's local header and data. directory collects the matching central
    // records, which are appended only after every entry.
    std::string out, directory;
    for (const auto& [name, data] : entries) {
        // The offset of this entry's local header, which its central record points back to.
        const uint32_t offset = static_cast<uint32_t>(out.size()), crc = crc32(data), size = static_cast<uint32_t>(data.size());
        put(out, uint32_t{0x04034b50});
        for (const uint16_t v : {20, 0, 0, 0, 33}) put(out, v);  // version, flags, stored, time, date 1980-01-01
        put(out, crc);
        put(out, size);
        put(out, size);
        put(out, static_cast<uint16_t>(name.size()));
        put(out, uint16_t{0});
        // The data is stored uncompressed, which is why the compressed and uncompressed sizes
        // above are equal.
        out += name + data;
        put(directory, uint32_t{0x02014b50});
        // Version made by, version needed, flags, method, time and date, the last four matching
        // the local header.
        for (const uint16_t v : {20, 20, 0, 0, 0, 33}) put(directory, v);
        put(directory, crc);
        put(directory, size);
        put(directory, size);
        put(directory, static_cast<uint16_t>(name.size()));
        for (const uint16_t v : {0, 0, 0, 0}) put(directory, v);  // extra, comment, disk, internal attributes
        put(directory, uint32_t{0});                              // external attributes
        put(directory, offset);
        directory += name;
    }
    // The central directory starts right after the last entry's data; the end record stores this
    // offset.
    const uint32_t start = static_cast<uint32_t>(out.size());
    out += directory;
    // The end record: both disk numbers zero, the entry count for this disk and in total, the
    // directory's size and offset, and an empty comment.
    put(out, uint32_t{0x06054b50});
    for (const uint16_t v : {0, 0}) put(out, v);
    put(out, static_cast<uint16_t>(entries.size()));
    put(out, static_cast<uint16_t>(entries.size()));
    put(out, static_cast<uint32_t>(directory.size()));
    put(out, start);
    put(out, uint16_t{0});
    return out;
}

// A 3MF package: the mesh as one object, placed once by the build with transform
// (twelve numbers: the 3x3 matrix row by row, then the translation), if any.
inline std::string threeMf(const Mesh& m, const std::string& transform = "") {
    // The triangles are the fanned faces with zero-based vertex indices, and the build item names
    // object 1, the only object.
    std::string model =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<model unit=\"millimeter\" xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
        " <resources>\n  <object id=\"1\" type=\"model\">\n   <mesh>\n    <vertices>\n";
    for (const Point& p : m.vertices)
        model += "     <vertex x=\"" + fmt(p[0]) + "\" y=\"" + fmt(p[1]) + "\" z=\"" + fmt(p[2]) + "\"/>\n";
    model += "    </vertices>\n    <triangles>\n";
    for (const auto& t : m.triangles())
        model += "     <triangle v1=\"" + std::to_string(t[0]) + "\" v2=\"" + std::to_string(t[1]) + "\" v3=\"" + std::to_string(t[2]) + "\"/>\n";
    model += "    </triangles>\n   </mesh>\n  </object>\n </resources>\n <build>\n  <item objectid=\"1\"";
    // An empty transform writes no transform attribute.
    if (!transform.empty()) model += " transform=\"" + transform + "\"";
    model += "/>\n </build>\n</model>\n";
    // The relationship targets /3D/3dmodel.model, so the model entry must keep the matching name
    // 3D/3dmodel.model.
    return zip({{"[Content_Types].xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/></Types>\n"},
                {"_rels/.rels",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
                 "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>\n"},
                {"3D/3dmodel.model", model}});
}

}  // namespace testsupport
