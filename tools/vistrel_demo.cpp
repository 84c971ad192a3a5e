// The main job: a small host binds the driver through kova_dso_init and, through
// its entry table alone, shows a generated flange in four 3D viewports of one
// window (wireframe, hidden line, shaded, hidden-over), then writes what the X
// server shows of the window as a PNG.
#include "host_session.h"
#include "pelk_test.h"
#include "window_capture.h"

#include <cstdio>

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "vistrel_demo.png";
    const char* library = argc > 2 ? argv[2] : VISTREL_LIBRARY;
    const kova_init_record* driver = pelk::loadDriver(library);
    if (!driver) {
        std::fprintf(stderr, "vistrel_demo: cannot load the driver %s\n", library);
        return 1;
    }
    HostSession host(driver);
    if (!host.Open()) {
        std::fprintf(stderr, "vistrel_demo: the device did not open\n");
        return 1;
    }
    const DemoMesh part = makeDemoPart();
    const float w = host.Width(), h = host.Height(), gap = 0.004f * w;
    struct View {
        int type;
        float window[4];
    };
    // Wireframe top left, hidden line top right, shaded bottom left, hidden-over bottom right.
    const View views[4] = {{1, {0, h / 2 + gap, w / 2 - gap, h}},
                           {2, {w / 2 + gap, h / 2 + gap, w, h}},
                           {3, {0, 0, w / 2 - gap, h / 2 - gap}},
                           {4, {w / 2 + gap, 0, w, h / 2 - gap}}};
    constexpr int32_t kBackground = 0x1E2630, kPartColour = 0x8FB4D8, kEdgeColour = 0x10161C;
    constexpr int32_t kDecorations = 1 | 2 | 4;  // border, viewport number, triad
    for (int id = 1; id <= 4; ++id) {
        const View& v = views[id - 1];
        host.Viewport3D(id, v.window, kBackground, kDecorations, 1.0f);
        host.command(1, 20, {id, v.type, kEdgeColour});
    }
    host.HeadLight(0x1E);  // viewports 1..4
    host.TextSize(0.014f);  // the decorations' labels
    for (int id = 1; id <= 4; ++id) {
        const View& v = views[id - 1];
        // The host numbers segments densely from 0; a wireframe view gets the edges alone.
        host.Segment(id, id - 1, part, kPartColour, kPartColour, v.type != 1);
        host.IsoView(id, part.extent, (v.window[2] - v.window[0]) / (v.window[3] - v.window[1]), 0);
    }

    HWND parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(wsdcpt_c.ws_window)));
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    pelk::traceLine("snapshot four_views");  // a trace of this session replays to the same picture
    WindowImage image;
    if (!captureWindow(parent, image) || !writePng(image, output)) {
        std::fprintf(stderr, "vistrel_demo: cannot capture the graphics window\n");
        return 1;
    }
    std::printf("vistrel_demo: %s (%dx%d window; a flange of %zu triangles in four viewports: wireframe, hidden line, "
                "shaded, hidden-over)\n",
                output, image.width, image.height, part.TriangleCount());
    host.Close();
    return 0;
}
