// The one record of the graphics windows and the rendering context (the driver
// serves one device at a time). Zero at load.
#pragma once

#include "win32.h"

struct GraphicsWindowState {
    int screenWidth = 0, screenHeight = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;  // the drawing surface every renderer reads
    bool newLayout = false;
    bool infoWindows = false;
    HMODULE resourceModule = nullptr;
    HWND ownerWindow = nullptr;
    HWND topWindow = nullptr;
    HWND topIconWindow = nullptr;
    HWND parentWindow = nullptr;
    HWND separateWindow = nullptr;
    HWND childWindow = nullptr;
    HDC deviceContext = nullptr;
    HGLRC renderingContext = nullptr;
    int pixelFormat = 0;
    HWND statusWindow = nullptr;
    HWND separateStatusWindow = nullptr;
    int statusHeight = 0;
    bool doubleBuffered = false;
    bool swapCopy = false;
    bool swapExchange = false;  // PFD_SWAP_EXCHANGE: the back takes the front's picture at a swap
    bool forceBackBufferUpdate = false;
    bool swapHint = false;
    void (*swapHintRect)(int, int, int, int) = nullptr;
    ATOM childClassRegistered = 0;
    bool childClassAttempted = false;
    HWND iconPanel = nullptr;
    // The drag of the window frame, and the redraw it owes the host at its end.
    bool inSizeMove = false;
    bool redrawPending = false;
    // The window procedures and the input slots reach OpenGL and the managers only from the
    // device's open (entry slot 18) to its close (slot 11), and only once its windows were
    // shown (class 1 code 12): the host draws its first picture after the show.
    bool deviceOpen = false;
    bool shown = false;
    // The drawing-surface size the host was last asked to redraw for (a size change asks once).
    int redrawnWidth = -1, redrawnHeight = -1;
};

GraphicsWindowState& ddzWindowState();
