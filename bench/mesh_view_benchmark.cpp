// vistrel-replay --mesh on a 1,000,000-triangle binary STL (the torus of BenchStl.h,
// written at start-up into a temporary directory), through the entry table of
// libvistrel.so: the import, the host commands that send the model (compiled by the
// driver as they come), the first frame, and ten frames after it with the view
// turning 0.2 degrees a frame; one shaded viewport, and the four display types.
// Each stage is timed to the end of its drawing (glFinish); whole_s is the run without
// the later frames, the picture written (the X server's start and the driver's load
// aside). Needs an X display.
#include "BenchStl.h"
#include "mesh_view.h"
#include "pelk_test.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const kova_init_record* driver = nullptr;
std::string model, picture;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void showTorus(benchmark::State& state, const char* display) {
    MeshViewOptions options;
    options.model = model;
    options.display = display;
    options.output = picture;
    options.laterFrames = 10;
    MeshViewTimings t;
    double whole = 0;
    for (auto _ : state) {
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        std::future<MeshImport> import = startMeshImport(model);
        if (viewMesh(driver, import, options, error, &t) != 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The run as the tool makes it: without the later frames, with the picture written.
        whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (double frame : t.laterFrames) whole -= frame;
    }
    const double triangles = static_cast<double>(t.triangles);
    state.counters["import_s"] = t.import;
    state.counters["import_tri/s"] = triangles / t.import;
    state.counters["commands_s"] = t.commands;
    state.counters["commands_tri/s"] = triangles / t.commands;
    state.counters["first_frame_s"] = t.firstFrame;
    state.counters["first_frame_tri/s"] = triangles / t.firstFrame;
    state.counters["whole_s"] = whole;
    state.counters["later_frame_ms"] = 1000 * median(t.laterFrames);
    state.counters["later_frame_tri/s"] = triangles / median(t.laterFrames);
}

void BM_MeshShaded1M(benchmark::State& state) { showTorus(state, "shaded"); }
void BM_MeshFourViews1M(benchmark::State& state) { showTorus(state, "all"); }

BENCHMARK(BM_MeshShaded1M)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MeshFourViews1M)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    driver = pelk::loadDriver(VISTREL_LIBRARY);
    if (!driver) {
        std::fprintf(stderr, "mesh_view_benchmark: cannot load %s\n", VISTREL_LIBRARY);
        return 1;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vistrel_mesh_view_benchmark_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    model = (dir / "torus.stl").string();
    picture = (dir / "torus.png").string();
    writeTorus(model);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
