// Culling through the entry table: the same host session drawn with culling off
// and with each culler gives the same pixels, read back from the window; a view
// change reaches the visibility control.
#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzCullerBasic.h"
#include "ddzMainViewport.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzviscntrl.h"
#include "dvisi.h"
#include "host_session.h"
#include "support/SphereMesh.h"
#include "window_capture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern "C" const kova_init_record* kova_dso_init();

namespace {

using testsupport::TriangleMesh;

class CullingPictures : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* name : {"KOVA_VCT_ENABLE", "KOVA_VCT_OCCLUSION_QUERY"}) unsetenv(name);
    }
    //! Opens the device with the settings, draws the scene: a 10 x 10 grid of cubes and, with
    //! wall, a wall in front of all but the first row; the view from the front, its centre at
    //! (cx, cy). The culler the viewport made, and the picture.
    WindowImage draw(const char* enable, const char* queries, bool wall, float cx, float cy, int* cullerType = nullptr,
                     int* culled = nullptr) {
        enable ? setenv("KOVA_VCT_ENABLE", enable, 1) : unsetenv("KOVA_VCT_ENABLE");
        queries ? setenv("KOVA_VCT_OCCLUSION_QUERY", queries, 1) : unsetenv("KOVA_VCT_OCCLUSION_QUERY");
        HostSession host(kova_dso_init());
        EXPECT_TRUE(host.Open());
        dderrClearList();
        const float window[4] = {0, 0, host.Width(), host.Height()};
        host.Viewport3D(1, window, 0x000000, 0, 1.0f);
        host.command(1, 20, {1, 3, 0});
        host.HeadLight(1 << 1);
        int n = 0;
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                const TriangleMesh cube = testsupport::box(3.0f * i, 3.0f * j, -2, 3.0f * i + 2, 3.0f * j + 2, 0);
                host.Segment(1, n++, cube.vertices, cube.normals, 0x20A0F0 + 0x10 * i);
            }
        }
        if (wall) {
            const TriangleMesh w = testsupport::box(-1, 2.5f, 2, 30, 30, 3);
            host.Segment(1, n++, w.vertices, w.normals, 0xC0C0C0);
        }
        const float extent[6] = {cx - 16, cy - 16, -2, cx + 16, cy + 16, 3}, towardsEye[3] = {0, 0, 1}, up[3] = {0, 1, 0};
        const std::vector<float> view = viewReals(extent, host.Width() / host.Height(), 0, towardsEye, up);
        host.command(10, 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, view);
        host.command(10, 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, view);  // a second frame: the culled ones again
        auto* viewport = dynamic_cast<ddzMainViewport*>(dvisiViewport(1));
        if (cullerType) *cullerType = -1;
        if (viewport && viewport->Culler() && cullerType) {
            const dviICuller* c = viewport->Culler();
            *cullerType = dynamic_cast<const ddzCullerBasic*>(c) ? 1 : 0;
        }
        if (culled && viewport) {
            *culled = 0;
            for (ddzPhysicalDeviceSegment* s = viewport->PreprocessHead(); s; s = s->noPreprocessNext) {
                *culled += (s->Flags() & ddzPhysicalDeviceSegment::kCulled) ? 1 : 0;
            }
        }
        WindowImage image;
        EXPECT_TRUE(captureWindow(ddzWindowState().childWindow, image));
        std::string errors;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) errors += std::string(r->function) + ": " + r->message + "\n";
        EXPECT_EQ(dderrCount(), 0) << errors;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        host.Close();
        return image;
    }
};

// With most of the grid out of view the frustum culler culls it, and the picture is the one
// drawn without culling.
TEST_F(CullingPictures, ViewFrustumCullingKeepsThePicture) {
    int culled = 0, withCuller = 0, without = 0;
    const WindowImage plain = draw("0", nullptr, false, -8, -8, &without);
    const WindowImage culledPicture = draw(nullptr, nullptr, false, -8, -8, &withCuller, &culled);
    EXPECT_EQ(without, -1);  // no culler at all
    EXPECT_EQ(withCuller, 1);
    EXPECT_GE(culled, 70);
    ASSERT_EQ(plain.rgb.size(), culledPicture.rgb.size());
    EXPECT_TRUE(plain.rgb == culledPicture.rgb);
}

// Behind a wall, the occlusion-query culler culls what it hides, and the picture is the one
// drawn without culling.
TEST_F(CullingPictures, OcclusionQueryCullingKeepsThePicture) {
    int culled = 0;
    const WindowImage plain = draw("0", nullptr, true, 15, 15);
    const WindowImage culledPicture = draw(nullptr, "1", true, 15, 15, nullptr, &culled);
    EXPECT_GE(culled, 85);  // all but the first row, which the wall leaves in sight
    ASSERT_EQ(plain.rgb.size(), culledPicture.rgb.size());
    EXPECT_TRUE(plain.rgb == culledPicture.rgb);
}

// A view sent by the host asks the visibility control to run its tests again.
TEST_F(CullingPictures, AViewChangeRequestsARerun) {
    HostSession host(kova_dso_init());
    ASSERT_TRUE(host.Open());
    const float window[4] = {0, 0, host.Width(), host.Height()};
    host.Viewport3D(2, window, 0x000000, 0, 1.0f);
    ddzviscntrl(ddzVisFeedRepostDone, 2);
    EXPECT_EQ(ddzviscntrl(ddzVisQueryRerun, 2), 0);
    const float extent[6] = {-1, -1, -1, 1, 1, 1};
    host.IsoView(2, extent, 1.0f, 0);
    EXPECT_EQ(ddzviscntrl(ddzVisQueryRerun, 2), 1);
    host.Close();
}

}  // namespace
