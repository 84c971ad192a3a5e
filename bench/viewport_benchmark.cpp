// A main viewport of 1,000 / 10,000 / 100,000 one-triangle segments: the
// generation of its traversal arrays, and one frame, beside a raw-OpenGL twin
// drawing the same segment lists with glCallLists in the same context. The
// figure that matters is the time per segment spent outside OpenGL.
#include "BenchContext.h"
#include "BenchPair.h"
#include "ddzMainViewport.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzSegmentManager.h"
#include "dviTypes.h"
#include "dviViewportManager.h"
#include "dvisi.h"
#include "support/CoreFakes.h"

#include <GL/gl.h>

#include <cstdio>
#include <vector>

namespace {

HWND window = nullptr;
HDC dc = nullptr;
constexpr int kSize = 256;

struct Scene {
    ddzMainViewport* viewport = nullptr;
    std::vector<uint32_t> names;

    explicit Scene(int segments) {
        dvisiInitialize(1, true, false, false, false, 16, window, dc);
        dviIPrimitiveBuffer* buffer = nullptr;
        ddzSegmentManager::CreatePrimitiveBuffer(new testsupport::NullPrimitiveBuffer, &buffer);
        ddzViewportGeometry g;
        g.width = g.height = kSize;
        g.right = g.top = kSize;
        dviIViewport* v = nullptr;
        dvisiViewportManager()->Create3DViewport(1, g, dvisiRenderer(), {}, &v);
        v->SetDisplayType(Shaded);
        viewport = static_cast<ddzMainViewport*>(v);
        dviISegmentManager* manager = dvisiSegmentManager();
        manager->SetCurrentContext(3, viewport);
        for (int id = 0; id < segments; ++id) {
            const float x = static_cast<float>(id % 200) / 200.0f * 2 - 1, y = static_cast<float>(id / 200 % 200) / 200.0f * 2 - 1;
            const float triangle[9] = {x, y, 0, x + 0.01f, y, 0, x, y + 0.01f, 0};
            manager->OpenSegment(id, false);
            glBegin(GL_TRIANGLES);
            for (int i = 0; i < 3; ++i) glVertex3fv(triangle + 3 * i);
            glEnd();
            manager->AddPrimitiveToSegment(dviAreaPrimitive);
            manager->AddVerticesToBoundingVolume(triangle, 3, true, 1);
            manager->CloseSegment();
            ddzPhysicalDeviceSegment* s = nullptr;
            manager->GetSegment(id, &s);
            viewport->AttachSegment(s);
            names.push_back(s->SegmentList());
        }
    }
    ~Scene() {
        dvisiTerminate();
        ddzSegmentManager::DeletePrimitiveBuffer();
    }
};

void BM_GenerateTraversalArrays(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.viewport->SetTraversalArraysInvalid();
        scene.viewport->GenerateTraversalArrays();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));  // segments/s: 1e9 / rate is ns a segment
}

void BM_Frame(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    Scene scene(segments);
    scene.viewport->Render();  // arrays generated once; a frame redraws them
    glFinish();
    BenchTimes t;
    bool driverFirst = true;
    for (auto _ : state) {
        double seconds = 0;
        runAlternating(
            driverFirst,
            [&] {
                seconds = secondsOf([&] {
                    scene.viewport->Render();
                    glFinish();
                });
            },
            [&] {
                t.twin += secondsOf([&] {
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                    glCallLists(segments, GL_UNSIGNED_INT, scene.names.data());
                    glFinish();
                });
            });
        t.driver += seconds;
        state.SetIterationTime(seconds);
    }
    reportPair(state, t, segments, "segments/s");
    state.counters["overhead_ns/segment"] = 1e9 * (t.driver - t.twin) / static_cast<double>(state.iterations()) / segments;
}

BENCHMARK(BM_GenerateTraversalArrays)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!makeBenchContext("viewport benchmark", &window, &dc, kSize)) {
        std::fprintf(stderr, "viewport_benchmark: no OpenGL context\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
