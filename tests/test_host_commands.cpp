// The host's commands from device open to the window: a 2D viewport, a segment
// with a polyline, its close and a render, read back from the X server.
#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzDispatch.h"
#include "ddzEntrySlots.h"
#include "ddzInputBridge.h"
#include "ddzTextureDefaults.h"
#include "ddzViewCommands.h"
#include "ddzViewportCommands.h"
#include "ddzViewTables.h"
#include "ddzPhysicalDeviceSegment.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "dviIViewport.h"
#include "dviISegmentManager.h"
#include "pelk_test.h"
#include "window_capture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

void command(int32_t commandClass, int32_t code, std::vector<int32_t> ints, std::vector<float> reals = {}) {
    ints.resize(std::max<size_t>(ints.size(), 16));
    reals.resize(std::max<size_t>(reals.size(), 16));
    ddzCommand(&commandClass, &code, ints.data(), reals.data());
}

class HostCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ddzOpenDevice();
        ddzDeviceGeometry();  // entry slot 16: the normalised units the host draws in
        command(1, 1, {});   // the tables start empty
        command(1, 12, {});  // the windows shown
        dderrClearList();
    }
    void TearDown() override { ddzCloseDevice(); }

    static int countColour(const WindowImage& image, uint32_t rgb) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) n += image.at(x, y) == rgb;
        return n;
    }
};

TEST_F(HostCommands, TwoDViewportWithALineSegmentReachesTheWindow) {
    command(1, 5, {1, 0x000080, 0, 0, 1}, {0.25f, 0.1f, 0.75f, 0.5f});  // viewport 1, dark blue
    command(1, 7, {1, 2});                                                  // current, 2D
    command(5, 1, {0, 0, 0});                                               // open segment 0
    command(4, 18, {0xFFFF00});                                             // yellow lines
    command(2, 1, {2}, {0.3f, 0.3f, 0.7f, 0.3f});                           // a horizontal line
    command(5, 2, {0});                                                     // close
    command(1, 8, {1});                                                     // render viewport 1
    ASSERT_EQ(dderrCount(), 0) << dderrFirst()->message;
    WindowImage image;
    ASSERT_TRUE(captureWindow(ddzWindowState().childWindow, image));
    EXPECT_GT(countColour(image, 0xFFFF00), 100);  // the line
    EXPECT_GT(countColour(image, 0x000080), 1000); // the viewport's background
    EXPECT_EQ(image.at(2, 2), 0x000000u);           // outside the viewport
    const ddzHostViewport* v = ddzHostViewportOf(1);
    ASSERT_NE(v, nullptr);
    EXPECT_GT(v->pixels[2], 0);
    EXPECT_GT(v->pixels[3], 0);

    // Deleting the segment and rendering again leaves only the background.
    command(5, 3, {0, 0});
    command(1, 8, {1});
    ASSERT_TRUE(captureWindow(ddzWindowState().childWindow, image));
    EXPECT_EQ(countColour(image, 0xFFFF00), 0);
    EXPECT_EQ(dderrCount(), 0);
}

// The host's normalised window counts up from the bottom; the pixel rectangle keeps that, and
// holds the window's last row and column.
TEST_F(HostCommands, ViewportRectangleCountsFromTheBottomAndKeepsItsLastRow) {
    const float w = grdd_c.ndc_x_max, h = grdd_c.ndc_y_max;
    command(1, 5, {1, 0x00FF00, 0, 0, 1}, {0.0f, h / 2, w, h});  // the upper half
    command(1, 8, {1});
    WindowImage image;
    ASSERT_TRUE(captureWindow(ddzWindowState().childWindow, image));
    EXPECT_EQ(image.at(image.width / 2, 1), 0x00FF00u);                 // near the top
    EXPECT_EQ(image.at(image.width / 2, image.height - 2), 0x000000u);  // near the bottom
    const ddzHostViewport* v = ddzHostViewportOf(1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->pixels[0], 0);
    EXPECT_EQ(v->pixels[1] + v->pixels[3], image.height);  // up to and with the top row
    EXPECT_EQ(v->pixels[2], image.width);
    EXPECT_EQ(dderrCount(), 0);
}

// One model, two views through class 10 alone: the near triangle grows in perspective, the far one shrinks.
TEST_F(HostCommands, OneModelInOrthographicAndPerspectiveViews) {
    command(1, 5, {1, 0x000000, 0, 0, 1}, {0.0f, 0.0f, 1.0f, 0.75f});
    command(10, 1, {1, 0}, {0, 0, 1, 1.0f});  // the 3D viewport, scale 1
    command(1, 7, {1, 3});
    command(4, 21, {0xFF0000});  // the fill colour
    command(5, 1, {0, 0, 0});
    // Two equal triangles in a direct colour: one near (z = 5), one far (z = -5); unlit in wireframe display.
    auto triangle = [](float x, float z, int32_t colour) {
        command(4, 21, {colour});
        const float v[9] = {x, -3, z, x + 6, -3, z, x, 3, z};
        int32_t ints[2] = {3, 0x10};
        const int32_t c = 8, code = 2;
        void* extra[6] = {};
        ddzCommand(&c, &code, ints, const_cast<float*>(v), extra);
    };
    triangle(-8, 5, 0xFF0000);
    triangle(2, -5, 0x00FF00);
    command(5, 2, {0});
    auto view = [](int projection) {
        std::vector<float> r(18, 0.0f);
        r[3] = r[7] = r[11] = 1.0f;  // unturned
        r[12] = 10;                  // half-height
        r[13] = r[14] = 10;          // depth
        r[15] = projection == 1 ? 0.25f : 1.0f;
        command(10, 3, {1, 1, projection, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, r);
    };
    WindowImage ortho, perspective;
    view(0);
    ASSERT_TRUE(captureWindow(ddzWindowState().childWindow, ortho));
    view(1);
    ASSERT_TRUE(captureWindow(ddzWindowState().childWindow, perspective));
    const int nearOrtho = countColour(ortho, 0xFF0000), farOrtho = countColour(ortho, 0x00FF00);
    EXPECT_GT(nearOrtho, 1000);
    EXPECT_NEAR(nearOrtho, farOrtho, nearOrtho / 10);
    EXPECT_GT(countColour(perspective, 0xFF0000), countColour(perspective, 0x00FF00) * 13 / 10);
    // Class 10 code 4 answers the view as it was given.
    std::vector<int32_t> ints(16, 0);
    std::vector<float> reals(18, 0.0f);
    ints[0] = 1;
    int32_t c = 10, code = 4;
    ddzCommand(&c, &code, ints.data(), reals.data());
    EXPECT_EQ(ints[2], 1);
    EXPECT_EQ(reals[12], 10.0f);
    EXPECT_EQ(dderrCount(), 0) << dderrFirst()->message;
}

TEST_F(HostCommands, ViewportIdsOutsideTheHostsRangeAreReported) {
    for (const int id : {0, 5, -3}) {
        dderrClearList();
        command(1, 5, {id, 0, 0, 0, 1}, {0.1f, 0.1f, 0.2f, 0.2f});
        ASSERT_GE(dderrCount(), 1) << id;
        EXPECT_STREQ(dderrFirst()->message, "Invalid viewport identifier");
    }
    dderrClearList();
    command(1, 11, {7, 0xFF0000});
    command(1, 8, {9});
    EXPECT_EQ(dderrCount(), 2);
    // A window that is not a number is refused before any pixel is computed.
    dderrClearList();
    command(1, 5, {1, 0, 0, 0, 1}, {NAN, 0.1f, 0.2f, 0.2f});
    ASSERT_GE(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "Invalid viewport window");
    EXPECT_EQ(dvisiViewport(1), nullptr);
}

// Class 1 codes 20 and 21: a 3D viewport's display type switched and its switch state asked.
TEST_F(HostCommands, DisplayTypeSwitchAndItsState) {
    command(1, 5, {2, 0x000000, 0, 0, 1}, {0.0f, 0.0f, 0.5f, 0.5f});
    command(10, 1, {2, 0}, {0, 0, 1, 1.0f});
    std::vector<int32_t> ints(16, 0);
    ints[0] = 2;
    int32_t c = 1, code = 21;
    ddzCommand(&c, &code, ints.data(), nullptr);
    EXPECT_EQ(ints[1], 1);
    command(1, 20, {2, 3, 0});
    int type = 0;
    dvisiViewport(2)->QueryDisplayType(&type);
    EXPECT_EQ(type, 3);
    command(1, 20, {7, 3, 0});  // not a host viewport
    ASSERT_GE(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "Invalid viewport identifier");
}

// Class 5 code 11 answers in ints[0] whether a segment holds nothing; code 13 checks its type.
TEST_F(HostCommands, SegmentEmptyQueryAndDisplayTypeModification) {
    command(1, 5, {1, 0x000000, 0, 0, 1}, {0.0f, 0.0f, 0.5f, 0.5f});
    command(1, 7, {1, 2});
    command(5, 1, {0, 0, 0});
    command(5, 2, {0});
    command(5, 1, {1, 0, 0});
    command(2, 1, {2}, {0.1f, 0.1f, 0.2f, 0.2f});
    command(5, 2, {0});
    auto isEmpty = [](int segment) {
        std::vector<int32_t> ints(16, 0);
        ints[0] = segment;
        int32_t c = 5, code = 11;
        ddzCommand(&c, &code, ints.data(), nullptr);
        return ints[0];
    };
    EXPECT_EQ(isEmpty(0), 1);
    EXPECT_EQ(isEmpty(1), 0);
    ASSERT_EQ(dderrCount(), 0) << dderrFirst()->message;
    EXPECT_EQ(isEmpty(-4), 0);
    ASSERT_GE(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "Invalid physical device segment identifier");
    dderrClearList();
    command(5, 13, {1, 9});
    ASSERT_GE(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "Invalid display type");
}

// Views the host may send by mistake: drawn or refused, never an OpenGL error or a crash.
TEST_F(HostCommands, BadViewsLeaveNoOpenGLError) {
    command(1, 5, {1, 0x000000, 0, 0, 1}, {0.0f, 0.0f, 0.5f, 0.5f});
    command(10, 1, {1, 0}, {0, 0, 1, 1.0f});
    command(1, 7, {1, 3});
    command(5, 1, {0, 0, 0});
    command(2, 1, {2}, {-1, -1, 1, 1});
    command(5, 2, {0});
    struct Case {
        const char* name;
        int projection;
        float halfHeight, orientationScale, centre, angle;
        const char* report;  // expected first report, or null
    };
    const Case cases[] = {
        {"NaN half-height", 0, NAN, 1, 0, 1, nullptr},
        {"zero half-height", 1, 0, 1, 0, 0.5f, nullptr},
        {"singular orientation", 0, 5, 0, 0, 1, "Invalid view orientation"},
        {"infinite centre", 0, 5, 1, INFINITY, 1, nullptr},
        {"perspective of 180 degrees", 1, 5, 1, 0, 3.1416f, nullptr},
        {"negative angle", 1, 5, 1, 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        dderrClearList();
        std::vector<float> r(18, 0.0f);
        r[0] = c.centre;
        r[3] = r[7] = r[11] = c.orientationScale;
        r[12] = c.halfHeight;
        r[13] = r[14] = 10;
        r[15] = c.angle;
        command(10, 3, {1, 1, c.projection, 0}, r);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
        if (c.report) {
            ASSERT_GE(dderrCount(), 1) << c.name;
            EXPECT_STREQ(dderrFirst()->message, c.report) << c.name;
        } else {
            EXPECT_EQ(dderrCount(), 0) << c.name << ": " << (dderrFirst() ? dderrFirst()->message : "");
        }
    }
    // A viewport of no height is kept, and renders nothing.
    dderrClearList();
    command(1, 5, {2, 0x000000, 0, 0, 1}, {0.1f, 0.2f, 0.3f, 0.2f});
    command(1, 8, {2});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Class 1 code 1 reads the texture defaults from the environment; an unknown enumerant is kept, with a trace.
TEST_F(HostCommands, TextureDefaultsFromTheEnvironment) {
    EXPECT_EQ(ddzTextures().minification, GL_NEAREST_MIPMAP_LINEAR);
    setenv("KOVA_OGL_TEX_MIN_FILTER", "9729", 1);  // GL_LINEAR
    setenv("KOVA_OGL_TEX_WRAP_S", "4660", 1);
    testing::internal::CaptureStdout();
    command(1, 1, {});
    const std::string out = testing::internal::GetCapturedStdout();
    unsetenv("KOVA_OGL_TEX_MIN_FILTER");
    unsetenv("KOVA_OGL_TEX_WRAP_S");
    EXPECT_EQ(ddzTextures().minification, GL_LINEAR);
    EXPECT_EQ(ddzTextures().wrapS, 0x1234);
    EXPECT_EQ(ddzTextures().wrapT, GL_REPEAT);
    EXPECT_NE(out.find("unknown value 4660 (0x1234)\n\tgood luck!"), std::string::npos) << out;
    command(1, 1, {});
    EXPECT_EQ(ddzTextures().wrapS, GL_REPEAT);
}

// A negative id makes the overlay over the whole window current, in 2D.
TEST_F(HostCommands, NegativeCurrentViewportIsTheOverlay) {
    command(1, 7, {-1, 3});
    ASSERT_NE(dvisiViewport(-1), nullptr);
    EXPECT_EQ(dderrCount(), 0);
    int dimension = 0, id = 0;
    dvisiSegmentManager()->CurrentContext(&dimension, &id);
    EXPECT_EQ(dimension, 2);
    EXPECT_EQ(id, -1);
}

// Class 10 code 1 tells the host first, needs the 2D viewport of its id, and defined again over
// its own 3D viewport keeps it (and its segments) with the new scale.
TEST_F(HostCommands, ThreeDViewportDefinition) {
    pelk::clearRecordedCalls();
    command(10, 1, {2, 4}, {0, 0, 1, 1.0f});  // no 2D viewport 2
    EXPECT_EQ(dvisiViewport(2), nullptr);
    EXPECT_EQ(pelk::callCount("x11abt"), 0);
    ASSERT_EQ(dderrCount(), 1);
    EXPECT_STREQ(dderrFirst()->message, "No 2D viewport to define the 3D viewport over");
    ASSERT_EQ(pelk::callCount("pussqpv"), 1);
    EXPECT_EQ(pelk::recordedCalls().back().numbers, (std::vector<long>{0, 2, 4}));

    dderrClearList();
    command(1, 5, {2, 0x000000, 0, 0, 1}, {0.0f, 0.0f, 1.0f, 0.75f});
    command(10, 1, {2, 4}, {0, 0, 1, 1.0f});
    dviIViewport* first = dvisiViewport(2);
    ASSERT_NE(first, nullptr);
    command(1, 7, {2, 3});
    command(5, 1, {0, 0, 0});
    command(4, 21, {0xFF0000});
    const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    int32_t ints[2] = {3, 0x10};
    const int32_t c = 8, code = 2;
    void* extra[6] = {};
    ddzCommand(&c, &code, ints, const_cast<float*>(v), extra);
    command(5, 2, {0});
    command(10, 1, {2, 4}, {0, 0, 1, 2.5f});
    EXPECT_EQ(dvisiViewport(2), first);
    ddzPhysicalDeviceSegment* segment = nullptr;
    dvisiSegmentManager()->GetSegment(0, &segment);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->GetViewport(), first);
    EXPECT_EQ(ddzViewOf(2)->modelScale, 2.5f);
    EXPECT_EQ(dderrCount(), 0) << dderrFirst()->message;
}

// Class 1 code 1 starts the redraw request afresh.
TEST_F(HostCommands, ResetClearsTheRedrawFlagsAndTheDisplayMode) {
    ddzInput().redrawPending = ddzInput().redrawSuppressed = 1;
    command(1, 5, {1, 0x000000, 0, 0, 1}, {0.0f, 0.0f, 1.0f, 0.75f});
    command(1, 7, {1, 3});
    command(1, 1, {});
    EXPECT_EQ(ddzInput().redrawPending, 0);
    EXPECT_EQ(ddzInput().redrawSuppressed, 0);
    EXPECT_EQ(ddzAttributes().viewportDisplayMode, 0);
}

// A transform of a segment outside any 3D viewport has no volume to grow: reported, not ignored.
TEST_F(HostCommands, TransformOfATwoDSegmentIsReported) {
    command(1, 5, {1, 0x000000, 0, 0, 1}, {0.0f, 0.0f, 1.0f, 0.75f});
    command(1, 7, {1, 2});
    command(5, 1, {0, 0, 0});
    std::vector<int32_t> tag(16, 0);
    int32_t c = 13, code = 2;
    std::vector<float> none(16, 0.0f);
    ddzCommand(&c, &code, tag.data(), none.data());
    command(2, 1, {2}, {0.3f, 0.3f, 0.7f, 0.3f});
    command(5, 2, {0});
    ASSERT_EQ(dderrCount(), 0) << dderrFirst()->message;
    std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    command(13, 5, {tag[0], tag[1]}, identity);
    std::vector<std::string> messages;
    for (const dderrRecord* r = dderrFirst(); r; r = r->next) messages.emplace_back(r->message);
    EXPECT_EQ(messages, (std::vector<std::string>{"Invalid Viewport!", "Error modifying modeling xform"}));
}

// Class 1 code 3 while a segment compiles: the clear is not compiled into the segment, which
// then shows its line wherever it is drawn.
TEST_F(HostCommands, DeviceClearWhileASegmentCompilesStaysOutOfIt) {
    command(1, 5, {1, 0x000080, 0, 0, 1}, {0.25f, 0.1f, 0.75f, 0.5f});
    command(1, 7, {1, 2});
    command(5, 1, {0, 0, 0});
    command(4, 18, {0xFFFF00});
    command(2, 1, {2}, {0.3f, 0.3f, 0.7f, 0.3f});
    command(1, 3, {});
    command(5, 2, {0});
    command(1, 8, {1});
    EXPECT_EQ(dderrCount(), 0) << dderrFirst()->message;
    WindowImage image;
    ASSERT_TRUE(captureWindow(ddzWindowState().childWindow, image));
    EXPECT_GT(countColour(image, 0xFFFF00), 100);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A shaded segment collects its lines in the primitive buffer; a 2D polyline sent while the host's
// context is 2D has two coordinates a point and is drawn as such (the array here holds exactly two points).
TEST_F(HostCommands, TwoDPolylineInsideABufferedSegmentReadsTwoCoordinates) {
    command(1, 5, {1, 0x000000, 0, 0, 1}, {0.0f, 0.0f, 1.0f, 0.75f});
    command(10, 1, {1, 0}, {0, 0, 1, 1.0f});
    command(1, 20, {1, Shaded, 0});
    command(1, 7, {1, 3});
    command(5, 1, {0, 0, 0});
    bool buffering = false;
    dvisiSegmentManager()->QueryBufferMode(&buffering);
    ASSERT_TRUE(buffering);
    command(1, 7, {1, 2});
    command(4, 10, {1});  // solid lines: the buffer takes them
    command(4, 18, {0xFFFF00});
    std::vector<int32_t> ints(16, 0);
    ints[0] = 2;
    // Exactly two points: a read of a third coordinate runs past the array (the sanitizer build sees it).
    std::vector<float> points = {0.3f, 0.3f, 0.7f, 0.3f};
    int32_t c = 2, code = 1;
    ddzCommand(&c, &code, ints.data(), points.data());
    command(1, 7, {1, 3});
    command(5, 2, {0});
    EXPECT_EQ(dderrCount(), 0) << dderrFirst()->message;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
