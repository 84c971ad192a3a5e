// Model files through the Open Asset Import Library. The file is read raw first
// and checked, so that faces with bad coordinates leave the scene before
// triangulation sees them. Then the scene is triangulated and copied out with its
// node transforms; each mesh's vertices are welded and its edges found through hash
// tables, which give both the feature edges and the creases the normals keep.
#include "model_import.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <numbers>
#include <sstream>
#include <utility>

namespace {

//! The one failure of an import: its message, without the file's name.
struct ImportFailure {
    std::string message;
};

class Progress final : public Assimp::ProgressHandler {
public:
    explicit Progress(const ImportOptions& options) : options_(options) {}

    bool Update(float percentage) override { return report(stage_, percentage); }
    void UpdateFileRead(int step, int steps) override {
        stage_ = ImportStage::Reading;
        report(stage_, steps > 0 ? static_cast<float>(step) / static_cast<float>(steps) : 1.0f);
    }
    void UpdatePostProcess(int step, int steps) override {
        stage_ = ImportStage::Processing;
        report(stage_, steps > 0 ? static_cast<float>(step) / static_cast<float>(steps) : 1.0f);
    }

    bool report(ImportStage stage, float fraction) {
        stage_ = stage;
        if (!cancelled_ && options_.progress) {
            const float f = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
            if (!options_.progress(stage, f)) cancelled_ = true;
        }
        return !cancelled_;
    }
    //! Fails the import once the callback asked to stop.
    void check() const {
        if (cancelled_) throw ImportFailure{"import cancelled"};
    }
    //! Every 64Ki steps of a loop of total steps.
    void tick(ImportStage stage, size_t done, size_t total) {
        if ((done & 0xFFFF) == 0 && total > 0) {
            report(stage, static_cast<float>(static_cast<double>(done) / static_cast<double>(total)));
            check();
        }
    }

private:
    const ImportOptions& options_;
    ImportStage stage_ = ImportStage::Reading;
    bool cancelled_ = false;
};

// Lower-cases only the extension, so "Part.STL" gives ".stl"; a path without an extension gives an
// empty string, and then none of importInto's format checks run.
std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

//! The file exists, is a regular file, can be opened and is not empty; returns its size.
uintmax_t checkFile(const std::string& path) {
    // The not_found test comes before the error-code test, so a missing path is reported as "no
    // such file" and not as a general read failure.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) throw ImportFailure{"no such file"};
    if (ec) throw ImportFailure{"cannot be read: " + ec.message()};
    if (status.type() == std::filesystem::file_type::directory) throw ImportFailure{"is a directory, not a model file"};
    if (status.type() != std::filesystem::file_type::regular) throw ImportFailure{"is not a regular file"};
    // errno is cleared first so that an old value is not reported; if fopen fails and leaves errno
    // at 0, EIO's text is used instead.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw ImportFailure{std::string("cannot be read: ") + std::strerror(errno ? errno : EIO)};
    // The file is opened only to prove it can be read, then closed at once; the importer opens it
    // again itself.
    std::fclose(file);
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw ImportFailure{"cannot be read: " + ec.message()};
    // An empty file fails here, before any format check or the importer sees it.
    if (size == 0) throw ImportFailure{"is empty"};
    return size;
}

//! An STL file is either text starting with "solid" or an 84-byte header with a
//! triangle count and 50 bytes per triangle after it: a binary file whose size
//! disagrees with its count is truncated or corrupt (the importer would only say
//! it cannot tell the representation).
void checkStl(const std::string& path, uintmax_t size, const ImportOptions& options) {
    std::ifstream in(path, std::ios::binary);
    // Up to 512 bytes; got is smaller for a shorter file, and every later test reads only the
    // first got bytes.
    char head[512] = {};
    in.read(head, sizeof head);
    const size_t got = static_cast<size_t>(in.gcount());
    // The binary test runs first because a binary header's 80 free bytes may themselves begin with
    // "solid". Example: a count of 2 needs exactly 84 + 2*50 = 184 bytes.
    if (size >= 84 && got >= 84) {
        uint32_t count = 0;
        std::memcpy(&count, head + 80, 4);  // little-endian on every target this builds for
        // The product is widened to uintmax_t, so even the largest 32-bit count times 50 cannot
        // overflow.
        if (84 + 50 * static_cast<uintmax_t>(count) == size) {
            // Rejecting here stops an oversized file before the importer reads any of it.
            if (count > options.maxTriangles)
                throw ImportFailure{"binary STL of " + std::to_string(count) + " triangles, more than the limit of " +
                                    std::to_string(options.maxTriangles)};
            return;
        }
    }
    // Leading whitespace is skipped, so "  SOLID cube" counts as text; got - i >= 5 keeps the
    // five-letter comparison inside the bytes read.
    size_t i = 0;
    while (i < got && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
    bool text = got - i >= 5;
    for (size_t k = 0; text && k < 5; ++k)
        text = std::tolower(static_cast<unsigned char>(head[i + k])) == "solid"[k];
    // Every byte read, not only the first five, must be non-NUL ASCII, so a binary header that
    // happens to start with "solid" is not taken as text.
    for (size_t k = 0; text && k < got; ++k)
        if (head[k] == '\0' || static_cast<unsigned char>(head[k]) > 127) text = false;
    // Text STL files are not checked further; the importer parses them.
    if (text) return;
    if (size < 84)
        throw ImportFailure{"not an STL file: not text starting with \"solid\", and " + std::to_string(size) +
                            " bytes is shorter than a binary STL's 84-byte header"};
    // The count is read again only for the message; size is at least 84 here, so the header holds
    // all four bytes.
    uint32_t count = 0;
    std::memcpy(&count, head + 80, 4);
    throw ImportFailure{"truncated or corrupt binary STL: its header declares " + std::to_string(count) +
                        " triangles, which take " + std::to_string(84 + 50 * static_cast<uintmax_t>(count)) +
                        " bytes, but the file has " + std::to_string(size) + " bytes"};
}

//! The first bytes of a file, up to max.
std::string head(const std::string& path, size_t max) {
    // A file shorter than max, or one that cannot be opened, gives a shorter or empty string;
    // callers handle both.
    std::ifstream in(path, std::ios::binary);
    std::string text(max, '\0');
    in.read(text.data(), static_cast<std::streamsize>(max));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::string countText(uintmax_t n) { return std::to_string(n); }

//! A PLY header's element counts against the bytes after it: each element takes at
//! least the sizes of its binary properties, or two characters a property in text.
void checkPly(const std::string& path, uintmax_t size) {
    // Only the first 64 KiB are searched; a header longer than that finds no end_header and the
    // check is skipped.
    const std::string text = head(path, 65536);
    const size_t end = text.find("end_header");
    // A file that does not start with "ply" is left to the importer, whose message names the
    // problem.
    if (text.compare(0, 3, "ply") != 0 && text.compare(0, 3, "PLY") != 0) return;  // the importer says what is wrong
    if (end == std::string::npos) return;
    // body is the newline that ends the end_header line; the element data starts one byte after
    // it.
    const size_t body = text.find('\n', end);
    if (body == std::string::npos) return;
    // Only the lines before end_header are parsed for format, element and property entries.
    std::istringstream lines(text.substr(0, end));
    bool binary = false;
    std::string line, counts;
    // long double keeps count times bytes per item from overflowing for any 64-bit count.
    long double need = 0, perItem = 0, count = 0;
    // close adds the element that ended to need; it runs at each new element line and once after
    // the last.
    auto close = [&] { need += count * perItem; };
    auto scalarSize = [](const std::string& type) -> int {
        if (type == "char" || type == "uchar" || type == "int8" || type == "uint8") return 1;
        if (type == "short" || type == "ushort" || type == "int16" || type == "uint16") return 2;
        if (type == "double" || type == "float64") return 8;
        // Any other type name, such as int or float, is counted as 4 bytes.
        return 4;
    };
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "format") {
            std::string format;
            words >> format;
            // Any format starting with "binary" uses the scalar sizes; ascii counts 2 characters
            // per property, at least a digit and a separator.
            binary = format.rfind("binary", 0) == 0;
        } else if (word == "element") {
            close();
            std::string name;
            uintmax_t n = 0;
            // A malformed element line ends the check; the importer reports it.
            if (!(words >> name >> n)) return;
            count = static_cast<long double>(n);
            perItem = 0;
            counts += (counts.empty() ? "" : ", ") + countText(n) + " " + name;
        } else if (word == "property") {
            std::string type, countType;
            words >> type;
            if (type == "list") {
                words >> countType;
                // A list counts only its count field, never its entries, so need stays a lower
                // bound. Example: binary, 100 vertices of three floats (1200 bytes) and 50 faces
                // with a uchar list count (50 bytes) need at least 1250.
                perItem += binary ? scalarSize(countType) : 2;
            } else {
                perItem += binary ? scalarSize(type) : 2;
            }
        }
    }
    close();
    // Bytes after the header's newline; the header was read from this file, so body + 1 does not
    // exceed size.
    const uintmax_t after = size - (body + 1);
    if (need > static_cast<long double>(after)) {
        char needText[32];
        // %.0Lf prints the rounded whole number of bytes.
        std::snprintf(needText, sizeof needText, "%.0Lf", need);
        throw ImportFailure{"truncated or corrupt PLY file: its header declares " + counts + " elements, at least " +
                            needText + " bytes, but " + countText(after) + " bytes follow the header"};
    }
}

//! An OFF header's vertex and face counts against the file's size: a vertex takes at
//! least six characters ("0 0 0" and a separator), a face four.
void checkOff(const std::string& path, uintmax_t size) {
    // Only the first 4096 bytes are read; text after '#' on each line is dropped, and up to four
    // tokens are taken across lines.
    std::istringstream in(head(path, 4096));
    std::string token;
    std::vector<std::string> tokens;
    std::string line;
    while (tokens.size() < 4 && std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        while (tokens.size() < 4 && words >> token) tokens.push_back(token);
    }
    // The first token must end in "OFF", so prefixed header variants pass too; fewer than three
    // tokens leaves the file to the importer.
    if (tokens.size() < 3 || tokens[0].size() < 3 || tokens[0].compare(tokens[0].size() - 3, 3, "OFF") != 0) return;
    if (tokens.size() > 1 && tokens[1] == "BINARY") return;
    uintmax_t vertices = 0, faces = 0;
    try {
        // A count that is not a number throws, and the importer is left to report it.
        vertices = std::stoull(tokens[1]);
        faces = std::stoull(tokens[2]);
    } catch (const std::exception&) {
        return;  // the importer says what is wrong
    }
    // Example: 8 vertices and 6 faces need at least 6*8 + 4*6 = 72 bytes.
    const long double need = 6.0L * vertices + 4.0L * faces;
    if (need > static_cast<long double>(size))
        throw ImportFailure{"truncated or corrupt OFF file: its header declares " + countText(vertices) + " vertices and " +
                            countText(faces) + " faces, but the file has only " + countText(size) + " bytes"};
}

//! A 3MF package is a zip archive: it starts with a local file header and ends with
//! the end-of-central-directory record (within its last 65,557 bytes, the record and
//! the longest comment). The library cannot open anything else, and leaks when it tries.
void check3mf(const std::string& path, uintmax_t size) {
    const std::string start = head(path, 4);
    if (start != std::string("PK\x03\x04", 4)) throw ImportFailure{"not a 3MF package: not a zip archive"};
    // A file smaller than the search window is searched whole.
    const uintmax_t tailSize = std::min<uintmax_t>(size, 65557);
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size - tailSize));
    std::string tail(tailSize, '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tailSize));
    // The end record is at least 22 bytes, so its signature starts no later than 22 bytes from the
    // end; rfind searches backwards from there. A tail under 22 bytes cannot hold it.
    if (tailSize < 22 || tail.rfind(std::string("PK\x05\x06", 4), tailSize - 22) == std::string::npos)
        throw ImportFailure{"truncated or corrupt 3MF package: the zip archive has no central directory"};
}

std::string plural(size_t n, const char* one, const char* many) {
    // plural(1, "face", "faces") gives "1 face"; plural(3, "face", "faces") gives "3 faces".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string limitText(double limit) {
    char text[32];
    // %g keeps the limit short in messages, so 1e6 prints as "1e+06".
    std::snprintf(text, sizeof text, "%g", limit);
    return text;
}

// NaN and infinities fail; a value exactly at the limit passes.
bool goodCoordinate(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

//! Swaps two faces' index arrays (aiFace's own assignment copies them).
void swapFaces(aiFace& a, aiFace& b) {
    // Only the count and pointer are exchanged, so a kept face's indices move without a copy and
    // the dropped faces keep their own arrays.
    std::swap(a.mNumIndices, b.mNumIndices);
    std::swap(a.mIndices, b.mIndices);
}

// Recomputes a mesh's primitive flags from its kept faces; four or more indices count as a
// polygon.
unsigned primitiveType(unsigned indices) {
    switch (indices) {
        case 1: return aiPrimitiveType_POINT;
        case 2: return aiPrimitiveType_LINE;
        case 3: return aiPrimitiveType_TRIANGLE;
        default: return aiPrimitiveType_POLYGON;
    }
}

//! Counts the raw scene's primitives, drops the faces that use a bad vertex and the
//! meshes left without faces, and checks what remains. Bad vertices left unused are
//! moved onto a good one, so that no later step sees them.
void sanitiseScene(aiScene& scene, const ImportOptions& options, std::vector<std::string>& warnings) {
    // points, lines and triangles count kept faces only; an n-gon counts as n - 2 triangles, so a
    // quad adds 2.
    size_t points = 0, lines = 0, triangles = 0, dropped = 0, droppedTriangles = 0;
    std::vector<bool> keepMesh(scene.mNumMeshes, true);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        std::vector<bool> bad(mesh.mNumVertices);
        bool anyBad = false;
        // good ends as the first vertex with usable coordinates, or mNumVertices when there is
        // none.
        unsigned good = mesh.mNumVertices;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            bad[v] = !(goodCoordinate(p.x, options.maxCoordinate) && goodCoordinate(p.y, options.maxCoordinate) &&
                       goodCoordinate(p.z, options.maxCoordinate));
            anyBad = anyBad || bad[v];
            if (!bad[v] && good == mesh.mNumVertices) good = v;
        }
        unsigned kept = 0, types = 0;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            aiFace& face = mesh.mFaces[f];
            bool faceBad = false;
            // Faces are scanned only when the mesh has a bad vertex, so a clean mesh costs one
            // pass over its vertices.
            for (unsigned k = 0; anyBad && k < face.mNumIndices; ++k) faceBad = faceBad || bad[face.mIndices[k]];
            if (faceBad) {
                ++dropped;
                if (face.mNumIndices >= 3) droppedTriangles += face.mNumIndices - 2;
                continue;
            }
            if (face.mNumIndices == 1) ++points;
            else if (face.mNumIndices == 2) ++lines;
            else if (face.mNumIndices >= 3) triangles += face.mNumIndices - 2;
            types |= primitiveType(face.mNumIndices);
            // Kept faces move down in order, so the faces past kept at the end are exactly the
            // dropped ones.
            if (kept != f) swapFaces(mesh.mFaces[kept], mesh.mFaces[f]);
            ++kept;
        }
        // A new array is made only when faces were dropped; mPrimitiveTypes is rewritten only then
        // too.
        if (kept != mesh.mNumFaces) {
            // The dropped faces sit past kept; a shorter array takes the kept ones.
            aiFace* faces = new aiFace[kept];
            for (unsigned f = 0; f < kept; ++f) swapFaces(faces[f], mesh.mFaces[f]);
            delete[] mesh.mFaces;
            mesh.mFaces = faces;
            mesh.mNumFaces = kept;
            mesh.mPrimitiveTypes = types;
        }
        if (anyBad) {
            // Bad vertices stay in the array, since faces index it by position; they are moved
            // onto the first good vertex, or onto the origin when none is good.
            const aiVector3D at = good < mesh.mNumVertices ? mesh.mVertices[good] : aiVector3D(0, 0, 0);
            for (unsigned v = 0; v < mesh.mNumVertices; ++v)
                if (bad[v]) mesh.mVertices[v] = at;
        }
        // A mesh that lost every face is removed below.
        keepMesh[m] = kept > 0;
    }

    const std::string limit = limitText(options.maxCoordinate);
    // With rejectBadCoordinates, any dropped face fails the import instead of giving a warning.
    if (dropped > 0 && options.rejectBadCoordinates)
        throw ImportFailure{plural(dropped, "face has", "faces have") +
                            " a vertex with a non-finite coordinate or one beyond +-" + limit};
    // Messages go from most to least specific: faces dropped for coordinates, then a file of only
    // points and lines, then no faces at all.
    if (triangles == 0) {
        if (dropped > 0)
            throw ImportFailure{"no triangles left: every face (" + std::to_string(dropped) +
                                ") has a vertex with a non-finite coordinate or one beyond +-" + limit};
        if (points + lines > 0)
            throw ImportFailure{"no triangles: the model holds only " + plural(points, "point", "points") + " and " +
                                plural(lines, "line", "lines")};
        throw ImportFailure{"no triangles: the file holds no faces"};
    }
    // The limit applies to the fan count above, so a file of 1000 quads counts as 2000 triangles.
    if (triangles > options.maxTriangles)
        throw ImportFailure{std::to_string(triangles) + " triangles, more than the limit of " +
                            std::to_string(options.maxTriangles)};
    if (dropped > 0)
        warnings.push_back("dropped " + plural(dropped, "face", "faces") + " (" +
                           plural(droppedTriangles, "triangle", "triangles") +
                           ") with a vertex whose coordinate is not finite or beyond +-" + limit);
    if (points + lines > 0)
        warnings.push_back("ignored " + plural(points, "point", "points") + " and " + plural(lines, "line", "lines") +
                           ": only triangles are imported");

    // Meshes with no face left go; the nodes' references follow the renumbering.
    std::vector<unsigned> newIndex(scene.mNumMeshes, 0);
    // Kept mesh pointers move down in order, and newIndex records where each went; mNumMeshes
    // shrinks, but the array keeps its length.
    unsigned count = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (keepMesh[m]) {
            newIndex[m] = count;
            scene.mMeshes[count++] = scene.mMeshes[m];
        } else {
            delete scene.mMeshes[m];
            scene.mMeshes[m] = nullptr;
        }
    }
    // With no mesh removed, the nodes' indices are still right.
    if (count == scene.mNumMeshes) return;
    scene.mNumMeshes = count;
    // Depth-first over every node: references to removed meshes are dropped and the rest
    // renumbered, so no node points past mNumMeshes.
    std::vector<aiNode*> stack{scene.mRootNode};
    while (!stack.empty()) {
        aiNode* node = stack.back();
        stack.pop_back();
        if (!node) continue;
        unsigned kept = 0;
        for (unsigned k = 0; k < node->mNumMeshes; ++k)
            if (keepMesh[node->mMeshes[k]]) node->mMeshes[kept++] = newIndex[node->mMeshes[k]];
        node->mNumMeshes = kept;
        for (unsigned c = 0; c < node->mNumChildren; ++c) stack.push_back(node->mChildren[c]);
    }
}

uint32_t canonicalBits(float v) {
    // Welding compares raw bits, so only -0.0 is folded onto +0.0; values that differ in any bit
    // stay apart.
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    return bits == 0x80000000u ? 0u : bits;  // -0 welds with +0
}

// Scrambles all 64 bits so that keys differing only in low bits land far apart once masked down to
// a slot.
uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

size_t tableSize(size_t entries) {
    // The smallest power of two, and at least 16, with room for entries plus a third. Example: 100
    // entries need 133 slots and get 256; the power of two lets callers mask instead of divide.
    size_t size = 16;
    while (size < entries + entries / 3) size *= 2;  // load at most 3/4
    return size;
}

//! Vertices with bit-identical positions share one id (open addressing).
class Welder {
public:
    // maxVertices bounds the ids handed out, so the table is never more than three-quarters full
    // and a probe always reaches an empty slot.
    explicit Welder(size_t maxVertices) : slots_(tableSize(maxVertices), 0), mask_(slots_.size() - 1) {
        keys_.reserve(maxVertices);
    }
    uint32_t id(const float* p) {
        const std::array<uint32_t, 3> key{canonicalBits(p[0]), canonicalBits(p[1]), canonicalBits(p[2])};
        // All three coordinates' bits go into one 64-bit value before mixing.
        size_t slot = mix((static_cast<uint64_t>(key[0]) << 32 | key[1]) * 0x9E3779B97F4A7C15ull ^ key[2]) & mask_;
        while (slots_[slot] != 0) {
            const uint32_t id = slots_[slot] - 1;
            if (keys_[id] == key) return id;
            // Linear probing: a slot holding another position sends the search to the next slot,
            // wrapping round at the end.
            slot = (slot + 1) & mask_;
        }
        keys_.push_back(key);
        // Ids are given in order of first appearance and stored in a slot as id + 1, so 0 still
        // means empty.
        slots_[slot] = static_cast<uint32_t>(keys_.size());
        return static_cast<uint32_t>(keys_.size() - 1);
    }
    size_t size() const { return keys_.size(); }
    // Appends the welded position's three floats from its exact stored bits.
    void position(uint32_t id, std::vector<float>& out) const {
        for (const uint32_t bits : keys_[id]) out.push_back(std::bit_cast<float>(bits));
    }

private:
    std::vector<uint32_t> slots_;  // id + 1, 0 when empty
    size_t mask_;
    std::vector<std::array<uint32_t, 3>> keys_;
};

//! Each undirected edge with its first two faces (open addressing on the vertex pair).
class EdgeTable {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;  // no second face: a boundary edge
    static constexpr uint32_t kMany = 0xFFFFFFFEu;  // three faces or more: non-manifold
    struct Slot {
        uint64_t key = 0;  // lower id << 32 | higher id; 0 is empty (the ids differ)
        uint32_t face0 = 0, face1 = kNone;
    };

    // The caller sizes it for three edges per triangle, so the probe loop in add always finds a
    // free or matching slot.
    explicit EdgeTable(size_t maxEdges) : slots_(tableSize(maxEdges)), mask_(slots_.size() - 1) {}
    void add(uint32_t a, uint32_t b, uint32_t face) {
        // The lower id goes in the high half, so both directions of an edge give one key.
        const uint64_t key = a < b ? (static_cast<uint64_t>(a) << 32 | b) : (static_cast<uint64_t>(b) << 32 | a);
        size_t slot = mix(key) & mask_;
        while (slots_[slot].key != 0 && slots_[slot].key != key) slot = (slot + 1) & mask_;
        Slot& s = slots_[slot];
        if (s.key == 0) {
            s.key = key;
            s.face0 = face;
        } else {
            // The first face stays in face0; a second fills face1, and a third or later turns
            // face1 into kMany.
            s.face1 = s.face1 == kNone ? face : kMany;
        }
    }
    const std::vector<Slot>& slots() const { return slots_; }

private:
    std::vector<Slot> slots_;
    size_t mask_;
};

//! Joins edges (vertex id pairs) into polylines through the vertices where exactly two
//! of them meet; a closed loop repeats its first point at its end.
class Chainer {
public:
    // local_ has one entry per welded id; chain resets each entry it sets, so one Chainer serves
    // every part without clearing the whole table.
    explicit Chainer(size_t vertices) : local_(vertices, kUnset) {}

    void chain(const std::vector<std::pair<uint32_t, uint32_t>>& edges, const Welder& welder,
               std::vector<std::vector<float>>& polylines) {
        if (edges.empty()) return;
        // touched_ lists this call's vertices in order of first use; local_ maps each to its place
        // there.
        touched_.clear();
        for (const auto& [a, b] : edges)
            for (const uint32_t v : {a, b})
                if (local_[v] == kUnset) {
                    local_[v] = static_cast<uint32_t>(touched_.size());
                    touched_.push_back(v);
                }
        const size_t n = touched_.size();
        // Counting sort into a compressed list: start_[v] to start_[v + 1] covers local vertex v's
        // edges. Example: degrees 1, 2, 1 give start_ 0, 1, 3, 4.
        start_.assign(n + 1, 0);
        for (const auto& [a, b] : edges) {
            ++start_[local_[a] + 1];
            ++start_[local_[b] + 1];
        }
        for (size_t v = 0; v < n; ++v) start_[v + 1] += start_[v];
        incident_.assign(2 * edges.size(), 0);
        // fill_ is each vertex's next free place in incident_; it begins as a copy of the starts.
        fill_.assign(start_.begin(), start_.end() - 1);
        for (uint32_t e = 0; e < edges.size(); ++e) {
            incident_[fill_[local_[edges[e].first]]++] = e;
            incident_[fill_[local_[edges[e].second]]++] = e;
        }
        used_.assign(edges.size(), false);

        auto degree = [&](uint32_t v) { return start_[local_[v] + 1] - start_[local_[v]]; };
        // Walks from a vertex along an edge, adding each point, while the next vertex has degree
        // two, is not the start, and its other edge is unused.
        auto walk = [&](uint32_t from, uint32_t edge) {
            std::vector<float> line;
            welder.position(from, line);
            uint32_t v = from;
            for (;;) {
                used_[edge] = true;
                const uint32_t w = edges[edge].first == v ? edges[edge].second : edges[edge].first;
                welder.position(w, line);
                // Stopping back at from closes a loop, whose first point then appears at both
                // ends.
                if (w == from || degree(w) != 2) break;
                const uint32_t* at = &incident_[start_[local_[w]]];
                // A degree-two vertex has exactly two incident edges: the one just walked and the
                // next.
                const uint32_t next = at[0] == edge ? at[1] : at[0];
                if (used_[next]) break;
                v = w;
                edge = next;
            }
            polylines.push_back(std::move(line));
        };
        // Open chains start where the degree is not two; what is left are closed loops.
        for (const uint32_t v : touched_)
            if (degree(v) != 2)
                for (uint32_t k = start_[local_[v]]; k < start_[local_[v] + 1]; ++k)
                    if (!used_[incident_[k]]) walk(v, incident_[k]);
        // Any edge still unused lies on a cycle of degree-two vertices; the walk from its first
        // end returns there.
        for (uint32_t e = 0; e < edges.size(); ++e)
            if (!used_[e]) walk(edges[e].first, e);

        // Only the entries this call set are reset, so cost follows the edge count, not the vertex
        // count.
        for (const uint32_t v : touched_) local_[v] = kUnset;
    }

private:
    static constexpr uint32_t kUnset = 0xFFFFFFFFu;
    std::vector<uint32_t> local_, touched_, start_, fill_, incident_;
    std::vector<bool> used_;
};

// Row-major 4x4 like aiMatrix4x4, with translation in the last column; it starts as the identity.
struct Matrix {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix from(const aiMatrix4x4& a) {
        Matrix r;
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j) r.m[i][j] = a[i][j];
        return r;
    }
    // Product this * b; in build, parent * local places a child node in world space.
    Matrix operator*(const Matrix& b) const {
        Matrix r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += m[i][k] * b.m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }
};

struct Vec {
    double x = 0, y = 0, z = 0;
    Vec operator-(const Vec& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vec operator+(const Vec& b) const { return {x + b.x, y + b.y, z + b.z}; }
    double dot(const Vec& b) const { return x * b.x + y * b.y + z * b.z; }
    Vec cross(const Vec& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
    double length() const { return std::sqrt(dot(*this)); }
    bool finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

//! One node's placement of one mesh, with the triangles it gave.
struct Instance {
    const aiMesh* mesh = nullptr;
    unsigned meshIndex = 0;
    std::string name;
    Matrix transform;
};

//! Union-find over the corners of a mesh's triangles: the corners at one welded vertex
//! that share a smooth (non-feature) edge shade as one.
class CornerSets {
public:
    // Each corner starts as its own set; corner i is corner i % 3 of triangle i / 3.
    explicit CornerSets(size_t corners) : parent_(corners) {
        for (size_t i = 0; i < corners; ++i) parent_[i] = static_cast<uint32_t>(i);
    }
    uint32_t find(uint32_t x) {
        // Path halving: each corner visited is pointed at its grandparent, shortening later
        // searches.
        while (parent_[x] != x) {
            parent_[x] = parent_[parent_[x]];
            x = parent_[x];
        }
        return x;
    }
    void join(uint32_t a, uint32_t b) {
        a = find(a);
        b = find(b);
        // The larger root goes under the smaller, so each set's root is its lowest corner.
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<uint32_t> parent_;
};

class ModelBuilder {
public:
    ModelBuilder(const ImportOptions& options, Progress& progress, ImportedModel& model)
        : options_(options), progress_(progress), model_(model) {}

    void build(const aiScene& scene) {
        std::vector<Instance> instances;
        size_t total = 0;
        // Iterative depth-first walk carrying each node's parent transform; children are pushed in
        // reverse, so they pop in file order and instances keep the file's order.
        std::vector<std::pair<const aiNode*, Matrix>> stack{{scene.mRootNode, Matrix()}};
        while (!stack.empty()) {
            const auto [node, parent] = stack.back();
            stack.pop_back();
            if (!node) continue;
            const Matrix transform = parent * Matrix::from(node->mTransformation);
            for (unsigned k = 0; k < node->mNumMeshes; ++k) {
                const unsigned index = node->mMeshes[k];
                const aiMesh* mesh = scene.mMeshes[index];
                // Meshes with no triangles are skipped; after SortByPType a mesh holds one
                // primitive type.
                if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
                std::string name = node->mName.C_Str();
                const std::string meshName = mesh->mName.C_Str();
                // Example: node "Body" with mesh "Shell" gives "Body/Shell", an unnamed node gives
                // "Shell", and with both names empty, mesh 3 is named "mesh 3".
                if (!meshName.empty() && meshName != name) name = name.empty() ? meshName : name + "/" + meshName;
                if (name.empty()) name = "mesh " + std::to_string(index);
                instances.push_back({mesh, index, std::move(name), transform});
                // total counts faces, not kept triangles; it is only the denominator for progress.
                total += mesh->mNumFaces;
            }
            for (unsigned c = node->mNumChildren; c-- > 0;) stack.push_back({node->mChildren[c], transform});
        }
        total_ = total;

        for (int i = 0; i < 3; ++i) {
            // The box starts inverted, so the first kept corner sets both its minimum and maximum.
            model_.extent[i] = std::numeric_limits<float>::max();
            model_.extent[3 + i] = -std::numeric_limits<float>::max();
        }
        for (const Instance& instance : instances) add(instance);

        const std::string limit = limitText(options_.maxCoordinate);
        // An empty result names both reasons it lost triangles, geometry beyond the limit and zero
        // area.
        if (model_.triangleCount == 0) {
            std::string why = "no triangles left";
            if (beyond_ > 0) why += ": " + plural(beyond_, "triangle goes", "triangles go") + " beyond +-" + limit + " once placed";
            if (degenerate_ > 0) why += std::string(beyond_ > 0 ? "," : ":") + " " + plural(degenerate_, "triangle has", "triangles have") + " no area";
            throw ImportFailure{why};
        }
        if (beyond_ > 0 && options_.rejectBadCoordinates)
            throw ImportFailure{plural(beyond_, "triangle goes", "triangles go") + " beyond +-" + limit +
                                " once placed by the node transforms"};
        if (beyond_ > 0)
            model_.warnings.push_back("dropped " + plural(beyond_, "triangle", "triangles") + " going beyond +-" + limit +
                                      " once placed by the node transforms");
        if (degenerate_ > 0)
            model_.warnings.push_back("dropped " + plural(degenerate_, "degenerate triangle", "degenerate triangles") +
                                      " (no area)");
        if (repaired_ > 0)
            model_.warnings.push_back("replaced " + plural(repaired_, "vertex normal", "vertex normals") +
                                      " of the file (not finite or of zero length) by normals made from the geometry");
    }

private:
    void add(const Instance& instance) {
        const aiMesh& mesh = *instance.mesh;
        // m is the placement; only its upper 3x3 and translation column are used.
        const double(&m)[4][4] = instance.transform.m;
        // The file's normals go through the cofactor matrix (the inverse transpose times
        // the determinant); a mirroring transform turns the triangles' winding round.
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        // c is the cofactor matrix of the upper 3x3; the cyclic indices give each cofactor its
        // sign without a separate factor.
        double c[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                c[i][j] = m[(i + 1) % 3][(j + 1) % 3] * m[(i + 2) % 3][(j + 2) % 3] -
                          m[(i + 1) % 3][(j + 2) % 3] * m[(i + 2) % 3][(j + 1) % 3];
        // A negative determinant mirrors the mesh; swapping corners 1 and 2 below keeps the
        // winding, and so the face normals, facing out.
        const bool mirrored = det < 0;
        const bool fileNormals = options_.keepFileNormals && mesh.mNormals;
        // NaN marks a corner whose normal must still be made from the geometry.
        constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();

        std::vector<float> positions, normals, faceNormals;
        positions.reserve(size_t{9} * mesh.mNumFaces);
        faceNormals.reserve(size_t{3} * mesh.mNumFaces);
        if (fileNormals) normals.reserve(size_t{9} * mesh.mNumFaces);
        const double limit = options_.maxCoordinate;
        size_t unusable = 0;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            // done_ runs over every instance's faces, so progress spans the whole model.
            progress_.tick(ImportStage::Building, done_++, total_);
            const aiFace& face = mesh.mFaces[f];
            // Only three-index faces are taken; points and lines are skipped.
            if (face.mNumIndices != 3) continue;
            unsigned index[3] = {face.mIndices[0], face.mIndices[1], face.mIndices[2]};
            if (mirrored) std::swap(index[1], index[2]);
            float stored[9];
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                const aiVector3D& v = mesh.mVertices[index[k]];
                for (int i = 0; i < 3; ++i) {
                    // The placed coordinate is computed in double and checked against the limit
                    // before it is narrowed to float.
                    const double x = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3];
                    inside = inside && goodCoordinate(x, limit);
                    stored[3 * k + i] = static_cast<float>(x);
                }
            }
            if (!inside) {
                ++beyond_;
                continue;
            }
            // The face's normal from the stored (float) corners, so that a triangle
            // that collapses in float precision counts as degenerate too.
            const Vec q[3] = {{stored[0], stored[1], stored[2]}, {stored[3], stored[4], stored[5]},
                              {stored[6], stored[7], stored[8]}};
            Vec normal = (q[1] - q[0]).cross(q[2] - q[0]);
            const double area = normal.length();
            // !(area > 0) also catches NaN; a zero or non-finite area counts the triangle as
            // degenerate.
            if (!(area > 0) || !std::isfinite(area)) {
                ++degenerate_;
                continue;
            }
            positions.insert(positions.end(), stored, stored + 9);
            // Dividing by the cross product's length gives the unit face normal.
            faceNormals.push_back(static_cast<float>(normal.x / area));
            faceNormals.push_back(static_cast<float>(normal.y / area));
            faceNormals.push_back(static_cast<float>(normal.z / area));
            for (int k = 0; fileNormals && k < 3; ++k) {
                const aiVector3D& a = mesh.mNormals[index[k]];
                Vec t{c[0][0] * a.x + c[0][1] * a.y + c[0][2] * a.z, c[1][0] * a.x + c[1][1] * a.y + c[1][2] * a.z,
                      c[2][0] * a.x + c[2][1] * a.y + c[2][2] * a.z};
                // The cofactor matrix equals the inverse transpose times the determinant, so a
                // negative determinant points the normal inward; negating turns it back.
                if (mirrored) t = {-t.x, -t.y, -t.z};
                const double length = t.length();
                // An unusable file normal is stored as NaN and replaced below; repaired_ counts
                // these.
                const bool usable = length > 1e-30 && std::isfinite(length);
                unusable += !usable;
                normals.push_back(usable ? static_cast<float>(t.x / length) : kUnset);
                normals.push_back(usable ? static_cast<float>(t.y / length) : kUnset);
                normals.push_back(usable ? static_cast<float>(t.z / length) : kUnset);
            }
            // The extent covers only the triangles kept.
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) {
                    model_.extent[i] = std::min(model_.extent[i], stored[3 * k + i]);
                    model_.extent[3 + i] = std::max(model_.extent[3 + i], stored[3 * k + i]);
                }
        }
        const size_t triangles = positions.size() / 9;
        // A mesh that kept no triangle adds no part.
        if (triangles == 0) return;
        model_.triangleCount += triangles;
        repaired_ += unusable;

        // Parts of at most maxTrianglesPerSegment triangles, in the file's order.
        const size_t per = options_.maxTrianglesPerSegment > 0 ? options_.maxTrianglesPerSegment : triangles;
        const size_t pieces = (triangles + per - 1) / per;

        // The welded vertices and the edges between them, over the whole mesh: a
        // split between parts makes no edge and no crease.
        Welder welder(3 * triangles);
        std::vector<uint32_t> ids(3 * triangles);
        for (size_t i = 0; i < ids.size(); ++i) {
            progress_.tick(ImportStage::Surface, surfaceDone_++, 3 * total_);
            ids[i] = welder.id(&positions[3 * i]);
        }
        EdgeTable table(3 * triangles);
        for (uint32_t t = 0; t < triangles; ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t a = ids[3 * size_t{t} + k], b = ids[3 * size_t{t} + (k + 1) % 3];
                // An edge whose ends welded to one vertex is skipped, which also keeps every key
                // nonzero.
                if (a != b) table.add(a, b, t);
            }

        // Feature edges (boundary, non-manifold, or faces meeting beyond the feature
        // angle) go to the part of their first face; across every other edge the two
        // faces' corners at each end shade as one.
        const double cosLimit = std::cos(static_cast<double>(options_.featureAngleDegrees) * std::numbers::pi / 180.0);
        std::vector<std::vector<std::pair<uint32_t, uint32_t>>> edges(pieces);
        CornerSets sets(3 * triangles);
        // Finds which corner of a face lies on a welded vertex; a and b are always corners of both
        // faces of their edge.
        auto cornerOf = [&](uint32_t face, uint32_t vertex) {
            const size_t base = 3 * size_t{face};
            return static_cast<uint32_t>(ids[base] == vertex ? base : ids[base + 1] == vertex ? base + 1 : base + 2);
        };
        for (const EdgeTable::Slot& s : table.slots()) {
            if (s.key == 0) continue;
            const uint32_t a = static_cast<uint32_t>(s.key >> 32), b = static_cast<uint32_t>(s.key);
            bool feature = s.face1 == EdgeTable::kNone || s.face1 == EdgeTable::kMany;
            if (!feature) {
                const float* n0 = &faceNormals[3 * size_t{s.face0}];
                const float* n1 = &faceNormals[3 * size_t{s.face1}];
                feature = double{n0[0]} * n1[0] + double{n0[1]} * n1[1] + double{n0[2]} * n1[2] < cosLimit;
            }
            if (feature) {
                // face0 / per is the part holding the first face; without featureEdges, feature
                // edges only stop smoothing.
                if (options_.featureEdges) edges[s.face0 / per].emplace_back(a, b);
            } else {
                // Joining the two faces' corners at each end makes them one set, so the vertex
                // shades smooth across this edge.
                sets.join(cornerOf(s.face0, a), cornerOf(s.face1, a));
                sets.join(cornerOf(s.face0, b), cornerOf(s.face1, b));
            }
        }

        // Each corner's normal: its set's face normals weighted by the corners' angles
        // (so that the tessellation does not tilt it). A file normal that can be used wins.
        if (!fileNormals || unusable > 0) {
            std::vector<float> sums(9 * triangles, 0.0f);
            std::vector<uint32_t> roots(3 * triangles);
            for (uint32_t i = 0; i < 3 * triangles; ++i) {
                const uint32_t root = sets.find(i);
                roots[i] = root;
                const size_t t = i / 3, k = i % 3;
                const float* p = &positions[9 * t];
                const Vec o{p[3 * k], p[3 * k + 1], p[3 * k + 2]};
                const Vec u = Vec{p[3 * ((k + 1) % 3)], p[3 * ((k + 1) % 3) + 1], p[3 * ((k + 1) % 3) + 2]} - o;
                const Vec w = Vec{p[3 * ((k + 2) % 3)], p[3 * ((k + 2) % 3) + 1], p[3 * ((k + 2) % 3) + 2]} - o;
                // atan2 of the cross product's length and the dot product gives the corner angle
                // in [0, pi], staying accurate near 0 and near pi.
                const float angle = static_cast<float>(std::atan2(u.cross(w).length(), u.dot(w)));
                // Each corner adds its angle-weighted face normal to its set's sum, stored under
                // the set's root.
                for (int j = 0; j < 3; ++j) sums[3 * size_t{root} + j] += angle * faceNormals[3 * t + j];
            }
            if (!fileNormals) normals.assign(9 * triangles, kUnset);
            for (size_t i = 0; i < 3 * triangles; ++i) {
                float* n = &normals[3 * i];
                // A usable file normal is kept; only NaN corners are filled.
                if (!std::isnan(n[0])) continue;
                const float* sum = &sums[3 * size_t{roots[i]}];
                const double length = Vec{sum[0], sum[1], sum[2]}.length();
                const float* face = &faceNormals[3 * (i / 3)];
                for (int j = 0; j < 3; ++j)
                    n[j] = length > 1e-20 && std::isfinite(length) ? static_cast<float>(sum[j] / length) : face[j];
            }
        }

        const size_t first = model_.parts.size();
        for (size_t k = 0; k < pieces; ++k) {
            ImportedPart part;
            part.name = pieces > 1 ? instance.name + " #" + std::to_string(k + 1) : instance.name;
            part.mesh = instance.meshIndex;
            // begin and end count floats, nine per triangle; the last part ends at the last
            // triangle.
            const auto begin = static_cast<ptrdiff_t>(9 * k * per), end = static_cast<ptrdiff_t>(9 * std::min(triangles, (k + 1) * per));
            // With one part the arrays are moved, not copied.
            if (pieces == 1) {
                part.triangles = std::move(positions);
                part.normals = std::move(normals);
            } else {
                part.triangles.assign(positions.begin() + begin, positions.begin() + end);
                part.normals.assign(normals.begin() + begin, normals.begin() + end);
            }
            model_.parts.push_back(std::move(part));
        }
        if (!options_.featureEdges) return;
        // Sized by the welded ids, since chain indexes local_ by id.
        Chainer chainer(welder.size());
        // Each part's feature edges become polylines on that part.
        for (size_t p = 0; p < pieces; ++p) chainer.chain(edges[p], welder, model_.parts[first + p].edges);
    }

    const ImportOptions& options_;
    Progress& progress_;
    ImportedModel& model_;
    size_t total_ = 0, done_ = 0, surfaceDone_ = 0;
    size_t beyond_ = 0, degenerate_ = 0, repaired_ = 0;
};

void importInto(const std::string& path, ImportedModel& model, const ImportOptions& options, Progress& progress) {
    // The cheap checks run before the importer, so a bad file gets a clear message and oversized
    // binary STL files fail without being read.
    const uintmax_t size = checkFile(path);
    const std::string extension = lowerExtension(path);
    if (extension == ".stl") checkStl(path, size, options);
    if (extension == ".ply") checkPly(path, size);
    if (extension == ".off") checkOff(path, size);
    if (extension == ".3mf") check3mf(path, size);

    Assimp::Importer importer;
    importer.SetProgressHandler(&progress);
    // Detach clears the handler on every way out, including a throw; declared after importer, it
    // is destroyed before it.
    struct Detach {
        Assimp::Importer& importer;
        ~Detach() { importer.SetProgressHandler(nullptr); }
    } detach{importer};
    // Points and lines are removed once SortByPType runs in the second post-processing pass.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);

    // The file alone, then the importer's structural checks (index ranges, counts).
    const aiScene* scene = importer.ReadFile(path, 0);
    // A cancel during reading fails the import here, before the scene is used.
    progress.check();
    if (!scene) throw ImportFailure{std::string("cannot be read as a model: ") + importer.GetErrorString()};
    size_t faces = 0;
    // Only meshes that have vertices count toward faces.
    for (unsigned m = 0; scene->mMeshes && m < scene->mNumMeshes; ++m)
        if (scene->mMeshes[m] && scene->mMeshes[m]->mNumVertices > 0) faces += scene->mMeshes[m]->mNumFaces;
    if (!scene->mRootNode || faces == 0) throw ImportFailure{"no triangles: the file holds no faces (empty or not a model)"};
    // Validation runs before sanitiseScene, which indexes vertices and meshes through face and
    // node indices.
    scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
    if (!scene) throw ImportFailure{std::string("corrupt or truncated model: ") + importer.GetErrorString()};
    // The scene belongs to the importer; sanitiseScene edits it in place before triangulation
    // runs.
    sanitiseScene(*const_cast<aiScene*>(scene), options, model.warnings);

    // Normals are made here from the welded mesh (the library's normal generation gives
    // one normal per shared vertex of an indexed mesh, whatever the crease there).
    scene = importer.ApplyPostProcessing(aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_ValidateDataStructure);
    progress.check();
    if (!scene) throw ImportFailure{std::string("cannot be processed: ") + importer.GetErrorString()};

    ModelBuilder(options, progress, model).build(*scene);
    // The final report says 1.0, and the check after it turns a cancel made at the last moment
    // into a failure.
    progress.report(ImportStage::Surface, 1.0f);
    progress.check();
}

}  // namespace

const char* importStageName(ImportStage stage) {
    switch (stage) {
        case ImportStage::Reading: return "reading";
        case ImportStage::Processing: return "processing";
        case ImportStage::Building: return "building";
        case ImportStage::Surface: return "normals and edges";
    }
    // A value outside the enum gives "?".
    return "?";
}

int importModel(const std::string& path, ImportedModel& model, std::string& error, const ImportOptions& options) {
    // model and error are reset first, so nothing from an earlier call remains.
    model = ImportedModel();
    error.clear();
    Progress progress(options);
    try {
        importInto(path, model, options, progress);
        return 0;
    } catch (const ImportFailure& failure) {
        error = path + ": " + failure.message;
    } catch (const std::bad_alloc&) {
        error = path + ": out of memory";
    } catch (const std::exception& e) {
        error = path + ": cannot be read as a model: " + e.what();
    }
    // On any failure the model is cleared, so a partly built model is never returned with an
    // error; 2 is the failure status.
    model = ImportedModel();
    return 2;
}
