/*
 * Holds the driver's one gesture record and answers what each pointer event asks: the method and
 * travel threshold from the settings, a viewport's geometry from the host table, whether the
 * device may draw, whether an event belongs to the graphics window, and where the pointer is. It
 * also renders a viewport a step changed. Settings are clamped on read and on write.
 */
#include "ddzDViewState.h"

#include "GraphicsWindowState.h"
#include "ddzDeviceSettings.h"
#include "ddzViewportCommands.h"
#include "dderr.h"
#include "ddzVisibilityControl.h"
#include "dviIViewport.h"
#include "dvisi.h"
#include "x11input.h"

#include <algorithm>
#include <cmath>

// A function-local static, so every caller shares the same record for the driver's life.
ddzDViewGesture& ddzDView() {
    static ddzDViewGesture gesture;
    return gesture;
}

// A stored method outside 1..3 reads as the nearest end, so 0 gives 1 and 5 gives 3.
int ddzDViewMethod() { return std::clamp(ddzSettings().dynamicViewingMode, 1, 3); }
void ddzSetDViewMethod(int method) { ddzSettings().dynamicViewingMode = std::clamp(method, 1, 3); }

double ddzDViewThreshold() {
    const int step = ddzSettings().dynamicViewingStep;
    // A zero or negative step setting falls back to 1 pixel.
    return step > 0 ? step : 1;
}

// The rectangle's first and last pixels span it: half sizes are half their distance, so the
// pointer on the bottom row is h below the centre and on the top row h above it.
ddzDViewGeometry ddzDViewGeometryOf(int id) {
    ddzDViewGeometry g;
    const ddzHostViewport* v = ddzHostViewportOf(id);
    if (!v) return g;
    const int width = v->pixels[2], height = v->pixels[3];
    g.x1 = v->pixels[0], g.y1 = v->pixels[1];
    g.x2 = g.x1 + width - 1, g.y2 = g.y1 + height - 1;
    g.cx = g.x1 + (g.x2 - g.x1) / 2, g.cy = g.y1 + (g.y2 - g.y1) / 2;
    // With pixels {10, 20, 101, 50}, x2 = 110, so cx = 60 and w = 50.0.
    g.w = (g.x2 - g.x1) / 2.0, g.h = (g.y2 - g.y1) / 2.0;
    g.usable = width >= 2 && height >= 2;
    // The spans are divided only when usable, so a one-pixel rectangle never divides by zero.
    g.aspect = g.usable ? static_cast<double>(g.x2 - g.x1) / (g.y2 - g.y1) : 1.0;
    g.radius = 0.8 * std::min(g.w, g.h);
    return g;
}

bool ddzDViewDeviceOpen() {
    const GraphicsWindowState& s = ddzWindowState();
    return s.renderingContext && wglGetCurrentContext() == s.renderingContext && dvisiViewportManager();
}

bool ddzDViewEventIsOurs(const x11InputEvent& event) {
    const GraphicsWindowState& s = ddzWindowState();
    const uint32_t window = static_cast<uint32_t>(x11EventWord(event, X11_EVENT_WINDOW));
    for (HWND ours : {s.parentWindow, s.childWindow}) {
        const uintptr_t value = reinterpret_cast<uintptr_t>(ours);
        // A handle wider than 32 bits is skipped rather than truncated, so its low bits cannot
        // match by chance.
        if (ours && value <= UINT32_MAX && static_cast<uint32_t>(value) == window) return true;
    }
    return false;
}

bool ddzDViewPointer(const x11InputEvent* event, double* x, double* y) {
    const int type = event ? x11EventWord(*event, X11_EVENT_TYPE) : 0;
    if ((type >= 2 && type <= 6) || type == kDViewWheelEvent) {
        *x = x11EventWord(*event, X11_EVENT_POINTER_X);
        *y = x11EventWord(*event, X11_EVENT_POINTER_Y);
    } else {
        POINT p{0, 0};
        // With no event, or another type, the cursor is asked for and mapped into the drawing
        // surface's client coordinates.
        if (!GetCursorPos(&p) || !ScreenToClient(ddzWindowState().childWindow, &p)) return false;
        *x = p.x, *y = p.y;
    }
    return std::isfinite(*x) && std::isfinite(*y);
}

// With a height of 600, window row 0 becomes row 599.
double ddzDViewFlip(double windowY) { return ddzWindowState().height - 1 - windowY; }

bool ddzDViewIs3D(int id) {
    const ddzHostViewport* v = ddzHostViewportOf(id);
    return v && v->flag2D && v->flag3D[0] && dynamic_cast<dviIMainViewport*>(dvisiViewport(id));
}

void ddzDViewRender(int id, const char* function, int line, const char* message) {
    ddzDViewGesture& g = ddzDView();
    ddzMarkVisibilityUpdate(id);
    ddzviscntrl(ddzVisRerun, id);
    g.dynamicRender = true;
    g.renderState[id] = 1;
    if (const int status = dvisiRenderViewport(id); status != ddzOk) dderrorSet(function, 1, status, nullptr, line, message);
    // State 2 is set even when the render failed.
    g.renderState[id] = 2;
}
