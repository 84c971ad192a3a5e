// What a command touches of its arrays (pelk::commandExtent), held against the driver: a
// command goes through entry slot 0 with every array exactly as long as its extent, flush
// against a page the process may not touch, so that any read or write past the extent
// ends the run with a fault in every build. Arrays of extent 0 are the boundary itself.
#include "GraphicsWindowState.h"
#include "command_reads.h"
#include "dderr.h"
#include "ddzAnimationCommands.h"
#include "ddzDispatch.h"
#include "dviISegmentManager.h"
#include "dvisi.h"
#include "host_session.h"
#include "pelk_test.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The driver linked into this program: the same table libvistrel.so hands the host.
extern "C" const kova_init_record* kova_dso_init();

namespace {

// ---- Arrays that end where the process may no longer read

class GuardedWords {
public:
    //! count words holding values (cut or padded with zeros), the last one just before a PROT_NONE page.
    GuardedWords(int32_t count, const std::vector<int32_t>& values = {}) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t bytes = static_cast<size_t>(std::max(count, 0)) * sizeof(int32_t);
        const size_t readable = std::max<size_t>(1, (bytes + page - 1) / page) * page;
        size_ = readable + page;
        base_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base_ == MAP_FAILED) {
            base_ = nullptr;
            return;
        }
        char* guard = static_cast<char*>(base_) + readable;
        if (mprotect(guard, page, PROT_NONE) != 0) return;
        words_ = reinterpret_cast<int32_t*>(guard - bytes);
        const size_t n = std::min(values.size(), static_cast<size_t>(std::max(count, 0)));
        std::copy_n(values.begin(), n, words_);
    }
    ~GuardedWords() {
        if (base_) munmap(base_, size_);
    }
    GuardedWords(const GuardedWords&) = delete;
    GuardedWords& operator=(const GuardedWords&) = delete;

    int32_t* words() const { return words_; }

private:
    void* base_ = nullptr;
    size_t size_ = 0;
    int32_t* words_ = nullptr;
};

// A host's array as long as a handler could wish (64 words at least).
template <typename T>
std::vector<T> padded(std::vector<T> values) {
    values.resize(std::max<size_t>(values.size(), 64));
    return values;
}

std::vector<int32_t> bitsOf(const std::vector<float>& reals) {
    std::vector<int32_t> words;
    for (float r : reals) words.push_back(std::bit_cast<int32_t>(r));
    return words;
}

// The name of the case on its way through the driver, for the fault report.
const char* caseInFlight = "";

void reportFault(int) {
    static constexpr char kText[] = "fault past the extent of the arrays of case: ";
    ssize_t ignored = write(STDERR_FILENO, kText, sizeof kText - 1);
    ignored = write(STDERR_FILENO, caseInFlight, std::strlen(caseInFlight));
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;  // the handler was reset: the fault repeats and ends the run
}

// ---- The cases

// One command: its arrays as the host gives them, and class 8's further arrays 1, 2 and 4
// (colour indices, vertex normals, the facet normal).
struct Command {
    Command(int32_t commandClass, int32_t code, std::vector<int32_t> ints = {}, std::vector<float> reals = {},
            std::vector<int32_t> colours = {}, std::vector<float> normals = {}, std::vector<float> facet = {})
        : commandClass(commandClass), code(code), ints(std::move(ints)), reals(std::move(reals)), colours(std::move(colours)),
          normals(std::move(normals)), facet(std::move(facet)) {}

    int32_t commandClass, code;
    std::vector<int32_t> ints;
    std::vector<float> reals;
    std::vector<int32_t> colours;
    std::vector<float> normals;
    std::vector<float> facet;
};

// The extent a case's counts give, checked where a rule of commandExtent decides it.
struct Extent {
    Extent(int32_t ints, int32_t reals, int32_t colours = 0, int32_t normals = 0, int32_t facet = 0)
        : ints(ints), reals(reals), colours(colours), normals(normals), facet(facet) {}

    int32_t ints, reals;
    int32_t colours, normals, facet;
};

// What the host holds and does around a case's command.
struct HostState {
    int32_t dimension = 3;        // grdd_c.dimension while the command runs
    int32_t currentViewport = 1;  // grdd_c.current_viewport
    bool areaEdges = false;       // the area-edge attributes applied (entry slot 1 kind 7)
    bool stringFirst = false;     // a typed string waits in the host's queue
    bool reports = false;         // the command reports to the error list
};

struct ExtentCase {
    ExtentCase(const char* name, std::vector<Command> setup, Command command, std::optional<Extent> want = std::nullopt,
               HostState host = {})
        : name(name), setup(std::move(setup)), command(std::move(command)), want(want), host(host) {}

    const char* name;
    std::vector<Command> setup;  // sent first, with padded arrays
    Command command;             // sent with guarded arrays
    std::optional<Extent> want;  // where a count or selector word decides the extent
    HostState host;
};

std::vector<Command> steps(std::initializer_list<std::vector<Command>> parts) {
    std::vector<Command> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The text of class 2 code 4: the count, then the characters four a word.
std::vector<int32_t> text(const std::string& s) {
    std::vector<int32_t> ints(1 + (s.size() + 3) / 4, 0);
    ints[0] = static_cast<int32_t>(s.size());
    std::memcpy(ints.data() + 1, s.data(), s.size());
    return ints;
}

std::vector<float> points(int count, int perPoint) {
    std::vector<float> p;
    for (int i = 0; i < count * perPoint; ++i) p.push_back(0.1f + 0.01f * static_cast<float>(i % 37));
    return p;
}

std::vector<float> viewReals() {
    std::vector<float> r(18, 0.0f);
    r[3] = r[7] = r[11] = 1.0f;  // the identity orientation
    r[12] = 2.0f;
    r[13] = r[14] = 10.0f;
    r[15] = 5.0f;
    return r;
}

// The host's states a command may need: a viewport (2D, 3D, or shaded 3D, where a segment
// opened collects its lines, text and markers in buffer mode), an open segment, an animation.
const std::vector<Command> kViewport = {{1, 5, {1, 0x000080, 1, 0, 1}, {0.1f, 0.1f, 0.6f, 0.6f}}};
const std::vector<Command> k2D = steps({kViewport, {{1, 7, {1, 2}}}});
const std::vector<Command> k3D = steps({kViewport, {{10, 1, {1, 0}, {0, 0, 1, 1}}, {1, 7, {1, 3}}}});
const std::vector<Command> kShaded =
    steps({kViewport, {{10, 1, {1, 0}, {0, 0, 1, 1}}, {1, 20, {1, 3, 0xFF0000}}, {1, 7, {1, 3}}}});
const std::vector<Command> kSegment = {{5, 1, {0, 0, 0}}};
const std::vector<Command> kClosedSegment = {{5, 1, {0, 0, 0}}, {5, 2, {0}}};
const std::vector<Command> kIn2D = steps({k2D, kSegment});
const std::vector<Command> kIn3D = steps({k3D, kSegment});
const std::vector<Command> kBuffering = steps({kShaded, kSegment});
const std::vector<Command> kAnimation = steps({k3D, {{11, 2, {1, 0, 1}}}});  // one frame, segment 0, viewport 1
const std::vector<Command> kFrameShown = steps({kAnimation, {{11, 3, {1}}, {11, 5}}});

std::vector<Command> with(const std::vector<Command>& state, std::vector<Command> more) { return steps({state, more}); }
Command markerType(int32_t type) { return {4, 11, {type}}; }
Command fillStyle(int32_t style) { return {4, 13, {style}}; }

// Class 12 code 4: n frames, each frame 1 for a tenth.
Command frameList(int32_t n) {
    Command c{12, 4, std::vector<int32_t>(static_cast<size_t>(n) + 1, 1), std::vector<float>(static_cast<size_t>(n), 0.1f)};
    c.ints[0] = n;
    return c;
}

constexpr HostState kPlane{.dimension = 2};
constexpr HostState kReports{.reports = true};
constexpr HostState kPlaneReports{.dimension = 2, .reports = true};
constexpr int32_t kDirect = 0x10, kIndices = 0x1, kNormals = 0x2, kFacet = 0x4;
const std::vector<int32_t> kThreeColours = {0xFF0000, 0x00FF00, 0x0000FF};
const std::vector<float> kUp = {0, 0, 1};

// Every (class, code) with a handler. The extent is the most any path reads: where the driver's
// own state decides (a segment collecting in buffer mode), the name says which path reads less.
const std::vector<ExtentCase> kCases = {
    // Class 1: device and viewports.
    {"reset tables", {}, {1, 1}},
    {"overlay removed, window cleared", {}, {1, 3}},
    {"bell", {}, {1, 4}},
    {"2D viewport", {}, {1, 5, {1, 0x000080, 1, 0, 1}, {0.1f, 0.1f, 0.6f, 0.6f}}},
    {"viewport deleted", k2D, {1, 6, {1}}},
    {"current viewport", kViewport, {1, 7, {1, 2}}},
    {"current overlay", {}, {1, 7, {-1, 0}}},
    {"render viewport", k3D, {1, 8, {1}}},
    {"render all", k3D, {1, 8, {-2}}},
    {"answers 0, 1, 1", {}, {1, 9}},
    {"viewport background", k2D, {1, 11, {1, 0x202020}}},
    {"windows shown", {}, {1, 12}},
    {"OpenGL memory", {}, {1, 13}},
    {"double buffering", {}, {1, 14, {1}}},
    {"context current", {}, {1, 16}},
    {"open-segment check level", {}, {1, 17, {0}}},
    {"error list cleared", {}, {1, 18}},
    {"error list address", {}, {1, 19}},
    {"display type", k3D, {1, 20, {1, 3, 0xFF0000}}},
    {"switchable query", k3D, {1, 21, {1}}},
    {"memory clean-up", {}, {1, 22}},

    // Class 2 code 1, polylines: ints[0] points of 2 floats in 2D, 3 in 3D.
    {"polyline 2D, 2 points", kIn2D, {2, 1, {2}, points(2, 2)}, Extent{1, 4}, kPlane},
    {"polyline 2D, 5 points", kIn2D, {2, 1, {5}, points(5, 2)}, Extent{1, 10}, kPlane},
    {"polyline 2D, 1 point", kIn2D, {2, 1, {1}, points(1, 2)}, Extent{1, 0}, kPlaneReports},
    {"polyline, no points", kIn3D, {2, 1, {0}}, Extent{1, 0}, kReports},
    {"polyline 3D, 2 points", kIn3D, {2, 1, {2}, points(2, 3)}, Extent{1, 6}},
    {"polyline 3D, 40 points (a strip)", kIn3D, {2, 1, {40}, points(40, 3)}, Extent{1, 120}},
    {"polyline 3D, 1 point (refused; buffering reads it)", kIn3D, {2, 1, {1}, points(1, 3)}, Extent{1, 3}, kReports},
    {"polyline buffered, 1 point", kBuffering, {2, 1, {1}, points(1, 3)}, Extent{1, 3}},
    {"polyline buffered, 4 points", kBuffering, {2, 1, {4}, points(4, 3)}, Extent{1, 12}},
    {"outline buffered, 4 points", kBuffering, {2, 1, {4}, points(4, 3)}, Extent{1, 12}, {.areaEdges = true}},

    // Class 2 code 2, markers: plane points below the host's dimension 3, whatever the context.
    {"dots 2D", with(kIn2D, {markerType(1)}), {2, 2, {3}, points(3, 2)}, Extent{1, 6}, kPlane},
    {"crosses 2D (the host draws; buffering reads)", with(kIn2D, {markerType(3)}), {2, 2, {3}, points(3, 2)}, Extent{1, 6}, kPlane},
    {"type 20 2D (one point; buffering all)", with(kIn2D, {markerType(20)}), {2, 2, {2}, points(2, 2)}, Extent{1, 4}, kPlane},
    {"character 2D (one point; buffering all)", with(kIn2D, {markerType(65)}), {2, 2, {2}, points(2, 2)}, Extent{1, 4}, kPlane},
    {"dots 3D", with(kIn3D, {markerType(1)}), {2, 2, {4}, points(4, 3)}, Extent{1, 12}},
    {"bitmap markers 3D", with(kIn3D, {markerType(5)}), {2, 2, {2}, points(2, 3)}, Extent{1, 6}},
    {"type 20 3D", with(kIn3D, {markerType(20)}), {2, 2, {2}, points(2, 3)}, Extent{1, 6}},
    {"character 3D (one point; buffering all)", with(kIn3D, {markerType(65)}), {2, 2, {2}, points(2, 3)}, Extent{1, 6}},
    {"character 200 3D (never buffered)", with(kIn3D, {markerType(200)}), {2, 2, {2}, points(2, 3)}, Extent{1, 3}},
    {"dots buffered", with(kBuffering, {markerType(1)}), {2, 2, {3}, points(3, 3)}, Extent{1, 9}},
    {"character buffered", with(kBuffering, {markerType(65)}), {2, 2, {2}, points(2, 3)}, Extent{1, 6}},
    {"crosses buffered, plane points", with(kBuffering, {markerType(3)}), {2, 2, {3}, points(3, 2)}, Extent{1, 6}, kPlane},
    {"dots 3D, host dimension word 0", with(kIn3D, {markerType(1)}), {2, 2, {3}, points(3, 2)}, Extent{1, 6}, {.dimension = 0}},
    {"markers, none", kIn3D, {2, 2, {0}}, Extent{1, 0}},

    // Class 2 code 3, plane polygons: outlined by the driver, filled by the host (ddupg2).
    {"polygon 2D outlined", with(kIn2D, {fillStyle(0)}), {2, 3, {4}, points(4, 2)}, Extent{1, 8}, kPlane},
    {"polygon 2D filled", with(kIn2D, {fillStyle(1)}), {2, 3, {4}, points(4, 2)}, Extent{1, 0}, kPlane},
    {"polygon 2D, 1 point", kIn2D, {2, 3, {1}, points(1, 2)}, Extent{1, 0}, kPlaneReports},

    // Class 2 code 4, text: up to 120 characters four a word after the count, one 3D point.
    {"text 3D", kIn3D, {2, 4, text("Hello"), points(1, 3)}, Extent{3, 3}},
    {"text 3D, 8 characters", kIn3D, {2, 4, text("ABCDEFGH"), points(1, 3)}, Extent{3, 3}},
    {"text 3D, 200 characters", kIn3D, {2, 4, text(std::string(200, 'x')), points(1, 3)}, Extent{31, 3}},
    {"text 3D, empty", kIn3D, {2, 4, {0}}, Extent{1, 0}},
    {"text buffered", kBuffering, {2, 4, text("Hello"), points(1, 3)}, Extent{3, 3}},
    {"text 2D (the host writes)", kIn2D, {2, 4, text("Hello"), points(1, 2)}, Extent{0, 0}, kPlane},

    // Class 2 code 5: the host draws the arc (dduar2).
    {"arc", k2D, {2, 5, {}, {0.3f, 0.3f, 0.1f, 0.0f, 1.0f}}, Extent{0, 0}, kPlane},

    // Class 2 code 6, filled polygons: ints[0] 3D points, three at least when drawn at once.
    {"filled polygon, 4 points", kIn3D, {2, 6, {4}, points(4, 3)}, Extent{1, 12}},
    {"filled polygon, 2 points (refused; buffering reads)", kIn3D, {2, 6, {2}, points(2, 3)}, Extent{1, 6}, kReports},
    {"filled polygon buffered, 1 point", kBuffering, {2, 6, {1}, points(1, 3)}, Extent{1, 3}},
    {"filled polygon buffered, 5 points", kBuffering, {2, 6, {5}, points(5, 3)}, Extent{1, 15}},
    {"filled polygon, none", kIn3D, {2, 6, {0}}, Extent{1, 0}, kReports},

    // Class 4: attributes.
    {"attribute cache forgotten", {}, {4, 1}},
    {"attribute defaults", {}, {4, 2}},
    {"line width", {}, {4, 3, {}, {2.0f}}},
    {"part state", {}, {4, 4, {1}}},
    {"character size", {}, {4, 5, {}, {0.02f, 0.03f}}},
    {"attribute 492", {}, {4, 6, {1}}},
    {"attribute 352", {}, {4, 7, {0}}},
    {"attribute 496", {}, {4, 8, {1}}},
    {"text pair", {}, {4, 9, {1, 2}}},
    {"line type", {}, {4, 10, {2}}},
    {"marker type", {}, {4, 11, {3}}},
    {"text font", {}, {4, 12, {2}}},
    {"fill style", {}, {4, 13, {1}}},
    {"edge flag", {}, {4, 14, {1}}},
    {"attribute 444", {}, {4, 16, {1}}},
    {"line colour", {}, {4, 18, {0x00FF00}}},
    {"marker colour", {}, {4, 19, {0x00FF00}}},
    {"text colour", {}, {4, 20, {0x00FF00}}},
    {"fill colour", {}, {4, 21, {0x00FF00}}},
    {"second fill colour", {}, {4, 22, {0x00FF00}}},
    {"colour packed", {}, {4, 23, {}, {0.5f, 0.25f, 1.0f}}},
    {"font cell", {}, {4, 25, {}, {0.02f, 0.03f}}},
    {"smooth shading", {}, {4, 27, {1}}},
    {"accepted, nothing to do", {}, {4, 28}},

    // Class 5: segments; ints[1] only for a delete-all.
    {"segment opened", k3D, {5, 1, {0, 0, 0}}},
    {"segment closed", kIn3D, {5, 2, {1}}},
    {"segment deleted", with(k3D, kClosedSegment), {5, 3, {0}}, Extent{1, 0}},
    {"segments all deleted", with(k3D, kClosedSegment), {5, 3, {-1, 1}}, Extent{2, 0}},
    {"segment visibility", with(k3D, kClosedSegment), {5, 4, {0, 0}}},
    {"segment empty query", with(k3D, kClosedSegment), {5, 11, {0}}},
    {"mixed display type", kIn3D, {5, 12, {2}}},
    {"segment display type modified", with(k3D, kClosedSegment), {5, 13, {0, 3}}},

    // Class 6, any code: a locator or string request, answered here by a string already typed;
    // the kind, the length and 40 characters of the host's string, a point in reals.
    {"locate answered by a string", {}, {6, 1, {2}}, Extent{12, 2}, {.stringFirst = true}},

    // Class 7: windows.
    {"normalised window", {}, {7, 1, {}, {0.0f, 0.0f, 1.0f, 1.0f}}},
    {"clip window", {}, {7, 2, {}, {0.0f, 0.0f, 1.0f, 1.0f}}},

    // Class 8: 3D areas of ints[0] vertices, indexed (colour and normals in the host's blocks) or
    // in direct colour (ints[1] bit 0x10) with colour indices, vertex normals and the facet normal
    // in the further arrays 1, 2 and 4; the facet normal is read for the area kinds 1 and 2 too.
    {"triangle indexed", kIn3D, {8, 2, {3, 0}, points(3, 3)}, Extent{2, 9}},
    {"strip indexed, 5 vertices", kIn3D, {8, 2, {5, 0}, points(5, 3)}, Extent{2, 15}},
    {"triangle direct, every array", kIn3D,
     {8, 2, {3, kDirect | kIndices | kNormals | kFacet}, points(3, 3), kThreeColours, points(3, 3), kUp},
     Extent{2, 9, 3, 9, 3}},
    {"strip direct, vertex normals", kIn3D, {8, 2, {4, kDirect | kNormals}, points(4, 3), {}, points(4, 3), kUp},
     Extent{2, 12, 0, 12, 3}},
    {"triangle direct, colour only", kIn3D, {8, 2, {3, kDirect}, points(3, 3), {}, {}, kUp}, Extent{2, 9, 0, 0, 3}},
    {"triangle direct, buffered", kBuffering, {8, 2, {3, kDirect | kIndices}, points(3, 3), kThreeColours, {}, kUp},
     Extent{2, 9, 3, 0, 3}},
    {"area of 2 vertices", kIn3D, {8, 2, {2, kDirect | kIndices}, points(2, 3), {1, 2}}, Extent{2, 0}, kReports},
    {"strip of 5 (code 9)", kIn3D, {8, 9, {2, 5, kDirect | kIndices}, points(5, 3), {1, 2, 3, 4, 5}, {}, kUp},
     Extent{3, 15, 5, 0, 3}},
    {"strip indexed (code 9)", kIn3D, {8, 9, {2, 4, 0}, points(4, 3)}, Extent{3, 12}},
    {"code 9 of another form", kIn3D, {8, 9, {1}}, Extent{1, 0}},

    // Class 9: lights and the rendering switches (the bits of ints[2] select them).
    {"lights defined", k3D, {9, 1}},
    {"material", k3D, {9, 2, {1, 0, 0, 0, 0xFFFFFF}, {0.5f, 200.0f, 1.0f, 0.0f, 0.3f}}, Extent{5, 5}},
    {"material, no current viewport", k3D, {9, 2, {1, 0}, {0.0f, 0.0f, 0.3f}}, Extent{0, 0},
     {.currentViewport = 0, .reports = true}},
    {"switches, none", k3D, {9, 4, {1, 0, 0}}, Extent{3, 0}},
    {"switches, redraw and background", k3D, {9, 4, {1, 0x101010, (1 << 1) | (1 << 3)}}, Extent{3, 0}},
    {"switches, depth cueing", k3D, {9, 4, {1, 0, 1 << 5, 1}}, Extent{4, 0}},
    {"switches, wireframe and anti-aliasing", k3D, {9, 4, {1, 0, (1 << 6) | (1 << 7), 0, 0, 0, 1, 0}}, Extent{8, 0}},
    {"switches, back faces and two sides", k3D, {9, 4, {1, 0, (1 << 8) | (1 << 9), 0, 0, 0, 0, 0, 1, 1}}, Extent{10, 0}},
    {"switches, clipping controls", k3D,
     {9, 4, {1, 0, 1 << 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF0000, 0x00FF00, 1, 0, 1}, points(10, 1)}, Extent{17, 10}},
    {"switches, texture and phong", k3D, {9, 4, {1, 0, (1 << 11) | (1 << 12)}}, Extent{3, 0}},
    {"stereo", k3D, {9, 8, {1, 1}}, Extent{2, 0}},
    {"stereo, not asked", k3D, {9, 8, {0, 0}}, Extent{2, 0}},
    {"switches, every one", k3D, {9, 4, {1, 0, 0x1FFE, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0xFF0000, 0x00FF00, 1, 0, 1}, points(10, 1)},
     Extent{17, 10}},
    {"switches, no such viewport", k3D, {9, 4, {7}}, Extent{1, 0}, kReports},

    // Class 10: 3D viewports and their views.
    {"3D viewport", kViewport, {10, 1, {1, 0}, {0, 0, 1, 1}}},
    {"model-space factor", k3D, {10, 2, {1, 2}}},
    {"view", k3D, {10, 3, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, viewReals()}},
    {"view answered", with(k3D, {{10, 3, {1}, viewReals()}}), {10, 4, {1}}},
    {"sync mode", k3D, {10, 8, {1}}},
    {"method last used", {}, {10, 9}},

    // Class 11 and 12: animation; a frame list of ints[0] frames, 2000 at most.
    {"animation capacity", {}, {11, 1}},
    {"animation begun", k3D, {11, 2, {3, 0, 1}}},
    {"frame drawn", kAnimation, {11, 3, {1}}},
    {"animation background", kAnimation, {11, 4, {0x101010}}},
    {"frame closed and shown", with(kAnimation, {{11, 3, {1}}}), {11, 5}},
    {"animation ended", kFrameShown, {11, 6}},
    {"frame posted", kFrameShown, {12, 2, {1}}},
    {"buffer selector", kAnimation, {12, 3, {1}}},
    {"frame list, 3 frames", kAnimation, {12, 4, {3, 1, 2, 3}, {0.1f, 0.2f, 0.3f}}, Extent{4, 3}},
    {"frame list, empty", kAnimation, {12, 4, {0}}, Extent{1, 0}},
    {"frame list, 2000 frames", kAnimation, frameList(2000), Extent{2001, 2000}},
    {"frame list, 2001 frames", kAnimation, {12, 4, {2001}}, Extent{1, 0}, kReports},
    {"frame list, negative", kAnimation, {12, 4, {-1}}, Extent{1, 0}, kReports},
    {"string request", {}, {12, 5}, Extent{12, 0}, {.stringFirst = true}},
    {"last string", {}, {12, 8}, Extent{12, 0}},
    {"loop ended query", {}, {12, 7}},
    // The timed loop waits for a typed string: one already queued ends it at once.
    {"timed loop", with(kFrameShown, {{12, 4, {1, 1}, {0.01f}}}), {12, 9, {1}, {100.0f}}, Extent{1, 1}, {.stringFirst = true}},

    // Class 13: modelling transforms.
    {"modelling transform", kIn3D, {13, 2}},
    {"modelling transform modified", with(k3D, kClosedSegment), {13, 5, {0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}},
    {"rendered after a transform", k3D, {13, 6, {1}}},

    // Class 14.
    {"host text window refreshed", {}, {14, 1}},
    {"locate without cursor change", {}, {14, 2}, Extent{12, 2}, {.stringFirst = true}},
    {"alarm 1", {}, {14, 4}},
    {"alarm 6", {}, {14, 5}},
    {"fonts", {}, {14, 6}},
    {"host events flushed", {}, {14, 7}},
    {"window-system inquiry", {}, {14, 8, {5}}, Extent{2, 0}},

    // The last: the core goes (the device is opened afresh after it).
    {"core terminated", {}, {1, 2}},
};

class CommandExtents : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Open()); }
    void TearDown() override {
        evpFlush();
        host.Close();
    }

    //! Sends one command with padded arrays, as a host that knows nothing of extents.
    static void send(const Command& c) {
        std::vector<int32_t> ints = padded(c.ints), colours = padded(c.colours);
        std::vector<float> reals = padded(c.reals), normals = padded(c.normals), facet = padded(c.facet);
        int32_t commandClass = c.commandClass, code = c.code;
        kova_dso_init()->entries[0](&commandClass, &code, ints.data(), reals.data(), colours.data(), normals.data(),
                                    nullptr, facet.data(), nullptr, nullptr);
    }

    //! Back to an open device with nothing defined: no animation, segment, viewport or overlay.
    void reset() {
        if (!dvisiSegmentManager()) {
            host.Close();
            ASSERT_TRUE(host.Open());
        }
        if (ddzAnimation().active) host.command(11, 6, {});
        bool open = false;
        dvisiSegmentManager()->SegmentIsOpen(&open);
        if (open) host.command(5, 2, {0});
        host.command(5, 3, {-1, 1});
        for (int32_t id = 1; id <= 4; ++id) {
            if (dvisiViewport(id)) host.command(1, 6, {id});
        }
        host.command(1, 3, {});
        host.command(1, 1, {});
        host.command(4, 2, {});
        int32_t lines = 1;
        host.slot(1, &lines);
        grdd_c.dimension = 3;
        grdd_c.current_viewport = 1;
        evpFlush();
        dderrClearList();
    }

    static std::string errors() {
        std::string all;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) all += std::string(r->function) + ": " + r->message + "\n";
        return all;
    }

    //! The case's command through entry slot 0 with arrays exactly as long as its extent.
    static void sendGuarded(const ExtentCase& c) {
        const Command& k = c.command;
        const pelk::CommandExtent e = pelk::commandExtent(k.commandClass, k.code, padded(k.ints).data());

        // commandExtent itself reads no further than the extent it gives.
        const GuardedWords ints(e.ints, k.ints);
        const pelk::CommandExtent again = pelk::commandExtent(k.commandClass, k.code, ints.words());
        EXPECT_EQ(again.ints, e.ints);
        EXPECT_EQ(again.reals, e.reals);

        if (c.want) {
            EXPECT_EQ(e.ints, c.want->ints);
            EXPECT_EQ(e.reals, c.want->reals);
            EXPECT_EQ(e.extra[0].count, c.want->colours);
            EXPECT_EQ(e.extra[1].count, c.want->normals);
            EXPECT_EQ(e.extra[3].count, c.want->facet);
            EXPECT_EQ(e.extra[2].count + e.extra[4].count + e.extra[5].count, 0);
        }
        // Colour indices are words, normals reals.
        EXPECT_FALSE(e.extra[0].count > 0 && e.extra[0].real);
        EXPECT_FALSE(e.extra[1].count > 0 && !e.extra[1].real);
        EXPECT_FALSE(e.extra[3].count > 0 && !e.extra[3].real);

        const GuardedWords reals(e.reals, bitsOf(k.reals));
        const GuardedWords x[6] = {{e.extra[0].count, k.colours}, {e.extra[1].count, bitsOf(k.normals)}, {e.extra[2].count},
                                   {e.extra[3].count, bitsOf(k.facet)}, {e.extra[4].count},         {e.extra[5].count}};
        ASSERT_TRUE(ints.words() && reals.words());
        for (const GuardedWords& array : x) ASSERT_TRUE(array.words());

        int32_t commandClass = k.commandClass, code = k.code;
        caseInFlight = c.name;
        kova_dso_init()->entries[0](&commandClass, &code, ints.words(), reals.words(), x[0].words(), x[1].words(),
                                    x[2].words(), x[3].words(), x[4].words(), x[5].words());
        caseInFlight = "";
    }

    HostSession host{kova_dso_init()};
};

// Every case's command touches its arrays only inside the extent commandExtent gives.
TEST_F(CommandExtents, TheDriverStaysInsideEveryExtent) {
    struct sigaction fault {}, previousSegv {}, previousBus {};
    fault.sa_handler = reportFault;
    fault.sa_flags = SA_RESETHAND;
    sigaction(SIGSEGV, &fault, &previousSegv);
    sigaction(SIGBUS, &fault, &previousBus);
    for (const ExtentCase& c : kCases) {
        SCOPED_TRACE(c.name);
        reset();
        for (const Command& step : c.setup) send(step);
        ASSERT_EQ(dderrCount(), 0) << "setup of " << c.name << ":\n" << errors();
        if (c.host.areaEdges) {
            int32_t edges = 7;
            host.slot(1, &edges);
        }
        grdd_c.dimension = c.host.dimension;
        grdd_c.current_viewport = c.host.currentViewport;
        if (c.host.stringFirst) pelk::queueEvent(pelk::stringEvent(ddzWindowState().childWindow, "stop"));
        sendGuarded(c);
        if (c.host.reports) {
            EXPECT_GT(dderrCount(), 0) << c.name;
        } else {
            EXPECT_EQ(dderrCount(), 0) << c.name << ":\n" << errors();
        }
    }
    sigaction(SIGSEGV, &previousSegv, nullptr);
    sigaction(SIGBUS, &previousBus, nullptr);
}

// Every (class, code) with a handler has a case above; every other pair touches nothing, in
// commandExtent and in the driver alike.
TEST_F(CommandExtents, EveryHandlerHasACaseAndEveryOtherPairTouchesNothing) {
    const GuardedWords nothing(0);
    for (int32_t commandClass = 0; commandClass <= 17; ++commandClass) {
        for (int32_t code = -1; code <= 32; ++code) {
            SCOPED_TRACE("class " + std::to_string(commandClass) + " code " + std::to_string(code));
            const ddzRoute route = ddzRouteOf(commandClass, code);
            if (route.handler || route.classHandler) {
                // A class that takes every code itself needs one case of any code.
                const bool covered = std::any_of(kCases.begin(), kCases.end(), [&](const ExtentCase& c) {
                    return c.command.commandClass == commandClass && (c.command.code == code || route.classHandler);
                });
                EXPECT_TRUE(covered);
                continue;
            }
            const pelk::CommandExtent e = pelk::commandExtent(commandClass, code, nothing.words());
            EXPECT_EQ(e.ints, 0);
            EXPECT_EQ(e.reals, 0);
            for (const auto& x : e.extra) EXPECT_EQ(x.count, 0);
            int32_t c = commandClass, k = code;
            int32_t* none = nothing.words();
            kova_dso_init()->entries[0](&c, &k, none, none, none, none, none, none, none, none);
        }
    }
}

}  // namespace
