// Shaded frames driven through the entry table of libvistrel.so, beside a raw
// OpenGL twin in the same context: the same triangles in one display list per
// segment, called directly with the same projection.
//   P1:  1,000 tori of 1,000 triangles (a 10 x 10 x 10 grid), one light, smooth
//        shading, a 1024 x 768 viewport, the view turning 0.2 degrees a frame.
//   P1b: 100,000 segments of 20 triangles.
//   P1 rotate gesture: F3 held (entry slot 31) while the pointer moves 4 pixels a
//        frame to the right; each step (slot 33) turns the view with the trackball
//        and renders it. The twin draws the view each step left (class 10 code 4).
// A frame is clear + draw + finish + swap on both sides (class 10 code 3 renders
// and shows the viewport; glFinish closes the driver's frame).
#include "BenchMesh.h"
#include "BenchHostMain.h"
#include "BenchP1Scene.h"
#include "BenchPair.h"
#include "host_session.h"
#include "pelk_test.h"
#include "win32.h"
#include "x11input.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kTurnDegrees = 0.2f;

HostSession* host = nullptr;

using Scene = BenchScene;

// 100,000 segments of 20 triangles: a 20-triangle slice of a torus each, on a grid.
Scene slices() {
    Scene scene;
    const BenchMesh torus;
    for (int i = 0; i < 100000; ++i) {
        const size_t first = 9 * static_cast<size_t>(20 * (i % 50));
        const float offset[3] = {3.0f * static_cast<float>(i % 50), 3.0f * static_cast<float>(i / 50 % 40),
                                 3.0f * static_cast<float>(i / 2000)};
        std::vector<float> v(torus.triangleVertices.begin() + static_cast<long>(first),
                             torus.triangleVertices.begin() + static_cast<long>(first + 180));
        for (size_t k = 0; k < v.size(); ++k) v[k] += offset[k % 3];
        scene.grow(v);
        scene.vertices.push_back(std::move(v));
        scene.normals.emplace_back(torus.triangleNormals.begin() + static_cast<long>(first),
                                   torus.triangleNormals.begin() + static_cast<long>(first + 180));
    }
    return scene;
}

// The viewport is made once; a scene's segments are compiled when it is not the one shown.
void showScene(const Scene& scene) {
    static const Scene* shown = nullptr;
    if (!shown) {
        const float scale = grdd_c.raster_scale > 0 ? grdd_c.raster_scale : 1.0f;
        const float window[4] = {0, 0, kWidth / scale, kHeight / scale};
        host->Viewport3D(1, window, 0x000000, 0, 1.0f);
        host->command(1, 20, {1, 3, 0});  // shaded
        host->HeadLight(1 << 1);
    }
    if (shown == &scene) return;
    host->command(5, 3, {-1, 1});  // every segment deleted, for a new model
    for (size_t s = 0; s < scene.vertices.size(); ++s) {
        host->Segment(1, static_cast<int>(s), scene.vertices[s], scene.normals[s], 0x8FB4D8);
    }
    shown = &scene;
}

// The twin's projection: the same orthographic volume the driver builds for this view.
void twinView(const std::vector<float>& r) {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double a = static_cast<double>(kWidth) / kHeight, h = r[12], d = 20.0 * r[15];
    glOrtho(-h * a, h * a, -h, h, d - r[13], d + r[13]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 0, -d);
    const float m[16] = {r[3], r[6], r[9], 0, r[4], r[7], r[10], 0, r[5], r[8], r[11], 0, 0, 0, 0, 1};
    glMultMatrixf(m);
    glTranslatef(-r[0], -r[1], -r[2]);
}

// The twin's lists: one per segment, its material and one batch of triangles.
GLuint compileTwin(const Scene& scene) {
    const GLuint first = glGenLists(static_cast<GLsizei>(scene.vertices.size()));
    const float diffuse[4] = {0.56f, 0.71f, 0.85f, 1};
    for (size_t s = 0; s < scene.vertices.size(); ++s) {
        glNewList(first + static_cast<GLuint>(s), GL_COMPILE);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, diffuse);
        glBegin(GL_TRIANGLES);
        for (size_t i = 0; i < scene.vertices[s].size(); i += 3) {
            glNormal3fv(&scene.normals[s][i]);
            glVertex3fv(&scene.vertices[s][i]);
        }
        glEnd();
        glEndList();
    }
    return first;
}

// One frame of the twin in view r (the reals of class 10 code 3); its time goes to seconds, and
// it leaves the OpenGL state as the driver's caches know it.
void twinFrame(const Scene& scene, GLuint first, const std::vector<float>& view, double& seconds, double& coverageShown) {
    const float light[4] = {0, 0, 1, 0};
    HDC dc = wglGetCurrentDC();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    seconds += secondsOf([&] {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        twinView(view);
        glPushMatrix();
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glPopMatrix();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
        glShadeModel(GL_SMOOTH);
        for (size_t s = 0; s < scene.vertices.size(); ++s) glCallList(first + static_cast<GLuint>(s));
        glFinish();
        SwapBuffers(dc);
    });
    coverageShown = benchCoverage(kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

size_t triangleCount(const Scene& scene) {
    size_t triangles = 0;
    for (const auto& v : scene.vertices) triangles += v.size() / 9;
    return triangles;
}

void frames(benchmark::State& state, const Scene& scene) {
    showScene(scene);
    const GLuint first = compileTwin(scene);
    BenchTimes times;
    bool driverFirst = true;
    float angle = 0;
    double twinCoverage = 0;
    for (auto _ : state) {
        angle += kTurnDegrees;
        const std::vector<float> view = benchViewAt(scene, angle);
        runAlternating(
            driverFirst,
            [&] {
                times.driver += secondsOf([&] {
                    host->command(10, 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, view);  // back faces shown, as the twin
                    glFinish();
                });
            },
            [&] { twinFrame(scene, first, view, times.twin, twinCoverage); });
    }
    // Both sides must have drawn the same picture for the figures to mean anything.
    host->command(10, 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, benchViewAt(scene, angle));
    glFinish();
    state.counters["driver_coverage"] = benchCoverage(kWidth, kHeight);
    state.counters["twin_coverage"] = twinCoverage;
    glDeleteLists(first, static_cast<GLsizei>(scene.vertices.size()));
    reportPair(state, times, static_cast<double>(triangleCount(scene)), "triangles/s");
    state.counters["driver/twin"] = times.twin > 0 ? times.driver / times.twin : 0;
}

// The view as the driver holds it now: class 10 code 4, in the reals class 10 code 3 takes.
std::vector<float> currentView() {
    std::vector<int32_t> ints{1};
    std::vector<float> reals;
    host->query(10, 4, ints, reals);
    reals.resize(18);
    return reals;
}

// A rotate gesture: each step is one pointer event through the entry table, the driver's
// trackball turn and its render; the twin then draws the view that step left.
void gestureFrames(benchmark::State& state, const Scene& scene) {
    showScene(scene);
    host->command(10, 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, benchViewAt(scene, 0));
    const GLuint first = compileTwin(scene);
    const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(wsdcpt_c.ws_window)));
    // The viewport's centre in window pixels from the top left (the viewport lies at the lower left).
    const int height = static_cast<int>(grdd_c.raster_max[1]) + 1;
    int x = kWidth / 2 - 200;
    const int y = height - kHeight / 2;
    int32_t kind = 0xFFC0, modifiers = 0;  // F3: rotate, in method 1
    x11InputEvent press = pelk::keyEvent(window, kind, true, x, y, 0);
    host->slot(31, &kind, &modifiers, &press);
    BenchTimes times;
    bool driverFirst = true;
    double twinCoverage = 0;
    std::vector<float> view = currentView();
    for (auto _ : state) {
        x += 4;
        runAlternating(
            driverFirst,
            [&] {
                times.driver += secondsOf([&] {
                    x11InputEvent motion = pelk::motionEvent(window, x, y, 0);
                    host->slot(33, &motion);
                    glFinish();
                });
                view = currentView();
            },
            [&] { twinFrame(scene, first, view, times.twin, twinCoverage); });
    }
    host->slot(32);
    glFinish();
    state.counters["driver_coverage"] = benchCoverage(kWidth, kHeight);
    state.counters["twin_coverage"] = twinCoverage;
    glDeleteLists(first, static_cast<GLsizei>(scene.vertices.size()));
    reportPair(state, times, 1.0, "frames/s");
    state.counters["twin_frames/s"] = times.twin > 0 ? static_cast<double>(state.iterations()) / times.twin : 0;
    state.counters["driver/twin"] = times.twin > 0 ? times.driver / times.twin : 0;
}

void BM_P1_ShadedTori(benchmark::State& state) {
    static const Scene scene = benchTori();
    frames(state, scene);
}

void BM_P1b_ManySmallSegments(benchmark::State& state) {
    static const Scene scene = slices();
    frames(state, scene);
}

void BM_P1_RotateGesture(benchmark::State& state) {
    static const Scene scene = benchTori();
    gestureFrames(state, scene);
}

BENCHMARK(BM_P1_ShadedTori)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P1b_ManySmallSegments)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P1_RotateGesture)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runHostBenchmarks("picture_benchmark", pelk::loadDriver(VISTREL_LIBRARY), host, argc, argv);
}
