// A host session for dynamic-viewing tests: the driver's entry table linked in,
// the generated part shaded in one or more 3D viewports, gestures sent through
// entry slots 31-33 with the host's event records, views read back with class 10
// code 4, and the window read back from the X server.
#pragma once

#include "GraphicsWindowState.h"
#include "dderr.h"
#include "host_session.h"
#include "pelk_test.h"
#include "window_capture.h"
#include "x11input.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

extern "C" const kova_init_record* kova_dso_init();

namespace testsupport {

constexpr int kF1 = 0xFFBE, kF2 = 0xFFBF, kF3 = 0xFFC0, kF4 = 0xFFC1, kF5 = 0xFFC2, kF6 = 0xFFC3;
constexpr int kShift = 1, kControl = 4;
constexpr int32_t kPartColour = 0x80B0E0;

//! A point of the drawing surface, from its top left.
struct At {
    int x, y;
};

class DynamicViewingSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Open());
        dderrClearList();
        pelk::clearRecordedCalls();
    }
    void TearDown() override {
        host.slot(32);             // no gesture outlives its test
        host.command(10, 8, {0});  // nor the sync choice
        pelk::setWorkplaneSnapAnswer(0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        host.Close();
    }

    static int surfaceWidth() { return ddzWindowState().width; }
    static int surfaceHeight() { return ddzWindowState().height; }
    float normalisedWidth() const { return host.Width(); }
    float normalisedHeight() const { return host.Height(); }

    //! Viewport id over the normalised rectangle (x0, y0, x1, y1), its display type and decoration
    //! flags, a light from the viewer, the part as a segment of it and an isometric view.
    void showPart(int id, std::vector<float> window, int type = 3, int decorations = 0, float scale = 1.0f) {
        host.Viewport3D(id, window.data(), 0x000000, decorations, scale);
        lit_ |= 1 << id;
        host.HeadLight(lit_);
        host.command(1, 20, {id, type, 0xFF0000});
        host.Segment(id, id - 1, part, kPartColour, 0xFF0000, type != 1);  // segments 0, 1, ...: dense
        isoView(id, window);
    }
    //! The part in the whole window, as viewport 1.
    void showPartAlone(int type = 3, int decorations = 0) {
        showPart(1, {0, 0, normalisedWidth(), normalisedHeight()}, type, decorations);
    }
    //! The part in the four quarters, viewports 1 (lower left), 2 (lower right), 3 (upper left), 4.
    void showPartInQuarters(int decorations = 0) {
        const float w = normalisedWidth() / 2, h = normalisedHeight() / 2;
        showPart(1, {0, 0, w, h}, 3, decorations);
        showPart(2, {w, 0, 2 * w, h}, 3, decorations);
        showPart(3, {0, h, w, 2 * h}, 3, decorations);
        showPart(4, {w, h, 2 * w, 2 * h}, 3, decorations);
    }
    //! The isometric view of viewport id over window, with switches ints[6..10] when given.
    void isoView(int id, const std::vector<float>& window, std::vector<int32_t> switches = {}) {
        std::vector<int32_t> ints = {id, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
        for (size_t i = 0; i < switches.size() && i < 5; ++i) ints[6 + i] = switches[i];
        const float aspect = (window[2] - window[0]) / (window[3] - window[1]);
        host.command(10, 3, ints, isoViewReals(part.extent, aspect, 0));
    }

    //! The pixel centre of viewport id's normalised rectangle, from the surface's top left.
    static At centreOf(const std::vector<float>& window, float normalisedWidth, float normalisedHeight) {
        const double x = (window[0] + window[2]) / 2 / normalisedWidth, y = (window[1] + window[3]) / 2 / normalisedHeight;
        return At{static_cast<int>(x * surfaceWidth()), static_cast<int>((1 - y) * surfaceHeight())};
    }
    static At surfaceCentre() { return At{surfaceWidth() / 2, surfaceHeight() / 2}; }

    // ---- Gestures, as the host sends them.
    static HWND graphicsWindow() { return ddzWindowState().parentWindow; }
    void begin(int key, At at, int state = 0, int32_t* pivot = nullptr) {
        x11InputEvent e = pelk::keyEvent(graphicsWindow(), key, true, at.x, at.y, state);
        int32_t kind = key, modifiers = state;
        host.slot(31, &kind, &modifiers, &e, pivot);
    }
    void move(At at) {
        x11InputEvent e = pelk::motionEvent(graphicsWindow(), at.x, at.y, 0);
        host.slot(33, &e);
    }
    void end() { host.slot(32); }
    //! A whole gesture: the key pressed at the first point, the pointer through the others, released.
    void gesture(int key, const std::vector<At>& path, int state = 0) {
        begin(key, path.front(), state);
        for (size_t i = 1; i < path.size(); ++i) move(path[i]);
        end();
    }
    //! From a to b in n equal steps (a excluded).
    static std::vector<At> line(At a, At b, int n) {
        std::vector<At> points{a};
        for (int i = 1; i <= n; ++i) points.push_back(At{a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n});
        return points;
    }

    // ---- What came out.
    //! Class 10 code 4's reals: centre, orientation (rows right, up, towards the eye), half-height,
    //! front, back, the projection value.
    std::vector<float> view(int id) {
        std::vector<int32_t> ints{id};
        std::vector<float> reals;
        host.query(10, 4, ints, reals);
        reals.resize(16);
        return reals;
    }
    static WindowImage capture() {
        WindowImage image;
        EXPECT_TRUE(captureWindow(ddzWindowState().childWindow, image));
        return image;
    }
    //! The mean position and count of the lit pixels (neither black nor a decoration) inside the
    //! rectangle x0, y0, x1, y1 (pixels from the top left).
    struct Spot {
        double x = 0, y = 0;
        int count = 0;
        int shades = 0;  // distinct colours
    };
    static Spot litPixels(const WindowImage& image, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
        if (x1 < 0) x1 = image.width, y1 = image.height;
        Spot s;
        std::vector<uint32_t> seen;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = image.at(x, y);
                const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (p == 0 || (r == g && g == b) || (r > 150 && g < 80 && b < 80)) continue;  // background, grey or red decorations
                s.x += x, s.y += y, ++s.count;
                if (seen.size() < 256 && std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
            }
        }
        if (s.count) s.x /= s.count, s.y /= s.count;
        s.shades = static_cast<int>(seen.size());
        return s;
    }
    //! The numbers of each recorded call of name, oldest first.
    static std::vector<std::vector<long>> calls(const std::string& name) {
        std::vector<std::vector<long>> found;
        for (const pelk::RecordedCall& c : pelk::recordedCalls()) {
            if (c.name == name) found.push_back(c.numbers);
        }
        return found;
    }
    static std::string errors() {
        std::string all;
        for (const dderrRecord* r = dderrFirst(); r; r = r->next) all += std::string(r->function) + ": " + r->message + "\n";
        return all;
    }

    HostSession host{kova_dso_init()};
    int32_t lit_ = 0;  // viewports the light is defined for
    const DemoMesh part = makeDemoPart(16);
};

}  // namespace testsupport
