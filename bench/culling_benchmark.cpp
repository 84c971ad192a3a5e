// Visibility culling, whole frames through the entry table of libvistrel.so.
//   P4: P1's model (1,000 tori of 1,000 triangles on a 10 x 10 x 10 grid) in P1's view, the
//       camera moved so that 90 % of the tori lie outside the view (a corner of 3 x 3 of the
//       grid's 10 x 10 columns stays in it): frames with the view-frustum culler against
//       frames with culling off (KOVA_VCT_ENABLE=0).
//   Occlusion: the same model in P1's view, whole, behind a wall that hides 90 % of the tori
//       (nine of the ten columns across): frames with the occlusion-query culler
//       (KOVA_VCT_OCCLUSION_QUERY=1) against frames with culling off.
// A frame is class 10 code 3 (the view, which renders and shows the viewport) and glFinish;
// the view turns 0.05 degrees a frame. Each side opens the device with its settings (they are
// read at the open) and reports the share of the viewport it covered: equal shares, equal
// pictures. The ratios (culled / unculled frame time, medians) are printed at the end.
#include "BenchP1Scene.h"
#include "BenchPair.h"
#include "host_session.h"
#include "pelk_test.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kTurnDegrees = 0.05f;

const kova_init_record* driver = nullptr;

struct Scene {
    std::vector<std::vector<float>> vertices, normals;
    bool wall = false;
};

// P1's 1,000 tori; with wall, a wall between the eye (on +y) and all but a tenth of them.
Scene tori(bool wall) {
    Scene scene;
    BenchScene p1 = benchTori();
    scene.vertices = std::move(p1.vertices);
    scene.normals = std::move(p1.normals);
    if (wall) {
        // In front of the columns x > 1.6: nine of every ten tori across (two triangles facing +y).
        const float x0 = 1.6f, x1 = 30, z0 = -2, z1 = 30, y = 31;
        scene.vertices.push_back({x0, y, z0, x0, y, z1, x1, y, z1, x0, y, z0, x1, y, z1, x1, y, z0});
        scene.normals.push_back(std::vector<float>(18, 0.0f));
        for (size_t k = 1; k < 18; k += 3) scene.normals.back()[k] = 1.0f;
        scene.wall = true;
    }
    return scene;
}

// P1's view (right (c, -s, 0), up z, towards the eye (s, c, 0), half-height 0.6 x the model's
// size, orthographic) about centre (cx, 13.5, cz), turned by degrees about the vertical.
std::vector<float> p1View(float cx, float cz, float degrees) {
    constexpr float kSize = 29.6f;  // the grid's extent: 27 between the first and last centres, 1.3 either side
    const float a = degrees * static_cast<float>(M_PI) / 180.0f, c = std::cos(a), s = std::sin(a);
    std::vector<float> r(18, 0.0f);
    r[0] = cx, r[1] = 13.5f, r[2] = cz;
    const float rows[9] = {c, -s, 0, 0, 0, 1, s, c, 0};
    std::copy(rows, rows + 9, r.begin() + 3);
    r[12] = 0.6f * kSize;
    r[13] = r[14] = kSize;
    r[15] = 2 * kSize;
    return r;
}

struct Setting {
    const char* name;
    const char* enable;   // KOVA_VCT_ENABLE, or null
    const char* queries;  // KOVA_VCT_OCCLUSION_QUERY, or null
};
constexpr Setting kOff{"off", "0", nullptr}, kFrustum{"frustum", nullptr, nullptr}, kQueries{"queries", nullptr, "1"},
    kInView{"in view only", "0", nullptr};

// One device open at a time, kept while the benchmarks want the same setting and scene.
HostSession* session = nullptr;
const Setting* openSetting = nullptr;
const Scene* shownScene = nullptr;

void show(const Setting& setting, const Scene& scene) {
    if (openSetting == &setting && shownScene == &scene) return;
    static HostSession host(driver);
    if (openSetting) host.Close();
    setting.enable ? setenv("KOVA_VCT_ENABLE", setting.enable, 1) : unsetenv("KOVA_VCT_ENABLE");
    setting.queries ? setenv("KOVA_VCT_OCCLUSION_QUERY", setting.queries, 1) : unsetenv("KOVA_VCT_OCCLUSION_QUERY");
    if (!host.Open()) {
        std::fprintf(stderr, "culling_benchmark: the driver did not open\n");
        std::exit(1);
    }
    session = &host;
    openSetting = &setting;
    shownScene = &scene;
    const float scale = grdd_c.raster_scale > 0 ? grdd_c.raster_scale : 1.0f;
    const float window[4] = {0, 0, kWidth / scale, kHeight / scale};
    host.Viewport3D(1, window, 0x000000, 0, 1.0f);
    host.command(1, 20, {1, 3, 0});  // shaded
    host.HeadLight(1 << 1);
    for (size_t s = 0; s < scene.vertices.size(); ++s) {
        const int32_t colour = scene.wall && s + 1 == scene.vertices.size() ? 0xA0A0A0 : 0x8FB4D8;
        host.Segment(1, static_cast<int>(s), scene.vertices[s], scene.normals[s], colour);
    }
}

std::map<std::string, std::vector<double>> frameMs;  // per case and setting, one mean a repetition

void frames(benchmark::State& state, const char* name, const Setting& setting, const Scene& scene, float cx, float cz) {
    show(setting, scene);
    float angle = 0;
    double seconds = 0;
    const std::vector<int32_t> ints = {1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    session->command(10, 3, ints, p1View(cx, cz, angle));  // the first frame after the open settles
    glFinish();
    for (auto _ : state) {
        angle += kTurnDegrees;
        const std::vector<float> view = p1View(cx, cz, angle);
        seconds += secondsOf([&] {
            session->command(10, 3, ints, view);
            glFinish();
        });
    }
    const double ms = 1e3 * seconds / static_cast<double>(state.iterations());
    frameMs[std::string(name) + " " + setting.name].push_back(ms);
    state.counters["frame_ms"] = ms;
    state.counters["coverage"] = benchCoverage(kWidth, kHeight);
}

// P4: the view's right edge at x = 7.5 and its top at z = 7.5 (half-width 23.7, half-height 17.8
// on the 1024 x 768 viewport): the columns x, z <= 6 of the grid, 9 of its 100, each 10 tori deep.
constexpr float kP4[2] = {7.5f - 0.6f * 29.6f * 4 / 3, 7.5f - 0.6f * 29.6f};
constexpr float kWhole[2] = {13.5f, 13.5f};
const Scene& p4Scene() {
    static const Scene scene = tori(false);
    return scene;
}
// What a perfect culler would leave: the tori in view alone (and the wall), drawn without culling.
Scene keep(bool wall, bool (*kept)(int torus)) {
    Scene all = tori(wall), some;
    for (size_t i = 0; i < all.vertices.size(); ++i) {
        if (i >= 1000 || kept(static_cast<int>(i))) some.vertices.push_back(all.vertices[i]), some.normals.push_back(all.normals[i]);
    }
    some.wall = wall;
    return some;
}
const Scene& p4InViewOnly() {
    static const Scene scene = keep(false, [](int i) { return i % 10 <= 2 && i / 100 <= 2; });
    return scene;
}
const Scene& wallInViewOnly() {
    static const Scene scene = keep(true, [](int i) { return i % 10 == 0; });
    return scene;
}
const Scene& emptyScene() {
    static const Scene scene;
    return scene;
}
const Scene& wallScene() {
    static const Scene scene = tori(true);
    return scene;
}

// What a frame costs with nothing to draw: the clear, the view, the swap and its copy.
void BM_EmptyFrame(benchmark::State& state) { frames(state, "empty", kOff, emptyScene(), kP4[0], kP4[1]); }
void BM_P4_Unculled(benchmark::State& state) { frames(state, "P4", kOff, p4Scene(), kP4[0], kP4[1]); }
void BM_P4_FrustumCulled(benchmark::State& state) { frames(state, "P4", kFrustum, p4Scene(), kP4[0], kP4[1]); }
void BM_P4_InViewOnly(benchmark::State& state) { frames(state, "P4", kInView, p4InViewOnly(), kP4[0], kP4[1]); }
void BM_Wall_InViewOnly(benchmark::State& state) { frames(state, "wall", kInView, wallInViewOnly(), kWhole[0], kWhole[1]); }
void BM_Wall_Unculled(benchmark::State& state) { frames(state, "wall", kOff, wallScene(), kWhole[0], kWhole[1]); }
void BM_Wall_OcclusionCulled(benchmark::State& state) { frames(state, "wall", kQueries, wallScene(), kWhole[0], kWhole[1]); }

BENCHMARK(BM_EmptyFrame)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P4_Unculled)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P4_FrustumCulled)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P4_InViewOnly)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall_InViewOnly)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall_Unculled)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wall_OcclusionCulled)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    driver = pelk::loadDriver(VISTREL_LIBRARY);
    if (!driver) {
        std::fprintf(stderr, "culling_benchmark: the driver did not load\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (session) session->Close();
    for (const auto& [name, key, culler] : {std::tuple{"P4", "P4", "frustum"}, std::tuple{"wall", "wall", "queries"}}) {
        const double culled = median(frameMs[std::string(key) + " " + culler]), unculled = median(frameMs[std::string(key) + " off"]);
        const double ideal = median(frameMs[std::string(key) + " in view only"]), empty = median(frameMs["empty off"]);
        if (culled > 0 && unculled > 0) {
            std::printf("%s: culled (%s) %.2f ms, unculled %.2f ms a frame: %.3f x; only what is in view, unculled: %.2f ms; "
                        "an empty frame: %.2f ms\n",
                        name, culler, culled, unculled, culled / unculled, ideal, empty);
        }
    }
    return 0;
}
