/*
 * Shows an imported model through the driver and saves one PNG picture of the window.
 * startMeshImport runs the import on its own thread, so it can overlap the opening of the host
 * session. viewMesh then waits for the import, lays out one viewport or four, and sends every part
 * as a segment to each viewport. It renders a first frame plus optional turned frames, then
 * captures, crops and writes the picture. An optional session script is written to a ".part" file
 * and renamed only once the picture is written; any failure before then removes it.
 */
#include "mesh_view.h"

#include "host_session.h"
#include "model_import.h"
#include "pelk_test.h"
#include "png_file.h"
#include "script_writer.h"
#include "window_capture.h"

#include <unistd.h>

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

using pelk::scriptSettings;

namespace {

constexpr int32_t kBackground = 0x1E2630, kPartColour = 0x8FB4D8, kEdgeColour = 0x10161C;
constexpr int32_t kDecorations = 1 | 2 | 4;  // border, viewport number, triad
// Smooth models with more triangles than this get no outlines, and their line views receive the
// parts' own, empty, edge lists.
constexpr size_t kOutlinedTriangles = 100000;

// The type numbers are sent with each viewport; 1 and 2 count as line views below, and type 1
// alone is sent without areas.
const std::map<std::string, int>& displayTypes() {
    static const std::map<std::string, int> types = {{"wireframe", 1}, {"hidden", 2}, {"shaded", 3}, {"hiddenover", 4}};
    return types;
}

struct Direction {
    float towardsEye[3], up[3];
};
// Each view is an eye direction and an up hint of unit length, as turnAbout needs; the iso
// direction has length sqrt(2*0.6246^2 + 0.4685^2), about 1.
const std::map<std::string, Direction>& directions() {
    static const std::map<std::string, Direction> views = {
        {"iso", {{0.6246f, -0.6246f, 0.4685f}, {0, 0, 1}}},
        {"front", {{0, -1, 0}, {0, 0, 1}}},
        {"top", {{0, 0, 1}, {0, 1, 0}}},
        {"side", {{1, 0, 0}, {0, 0, 1}}},
    };
    return views;
}

// The file's name without its folder and its extension.
std::string stem(const std::string& path) {
    // For example "/data/part.step" gives "part"; a name without a dot is kept whole, and ".cfg"
    // gives an empty stem.
    const size_t slash = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const std::string name = path.substr(slash);
    return name.substr(0, name.rfind('.'));
}

// A snapshot name the script format takes: the picture's stem, other characters as "_".
std::string snapshotName(const std::string& picture) {
    std::string name = stem(picture);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') c = '_';
    }
    // An empty name or one ending in ".diff" gets "_picture" appended: "a.diff.png" becomes
    // "a.diff_picture".
    if (name.empty() || (name.size() >= 5 && name.compare(name.size() - 5, 5, ".diff") == 0)) name += "_picture";
    return name;
}

// A session script not kept: closed and removed.
void discard(std::FILE* script, const std::string& path) {
    // With no --save-script the file is null and nothing is removed.
    if (!script) return;
    std::fclose(script);
    std::remove((path + ".part").c_str());
}

// Progress on standard error while a long import runs, when it is a terminal.
ImportOptions importOptions() {
    ImportOptions options;
    if (isatty(STDERR_FILENO)) {
        // The leading "\r" redraws one progress line in place, and a newline ends it at 100%; the
        // callback returns true every time.
        options.progress = [](ImportStage stage, float fraction) {
            std::fprintf(stderr, "\rvistrel-replay: %s %3d%%", importStageName(stage), static_cast<int>(100 * fraction));
            if (fraction >= 1.0f) std::fprintf(stderr, "\n");
            return true;
        };
    }
    return options;
}

// The picture: the window, or its lower-left width x height when a size was asked for.
bool crop(WindowImage& image, int width, int height) {
    // A width of zero or less means no size was asked for, and the image stays whole.
    if (width <= 0) return true;
    if (width > image.width || height > image.height) return false;
    WindowImage part;
    part.width = width;
    part.height = height;
    part.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // The last `height` rows of the buffer are taken, with the first `width` pixels of each:
        // from an 800x600 window a 200x100 size copies rows 500 to 599.
        const size_t from = (static_cast<size_t>(image.height - height + y) * image.width) * 3;
        std::copy_n(&image.rgb[from], static_cast<size_t>(width) * 3, &part.rgb[static_cast<size_t>(y) * width * 3]);
    }
    image = std::move(part);
    return true;
}

// Seconds since start; with timings asked for, after the drawing so far has finished.
double secondsSince(std::chrono::steady_clock::time_point start, bool finish) {
    // glFinish blocks until the queued GL drawing is done, so the time includes it; without it,
    // only the time to issue the commands is counted.
    if (finish) glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The direction towards the eye turned about the up hint (unit length) by degrees.
void turnAbout(const float* up, float degrees, float* towardsEye) {
    // The rotation uses Rodrigues' formula. Turning the front direction (0,-1,0) about (0,0,1) by
    // 90 degrees gives up x e = (1,0,0), the side direction.
    const float a = degrees * std::numbers::pi_v<float> / 180, c = std::cos(a), s = std::sin(a);
    const float* e = towardsEye;
    const float dot = up[0] * e[0] + up[1] * e[1] + up[2] * e[2];
    const float cross[3] = {up[1] * e[2] - up[2] * e[1], up[2] * e[0] - up[0] * e[2], up[0] * e[1] - up[1] * e[0]};
    float turned[3];
    for (int k = 0; k < 3; ++k) turned[k] = e[k] * c + cross[k] * s + up[k] * dot * (1 - c);
    std::copy(turned, turned + 3, towardsEye);
}

// Each triangle's outline as a closed polyline.
std::vector<std::vector<float>> outlines(const ImportedPart& part) {
    std::vector<std::vector<float>> lines;
    // The triangles are flat, with 9 floats per triangle (three xyz vertices), and a trailing
    // partial triangle is skipped. Each outline is 12 floats, repeating the first vertex to close
    // it.
    lines.reserve(part.triangles.size() / 9);
    for (size_t t = 0; t + 9 <= part.triangles.size(); t += 9) {
        const float* v = &part.triangles[t];
        lines.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[0], v[1], v[2]});
    }
    return lines;
}

}  // namespace

// The checks run in order, and the first one that fails sets the error.
bool checkMeshViewOptions(const MeshViewOptions& options, std::string& error) {
    if (options.display != "all" && !displayTypes().count(options.display)) {
        error = "--display takes wireframe, hidden, shaded, hiddenover or all, not \"" + options.display + "\"";
        return false;
    }
    if (!options.saveScript.empty() && options.width > 0) {
        error = "--save-script keeps the whole window's session: leave --size out";
        return false;
    }
    if (!directions().count(options.view)) {
        error = "--view takes iso, front, top or side, not \"" + options.view + "\"";
        return false;
    }
    return true;
}

std::future<MeshImport> startMeshImport(const std::string& path) {
    // The path is captured by copy because the thread can outlive the caller's string;
    // std::launch::async starts the import at once on its own thread.
    return std::async(std::launch::async, [path] {
        const auto start = std::chrono::steady_clock::now();
        MeshImport result;
        result.status = importModel(path, result.model, result.error, importOptions());
        // After a failure the progress line may still be open, so a newline ends it before the
        // error is printed.
        if (result.status != 0 && isatty(STDERR_FILENO)) std::fputc('\n', stderr);  // after the progress line
        result.seconds = secondsSince(start, false);
        return result;
    });
}

int viewMesh(const kova_init_record* driver, std::future<MeshImport>& import, const MeshViewOptions& options,
             std::string& error, MeshViewTimings* timings) {
    using Clock = std::chrono::steady_clock;
    MeshViewTimings spent;
    std::FILE* script = nullptr;
    if (!options.saveScript.empty()) {
        // The script goes to a ".part" file, which becomes the named file only after the picture
        // is written.
        script = std::fopen((options.saveScript + ".part").c_str(), "w");
        if (!script) {
            error = options.saveScript + ": cannot be written";
            return 2;
        }
        std::fprintf(script, "# %s, as vistrel-replay --mesh showed it.\n", options.model.c_str());
        for (const std::string& line : scriptSettings()) std::fprintf(script, "%s\n", line.c_str());
    }
    HostSession host(driver);
    host.RecordTo(script);
    if (!host.Open()) {
        discard(script, options.saveScript);
        error = "the device did not open";
        return 1;
    }
    // This blocks until the import thread finishes; a failed import closes the host and returns
    // the import's own status.
    MeshImport imported = import.get();
    if (imported.status != 0) {
        host.Close();
        discard(script, options.saveScript);
        error = imported.error;
        return imported.status;
    }
    const ImportedModel& model = imported.model;
    spent.import = imported.seconds;
    spent.triangles = model.triangleCount;
    for (const std::string& warning : model.warnings) std::fprintf(stderr, "vistrel-replay: %s\n", warning.c_str());
    const std::string output = options.output.empty() ? stem(options.model) + ".png" : options.output;
    Clock::time_point start;

    // The viewports: the whole picture, or four quarters of it (wireframe, hidden line, shaded, hidden-over).
    const float scale = grdd_c.raster_scale > 0 ? grdd_c.raster_scale : 1.0f;
    // A requested size, in pixels, is divided by the raster scale, which is taken as 1 when it is
    // not positive; otherwise the host's own size is used.
    const float w = options.width > 0 ? static_cast<float>(options.width) / scale : host.Width();
    const float h = options.height > 0 ? static_cast<float>(options.height) / scale : host.Height();
    struct View {
        int type;
        float window[4];
    };
    std::vector<View> views;
    if (options.display == "all") {
        // Each window is x0, y0, x1, y1, and the gap is 0.4% of the width on each side of the
        // centre lines. With w = 1000 and h = 800 the gap is 4, and the wireframe view gets (0,
        // 404, 496, 800), the top left when y counts upward.
        const float gap = 0.004f * w;
        views = {{1, {0, h / 2 + gap, w / 2 - gap, h}},
                 {2, {w / 2 + gap, h / 2 + gap, w, h}},
                 {3, {0, 0, w / 2 - gap, h / 2 - gap}},
                 {4, {w / 2 + gap, 0, w, h / 2 - gap}}};
    } else {
        views = {{displayTypes().at(options.display), {0, 0, w, h}}};
    }
    int32_t lit = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        host.Viewport3D(id, views[i].window, kBackground, kDecorations, 1.0f);
        host.command(1, 20, {id, views[i].type, kEdgeColour});
        // One bit per viewport number is set, so four viewports set bits 1 to 4 (0x1E).
        lit |= 1 << id;
    }
    host.TextSize(0.014f);
    host.HeadLight(lit);
    const Direction& direction = directions().at(options.view);
    // The hidden-over view draws the edges in its own colour. A smooth model has no feature
    // edge: up to kOutlinedTriangles, its wireframe and hidden-line views show the triangles'
    // outlines instead (beyond, they would cost more than the whole rest of the run).
    const bool smooth = std::all_of(model.parts.begin(), model.parts.end(), [](const ImportedPart& p) { return p.edges.empty(); });
    // Each model is treated as smooth, or as having feature edges, as a whole: one part with edges
    // disables outlines for every part.
    const bool outlined = smooth && model.triangleCount <= kOutlinedTriangles;
    std::vector<std::vector<std::vector<float>>> outlinesOf;
    if (outlined) {
        for (const ImportedPart& part : model.parts) outlinesOf.push_back(outlines(part));
    }
    // The count runs across all viewports, because each part is sent once to each of them: 3 parts
    // in 4 viewports use segments 0 to 11.
    int segment = 0;  // the host numbers its segments densely from 0
    auto showView = [&](size_t i, float turn) {
        const float* window = views[i].window;
        // The height is clamped to 1e-6 so that an empty viewport does not divide by zero.
        const float aspect = (window[2] - window[0]) / std::max(window[3] - window[1], 1e-6f);
        float towardsEye[3] = {direction.towardsEye[0], direction.towardsEye[1], direction.towardsEye[2]};
        turnAbout(direction.up, turn, towardsEye);
        // The turn is in degrees about the up hint, and the view reals come from the model's
        // extent, the aspect, and the turned direction.
        host.command(10, 3, {static_cast<int32_t>(i) + 1, 1, 0, 0, 0, 0, 0, 0, 0, 1},
                     viewReals(model.extent, aspect, 0, towardsEye, direction.up));
    };
    for (size_t i = 0; i < views.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        const bool areas = views[i].type != 1;  // a wireframe view gets the edges alone
        static const std::vector<float> none;
        const bool lineView = views[i].type == 1 || views[i].type == 2;
        start = Clock::now();
        for (size_t p = 0; p < model.parts.size(); ++p) {
            const ImportedPart& part = model.parts[p];
            // In line views an outlined model uses the triangle outlines; every other case uses
            // the part's own edges.
            const auto* edges = outlined && lineView ? &outlinesOf[p] : &part.edges;
            host.Segment(id, segment++, areas ? part.triangles : none, areas ? part.normals : none, kPartColour, edges,
                         kPartColour);
        }
        // glFinish is called only when timings were asked for, so an untimed run does not stall on
        // it.
        spent.commands += secondsSince(start, timings != nullptr);
        start = Clock::now();
        showView(i, 0);  // the view renders and shows the viewport
        spent.firstFrame += secondsSince(start, timings != nullptr);
    }
    // Frame k turns every viewport by 0.2*k degrees, so frame 5 is turned 1 degree; each frame's
    // time covers all viewports.
    for (int frame = 1; frame <= options.laterFrames; ++frame) {
        start = Clock::now();
        for (size_t i = 0; i < views.size(); ++i) showView(i, 0.2f * static_cast<float>(frame));
        spent.laterFrames.push_back(secondsSince(start, timings != nullptr));
    }
    const std::string snapshot = "snapshot " + snapshotName(output);
    if (script) std::fprintf(script, "%s\n", snapshot.c_str());
    // The snapshot line goes to the saved script (when there is one) and to the trace alike.
    pelk::traceLine(snapshot);

    HWND parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(wsdcpt_c.ws_window)));
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    WindowImage image;
    // The capture happens before Close, while the window still exists.
    const bool captured = captureWindow(parent, image);
    host.Close();
    if (!captured) {
        error = "the window could not be read from the X server";
        discard(script, options.saveScript);
        return 1;
    }
    // A failed crop returns 2, like the other option and file errors, while a failed capture
    // returns 1.
    if (!crop(image, options.width, options.height)) {
        error = "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " is larger than the window (" + std::to_string(image.width) + "x" + std::to_string(image.height) + ")";
        discard(script, options.saveScript);
        return 2;
    }
    if (!writePngReplacing(image, output, error)) {
        error = output + ": " + error;
        discard(script, options.saveScript);
        return 2;
    }
    // Both the fclose result and the rename are checked; if either fails, the ".part" file is
    // removed and nothing named is left.
    if (script) {  // kept only with its picture
        const bool written = std::fclose(script) == 0;
        if (!written || std::rename((options.saveScript + ".part").c_str(), options.saveScript.c_str()) != 0) {
            std::remove((options.saveScript + ".part").c_str());
            error = options.saveScript + ": cannot be written";
            return 2;
        }
    }
    std::printf("vistrel-replay: %s (%zu triangles in %zu parts, %s, %s view)\n", output.c_str(), model.triangleCount,
                model.parts.size(), options.display.c_str(), options.view.c_str());
    // Timings are filled in only on success, and they are moved out last.
    if (timings) *timings = std::move(spent);
    return 0;
}
