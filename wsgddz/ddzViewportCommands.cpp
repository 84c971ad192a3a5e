/*
 * Handles the host's viewport, segment and modeling-transform commands. It keeps the driver's
 * record of host viewports 1..4 and the current viewport, and turns each command into calls on the
 * display interface. A 2D viewport comes first (ddzc15): it sets the pixel rectangle and window
 * that ddzca1 reuses when it replaces the 2D viewport with a 3D one. ddzc17 selects a viewport or
 * the whole-window overlay as the current context, and ddzc18 and ddzc1b render. Failures are
 * recorded with dderrorSet; those that leave the host without its picture also abort the display.
 */
#include "ddzViewportCommands.h"

#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzAnimationCommands.h"
#include "ddzAreaPrimitive.h"
#include "ddzAttributeState.h"
#include "ddzDeviceSettings.h"
#include "ddzInputBridge.h"
#include "ddzPackedColour.h"
#include "ddzVertexArrays.h"
#include "ddzViewCommands.h"
#include "ddzTextureDefaults.h"
#include "ddzTransparency.h"
#include "ddzPhysicalDeviceSegment.h"
#include "dviISegmentManager.h"
#include "dviIViewport.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "pelk.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Indexed by host id, so entry 0 is unused; ddzHostViewportOf hands out entries 1..4 only.
ddzHostViewport viewports[5];  // index 1..4
// Set by ddzc15 and ddzc17. It is 0 after a reset and holds the host's negative id while the
// overlay is current.
int currentViewport = 0;

// Records the error and returns the same status.
int report(const char* function, int line, const char* message, int status) {
    dderrorSet(function, 1, status, nullptr, line, message);
    return status;
}

// A failure that leaves the host without its picture: recorded, then the display is aborted.
void abortDisplay(const char* function, int line, const char* message) {
    // The cause is recorded before x11abt, and a second record after it, so the error log shows
    // the reason and then the abort.
    dderrorSet(function, 1, ddzDisplayAbort, nullptr, line, message);
    x11abt();
    dderrorSet(function, 1, ddzDisplayAbort, nullptr, line, "Abort the Display");
}

bool hostId(int id) { return id >= 1 && id <= 4; }

int badId(const char* function, int line) {
    dderrorSet(function, 1, ddzError, reinterpret_cast<const void*>(4), line, "Invalid viewport identifier");
    return ddzError;
}

// The normalised window (x0, y0, x1, y1) as an OpenGL pixel rectangle from the window's
// lower left, its last row and column included, inside the drawing surface.
void pixelRectangle(const float* window, int* rect) {
    const GraphicsWindowState& s = ddzWindowState();
    float corners[2][2];
    const float low[2] = {window[0], window[1]}, high[2] = {window[2], window[3]};
    // ddund2 converts each normalised corner to device coordinates.
    ddund2(low, corners[0]);
    ddund2(high, corners[1]);
    // Device rows may run from the top: OpenGL's run from the bottom.
    for (auto& c : corners) {
        // Example: with raster_max[1] at 599, a device y of 100 becomes 499.
        if (grdd_c.raster_y_sense < 0.0f) c[1] = grdd_c.raster_max[1] - c[1];
    }
    // Not a number, infinite or beyond the window: clamped to the window before any conversion.
    const auto clampTo = [](float v, int limit) {
        // Example: a width of 800 gives a top of 799, so a corner at 812.6 becomes 799, one at -3
        // becomes 0, and NaN becomes 0.
        const float top = static_cast<float>(std::max(limit - 1, 0));
        return static_cast<int>(std::floor(std::isfinite(v) ? std::clamp(v, 0.0f, top) : 0.0f));
    };
    const int x0 = clampTo(std::min(corners[0][0], corners[1][0]), s.width);
    const int x1 = clampTo(std::max(corners[0][0], corners[1][0]), s.width);
    const int y0 = clampTo(std::min(corners[0][1], corners[1][1]), s.height);
    const int y1 = clampTo(std::max(corners[0][1], corners[1][1]), s.height);
    // Both end pixels count: x0 of 10 and x1 of 109 give a width of 100.
    rect[0] = x0, rect[1] = y0, rect[2] = x1 - x0 + 1, rect[3] = y1 - y0 + 1;
}

}  // namespace

// Returns null for any id outside 1..4; the commands below use that as their id check.
ddzHostViewport* ddzHostViewportOf(int id) { return hostId(id) ? &viewports[id] : nullptr; }
int ddzCurrentHostViewport() { return currentViewport; }

void ddzResetHostViewports() {
    // Every record, including the unused entry 0, goes back to its default.
    for (ddzHostViewport& v : viewports) v = ddzHostViewport{};
    currentViewport = 0;
}

// Class 1 code 1: the viewport tables start empty, the area state unknown with lighting on.
void ddzc11(int32_t*, float*, void* const*) {
    ddzResetHostViewports();
    ddzResetViewCommands();
    ddzAreaStateOf().currentColourIndex = -1;
    ddzAreaStateOf().lightingOn = 1;
    ddzSetTransparencySwitch(false);
    ddzResetAnimation();
    ddzAttributes().outlineDrawing = false;
    ddzAttributes().viewportDisplayMode = 0;
    ddzInput().redrawPending = ddzInput().redrawSuppressed = 0;
    // The hint is GL_FASTEST unless the variable is set. Then 0, 1 or 2 pick DONT_CARE, FASTEST or
    // NICEST, and any other number picks FASTEST. A value atoi cannot read gives 0, which picks
    // DONT_CARE.
    GLenum hint = GL_FASTEST;
    if (const char* value = silgenv_c("KOVA_OGL_PERSP_CORR_HINT")) {
        const int number = std::atoi(value);
        std::printf("ddzc11:  KOVA_OGL_PERSP_CORR_HINT found set to %i\n", number);
        static constexpr const char* kNames[3] = {"\tGL_PERSPECTIVE_CORRECTION_HINT set to GL_DONT_CARE\n",
                                                  "\tGL_PERSPECTIVE_CORRECTION_HINT set to GL_FASTEST\n",
                                                  "\tGL_PERSPECTIVE_CORRECTION_HINT set to GL_NICEST\n"};
        static constexpr GLenum kHints[3] = {GL_DONT_CARE, GL_FASTEST, GL_NICEST};
        const int choice = number >= 0 && number <= 2 ? number : 1;
        std::printf("%s", kNames[choice]);
        hint = kHints[choice];
    } else if (ddzSettings().infoLevel > 0) {
        std::printf("ddzc11: GL_PERSPECTIVE_CORRECTION_HINT set to GL_FASTEST\n");
    }
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, hint);
    // Alpha writes are masked off; only the colour channels are written.
    glColorMask(1, 1, 1, 0);
    ddzReadTextureDefaults();
    glFlush();
}

void ddzc15(int32_t* ints, float* reals, void*const*) {
    constexpr const char* kFunction = "ddzc15";
    const int id = ints[0];
    ddzHostViewport* v = ddzHostViewportOf(id);
    if (!v) {
        badId(kFunction, __LINE__);
        return;
    }
    // All four reals are checked before anything changes, so a bad window leaves the record as it
    // was.
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(reals[i])) {
            dderrorSet(kFunction, 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid viewport window");
            return;
        }
    }
    v->flag2D = 1;
    // The window is widened before the pixel rectangle is taken from it: (0, 0, 1, 1) becomes
    // (-2.5e-7, -2.5e-7, 1.0001, 1.0001).
    v->window[0] = reals[0] - 2.5e-7f;
    v->window[1] = reals[1] - 2.5e-7f;
    v->window[2] = reals[2] + 0.0001f;
    v->window[3] = reals[3] + 0.0001f;
    pixelRectangle(v->window, v->pixels);
    // The packed 0x00RRGGBB background is kept packed and unpacked only for the device call.
    v->background = ints[1];
    v->hostValue = ints[2];
    currentViewport = id;
    // A 2D definition clears the 3D flags; ddzca1 sets them again.
    v->flag3D[0] = v->flag3D[1] = 0;
    float rgb[3];
    ddzUnpackColour(ints[1], rgb);
    if (dvisiViewport(id)) dvisiDeleteRegularViewport(id);  // a viewport defined again starts afresh
    // The host value is the viewport's display type (1..6; anything else draws as wireframe).
    const int type = v->hostValue >= Wireframe && v->hostValue <= MixedHiddenOver ? v->hostValue : Wireframe;
    // The window goes to the device as x0, x1, y0, y1, not in the record's order.
    if (dvisiCreate2DViewport(id, v->pixels[0], v->pixels[1], v->pixels[2], v->pixels[3], rgb[0], rgb[1], rgb[2], v->window[0],
                              v->window[2], v->window[1], v->window[3], type, ints[3], ints[4]) != ddzOk) {
        abortDisplay(kFunction, __LINE__, "Error creating 2D Viewport");
    }
}

void ddzc16(int32_t* ints, float*, void* const*) {
    ddzHostViewport* v = ddzHostViewportOf(ints[0]);
    if (!v) {
        badId("ddzc16", __LINE__);
        return;
    }
    v->flag2D = 0;
    if (dvisiDeleteRegularViewport(ints[0]) != ddzOk) report("ddzc16", __LINE__, "Error deleting regular viewport", ddzUserAbort);
}

void ddzc17(int32_t* ints, float*, void* const*) {
    constexpr const char* kFunction = "ddzc17";
    int id = ints[0], mode = ints[1];
    // Only ids 1..4 or a negative id pass; a negative id selects the overlay.
    if (id >= 0 && !hostId(id)) {
        badId(kFunction, __LINE__);
        return;
    }
    currentViewport = id;
    ddzAttributes().viewportDisplayMode = mode;
    if (id < 0) {
        // The overlay covers the whole window.
        const GraphicsWindowState& s = ddzWindowState();
        // The window's size in normalised units (a size, not a point: no origin or sense applies).
        const float scale = grdd_c.raster_scale != 0.0f ? grdd_c.raster_scale : 1.0f;
        // Example: an 800 x 600 window with a raster scale of 100 gives an overlay window of 8 x 6
        // units; a zero scale reads as 1.
        const double right = s.width / static_cast<double>(scale), top = s.height / static_cast<double>(scale);
        if (dvisiCreateOverlayViewport(0, 0, s.width, s.height, 0, right > 0 ? right : 1, 0, top > 0 ? top : 1) != ddzOk) {
            abortDisplay(kFunction, __LINE__, "Error creating Overlay Viewport");
            return;
        }
        id = -1;
        // The overlay context takes mode 2 whatever mode the host passed, and the attribute state
        // records that mode.
        mode = 2;
        ddzAttributes().viewportDisplayMode = mode;
    }
    if (dvisiSetCurrentContext(mode, id) != ddzOk) report(kFunction, __LINE__, "Error setting graphics context", ddzUserAbort);
    // Each selection leaves the modelview matrix at identity.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ddzc18(int32_t* ints, float*, void* const*) {
    constexpr const char* kFunction = "ddzc18";
    // -2 renders every viewport with its 2D flag set and carries on after each failure; -1 goes to
    // the renderer as it is.
    if (ints[0] == -2) {
        for (int id = 1; id <= 4; ++id) {
            if (viewports[id].flag2D && dvisiRenderViewport(id) != ddzOk) {
                report(kFunction, __LINE__, "Error rendering viewport during render all", ddzUserAbort);
            }
        }
        return;
    }
    if (ints[0] != -1 && !hostId(ints[0])) {
        badId(kFunction, __LINE__);
        return;
    }
    if (dvisiRenderViewport(ints[0]) != ddzOk) report(kFunction, __LINE__, "Error rendering viewport", ddzUserAbort);
}

void ddzc1b(int32_t* ints, float*, void* const*) {
    constexpr const char* kFunction = "ddzc1b";
    ddzHostViewport* v = ddzHostViewportOf(ints[0]);
    if (!v) {
        badId(kFunction, __LINE__);
        return;
    }
    // The background is stored before the device call, so a later ddzca1 creates its 3D viewport
    // with it even when this call fails.
    v->background = ints[1];
    float rgb[3];
    ddzUnpackColour(ints[1], rgb);
    if (dvisiSetViewportBackgroundColor(ints[0], rgb[0], rgb[1], rgb[2]) != ddzOk) {
        report(kFunction, __LINE__, "Error setting viewport background color", ddzUserAbort);
        return;
    }
    if (dvisiRenderViewport(ints[0]) != ddzOk) report(kFunction, __LINE__, "Error rendering viewport", ddzUserAbort);
}

// A 3D viewport over the 2D viewport of the same id: its rectangle, background and window.
void ddzca1(int32_t* ints, float* reals, void* const*) {
    constexpr const char* kFunction = "ddzca1";
    ddzHostViewport* v = ddzHostViewportOf(ints[0]);
    if (!v) {
        badId(kFunction, __LINE__);
        return;
    }
    {
        // The host hears of the definition first; the record it may fill is not read back, and its
        // size is the host's own: the driver lends 16 words.
        const int32_t mode = 0;
        int32_t record[16] = {};
        pussqpv(&mode, &ints[0], &ints[1], record);
    }
    // The 2D viewport of the same id must exist. Its display type, hidden-over colour index and
    // switchability carry over to the 3D viewport.
    dviIViewport* existing = dvisiViewport(ints[0]);
    if (!existing) {
        // Without its 2D viewport (class 1 code 5) the 3D one would have no rectangle.
        report(kFunction, __LINE__, "No 2D viewport to define the 3D viewport over", ddzError);
        return;
    }
    v->flag3D[0] = v->flag3D[1] = 1;
    v->value3D = ints[1];
    if (reals) {
        for (int i = 0; i < 3; ++i) v->lightDirection[i] = std::isfinite(reals[i]) ? reals[i] : 0.0f;
    }
    // With no reals the scale is 0, which ddzSetViewportScale reads as a model scale of 1.
    const float scale = reals ? reals[3] : 0.0f;
    ddzSetViewportScale(ints[0], scale);
    int type = Wireframe, hiddenOver = 0, kind = 0;
    bool switchable = true;
    existing->GetViewportKind(&kind);
    if (kind == 3) return;  // a 3D viewport already: it keeps its segments and decorations, and takes the new scale
    existing->QueryDisplayType(&type);
    existing->QueryHiddenOverColorIndex(&hiddenOver);
    existing->QuerySwitchable(&switchable);
    // A failed delete is reported, but creation on the same rectangle is still tried.
    if (dvisiDeleteRegularViewport(ints[0]) != ddzOk) report(kFunction, __LINE__, "Error deleting 2D viewport", ddzUserAbort);
    float rgb[3];
    ddzUnpackColour(v->background, rgb);
    if (dvisiCreate3DViewport(ints[0], v->pixels[0], v->pixels[1], v->pixels[2], v->pixels[3], rgb[0], rgb[1], rgb[2],
                              v->window[0], v->window[2], v->window[1], v->window[3], ints[1], scale, type, hiddenOver,
                              switchable ? 1 : 0) != ddzOk) {
        abortDisplay(kFunction, __LINE__, "Error creating 3D Viewport");
    }
}

namespace {

// Display types 2..4 pass; anything else but 1 is reported and read as 1.
int displayTypeOf(int type) {
    if (type >= HiddenLine && type <= HiddenOver) return type;
    // Reported under ddzc5's name, which covers both codes that use it.
    if (type != Wireframe) dderrorSet("ddzc5", 1, ddzOutOfRange, nullptr, __LINE__, "Invalid display type");
    return Wireframe;
}

}  // namespace

void ddzc5(int32_t code, int32_t* I) {
    constexpr const char* kFunction = "ddzc5";
    switch (code) {
        case 1:
            if (dvisiOpenSegment(I[0], I[2]) != ddzOk) {
                abortDisplay(kFunction, __LINE__, "Error opening segment");
                return;
            }
            // Opening a segment invalidates the attribute cache, so state from before the segment
            // is not assumed inside it.
            ddzInvalidateAttributeCache();
            return;
        case 2: {
            // Collected vertex arrays are flushed first, so they land in the segment being closed.
            va_Dump(true);
            bool result = false;
            const bool post = I[0] != 0;
            const int status = post ? dvisiCloseSegmentAndPost(&result) : dvisiCloseSegment(&result);
            if (status != ddzOk) abortDisplay(kFunction, __LINE__, post ? "Error in close and post segment" : "Error in close segment");
            // I[0] selects close-and-post on the way in and carries back the result as 0 or 1.
            I[0] = result ? 1 : 0;
            return;
        }
        case 3:
            // -1 deletes every segment: I[1] non-zero means a new model file, otherwise a
            // redisplay. A failure here aborts the display, while a failure deleting one segment
            // is only reported.
            if (I[0] == -1) {
                const bool newModel = I[1] != 0;
                if ((newModel ? dvisiDeleteAllForNewModelFile() : dvisiDeleteAllForRedisplay()) != ddzOk) {
                    abortDisplay(kFunction, __LINE__,
                                 newModel ? "Error deleting all segments for new model file" : "Error deleting all segments for redisplay");
                }
            } else if (dvisiDeleteSegment(I[0]) != ddzOk) {
                report(kFunction, __LINE__, "Error deleting segment", ddzUserAbort);
            }
            return;
        case 4:
            if (dvisiSetSegmentVisibility(I[0], I[1] != 0) != ddzOk) report(kFunction, __LINE__, "Error setting segment visibility", ddzUserAbort);
            return;
        case 11: {
            bool empty = false;
            if (dvisiQuerySegmentEmpty(I[0], &empty) != ddzOk) report(kFunction, __LINE__, "Error querying segment empty status", ddzUserAbort);
            I[0] = empty ? 1 : 0;
            return;
        }
        case 12:
            if (dvisiSetSegmentMixedModeDisplayType(displayTypeOf(I[0])) != ddzOk) {
                report(kFunction, __LINE__, "Error setting display type", ddzUserAbort);
            }
            return;
        case 13:
            if (dvisiModifySegmentDisplayType(I[0], displayTypeOf(I[1])) != ddzOk) {
                report(kFunction, __LINE__, "Error modifying segment display type", ddzUserAbort);
            }
            return;
        // Any other code does nothing.
        default: return;
    }
}

void ddzcd(int32_t code, int32_t* I, float* R) {
    constexpr const char* kFunction = "ddzcd";
    dviISegmentManager* segments = dvisiSegmentManager();
    switch (code) {
        case 2: {
            int32_t result[2] = {0, 0};
            // A missing segment manager is reported as the same failure.
            if (!segments || segments->SetModelingXform(result) != ddzOk) {
                report(kFunction, __LINE__, "Error setting modeling xform", ddzUserAbort);
                return;
            }
            // Both result words go back to the host; the second also sets the transform for
            // buffered lines.
            I[0] = result[0], I[1] = result[1];
            // Lines the segment collects from now on are replayed under the new transform.
            if (dvisiSetBufferModeTransform(result[1]) != ddzOk) {
                report(kFunction, __LINE__, "Error setting buffer modeling xform", ddzUserAbort);
            }
            return;
        }
        case 5: {
            // Twelve reals, a 3 x 4 matrix row by row; completed by (0, 0, 0, 1) and stored column by column.
            float m[16];
            for (int r = 0; r < 3; ++r) {
                // Example: R[3], the first row's fourth element, lands in m[12], the translation
                // slot of the column-major matrix.
                for (int c = 0; c < 4; ++c) m[4 * c + r] = R[4 * r + c];
            }
            for (int i = 0; i < 12; ++i) {
                if (!std::isfinite(R[i])) {
                    dderrorSet(kFunction, 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid modeling xform");
                    I[0] = 0;
                    return;
                }
            }
            m[3] = m[7] = m[11] = 0.0f;
            m[15] = 1.0f;
            const int32_t idAndTag[2] = {I[0], I[1]};
            if (dvisiModifyModelingXform(idAndTag, m) != ddzOk) {
                report(kFunction, __LINE__, "Error modifying modeling xform", ddzUserAbort);
            }
            // I[0] returns 0 whether the matrix was rejected or applied.
            I[0] = 0;
            return;
        }
        case 6:
            // A positive I[0] renders the host's current viewport from grdd_c.
            if (I[0] > 0 && dvisiRenderViewport(grdd_c.current_viewport) != ddzOk) {
                report(kFunction, __LINE__, "Error rendering the viewport after modeling xform update", ddzUserAbort);
            }
            return;
        default: return;
    }
}

// The dispatcher's handlers of class 5 and class 13, one a code.
void ddzc51(int32_t* I, float*, void* const*) { ddzc5(1, I); }
void ddzc52(int32_t* I, float*, void* const*) { ddzc5(2, I); }
void ddzc53(int32_t* I, float*, void* const*) { ddzc5(3, I); }
void ddzc54(int32_t* I, float*, void* const*) { ddzc5(4, I); }
void ddzc5b(int32_t* I, float*, void* const*) { ddzc5(11, I); }
void ddzc5c(int32_t* I, float*, void* const*) { ddzc5(12, I); }
void ddzc5d(int32_t* I, float*, void* const*) { ddzc5(13, I); }
void ddzcd2(int32_t* I, float* R, void* const*) { ddzcd(2, I, R); }
void ddzcd5(int32_t* I, float* R, void* const*) { ddzcd(5, I, R); }
void ddzcd6(int32_t* I, float* R, void* const*) { ddzcd(6, I, R); }

// Class 1 code 3: the overlay goes and the window is cleared (the viewports drawn again).
void ddzc13(int32_t*, float*, void* const*) {
    // A failed overlay delete is reported, and the clear still runs.
    if (dvisiDeleteOverlayViewport() != ddzOk) report("ddzc13", __LINE__, "Error deleting the overlay viewport", ddzUserAbort);
    const GraphicsWindowState& s = ddzWindowState();
    // A warning: a segment compiles, and the clear waits for the next frames.
    if (const int status = dvisiClearDevice(s.width, s.height); status != ddzOk && status != ddzWarning) {
        report("ddzc13", __LINE__, "Error clearing the device", ddzUserAbort);
    }
}

// Class 1 code 14: double buffering on or off.
void ddzc1e(int32_t* ints, float*, void* const*) {
    if (dvisiSetDoubleBufferingState(ints[0] != 0) != ddzOk) report("ddzc1e", __LINE__, "Error setting double buffer state", ddzUserAbort);
}

// Class 1 code 20: a viewport's display type (ints[1]) and hidden-over colour index (ints[2]).
void ddzc120(int32_t* ints, float*, void* const*) {
    if (!hostId(ints[0])) {
        badId("ddzc120", __LINE__);
        return;
    }
    // The type and colour index pass to the display interface unchecked.
    if (dvisiSetViewportDisplayType(ints[0], ints[1], ints[2]) != ddzOk) {
        report("ddzc120", __LINE__, "Error switching viewport display type", ddzUserAbort);
    }
}

// Class 1 code 21: ints[1] = whether the viewport's display type may be switched.
void ddzc121(int32_t* ints, float*, void* const*) {
    // Set to 0 first, so a bad id or a missing viewport answers not switchable.
    ints[1] = 0;
    if (!hostId(ints[0])) {
        badId("ddzc121", __LINE__);
        return;
    }
    bool switchable = false;
    if (dviIViewport* viewport = dvisiViewport(ints[0])) viewport->QuerySwitchable(&switchable);
    ints[1] = switchable ? 1 : 0;
}

// Class 10 code 2: the polygon-offset factor of hidden-line and hidden-over display; the
// host gives it as a whole number in ints[1].
void ddzca2(int32_t* ints, float*, void* const*) {
    if (!hostId(ints[0])) {
        badId("ddzca2", __LINE__);
        return;
    }
    // Only a main viewport takes the factor; any other kind is passed over. Example: ints[1] of 3
    // sets 3.0.
    if (auto* main = dynamic_cast<dviIMainViewport*>(dvisiViewport(ints[0]))) {
        main->SetModelSpaceRelativeFactor(static_cast<float>(ints[1]));
    }
}
