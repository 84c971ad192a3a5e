// What dynamic viewing keeps from one pointer event to the next: the driver-wide
// gesture record, and per viewport its gesture geometry and the anchors of its
// operations. Positions are pixels of the drawing surface with y running up
// (the window's rows flipped), as OpenGL counts them.
#pragma once

#include "win32.h"

#include <cstdint>

struct x11InputEvent;

// Operation kinds: the X keysyms of F1..F6.
constexpr int kDViewF1 = 0xFFBE, kDViewF2 = 0xFFBF, kDViewF3 = 0xFFC0, kDViewF4 = 0xFFC1, kDViewF5 = 0xFFC2,
              kDViewF6 = 0xFFC3;
// Modifier bits of the X state mask the host passes.
constexpr int kDViewShift = 1, kDViewControl = 4, kDViewButton2 = 0x200;
// The host's event type of a wheel turn (key press 2, key release 3, other X events 4..6).
constexpr int kDViewWheelEvent = -999;

//! A viewport's rectangle as a gesture sees it.
struct ddzDViewGeometry {
    bool usable = false;         // at least 2 x 2 pixels: anything smaller takes no step
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // first and last pixel, from the lower left
    int cx = 0, cy = 0;          // centre
    double w = 0, h = 0;         // half width and half height
    double aspect = 1;           // width / height
    double radius = 0;           // the trackball's: 0.8 min(w, h)
};

//! The geometry of host viewport id (1..4) from the viewport table; unusable when it has none.
ddzDViewGeometry ddzDViewGeometryOf(int id);

//! What one viewport's operation remembers between events.
struct ddzDViewAnchor {
    bool restart = false;           // the next event only anchors
    double lastX = 0, lastY = 0;    // the pointer (from the centre) at the last step that moved
    double ballX = 0, ballY = 0;    // the trackball's anchor
    bool ball = true;               // a ball rotation; false: a spin on the rim
    double rimRadius = 0;
    double travelY = 0;             // where the threshold gestures measure their travel from
};

//! The gesture words of the host's record that the driver keeps.
struct ddzDViewGesture {
    int kind = 0;              // keysym of the held key; 0 idle
    int state = 0;             // the modifier mask at the key press
    int eventType = 0;
    bool hasPivot = false;
    float pivot[3] = {0, 0, 0};  // a model point
    double startX = 0, startY = 0;  // pointer at the start, window pixels (y up)
    int viewport = 0;          // the viewport the pointer picked
    int members[4] = {};       // viewports of the gesture, in the order they take each step
    int memberCount = 0;
    bool sync = false;         // this gesture runs in every 3D viewport
    bool stickySync = false;   // the choice Control+F1 toggles; it outlives gestures
    int methodLastUsed = 1;
    bool cursorSaved = false;
    HCURSOR savedCursor = nullptr;
    bool captured = false;
    bool started = false;
    bool firstEvent = false;
    bool statusShown = false;  // the status bar shows this gesture's operation
    bool dynamicRender = false;
    int renderState[5] = {};   // per viewport: 0 none, 1 rendering, 2 rendered during the gesture
    int operation = 0;         // 1..6 for F1..F6, 7 rotation of the triad alone
    int lastOperationCode = 0; // 1 rotate, 2 pan, 3 zoom, 4 depth or plane move, 5 depth cue, 0 none
    int wheelDelta = 0;        // a wheel event's signed delta (120 a notch)
    double wheelFactor = 0;    // its zoom per notch (0.1 = 10 %)
    bool planesChanged = false;
    int touched = 0;           // bit id: viewport id runs with its dynamic-viewing switch on
    ddzDViewGeometry geometry[5];
    ddzDViewAnchor anchors[5];
};

//! The one gesture record of the driver.
ddzDViewGesture& ddzDView();
//! The method (1..3) F1..F5 follow; the device's open sets 1.
int ddzDViewMethod();
void ddzSetDViewMethod(int method);
//! The vertical travel of the threshold gestures: a sixteenth of the screen height.
double ddzDViewThreshold();

//! The device is open and its context current: the gesture may draw.
bool ddzDViewDeviceOpen();
//! The record's window (byte 20) is the graphics window or its drawing surface. Handles are
//! 32-bit values on the window system; one that did not fit could never match.
bool ddzDViewEventIsOurs(const x11InputEvent& event);
//! The pointer in window pixels (x right, y down) from the host record for event types 2..6 and
//! the wheel, else from the window system; false when it is not a finite position.
bool ddzDViewPointer(const x11InputEvent* event, double* x, double* y);
//! The drawing surface's row counted from the bottom of a window row counted from the top.
double ddzDViewFlip(double windowY);
//! Viewport id (1..4) is a 3D viewport the host made and the core still has.
bool ddzDViewIs3D(int id);
//! Renders viewport id with its changed view: marked for a visibility update, the culling control
//! asked to rerun, render state 1 while it renders and 2 after; a failure is reported under
//! function at line with the render's status and message, and the gesture goes on.
void ddzDViewRender(int id, const char* function, int line, const char* message);
