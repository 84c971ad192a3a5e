/*
 * Builds X events by hand and sends each one to the X window behind an HWND of the window-system
 * layer. Each request is followed by XSync, so the server has handled it before the function
 * returns. Every function does nothing when there is no display or no X window for the handle.
 * Expose, button and key events go out through XSendEvent, while configureWindow sends a real
 * move-and-resize request.
 */
#include "XInput.h"

#include "winsys_x11.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace testsupport {
namespace {

// With propagate set to False, the event goes only to clients that selected mask on this very
// window. XSync flushes the request and waits for the server's reply.
void send(Window window, long mask, XEvent& e) {
    Display* display = winsysDisplay();
    XSendEvent(display, window, False, mask, &e);
    XSync(display, False);
}

}  // namespace

void exposeWindow(HWND hwnd, int x, int y, int width, int height) {
    Display* display = winsysDisplay();
    const Window window = winsysXWindow(hwnd);
    if (!display || !window) return;
    XEvent e{};
    e.xexpose.type = Expose;
    e.xexpose.display = display;
    e.xexpose.window = window;
    e.xexpose.x = x;
    e.xexpose.y = y;
    e.xexpose.width = width;
    e.xexpose.height = height;
    send(window, ExposureMask, e);
}

void clickButton(HWND hwnd, int x, int y, int button) {
    Display* display = winsysDisplay();
    const Window window = winsysXWindow(hwnd);
    if (!display || !window) return;
    // A press and then a release at the same window coordinates. The root coordinates and the
    // modifier state stay zero from the value-initialised event.
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = display;
        e.xbutton.window = window;
        e.xbutton.root = DefaultRootWindow(display);
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.button = static_cast<unsigned>(button);
        e.xbutton.same_screen = True;
        send(window, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, e);
    }
}

void typeKeys(HWND hwnd, const std::string& text) {
    Display* display = winsysDisplay();
    const Window window = winsysXWindow(hwnd);
    if (!display || !window) return;
    for (const char c : text) {
        // Every other character is used as a keysym equal to its byte value. Lower-case letters
        // and digits have keysyms with those values; a keysym with no key on the keyboard gives
        // keycode 0.
        const KeySym sym = c == '\n'   ? XK_Return
                           : c == '\b' ? XK_BackSpace
                           : c == ' '  ? XK_space
                                       : static_cast<KeySym>(static_cast<unsigned char>(c));
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey.type = type;
            e.xkey.display = display;
            e.xkey.window = window;
            e.xkey.root = DefaultRootWindow(display);
            e.xkey.keycode = XKeysymToKeycode(display, sym);
            e.xkey.same_screen = True;
            send(window, type == KeyPress ? KeyPressMask : KeyReleaseMask, e);
        }
    }
}

void configureWindow(HWND hwnd, int x, int y, int width, int height) {
    Display* display = winsysDisplay();
    const Window window = winsysXWindow(hwnd);
    if (!display || !window) return;
    // This asks the server to change the window itself rather than faking a configure event.
    // Clients then see the new geometry the way they would after any resize.
    XMoveResizeWindow(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

}  // namespace testsupport
