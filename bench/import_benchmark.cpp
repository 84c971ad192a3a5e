// The import of a 1,000,000-triangle binary STL (a torus of 1,000 x 500 quads, written
// at start-up into a temporary directory): the whole import with feature edges and
// without them, in seconds per import and triangles per second.
#include "BenchStl.h"
#include "model_import.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// main sets this before any benchmark runs.
std::string path;

// Each iteration imports into a fresh model. The counters report the last iteration's model, and a
// failed import skips the benchmark with the importer's error text.
void importTorus(benchmark::State& state, bool edges) {
    ImportOptions options;
    options.featureEdges = edges;
    size_t triangles = 0, parts = 0, lines = 0;
    for (auto _ : state) {
        ImportedModel model;
        std::string error;
        if (importModel(path, model, error, options) != 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        triangles = model.triangleCount;
        parts = model.parts.size();
        // The count is reset each iteration so that polylines are not summed across imports.
        lines = 0;
        for (const ImportedPart& part : model.parts) lines += part.edges.size();
        // This keeps the import's result live so the work is not optimised away.
        benchmark::DoNotOptimize(model.parts.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["polylines"] = static_cast<double>(lines);
    // This counter is multiplied by the iterations and divided by the elapsed time: 1,000,000
    // triangles over 3 iterations in 6 s reports 500,000 triangles/s.
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportStl1M(benchmark::State& state) { importTorus(state, true); }
void BM_ImportStl1MNoEdges(benchmark::State& state) { importTorus(state, false); }

// Wall-clock time over three imports, each of which reads the whole 50 MB file.
BENCHMARK(BM_ImportStl1M)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ImportStl1MNoEdges)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The process id in the directory name keeps simultaneous runs apart; the directory is removed
    // after the benchmarks finish.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vistrel_import_benchmark_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    path = (dir / "torus.stl").string();
    // The file is written once, before any timing starts, so writing it is not measured.
    writeTorus(path);
    std::printf("%s: %zu triangles, %ju bytes\n", path.c_str(), kTriangles, static_cast<uintmax_t>(std::filesystem::file_size(path)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
