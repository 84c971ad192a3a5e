// Input and exposures sent through the X server to a window of the window-system
// layer, as a user or a window manager makes them: the layer reads them as it
// reads any X event.
#pragma once

#include "win32.h"

#include <string>

namespace testsupport {

//! An exposure of the window's rectangle (client coordinates from the top left).
void exposeWindow(HWND hwnd, int x, int y, int width, int height);
//! A press and a release of button (1..3) at (x, y) of the window.
void clickButton(HWND hwnd, int x, int y, int button);
//! Keys typed into the window: lower-case letters, digits, blanks, '\b' for Backspace, '\n' for Return.
void typeKeys(HWND hwnd, const std::string& text);
//! The window moved and sized (its position from its parent's origin), as a window manager does it.
void configureWindow(HWND hwnd, int x, int y, int width, int height);

}  // namespace testsupport
