// Class 8 triangles (code 2) and strips (code 9) of a 1,000-triangle torus,
// compiled into segments of 1,000 triangles on the plain and the vertex-array
// path through the command dispatcher, and the drawing of those segments; each
// beside a raw-OpenGL twin making the calls a careful programmer would make for
// the same triangles (one list per segment, materials once, one GL_TRIANGLES
// batch or one strip per run); on the vertex-array path also beside an arrays twin
// (the same list layout: client arrays and glDrawArrays). Also the dispatch of a class 4 command.
#include "BenchContext.h"
#include "BenchMesh.h"
#include "BenchPair.h"
#include "support/CoreFakes.h"
#include "ddzAttributeState.h"
#include "ddzDeviceSettings.h"
#include "ddzDispatch.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzSegmentManager.h"
#include "dviIPrimitiveBuffer.h"
#include "dviIViewport.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "pelk.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// The driver's one export (libvistrel.so): the host's way in.
extern "C" const kova_init_record* kova_dso_init();

namespace {

constexpr int kSegments = 100;
// Segments compiled by one side before the other takes its turn: the two sides share the
// machine's moments (its other load, the heap's state) rather than one side having a pass alone.
constexpr int kChunk = 10;
constexpr int kViewSize = 256;

using ShadedViewport = testsupport::FakeViewport;  // draws Shaded

HWND window = nullptr;
HDC dc = nullptr;
ShadedViewport viewport;
const BenchMesh mesh;
constexpr int32_t kColour = 0x3080C0;
const float kDiffuse[4] = {0x30 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f, 1}, kAmbient[4] = {0, 0, 0, 1};

void startCore(bool vertexArrays) {
    vertexArrays ? setenv("KOVA_IBM_VA_ENABLED", "1", 1) : unsetenv("KOVA_IBM_VA_ENABLED");
    dvisiInitialize(1, true, false, false, false, 16, window, dc);  // with the primitive buffer: areas get their own list
    dvisiSegmentManager()->SetCurrentContext(3, &viewport);
    ddzSettings().triStripUse = 0;
}

void stopCore() {
    dvisiTerminate();
    ddzSegmentManager::DeletePrimitiveBuffer();
    ddzSettings().triStripUse = 1;
    glFinish();
}

void view() {
    glViewport(0, 0, kViewSize, kViewSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.5, 1.5, -1.5, 1.5, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHT0);
}

// The driver: class 8 commands through the dispatcher, one segment per torus (segments first..last - 1).
void driverTriangles(int first, int last) {
    int32_t ints[2] = {3, 0x10 | 2};
    const int32_t c = 8, code = 2;
    for (int s = first; s < last; ++s) {
        dvisiSegmentManager()->OpenSegment(s, false);
        for (int t = 0; t < BenchMesh::kTriangles; ++t) {
            void* extra[6] = {nullptr, const_cast<float*>(&mesh.triangleNormals[9 * static_cast<size_t>(t)]),
                              nullptr, nullptr, nullptr, nullptr};
            ddzCommand(&c, &code, ints, const_cast<float*>(&mesh.triangleVertices[9 * static_cast<size_t>(t)]), extra);
        }
        dvisiSegmentManager()->CloseSegment();
    }
}

void driverStrips(int first, int last) {
    int32_t ints[3] = {2, BenchMesh::kStripLength, 0x10 | 2};
    const int32_t c = 8, code = 9;
    const size_t stride = 3 * BenchMesh::kStripLength;
    for (int s = first; s < last; ++s) {
        dvisiSegmentManager()->OpenSegment(s, false);
        for (size_t r = 0; r < BenchMesh::kRings; ++r) {
            void* extra[6] = {nullptr, const_cast<float*>(&mesh.stripNormals[r * stride]), nullptr, nullptr, nullptr, nullptr};
            ddzCommand(&c, &code, ints, const_cast<float*>(&mesh.stripVertices[r * stride]), extra);
        }
        dvisiSegmentManager()->CloseSegment();
    }
}

void drawDriverSegments() {
    for (int s = 0; s < kSegments; ++s) {
        ddzPhysicalDeviceSegment* segment = nullptr;
        dvisiSegmentManager()->GetSegment(s, &segment);
        glCallList(segment->SegmentList());
    }
    glFinish();
}

// The twins: the same triangles, one list per segment.
void twinSegment(bool strips) {
    glEnable(GL_LIGHTING);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kAmbient);
    if (!strips) {
        glBegin(GL_TRIANGLES);
        for (size_t i = 0; i < mesh.triangleVertices.size(); i += 3) {
            glNormal3fv(&mesh.triangleNormals[i]);
            glVertex3fv(&mesh.triangleVertices[i]);
        }
        glEnd();
    } else {
        for (size_t r = 0; r < BenchMesh::kRings; ++r) {
            glBegin(GL_TRIANGLE_STRIP);
            for (size_t i = 0; i < BenchMesh::kStripLength; ++i) {
                const size_t at = 3 * (r * BenchMesh::kStripLength + i);
                glNormal3fv(&mesh.stripNormals[at]);
                glVertex3fv(&mesh.stripVertices[at]);
            }
            glEnd();
        }
    }
    glDisable(GL_LIGHTING);
}

// The arrays twin of the vertex-array path: the same triangles handed over as the
// driver's lists hold them, client arrays drawn by glDrawArrays, one list per segment.
// OpenGL compiles a glDrawArrays into a list by reading the arrays vertex by vertex,
// so this is what a careful programmer pays for that list layout; beside the
// immediate twin, it separates the driver's own work from that cost.
void twinSegmentArrays(bool strips) {
    glEnable(GL_LIGHTING);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kAmbient);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    const std::vector<float>& vertices = strips ? mesh.stripVertices : mesh.triangleVertices;
    const std::vector<float>& normals = strips ? mesh.stripNormals : mesh.triangleNormals;
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    if (!strips) {
        glDrawArrays(GL_TRIANGLES, 0, 3 * BenchMesh::kTriangles);
    } else {
        for (GLint r = 0; r < BenchMesh::kRings; ++r) {
            glDrawArrays(GL_TRIANGLE_STRIP, r * BenchMesh::kStripLength, BenchMesh::kStripLength);
        }
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_LIGHTING);
}

// Compiles the segments on both sides in turns of kChunk (which side goes first alternates), then
// draws each side's segments.
template <typename DriverCompile>
void compileAndDraw(benchmark::State& state, bool vertexArrays, bool strips, DriverCompile driverCompile) {
    BenchTimes compile, draw;
    double arraysCompile = 0;
    bool driverFirst = true, drawDriverFirst = true;
    for (auto _ : state) {
        startCore(vertexArrays);
        ddzAttributes().fillColour = kColour;
        ddzAttributes().materialKind = 1;
        view();
        const GLuint twinLists = glGenLists(kSegments), arrayLists = vertexArrays ? glGenLists(kSegments) : 0;
        double seconds = 0;
        for (int first = 0; first < kSegments; first += kChunk) {
            const int last = first + kChunk;
            auto driver = [&] {
                const double t = secondsOf([&] { driverCompile(first, last); });
                compile.driver += t;
                seconds += t;
            };
            auto twin = [&] {
                compile.twin += secondsOf([&] {
                    for (int s = first; s < last; ++s) {
                        glNewList(twinLists + static_cast<GLuint>(s), GL_COMPILE);
                        twinSegment(strips);
                        glEndList();
                    }
                });
                if (!vertexArrays) return;
                arraysCompile += secondsOf([&] {
                    for (int s = first; s < last; ++s) {
                        glNewList(arrayLists + static_cast<GLuint>(s), GL_COMPILE);
                        twinSegmentArrays(strips);
                        glEndList();
                    }
                });
            };
            runAlternating(driverFirst, driver, twin);
        }
        runAlternating(
            drawDriverFirst, [&] { draw.driver += secondsOf(drawDriverSegments); },
            [&] {
                draw.twin += secondsOf([&] {
                    for (GLuint s = 0; s < kSegments; ++s) glCallList(twinLists + s);
                    glFinish();
                });
            });
        glDeleteLists(twinLists, kSegments);
        if (arrayLists) glDeleteLists(arrayLists, kSegments);
        stopCore();
        state.SetIterationTime(seconds);
    }
    reportPair(state, compile, kSegments * BenchMesh::kTriangles, "triangles/s");
    if (vertexArrays) state.counters["arrays_twin/driver"] = compile.driver > 0 ? arraysCompile / compile.driver : 0;
    state.counters["draw_twin/driver"] = draw.driver > 0 ? draw.twin / draw.driver : 0;
    state.counters["draw_driver_ms"] = 1e3 * draw.driver / static_cast<double>(state.iterations());
}

void BM_TrianglesPlain(benchmark::State& s) { compileAndDraw(s, false, false, driverTriangles); }
void BM_TrianglesVertexArrays(benchmark::State& s) { compileAndDraw(s, true, false, driverTriangles); }
void BM_StripsPlain(benchmark::State& s) { compileAndDraw(s, false, true, driverStrips); }
void BM_StripsVertexArrays(benchmark::State& s) { compileAndDraw(s, true, true, driverStrips); }

// A cached class 4 command (a colour that is already current) through entry slot 0, as the host calls it.
void BM_Class4Dispatch(benchmark::State& state) {
    int32_t colour[1] = {0x123456};
    int32_t c = 4, code = 18;
    const kova_entry slot0 = kova_dso_init()->entries[0];
    for (auto _ : state) slot0(&c, &code, colour, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    state.SetItemsProcessed(state.iterations());
}

#define PAIRED(name) BENCHMARK(name)->Iterations(6)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond)
PAIRED(BM_TrianglesPlain);
PAIRED(BM_TrianglesVertexArrays);
PAIRED(BM_StripsPlain);
PAIRED(BM_StripsVertexArrays);
BENCHMARK(BM_Class4Dispatch)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!makeBenchContext("primitive benchmark", &window, &dc, kViewSize)) {
        std::fprintf(stderr, "primitive_benchmark: no OpenGL context\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
