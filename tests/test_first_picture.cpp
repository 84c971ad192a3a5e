// The first picture, from host commands alone: a host binds the driver through
// kova_dso_init and draws a generated part through the entry table; the window
// is read back from the X server.
#include "GraphicsWindowState.h"
#include "dderr.h"
#include "host_session.h"
#include "window_capture.h"

#include <gtest/gtest.h>

// The driver linked into this program: the same table libvistrel.so hands the host.
extern "C" const kova_init_record* kova_dso_init();

namespace {

constexpr int32_t kBackground = 0x000000, kPart = 0x80B0E0, kEdges = 0xFF0000;

class FirstPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Open());
        dderrClearList();
    }
    void TearDown() override { host.Close(); }

    //! Viewport 1 over the whole window, showing the part as display type.
    void showPart(int type) {
        const float window[4] = {0, 0, host.Width(), host.Height()};
        host.Viewport3D(1, window, kBackground, 0, 1.0f);
        host.command(1, 20, {1, type, kEdges});
        host.HeadLight(1 << 1);
        host.Segment(1, 0, part, kPart);
        host.IsoView(1, part.extent, host.Width() / host.Height(), 0);
    }
    WindowImage capture() {
        WindowImage image;
        EXPECT_TRUE(captureWindow(ddzWindowState().childWindow, image));
        return image;
    }

    HostSession host{kova_dso_init()};
    const DemoMesh part = makeDemoPart();
};

TEST_F(FirstPicture, Debug) {
    showPart(3);
    for (const dderrRecord* r = dderrFirst(); r; r = r->next) std::printf("%s: %s\n", r->function, r->message);
    WindowImage image = capture();
    writePng(image, "/tmp/first.png");
}

}  // namespace
