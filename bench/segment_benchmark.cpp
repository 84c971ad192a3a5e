// Segments compiled and closed, deleted one by one and deleted all at once,
// each beside a raw-OpenGL twin issuing the same lists (the share of time spent
// outside OpenGL is 1 - twin/driver). The content of a segment is the same
// 1,000-triangle torus drawn straight through OpenGL in both, so that only the
// segment's own cost differs.
#include "BenchContext.h"
#include "BenchMesh.h"
#include "BenchPair.h"
#include "support/CoreFakes.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzSegmentManager.h"
#include "dviDisplayListManager.h"
#include "dviIViewport.h"
#include "dviTypes.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSegments = 2000;
const BenchMesh mesh;

using ShadedViewport = testsupport::FakeViewport;  // draws Shaded

void drawTriangles() {
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i < mesh.triangleVertices.size(); i += 3) glVertex3fv(&mesh.triangleVertices[i]);
    glEnd();
}

struct Driver {
    dviDisplayListManager lists{16};
    ShadedViewport viewport;
    ddzSegmentManager manager{0};
    Driver() {
        ddzPhysicalDeviceSegment::SetDisplayListManager(&lists);
        manager.SetCurrentContext(3, &viewport);
    }
    ~Driver() { ddzPhysicalDeviceSegment::SetDisplayListManager(nullptr); }

    void compile() {
        for (int id = 0; id < kSegments; ++id) {
            manager.OpenSegment(id, false);
            drawTriangles();
            manager.AddPrimitiveToSegment(dviAreaPrimitive);
            manager.AddVerticesToBoundingVolume(mesh.triangleVertices.data(), BenchMesh::kTriangles * 3, true, 1);
            manager.CloseSegment();
        }
    }
    void deleteAll() {
        manager.DeleteAllForNewModelFile();
        lists.DeleteAllViewportDisplayLists();
    }
};

// The same lists without the driver: four names, the content list, the segment list calling it.
std::vector<GLuint> twinCompile() {
    std::vector<GLuint> bases;
    bases.reserve(kSegments);
    for (int id = 0; id < kSegments; ++id) {
        const GLuint base = glGenLists(4);
        glNewList(base + 2, GL_COMPILE);
        drawTriangles();
        glEndList();
        glNewList(base, GL_COMPILE);
        glEnable(GL_LIGHTING);
        glCallList(base + 2);
        glDisable(GL_LIGHTING);
        glEndList();
        bases.push_back(base);
    }
    return bases;
}

void BM_CompileAndClose(benchmark::State& state) {
    BenchTimes t;
    bool driverFirst = true;
    for (auto _ : state) {
        double seconds = 0;
        runAlternating(
            driverFirst,
            [&] {
                Driver d;
                seconds = secondsOf([&] { d.compile(); });
                d.deleteAll();
            },
            [&] {
                std::vector<GLuint> bases;
                t.twin += secondsOf([&] { bases = twinCompile(); });
                for (GLuint base : bases) glDeleteLists(base, 4);
            });
        glFinish();
        t.driver += seconds;
        state.SetIterationTime(seconds);
    }
    reportPair(state, t, kSegments, "segments/s");
}

// Deletion of compiled segments: the driver's and the twin's deletions, each timed
// alone after its segments were compiled.
template <typename DriverDelete, typename TwinDelete>
void timeDeletion(benchmark::State& state, DriverDelete driverDelete, TwinDelete twinDelete) {
    BenchTimes t;
    bool driverFirst = true;
    for (auto _ : state) {
        double seconds = 0;
        runAlternating(
            driverFirst,
            [&] {
                auto d = std::make_unique<Driver>();
                d->compile();
                seconds = secondsOf([&] { driverDelete(*d); });
            },
            [&] {
                const std::vector<GLuint> bases = twinCompile();
                t.twin += secondsOf([&] { twinDelete(bases); });
            });
        glFinish();
        t.driver += seconds;
        state.SetIterationTime(seconds);
    }
    reportPair(state, t, kSegments, "segments/s");
}

void BM_DeleteOneByOne(benchmark::State& state) {
    timeDeletion(
        state,
        [](Driver& d) {
            for (int id = 0; id < kSegments; ++id) d.manager.DeleteSegment(id);
        },
        [](const std::vector<GLuint>& bases) {
            for (GLuint base : bases) glDeleteLists(base, 4);
        });
}

// Delete-all against one glDeleteLists of the range the same segments occupy.
void BM_DeleteAll(benchmark::State& state) {
    timeDeletion(
        state, [](Driver& d) { d.deleteAll(); },
        [](const std::vector<GLuint>& bases) {
            glDeleteLists(bases.front(), static_cast<GLsizei>(bases.back() + 4 - bases.front()));
        });
}

#define PAIRED(name) BENCHMARK(name)->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond)
PAIRED(BM_CompileAndClose);
PAIRED(BM_DeleteOneByOne);
PAIRED(BM_DeleteAll);

}  // namespace

int main(int argc, char** argv) {
    HWND window = nullptr;
    HDC dc = nullptr;
    if (!makeBenchContext("segment benchmark", &window, &dc)) {
        std::fprintf(stderr, "segment_benchmark: no OpenGL context\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
