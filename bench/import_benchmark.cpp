// The import of a 1,000,000-triangle binary STL (a torus of 1,000 x 500 quads, written
// at start-up into a temporary directory): the whole import with feature edges and
// without them, in seconds per import and triangles per second.
#include "model_import.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kAround = 1000, kTube = 500;  // 2 x 1000 x 500 triangles
constexpr size_t kTriangles = size_t{2} * kAround * kTube;
std::string path;

void put(std::ofstream& out, float v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); }

// A torus of radii 30 and 10 about the z axis.
void writeTorus(const std::string& file) {
    std::vector<float> points(size_t{3} * kAround * kTube);
    for (int i = 0; i < kAround; ++i)
        for (int j = 0; j < kTube; ++j) {
            const double u = 2 * std::numbers::pi * i / kAround, v = 2 * std::numbers::pi * j / kTube;
            float* p = &points[3 * (size_t{static_cast<unsigned>(i)} * kTube + static_cast<unsigned>(j))];
            p[0] = static_cast<float>((30 + 10 * std::cos(v)) * std::cos(u));
            p[1] = static_cast<float>((30 + 10 * std::cos(v)) * std::sin(u));
            p[2] = static_cast<float>(10 * std::sin(v));
        }
    auto at = [&](int i, int j) { return &points[3 * (size_t{static_cast<unsigned>(i % kAround)} * kTube + static_cast<unsigned>(j % kTube))]; };
    std::ofstream out(file, std::ios::binary);
    const std::string header(80, ' ');
    out.write(header.data(), 80);
    const uint32_t count = kTriangles;
    out.write(reinterpret_cast<const char*>(&count), 4);
    auto triangle = [&](const float* a, const float* b, const float* c) {
        for (int k = 0; k < 3; ++k) put(out, 0.0f);  // the importer makes its own normals
        for (const float* p : {a, b, c})
            for (int k = 0; k < 3; ++k) put(out, p[k]);
        out.write("\0\0", 2);
    };
    for (int i = 0; i < kAround; ++i)
        for (int j = 0; j < kTube; ++j) {
            triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
}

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
        lines = 0;
        for (const ImportedPart& part : model.parts) lines += part.edges.size();
        benchmark::DoNotOptimize(model.parts.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["polylines"] = static_cast<double>(lines);
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportStl1M(benchmark::State& state) { importTorus(state, true); }
void BM_ImportStl1MNoEdges(benchmark::State& state) { importTorus(state, false); }

BENCHMARK(BM_ImportStl1M)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ImportStl1MNoEdges)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vistrel_import_benchmark_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    path = (dir / "torus.stl").string();
    writeTorus(path);
    std::printf("%s: %zu triangles, %ju bytes\n", path.c_str(), kTriangles, static_cast<uintmax_t>(std::filesystem::file_size(path)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
