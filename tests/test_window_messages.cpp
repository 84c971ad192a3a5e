// The graphics windows' procedures on a device opened through the entry table:
// the drag of the frame and the one redraw it owes the host, minimising, the
// status bar's room, exposures repaired from the back buffer (and what a repair
// re-renders on each kind of swap), an exposure while a segment is open, the
// keyboard's way to the host, and windows left inert by the device's close.
#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzBufferManager.h"
#include "ddzDeviceSettings.h"
#include "ddzGraphicsWindows.h"
#include "ddzReservedLists.h"
#include "dviViewportManager.h"
#include "dvisi.h"
#include "host_session.h"
#include "pelk_test.h"
#include "support/XInput.h"
#include "window_capture.h"
#include "x11input.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>

extern "C" const kova_init_record* kova_dso_init();

namespace {

constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kBackgrounds[4] = {0xC00000, 0x00C000, 0x0000C0, 0xC0C000};  // viewports 1..4

// The host's event loop until nothing waits: window messages, the records made of them, timers.
void runHostLoop() {
    while (pelk::processOneEvent()) {
    }
}

GraphicsWindowState& windows() { return ddzWindowState(); }

std::string errors() {
    std::string all;
    for (const dderrRecord* r = dderrFirst(); r; r = r->next) all += std::string(r->function) + ": " + r->message + "\n";
    return all;
}

class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override {
        pelk::setProcessState(3, 1, 1);  // the host regenerates when asked: one aplredi a request
        open();
    }
    void TearDown() override {
        evpFlush();
        host.Close();
        pelk::setNewUILayout(false);
        pelk::setProcessState(0, 0, 0);
        for (const char* name : {"ORBAN_NO_REFRESH", "KOVA_FORCE_PIXEL_FORMAT"}) unsetenv(name);
    }

    void open() {
        ASSERT_TRUE(host.Open());
        runHostLoop();  // the exposures of the show
        dderrClearList();
        pelk::clearRecordedCalls();
    }
    void reopen() {
        host.Close();
        open();
    }

    static int redraws() { return pelk::callCount("aplredi"); }

    // Four 2D viewports in the quadrants, apart from each other, each on its own background,
    // rendered and shown.
    void fourViewports() {
        const float w = host.Width(), h = host.Height();
        const float boxes[4][4] = {{0.02f * w, 0.52f * h, 0.48f * w, 0.98f * h},
                                   {0.52f * w, 0.52f * h, 0.98f * w, 0.98f * h},
                                   {0.02f * w, 0.02f * h, 0.48f * w, 0.48f * h},
                                   {0.52f * w, 0.02f * h, 0.98f * w, 0.48f * h}};
        for (int id = 1; id <= 4; ++id) {
            const float* b = boxes[id - 1];
            host.command(1, 5, {id, static_cast<int32_t>(kBackgrounds[id - 1]), 0, 0, 1}, {b[0], b[1], b[2], b[3]});
        }
        host.command(1, 8, {-2});
        runHostLoop();
        ASSERT_EQ(dderrCount(), 0) << errors();
    }

    // The centre of viewport id (1..4) in the window, from its top left.
    static POINT centre(int id) {
        const int w = windows().width, h = windows().height;
        return POINT{(id == 1 || id == 3) ? w / 4 : 3 * w / 4, id <= 2 ? h / 4 : 3 * h / 4};
    }

    // What the window shows at each viewport's centre.
    static std::vector<uint32_t> shown() {
        WindowImage image;
        EXPECT_TRUE(captureWindow(windows().childWindow, image));
        std::vector<uint32_t> colours;
        for (int id = 1; id <= 4; ++id) {
            const POINT c = centre(id);
            colours.push_back(image.width ? image.at(c.x, c.y) : 0xDEADu);
        }
        return colours;
    }
    static std::vector<uint32_t> backgrounds() { return {std::begin(kBackgrounds), std::end(kBackgrounds)}; }

    // What an exposure finds: the front buffer wiped, behind the driver's back.
    static void wipeFront() {
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
        glDisable(GL_SCISSOR_TEST);
        glDrawBuffer(GL_FRONT);
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glPopAttrib();
        glFlush();
        ASSERT_EQ(shown(), std::vector<uint32_t>(4, kGrey));
    }

    // The X server exposes a square in the middle of viewport id.
    static void exposeInside(int id) {
        const POINT c = centre(id);
        testsupport::exposeWindow(windows().childWindow, c.x - 20, c.y - 20, 40, 40);
        runHostLoop();
    }

    static std::vector<long> renderCounts() {
        std::vector<long> counts;
        for (int id = 1; id <= 4; ++id) counts.push_back(dvisiViewportManager()->RenderCount(id));
        return counts;
    }
    // The viewports re-rendered since the counts before.
    static std::set<int> reRendered(const std::vector<long>& before) {
        std::set<int> ids;
        const std::vector<long> now = renderCounts();
        for (int id = 1; id <= 4; ++id) {
            if (now[static_cast<size_t>(id - 1)] != before[static_cast<size_t>(id - 1)]) ids.insert(id);
        }
        return ids;
    }
    static std::set<int> staleBacks() {
        std::set<int> ids;
        for (int id = 1; id <= 4; ++id) {
            if (!dvisiBufferManager()->IsBackCurrent(id)) ids.insert(id);
        }
        return ids;
    }

    HostSession host{kova_dso_init()};
};

// ---- Sizes and the redraw they ask for

TEST_F(WindowMessages, DragOfTheFrameAsksForOneRedrawAtItsEnd) {
    const std::pair<UINT, UINT> drags[] = {{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}, {0x8043, 0x8044}};
    HWND parent = windows().parentWindow;
    int width = 1000;
    for (const auto& [enter, exit] : drags) {
        SCOPED_TRACE(enter);
        pelk::clearRecordedCalls();
        SendMessageA(parent, enter, 0, 0);
        for (int step = 0; step < 5; ++step) {
            width -= 20;
            SetWindowPos(parent, nullptr, 0, 0, width, 700 - 10 * step, SWP_NOZORDER | SWP_NOMOVE);
        }
        EXPECT_EQ(redraws(), 0);
        EXPECT_TRUE(windows().inSizeMove);
        EXPECT_TRUE(windows().redrawPending);
        SendMessageA(parent, exit, 0, 0);
        EXPECT_EQ(redraws(), 1);
        EXPECT_FALSE(windows().inSizeMove);
        EXPECT_FALSE(windows().redrawPending);
        // The child filled the parent's client area above the status bar all along.
        RECT client{}, child{};
        GetClientRect(parent, &client);
        GetClientRect(windows().childWindow, &child);
        EXPECT_EQ(child.right, client.right);
        EXPECT_EQ(child.bottom, client.bottom - windows().statusHeight);
        EXPECT_EQ(windows().width, child.right);
        EXPECT_EQ(windows().height, child.bottom);
    }
    // A drag that changed no size owes nothing.
    pelk::clearRecordedCalls();
    SendMessageA(parent, WM_ENTERSIZEMOVE, 0, 0);
    SendMessageA(parent, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(redraws(), 0);
}

TEST_F(WindowMessages, SizeOutsideADragAsksOnceForEachNewSize) {
    HWND parent = windows().parentWindow;
    SetWindowPos(parent, nullptr, 0, 0, 900, 600, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(redraws(), 1);
    SetWindowPos(parent, nullptr, 30, 40, 0, 0, SWP_NOZORDER | SWP_NOSIZE);  // a move
    SendMessageA(parent, WM_SIZE, SIZE_RESTORED, MAKELPARAM(900, 600));      // the same size again
    EXPECT_EQ(redraws(), 1);

    // The host's configure record of the same size (its event loop hands one over after the
    // size message) asks for nothing more.
    const x11InputEvent configured = pelk::configureEvent(parent, 30, 40, 900, 600);
    kova_dso_init()->entries[27](const_cast<x11InputEvent*>(&configured), nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(redraws(), 1);

    // A window manager's resize through the X server: the size message, then the host's record.
    testsupport::configureWindow(parent, 10, 10, 800, 560);
    runHostLoop();
    EXPECT_EQ(redraws(), 2);
    EXPECT_EQ(windows().width, 800);
    EXPECT_EQ(windows().height, 560 - windows().statusHeight);
    EXPECT_EQ(pelk::callCount("dducws"), 4);  // 3 then 0 around each host cycle
    EXPECT_EQ(dderrCount(), 0) << errors();
}

TEST_F(WindowMessages, MinimisingChangesNeitherGeometryNorBuffers) {
    fourViewports();
    const GraphicsWindowState before = windows();
    const std::set<int> stale = staleBacks();
    SendMessageA(windows().parentWindow, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    ShowWindow(windows().topWindow, SW_MINIMIZE);
    SendMessageA(windows().parentWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    SendMessageA(windows().parentWindow, WM_MOVE, 0, MAKELPARAM(50, 50));
    ShowWindow(windows().topWindow, SW_RESTORE);
    EXPECT_EQ(windows().width, before.width);
    EXPECT_EQ(windows().height, before.height);
    EXPECT_EQ(staleBacks(), stale);
    EXPECT_EQ(redraws(), 0);
}

TEST_F(WindowMessages, AWindowLowerThanItsStatusBarKeepsOneRow) {
    ASSERT_GT(windows().statusHeight, 0);
    SendMessageA(windows().parentWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 5));
    RECT child{};
    GetClientRect(windows().childWindow, &child);
    EXPECT_EQ(child.right, 300);
    EXPECT_EQ(child.bottom, 1);
    EXPECT_EQ(windows().height, 1);
    SendMessageA(windows().parentWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
    GetClientRect(windows().childWindow, &child);
    EXPECT_EQ(child.right, 1);
    EXPECT_EQ(child.bottom, 1);
    runHostLoop();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WindowMessages, InTheNewLayoutTheEmbeddedParentGivesTheChildItsWholeClientArea) {
    pelk::setNewUILayout(true);
    reopen();
    HWND parent = windows().parentWindow;
    SetWindowPos(parent, nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE);
    RECT client{}, child{};
    GetClientRect(parent, &client);
    GetClientRect(windows().childWindow, &child);
    EXPECT_EQ(child.right, client.right);
    EXPECT_EQ(child.bottom, client.bottom);  // the status bar is the top window's
    EXPECT_EQ(redraws(), 1);
    // The host's exposure of the embedded window is repaired as the classic one's.
    host.slot(16);  // the host measures the new drawing surface
    fourViewports();
    wipeFront();
    exposeInside(4);
    EXPECT_EQ(shown(), backgrounds());
    pelk::setNewUILayout(false);
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// ---- Exposures repaired
// ---- Exposures repaired

enum class Swap { Copy, Exchange, Undefined };

// The index of a double-buffered format whose swap leaves the back undefined, 0 when there is none.
int undefinedSwapFormat() {
    HDC screen = GetDC(nullptr);
    const int count = DescribePixelFormat(screen, 1, 0, nullptr);
    int found = 0;
    for (int i = 1; i <= count && !found; ++i) {
        PIXELFORMATDESCRIPTOR pfd{};
        DescribePixelFormat(screen, i, sizeof pfd, &pfd);
        const bool undefined = (pfd.dwFlags & PFD_DOUBLEBUFFER) && !(pfd.dwFlags & (PFD_SWAP_COPY | PFD_SWAP_EXCHANGE));
        if (undefined && pfd.iPixelType == PFD_TYPE_RGBA && pfd.cColorBits >= 24 && pfd.cDepthBits >= 16) found = i;
    }
    ReleaseDC(nullptr, screen);
    return found;
}

// An exposure re-renders the viewports it touches whose back buffer the swap cannot restore, and
// those whose back was stale already; the swap then shows every viewport's picture again. On a
// copying swap nothing is re-rendered. On an exchanging one the back takes what the front showed,
// so a second exposure re-renders the touched viewport alone; where the swap leaves the back
// undefined, every back goes stale at each swap.
TEST_F(WindowMessages, ExposureIsRepairedReRenderingOnlyWhatTheSwapCannotRestore) {
    for (const Swap swap : {Swap::Copy, Swap::Exchange, Swap::Undefined}) {
        SCOPED_TRACE(swap == Swap::Copy ? "copy" : swap == Swap::Exchange ? "exchange" : "undefined");
        if (swap == Swap::Undefined) {
            const int format = undefinedSwapFormat();
            if (!format) continue;  // every double-buffered format of this server copies
            setenv("KOVA_FORCE_PIXEL_FORMAT", std::to_string(format).c_str(), 1);
            reopen();
            ASSERT_EQ(windows().pixelFormat, format);
        }
        if (swap == Swap::Copy) {
            ASSERT_TRUE(windows().swapCopy) << "the search prefers a copying swap";
        }
        if (swap == Swap::Exchange) {
            // No format of this X server exchanges (Mesa offers copy or undefined): the core is made
            // anew as on one. A copying implementation keeps at least what an exchange claims.
            GraphicsWindowState& s = windows();
            host.command(1, 2, {});  // the core goes; its reserved lists are made anew
            glDeleteLists(1, kFixedReservedLists + 2);
            ASSERT_EQ(dvisiInitialize(1, true, false, s.swapHint, false, kFixedReservedLists + 2, s.childWindow,
                                      s.deviceContext, true),
                      0);
            ddzReserveDisplayListGroups(1, 1);
            ddzCompileReservedLists();
            host.command(1, 1, {});
            // The context handed its list names out once already: it gives the new reserved block
            // elsewhere, which the manager reports; the names it uses, from 1, are free again.
            dderrClearList();
        }
        fourViewports();
        for (int exposure = 1; exposure <= 2; ++exposure) {
            SCOPED_TRACE(exposure);
            wipeFront();
            const std::vector<long> before = renderCounts();
            std::set<int> expected = staleBacks();
            if (swap != Swap::Copy) expected.insert(1);
            exposeInside(1);
            EXPECT_EQ(reRendered(before), expected);
            if (swap == Swap::Copy) {
                EXPECT_TRUE(expected.empty());
            } else if (swap == Swap::Exchange && exposure == 2) {
                EXPECT_EQ(expected, std::set<int>{1});
            } else if (swap == Swap::Undefined) {
                EXPECT_EQ(expected, (std::set<int>{1, 2, 3, 4}));
            }
            EXPECT_EQ(shown(), backgrounds());
            EXPECT_FALSE(GetUpdateRect(windows().childWindow, nullptr, FALSE));
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(dderrCount(), 0) << errors();
        unsetenv("KOVA_FORCE_PIXEL_FORMAT");
        reopen();
    }
}

TEST_F(WindowMessages, ExposureWhileASegmentIsOpenIsRepairedAtItsClose) {
    fourViewports();
    wipeFront();
    host.command(1, 7, {1, 2});
    host.command(5, 1, {0, 0, 0});
    exposeInside(2);
    EXPECT_TRUE(dvisiRepairIsQueued());
    EXPECT_FALSE(GetUpdateRect(windows().childWindow, nullptr, FALSE));  // validated all the same
    EXPECT_EQ(shown(), std::vector<uint32_t>(4, kGrey));
    host.command(5, 2, {0});
    EXPECT_FALSE(dvisiRepairIsQueued());
    EXPECT_EQ(shown(), backgrounds());
    EXPECT_EQ(dderrCount(), 0) << errors();
}

TEST_F(WindowMessages, NoRefreshValidatesWithoutRepairing) {
    setenv("ORBAN_NO_REFRESH", "1", 1);
    reopen();
    ASSERT_EQ(ddzSettings().noRefresh, 1);
    fourViewports();
    wipeFront();
    const std::vector<long> before = renderCounts();
    exposeInside(3);
    EXPECT_TRUE(reRendered(before).empty());
    EXPECT_EQ(shown(), std::vector<uint32_t>(4, kGrey));
    EXPECT_FALSE(GetUpdateRect(windows().childWindow, nullptr, FALSE));
}

TEST_F(WindowMessages, PaintAnswersTheRepairsStatus) {
    fourViewports();
    InvalidateRect(windows().childWindow, nullptr, FALSE);
    EXPECT_EQ(ddzProcessPaintMsg(), 0);
    // Without the core the repair fails: reported, and the window validated so that no paint loops.
    host.command(1, 2, {});
    InvalidateRect(windows().childWindow, nullptr, FALSE);
    EXPECT_EQ(ddzProcessPaintMsg(), 2);
    EXPECT_FALSE(GetUpdateRect(windows().childWindow, nullptr, FALSE));
    ASSERT_NE(dderrFirst(), nullptr);
    const dderrRecord* last = dderrFirst();
    while (last->next) last = last->next;
    EXPECT_STREQ(last->function, "ddzProcessPaintMsg");
    EXPECT_STREQ(last->message, "Error querying whether the segment is open!");
}

// The host's exposure record may come without an update region: its rectangle is repaired.
// Records of other windows, and absurd rectangles, repair nothing and break nothing.
TEST_F(WindowMessages, ExposureRecordsAreRepairedThroughEntrySlot28) {
    fourViewports();
    wipeFront();
    const auto expose = [](HWND window, int x, int y, int width, int height) {
        x11InputEvent e = pelk::exposeEvent(window, x, y, width, height);
        kova_dso_init()->entries[28](&e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    HWND stranger = CreateWindowExA(0, "ORBAN Graphics Child", nullptr, WS_OVERLAPPED, 0, 0, 40, 40, nullptr, nullptr,
                                    nullptr, nullptr);
    expose(stranger, 0, 0, 40, 40);
    expose(windows().parentWindow, 10, 10, 0, 20);
    expose(windows().parentWindow, 10, 10, -5, 20);
    EXPECT_EQ(shown(), std::vector<uint32_t>(4, kGrey));
    expose(windows().parentWindow, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    expose(windows().parentWindow, INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // ends above and left of the window
    EXPECT_EQ(shown(), std::vector<uint32_t>(4, kGrey));
    expose(windows().parentWindow, -100, -100, INT_MAX, INT_MAX);  // the whole window
    EXPECT_EQ(shown(), backgrounds());
    kova_dso_init()->entries[28](nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(stranger);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(dderrCount(), 0) << errors();
}

// ---- Keyboard, and the windows after the close

TEST_F(WindowMessages, KeysTypedIntoTheGraphicsWindowReachTheHostsInputLine) {
    testsupport::typeKeys(windows().childWindow, "zoom 2\n");
    runHostLoop();
    EXPECT_EQ(GetFocus(), pelk::hostInputRegion());
    ASSERT_EQ(pelk::callCount("xwuInputLine"), 1);  // the host's own command: no input request waits
    for (const auto& call : pelk::recordedCalls()) {
        if (call.name == "xwuInputLine") {
            EXPECT_EQ(call.text, "zoom 2");
        }
    }
}

TEST_F(WindowMessages, ClosedDeviceLeavesItsWindowsInert) {
    fourViewports();
    HWND parent = windows().parentWindow, child = windows().childWindow;
    host.Close();
    pelk::clearRecordedCalls();
    dderrClearList();
    SetWindowPos(parent, nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE);
    SendMessageA(parent, WM_ENTERSIZEMOVE, 0, 0);
    SendMessageA(parent, WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 400));
    SendMessageA(parent, WM_EXITSIZEMOVE, 0, 0);
    SendMessageA(parent, WM_MOVE, 0, MAKELPARAM(5, 5));
    InvalidateRect(child, nullptr, FALSE);
    UpdateWindow(child);
    testsupport::exposeWindow(child, 0, 0, 50, 50);
    runHostLoop();
    for (int slot = 27; slot <= 29; ++slot) {
        x11InputEvent e = slot == 27 ? pelk::configureEvent(parent, 0, 0, 10, 10)
                        : slot == 28 ? pelk::exposeEvent(parent, 0, 0, 10, 10)
                                     : pelk::buttonEvent(parent, 5, 5, 1);
        kova_dso_init()->entries[slot](&e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
    EXPECT_EQ(redraws(), 0);
    EXPECT_EQ(pelk::callCount("pcsacc"), 0);
    EXPECT_EQ(dderrCount(), 0) << errors();
    open();  // the fixture closes what it opened
}

}  // namespace
