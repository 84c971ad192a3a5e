// P3: repairing an exposed quarter of the graphics window, against a full
// re-render of the P1 model (1,000,000 shaded triangles in 1,000 segments, a
// 1024 x 768 viewport), both through the entry table on the swap-copy pixel
// format the driver prefers. The repair is the host's exposure record through
// entry slot 28; the re-render is class 10 code 3 with the view unchanged. Both
// end with glFinish, and both sides report the share of the viewport the window
// then shows, so that a repair that showed nothing cannot look fast; the
// repair also reports the viewports it re-rendered (none, on a copying swap).
#include "BenchHostMain.h"
#include "BenchP1Scene.h"
#include "BenchPair.h"
#include "GraphicsWindowState.h"
#include "dviViewportManager.h"
#include "dvisi.h"
#include "host_session.h"
#include "pelk_test.h"
#include "x11input.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

extern "C" const kova_init_record* kova_dso_init();

namespace {

constexpr int kWidth = 1024, kHeight = 768;

HostSession* host = nullptr;

// Wipes the front buffer, as an exposure finds it.
void wipeFront() {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDrawBuffer(GL_FRONT);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    glFinish();
}

void BM_P3_RepairQuarterAgainstRender(benchmark::State& state) {
    static const BenchScene scene = benchTori();
    const float scale = grdd_c.raster_scale > 0 ? grdd_c.raster_scale : 1.0f;
    const float window[4] = {0, 0, kWidth / scale, kHeight / scale};
    host->Viewport3D(1, window, 0x000000, 0, 1.0f);
    host->command(1, 20, {1, 3, 0});  // shaded
    host->HeadLight(1 << 1);
    for (size_t s = 0; s < scene.vertices.size(); ++s) {
        host->Segment(1, static_cast<int>(s), scene.vertices[s], scene.normals[s], 0x8FB4D8);
    }
    const std::vector<float> view = benchViewAt(scene, 30.0f);
    const std::vector<int32_t> render = {1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    host->command(10, 3, render, view);
    glFinish();

    // The top-left quarter of the graphics window, as the host's exposure record gives it.
    const GraphicsWindowState& w = ddzWindowState();
    x11InputEvent exposed = pelk::exposeEvent(w.parentWindow, 0, 0, w.width / 2, w.height / 2);
    double repairSeconds = 0, renderSeconds = 0, repairCoverage = 0, renderCoverage = 0;
    long reRendered = 0;
    bool repairFirst = true;
    for (auto _ : state) {
        runAlternating(
            repairFirst,
            [&] {
                wipeFront();
                const long before = dvisiViewportManager()->RenderCount(1);
                repairSeconds += secondsOf([&] {
                    kova_dso_init()->entries[28](&exposed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
                    glFinish();
                });
                reRendered += dvisiViewportManager()->RenderCount(1) - before;
                repairCoverage = benchCoverage(kWidth, kHeight);
            },
            [&] {
                wipeFront();
                renderSeconds += secondsOf([&] {
                    host->command(10, 3, render, view);
                    glFinish();
                });
                renderCoverage = benchCoverage(kWidth, kHeight);
            });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["repair_ms"] = 1e3 * repairSeconds / n;
    state.counters["render_ms"] = 1e3 * renderSeconds / n;
    state.counters["repair/render"] = renderSeconds > 0 ? repairSeconds / renderSeconds : 0;
    state.counters["repair_coverage"] = repairCoverage;
    state.counters["render_coverage"] = renderCoverage;
    state.counters["rerendered_viewports"] = static_cast<double>(reRendered);
    state.counters["swap_copies"] = w.swapCopy ? 1 : 0;
    host->command(5, 3, {-1, 1});
    host->command(1, 6, {1});
}

BENCHMARK(BM_P3_RepairQuarterAgainstRender)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runHostBenchmarks("repair_benchmark", pelk::bindDriver(kova_dso_init()), host, argc, argv);
}
