// Opening and closing the device on the X display: the windows, the context,
// the settings read from the environment, the traces, and repeated cycles.
#include "GraphicsWindowState.h"
#include "ddzConfigurationFiles.h"
#include "ddzDeviceSettings.h"
#include "ddzDispatch.h"
#include "ddzEntrySlots.h"
#include "ddzGraphicsWindows.h"
#include "ddzPrimitiveStatistics.h"
#include "ddzReservedLists.h"
#include "dviDisplayListManager.h"
#include "dvisi.h"
#include "pelk_test.h"
#include "support/TestWindows.h"
#include "winsys_x11.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Every variable the tests set. SetUp and TearDown both unset them all, so a value set by one
// test, or left in the calling shell, cannot reach the next open.
const char* const kVariables[] = {"KOVA_OGL_INFO",          "ORBAN_NO_REFRESH",       "KOVA_GRAPHICS_PERF_REPORT",
                                  "JIGGLER_REPS",           "KOVA_HL_BUFFER_SIZE",    "KOVA_OGL_LINESTRIP_MIN",
                                  "KOVA_FORCE_PIXEL_FORMAT", "KOVA_USE_SOFTWARE_OPENGL", "KOVA_TRI_STRIP_SHADING",
                                  "KOVA_TRI_STRIP_ALWAYS",  "KOVA_FORCE_REFRESH_REPAIR", "ORBAN_DISABLE_POLYGONEXT"};

class DeviceOpen : public ::testing::Test {
protected:
    // Recorded calls are cleared here, so each callCount and recordedCalls check sees only the
    // calls made during this test. The new layout is switched off, so only a test that asks for it
    // gets it.
    void SetUp() override {
        for (const char* name : kVariables) unsetenv(name);
        pelk::clearRecordedCalls();
        pelk::setNewUILayout(false);
    }
    // The device is closed even when a test already closed it or the open failed. The failing
    // window services are switched off so later tests open normally.
    void TearDown() override {
        ddzCloseDevice();
        for (const char* name : kVariables) unsetenv(name);
        pelk::setNewUILayout(false);
        pelk::failWindowServices(false);
    }

    //! Opens with the given environment and returns what the open printed.
    std::string openPrinting() {
        // Capture has to start before the open, or its traces are lost. GetCapturedStdout ends the
        // capture and returns all the text.
        testing::internal::CaptureStdout();
        ddzOpenDevice();
        return testing::internal::GetCapturedStdout();
    }
    // A plain substring search, so a line matches anywhere in the output, including inside a
    // longer trace.
    static bool printed(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }
};

TEST_F(DeviceOpen, OpensRealWindowsWithACurrentContext) {
    ddzOpenDevice();
    const GraphicsWindowState& s = ddzWindowState();
    ASSERT_NE(wsdcpt_c.ws_window, -1);
    // The int window number goes through uint32_t before uintptr_t. This makes the handle a
    // zero-extended copy of the 32 bits rather than a sign-extended one.
    EXPECT_EQ(reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(wsdcpt_c.ws_window))),
              s.parentWindow);
    EXPECT_EQ(wsdcpt_c.ws_open, 1);
    EXPECT_EQ(wsdcpt_c.ws_value_60, 3);
    EXPECT_EQ(s.screenWidth, 1280);
    EXPECT_EQ(s.width, 1088);   // trunc(1280 x 0.85)
    EXPECT_EQ(s.height, 849);   // trunc(1024 x 0.83)
    RECT parent{};
    GetWindowRect(s.parentWindow, &parent);
    EXPECT_EQ(parent.right - parent.left, 1088);
    EXPECT_EQ(parent.bottom - parent.top, 849);
    EXPECT_EQ(GetParent(s.childWindow), s.parentWindow);
    EXPECT_NE(winsysXWindow(s.childWindow), 0u);
    EXPECT_EQ(wglGetCurrentContext(), s.renderingContext);
    EXPECT_EQ(wglGetCurrentDC(), s.deviceContext);
    EXPECT_EQ(ddzSettings().redMax, 255);
    EXPECT_EQ(ddzSettings().colourMax, 255);
    EXPECT_FALSE(ddzSettings().glRenderer.empty());
    // A good open calls SilTimerShutDown exactly once and never reaches gpscsh, the call the
    // failed-open test expects.
    EXPECT_EQ(pelk::callCount("SilTimerShutDown"), 1);
    EXPECT_EQ(pelk::callCount("gpscsh"), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DeviceOpen, GeometryOfTheOpenedChildReachesTheHostBlocks) {
    ddzOpenDevice();
    ddzDeviceGeometry();
    RECT child{};
    GetClientRect(ddzWindowState().childWindow, &child);
    // The scale is the larger client side minus one. For a 1088 x 849 client that is 1087, with
    // raster_max[0] 1087 and ndc_y_max 848 / 1087.
    const float scale = static_cast<float>(std::max(child.right, child.bottom) - 1);
    EXPECT_FLOAT_EQ(grdd_c.raster_scale, scale);
    EXPECT_FLOAT_EQ(grdd_c.raster_max[0], static_cast<float>(child.right - 1));
    EXPECT_FLOAT_EQ(grdd_c.ndc_y_max, static_cast<float>(child.bottom - 1) / scale);
}

TEST_F(DeviceOpen, ShowingTheWindowsClearsWhatTheChildShows) {
    ddzOpenDevice();
    const int32_t deviceControl = 1, show = 12;
    ddzCommand(&deviceControl, &show, nullptr, nullptr, nullptr);
    const GraphicsWindowState& s = ddzWindowState();
    // The test polls until the child's clip box is a single rectangle. Capturing before the window
    // is shown would read pixels that were never drawn.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        RECT r;
        return GetClipBox(s.deviceContext, &r) == SIMPLEREGION;
    }));
    // glFinish makes every GL command issued so far complete before the window's pixels are read.
    glFinish();
    WindowImage image;
    ASSERT_TRUE(captureWindow(s.childWindow, image));
    EXPECT_EQ(image.at(image.width / 2, image.height / 2), 0x000000u);
    EXPECT_EQ(image.at(0, 0), 0x000000u);
}

TEST_F(DeviceOpen, FailedOpenReportsTheHostConditionAndStaysClosed) {
    pelk::setNewUILayout(true);
    pelk::failWindowServices(true);
    // ws_open is cleared first, so its value after the open shows that the failed open did not set
    // it.
    wsdcpt_c.ws_open = 0;
    ddzOpenDevice();
    EXPECT_EQ(wsdcpt_c.ws_window, -1);
    EXPECT_EQ(wsdcpt_c.ws_open, 0);
    ASSERT_EQ(pelk::callCount("gpscsh"), 1);
    // Every recorded gpscsh call must carry this text and this single number.
    for (const auto& c : pelk::recordedCalls()) {
        if (c.name != "gpscsh") continue;
        EXPECT_EQ(c.text, "SNOPBF");
        EXPECT_EQ(c.numbers, std::vector<long>{12004});
    }
}

TEST_F(DeviceOpen, NewLayoutEmbedsTheChildAndKeepsAHiddenSeparateWindow) {
    pelk::setNewUILayout(true);
    ddzOpenDevice();
    const GraphicsWindowState& s = ddzWindowState();
    ASSERT_NE(wsdcpt_c.ws_window, -1);
    EXPECT_TRUE(s.newLayout);
    EXPECT_EQ(s.topIconWindow, nullptr);
    EXPECT_NE(s.separateWindow, nullptr);
    EXPECT_FALSE(IsWindowVisible(s.separateWindow));
    EXPECT_EQ(GetParent(s.parentWindow), s.topWindow);
    // The parent's window procedure must be ddzParentGraphicsInput itself, not the default one.
    EXPECT_EQ(GetWindowLongA(s.parentWindow, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&ddzParentGraphicsInput));
    RECT client{}, child{};
    GetClientRect(s.parentWindow, &client);
    GetClientRect(s.childWindow, &child);
    EXPECT_TRUE(EqualRect(&client, &child));  // no status bar of its own
    EXPECT_EQ(pelk::callCount("wguiSetGraphicsView"), 1);
    bool sawTopWindow = false;
    for (const auto& c : pelk::recordedCalls()) {
        if (c.name == "wguiCreateTopWindow") {
            sawTopWindow = true;
            EXPECT_EQ(c.numbers, (std::vector<long>{0, 0, 1088, 1024}));  // full screen height
        }
    }
    EXPECT_TRUE(sawTopWindow);
}

TEST_F(DeviceOpen, TracesAtLevelOne) {
    setenv("KOVA_OGL_INFO", "1", 1);
    const std::string out = openPrinting();
    // The lines are substrings expected somewhere in the open's output, not in this order. Each
    // failure message names the missing line.
    for (const char* line : {"\nKOVA_OGL_INFO found and set to 1\n\n", "ddzop: edge buffer size is 18000\n",
                             "ddzop:  Use Pixmap for pixsav\n", "\nOutputPixelFormatTable:  Device OpenGL",
                             "\nFound pixel format ", "ddzop: GL_VENDOR is ", "ddzop: GL_RENDERER is ",
                             "ddzop: Now SetDrawMode ddzbfc(1) \n", "ddzop:  ddzpolyoff (polygon offset) set to ",
                             "\n\nYou are running ORBAN with the OpenGL (OGL) graphics driver.\n\n",
                             "ddzop: ddzlinestrip_number set to 2\n"}) {
        EXPECT_TRUE(printed(out, line)) << line;
    }
}

TEST_F(DeviceOpen, SilentAtLevelZeroAndBelow) {
    // At level 0 and at -1 no ddzop: trace appears, but the running banner still does. The device
    // is closed inside the loop because each pass opens it again.
    for (const char* level : {"0", "-1"}) {
        setenv("KOVA_OGL_INFO", level, 1);
        const std::string out = openPrinting();
        EXPECT_FALSE(printed(out, "ddzop:")) << level;
        EXPECT_TRUE(printed(out, "You are running ORBAN"));
        ddzCloseDevice();
    }
}

TEST_F(DeviceOpen, OpenClearsTheTriangleStatistics) {
    ddzStatistics().triangles = 5;
    ddzStatistics().byVertexCount[3] = 7;
    ddzOpenDevice();
    EXPECT_EQ(ddzStatistics().triangles, 0u);
    EXPECT_EQ(ddzStatistics().byVertexCount[3], 0u);
}

TEST_F(DeviceOpen, OutOfRangeSettingsAreCorrected) {
    setenv("KOVA_OGL_INFO", "1", 1);
    setenv("KOVA_HL_BUFFER_SIZE", "1", 1);
    setenv("KOVA_OGL_LINESTRIP_MIN", "abc", 1);
    // JIGGLER_REPS is set here, but the report switch is not, so the checks below expect the
    // default of 100 reps rather than 7.
    setenv("JIGGLER_REPS", "7", 1);  // without the report switch it has no effect
    const std::string out = openPrinting();
    // A buffer size of 1 is raised to 3, and the unreadable line-strip value "abc" ends at the
    // minimum of 2. Both corrections are traced.
    EXPECT_EQ(ddzSettings().edgeBufferSize, 3);
    EXPECT_TRUE(printed(out, "\n KOVA_HL_BUFFER_SIZE found and set to 1\n\tsize must be at least 3 - setting to 3\n"));
    EXPECT_EQ(ddzSettings().lineStripMinimum, 2);
    EXPECT_TRUE(printed(out, "\nKOVA_OGL_LINESTRIP_MIN found and set...\n\tvalue too small - setting to 2 (minimum)\n"));
    EXPECT_EQ(ddzSettings().jigglerReps, 100);
    EXPECT_FALSE(ddzSettings().perfReport);
}

TEST_F(DeviceOpen, ValidSettingsAreKept) {
    setenv("KOVA_OGL_LINESTRIP_MIN", "6", 1);
    // The report switch is set with no value and still turns perfReport on. That is why
    // JIGGLER_REPS 7 is kept here, unlike in the test above.
    setenv("KOVA_GRAPHICS_PERF_REPORT", "", 1);
    setenv("JIGGLER_REPS", "7", 1);
    setenv("ORBAN_NO_REFRESH", "2", 1);
    const std::string out = openPrinting();
    EXPECT_EQ(ddzSettings().lineStripMinimum, 6);
    EXPECT_TRUE(ddzSettings().perfReport);
    EXPECT_EQ(ddzSettings().jigglerReps, 7);
    EXPECT_EQ(ddzSettings().noRefresh, 2);
    EXPECT_TRUE(printed(out, "\n JIGGLER_REPS set to 7\n\n KOVA_GRAPHICS_PERF_REPORT set for 7 reps.\n"));
}

TEST_F(DeviceOpen, UnknownForcedFormatFallsBackToTheSearch) {
    // A forced format of 99999 is rejected, and the open still succeeds through the normal pixel
    // format search.
    setenv("KOVA_FORCE_PIXEL_FORMAT", "99999", 1);
    const std::string out = openPrinting();
    EXPECT_NE(wsdcpt_c.ws_window, -1);
    EXPECT_TRUE(printed(out, "KOVA_FORCE_PIXEL_FORMAT value not valid\ncontinuing with normal search"));
}

TEST_F(DeviceOpen, FiftyOpenCloseCyclesLeakNothing) {
    // One open and close happen before the counts are taken. Whatever the first open keeps for
    // good is then part of the baseline, and only growth over the 50 cycles fails the test.
    ddzOpenDevice();
    ddzCloseDevice();
    int windows = 0, dcs = 0, contexts = 0;
    winsysObjectCounts(&windows, &dcs, &contexts);
    const long allocations = pelk::liveAllocations();
    for (int cycle = 0; cycle < 50; ++cycle) {
        ddzOpenDevice();
        ASSERT_NE(wsdcpt_c.ws_window, -1);
        ddzCloseDevice();
    }
    int windowsAfter = 0, dcsAfter = 0, contextsAfter = 0;
    winsysObjectCounts(&windowsAfter, &dcsAfter, &contextsAfter);
    EXPECT_EQ(windowsAfter, windows);
    EXPECT_EQ(dcsAfter, dcs);
    EXPECT_EQ(contextsAfter, contexts);
    // After a close no rendering context is left at all, not merely the same number as before.
    EXPECT_EQ(contexts, 0);
    EXPECT_EQ(pelk::liveAllocations(), allocations);
}

// One case holds the version string given to ddzVersionIndex (possibly null), the index expected
// back, and the exact trace line expected at info level 1.
struct VersionCase {
    const char* version;
    int index;
    const char* line;
};

// Gives each case a readable name. A null version prints as "null", since streaming a null char
// pointer is undefined.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << (c.version ? c.version : "null"); }

class VersionIndex : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionIndex, FollowsTheFirstThreeCharacters) {
    // infoLevel is a shared setting, so it is set to 1 only for the call and put back to 0
    // afterwards.
    ddzSettings().infoLevel = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ddzVersionIndex(GetParam().version), GetParam().index);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().line);
    ddzSettings().infoLevel = 0;
}

// "1.0", "1.1 Mesa" and "1.2.1" map to 0, 1 and 2, and the traced version keeps only the first
// three characters. "1.3", "4.5 …" and null all fall back to index 0 with the can't-determine
// line.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionIndex,
    ::testing::Values(VersionCase{"1.0", 0, "ddzop: OpenGL version is 1.0\n"},
                      VersionCase{"1.1 Mesa", 1, "ddzop: OpenGL version is 1.1\n"},
                      VersionCase{"1.2.1", 2, "ddzop: OpenGL version is 1.2\n"},
                      VersionCase{"1.3", 0, "ddzop: can't determine OpenGL version; using 1.0\n"},
                      VersionCase{"4.5 (Compatibility Profile)", 0, "ddzop: can't determine OpenGL version; using 1.0\n"},
                      VersionCase{nullptr, 0, "ddzop: can't determine OpenGL version; using 1.0\n"}));

// An extension matches only as a whole word. GL_EXT_texture inside GL_EXT_texture3D does not
// count, a shorter prefix does not count, and an empty list or an empty name is never found.
TEST(Extensions, MatchWholeWordsOnly) {
    EXPECT_FALSE(ddzExtensionListed("GL_EXT_texture3D GL_ARB_multitexture", "GL_EXT_texture"));
    EXPECT_TRUE(ddzExtensionListed("GL_EXT_texture3D GL_EXT_texture", "GL_EXT_texture"));
    EXPECT_TRUE(ddzExtensionListed("GL_EXT_texture", "GL_EXT_texture"));
    EXPECT_FALSE(ddzExtensionListed("GL_EXT_tex", "GL_EXT_texture"));
    EXPECT_FALSE(ddzExtensionListed("", "GL_EXT_texture"));
    EXPECT_FALSE(ddzExtensionListed("GL_A  GL_B ", ""));
}

TEST(Extensions, ProbeTracesItsAnswer) {
    // A 16 x 16 GL window is created before probing, and infoLevel 1 makes the probe trace its
    // search and its answer.
    testsupport::GlWindow w(0, 0, 16, 16);
    ddzSettings().infoLevel = 1;
    testing::internal::CaptureStdout();
    const bool found = ddzoglext("GL_NO_SUCH_extension");
    EXPECT_FALSE(found);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ddzoglext: looking for GL_NO_SUCH_extension OpenGL extension...\n\treturn GL_FALSE due to NO matches\n");
    ddzSettings().infoLevel = 0;
}

// The two environment values (null means unset) and the use and always values ddztstp is expected
// to store.
struct TriStripCase {
    const char* shading;
    const char* always;
    int use;
    int alwaysValue;
};

void PrintTo(const TriStripCase& c, std::ostream* os) {
    *os << (c.shading ? c.shading : "unset") << "/" << (c.always ? c.always : "unset");
}

class TriStripSwitches : public ::testing::TestWithParam<TriStripCase> {};

TEST_P(TriStripSwitches, FollowTheEnvironment) {
    const TriStripCase& c = GetParam();
    c.shading ? setenv("KOVA_TRI_STRIP_SHADING", c.shading, 1) : unsetenv("KOVA_TRI_STRIP_SHADING");
    c.always ? setenv("KOVA_TRI_STRIP_ALWAYS", c.always, 1) : unsetenv("KOVA_TRI_STRIP_ALWAYS");
    int use = -1;
    ddztstp(&use);
    EXPECT_EQ(use, c.use);
    EXPECT_EQ(ddzSettings().triStripUse, c.use);
    EXPECT_EQ(ddzSettings().triStripAlways, c.alwaysValue);
    unsetenv("KOVA_TRI_STRIP_SHADING");
    unsetenv("KOVA_TRI_STRIP_ALWAYS");
}

// With both unset, both values come out 1. Shading "0" gives 0 and 0 unless always is "1". Shading
// "1" with always "0" gives 1 and 0. Shading "x" behaves like "0".
INSTANTIATE_TEST_SUITE_P(Environment, TriStripSwitches,
                         ::testing::Values(TriStripCase{nullptr, nullptr, 1, 1}, TriStripCase{"0", nullptr, 0, 0},
                                           TriStripCase{"0", "1", 0, 1}, TriStripCase{"1", "0", 1, 0},
                                           TriStripCase{"x", nullptr, 0, 0}));

// When KOVA_TRI_STRIP_ALWAYS is present, the trace stops after its own lines, with no summary
// printed after them.
TEST(TriStripSwitchesTrace, AlwaysSwitchEndsWithoutTheSummary) {
    setenv("KOVA_TRI_STRIP_ALWAYS", "0", 1);
    ddzSettings().infoLevel = 1;
    testing::internal::CaptureStdout();
    int use = 0;
    ddztstp(&use);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ddztstp: KOVA_TRI_STRIP_ALWAYS detected...\n\tKOVA_TRI_STRIP_ALWAYS set to NOT use tri-strips.\n"
              "\t\tinstead of triangles.\n");
    ddzSettings().infoLevel = 0;
    unsetenv("KOVA_TRI_STRIP_ALWAYS");
}

}  // namespace

namespace {

// The configuration files read at the open size the reserved lists (one a catalogue record,
// "None" included) and set the workstation's capability bits from what they gave.
TEST_F(DeviceOpen, ConfigurationFilesSizeTheReservedListsAndTheCapabilities) {
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable array rather than
    // a string literal.
    char pattern[] = "/tmp/vistrel-open-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // Each call truncates and rewrites the named file in the temporary directory.
    auto write = [&](const char* name, const char* text) {
        std::FILE* f = std::fopen((dir + "/" + name).c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
    };
    // Two lighting lines and one texture line: the contents the first open is expected to use.
    write("lighting.cfg", "phong1.rgb x\nphong2.rgb x\n");
    write("textures.cfg", "7 a decal wood.rgb 0\n");
    setenv("KOVA_TEXTURES", dir.c_str(), 1);
    // Called before each open that follows a rewrite, so that open reads the files as they now
    // are.
    ddzForgetConfigurationFiles();
    ddzOpenDevice();
    ASSERT_NE(wsdcpt_c.ws_window, -1);
    ddzDescribeWorkstation();  // entry slot 12, after the open
    // The first open reserves 3 more list entries than the second open (5360), where the files
    // give nothing.
    EXPECT_EQ(static_cast<dviDisplayListManager*>(dvisiDisplayListManager())->ReservedCount(), 5363u);
    EXPECT_EQ(ddzReserved().surfaceTextures - ddzReserved().phongTextures, 3u);
    EXPECT_TRUE(wsdcpt_c.ws_capability_bits & (1 << 12));
    EXPECT_TRUE(wsdcpt_c.ws_feature_bits & (1 << 2));
    ddzCloseDevice();

    // Files that exist but give nothing count as none.
    write("lighting.cfg", "lonely\n");
    // A lighting line with a single word and a line that is not a texture record give no entries.
    // The capability and feature bits then stay off.
    write("textures.cfg", "not a texture line\n");
    ddzForgetConfigurationFiles();
    // The output of this open is captured only to keep it out of the test log. The text is thrown
    // away.
    testing::internal::CaptureStdout();
    ddzOpenDevice();
    ddzDescribeWorkstation();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(static_cast<dviDisplayListManager*>(dvisiDisplayListManager())->ReservedCount(), 5360u);
    EXPECT_FALSE(wsdcpt_c.ws_capability_bits & (1 << 12));
    EXPECT_FALSE(wsdcpt_c.ws_feature_bits & (1 << 2));
    ddzCloseDevice();

    // The variable is unset and the files forgotten, so later opens do not use this directory. The
    // files are removed first, because rmdir only removes an empty directory.
    unsetenv("KOVA_TEXTURES");
    ddzForgetConfigurationFiles();
    std::remove((dir + "/lighting.cfg").c_str());
    std::remove((dir + "/textures.cfg").c_str());
    rmdir(dir.c_str());
}

}  // namespace
