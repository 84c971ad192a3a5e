// The graphics windows and the rendering context of the device.
#pragma once

#include "win32.h"

#include <cstdint>

struct x11InputEvent;

//! Window geometry exchanged with ddzSyncWindowGeometry: mode -1 reads it from the window.
struct WindowGeometry {
    int mode;
    int x, y, width, height;
};

//! Creates the windows and the context; writes the five outputs only when all exist.
void ddzCreateGraphicsWindows(int32_t* window, int32_t* redMax, int32_t* greenMax, int32_t* blueMax,
                              int32_t* colourMax);
//! Chooses and sets the pixel format, makes a context current on dc; null on failure.
HGLRC ddzSetUpOpenGL(HDC dc, HWND window);
//! Shows the windows once the device is ready, then clears and repaints.
void ddzShowGraphicsWindows();
//! Reads (mode -1), queries (width 0) or sets the window rectangle.
void ddzSyncWindowGeometry(WindowGeometry& g);
//! Forwards a swap-hint rectangle when the implementation has the extension.
void ddzSwapHintRect(int x, int y, int width, int height);
//! Registers "ORBAN Graphics Child" once per process; the stored atom (0 on failure).
ATOM ddzRegisterChildClass(HINSTANCE instance);
//! Creates the graphics child over parent's client area with its device and rendering contexts; false on failure.
bool ddzCreateGraphicsChild(HWND parent, HINSTANCE instance);
//! Asks the host for a status bar of window and configures it; null when none was made.
HWND ddzRequestStatusBar(HWND window, HINSTANCE instance);

//! The device is open and its rendering context current: window messages and the host's events may
//! reach OpenGL and the managers.
bool ddzDeviceIsLive();
//! hwnd is one of the current device's graphics windows (the parent, the separate window, the child).
bool ddzIsDeviceWindow(HWND hwnd);
//! A handle as the host's 32-bit words carry it (window-system handles fit 32 bits), and back.
int32_t ddzHandleWord(const void* handle);
HWND ddzWindowFromWord(int32_t word);

//! Asks the host once to redraw for the drawing surface's present size (nothing before the windows
//! are shown, nothing for a size asked for already); during a drag of the frame the request waits
//! for the drag's end.
void ddzRedrawForNewSize();
//! Repairs the graphics child's invalid area from the back buffer (or re-renders what is stale; an
//! exposure while a segment is open waits for its close) and validates child and parent. The
//! repair's status: 0, or the failure that was reported.
int ddzProcessPaintMsg();
//! The host's exposure record: the rectangle (the graphics window's client coordinates) is
//! invalidated, then repaired as a paint is. 0 for a record of another window or a closed device.
int ddzExpose(const x11InputEvent* event);

LRESULT ddzTopWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ddzParentGraphicsInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ddzChildGraphicsInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
