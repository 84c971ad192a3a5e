// Where drawing goes (front, back or both buffers), when the buffers are
// swapped and how an exposed area of the graphics window is repaired. For each
// of the five regular viewports the manager records whether the front buffer
// shows its up-to-date picture and whether the back buffer holds it, so that a
// repair costs a swap when the back buffer is good and re-renders only the
// viewports whose back buffer has gone stale.
//
// The flags claim no more than the buffers are known to hold:
//  - after any swap the front shows what the back held. The back keeps its
//    picture when the pixel format's swap copies, and takes what the front
//    showed when it exchanges (PFD_SWAP_EXCHANGE); a format that says neither
//    leaves the back undefined, and every back buffer goes stale.
//  - while the window is partly covered, whatever is drawn or swapped leaves
//    the touched viewports (false, false). Covered pixels fail the
//    pixel-ownership test, and the window system decides their fate; that
//    covers the back buffer too wherever it is not private to the context,
//    and X keeps no backing store for the covered front. Whether the back
//    buffer of the chosen visual is private cannot be asked, so it is not
//    trusted; the cost is a re-render while the window is covered.
//  - switching double buffering off or on makes every back buffer stale.
#pragma once

#include "win32.h"

#include <GL/gl.h>

class dviIViewportRenderer;

//! A window rectangle of a viewport or of an exposed area.
struct ddzBufferRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class ddzBufferManager {
public:
    static constexpr int kViewportCount = 5;
    //! The id PrepareBackBufferForSwap takes when no viewport was just rendered.
    static constexpr int kNoViewport = -2;

    //! Switches double buffering on exactly when capable and selects the draw buffer (back, else front).
    //! The swap-hint call is looked up when swapHint is set; without it no hint is given. swapExchanges:
    //! the format's swap exchanges the buffers (ignored when swapCopies is set).
    //! Needs the window's context to be current.
    ddzBufferManager(bool doubleBufferCapable, bool swapCopies, bool swapHint, bool forceBackRefresh, HWND window,
                     HDC deviceContext, dviIViewportRenderer* renderer, bool swapExchanges = false);
    virtual ~ddzBufferManager();
    ddzBufferManager(const ddzBufferManager&) = delete;
    ddzBufferManager& operator=(const ddzBufferManager&) = delete;

    //! Marks viewport id (0..4) present at rect with both buffers stale; a zero-size rect is kept
    //! (it touches only its edges). 2 for a bad id or a negative size, with nothing changed.
    int AddViewport(int id, const ddzBufferRect& rect);
    //! Marks viewport id absent; 2 for a bad id.
    int DeleteViewport(int id);

    //! Switches double buffering; any switch makes every back buffer stale and selects GL_BACK (on) or
    //! GL_FRONT (off). 2 with "Not capable of double buffering" on a single-buffered format.
    int SetDoubleBuffering(bool on);
    //! glDrawBuffer(GL_BACK) when it is not selected already; 2 when single buffering.
    int SetDrawBufferToBack();
    //! glDrawBuffer(GL_FRONT) when it is not selected already; always 0.
    int SetDrawBufferToFront();
    //! glDrawBuffer(GL_FRONT_AND_BACK) when it is not selected already; 2 when single buffering.
    int SetDrawBufferToFrontAndBack();

    //! Records what the buffers hold of viewport id after the caller drew it (both false while the window
    //! is covered; back false when single buffering). 2 for a bad id.
    int SetViewportFrontBackSame(int id, bool frontCurrent, bool backCurrent);
    //! Viewport id was just rendered into the draw buffer: shows it (double buffering: prepares the other
    //! viewports and swaps). 0; 2 for a bad id; -1 when the swap failed.
    int UpdateBufferDisplay(int id);
    //! Renders every stale viewport but id into the back buffer and swaps. 0; 2 for a bad id; -1 with
    //! "User Abort Detected" when single buffering or the preparation failed.
    int UpdateFrontFromBack(int id);
    //! Brings every stale viewport's back up to date and swaps (what was drawn over them, the overlay, shows).
    int ShowBackBuffer();
    //! Renders into the back buffer every present viewport but skip (0..4, or kNoViewport) whose back is
    //! stale, and sets the flags to what the coming swap leaves. The draw buffer is GL_BACK while
    //! rendering and is restored afterwards. 2 for a bad id or when single buffering.
    //! A rendering failure is reported and leaves that viewport stale; the others go on.
    int PrepareBackBufferForSwap(int skip);
    //! Repairs an exposed rectangle: touched viewports become stale in the front (and in the back when the
    //! swap does not copy or refreshing is forced); single buffering re-renders them into the front,
    //! double buffering prepares the back and swaps. A rectangle of no area exposes nothing: 0 with
    //! nothing done. 0; 2 for a negative size.
    int RepairGraphicsWindow(const ddzBufferRect& rect);
    //! glFlush and SwapBuffers, with the flags updated for the swap; 2 when single buffering.
    int SwapBuffer();
    //! The plain swap: SwapBuffer when double buffering, otherwise nothing.
    void Swap();

    //! Every back buffer is stale (dvisiSetBackBufferInvalid).
    void ClearBackCurrentAll();
    //! Every front buffer is stale: the whole front was drawn over (an overlay cleared across the
    //! window, a device clear), so the next repair or update re-shows every viewport.
    void ClearFrontCurrentAll();

    bool IsDoubleBufferCapable() const { return doubleBufferCapable_; }
    bool IsDoubleBuffering() const { return doubleBuffering_; }
    //! The buffer last passed to glDrawBuffer (GL_NONE before the first).
    GLenum DrawBuffer() const { return drawBuffer_; }
    //! The window was partly covered at the last check.
    bool IsObscured() const { return obscured_; }
    bool IsPresent(int id) const { return inRange(id) && present_[id]; }
    bool IsFrontCurrent(int id) const { return inRange(id) && frontCurrent_[id]; }
    bool IsBackCurrent(int id) const { return inRange(id) && backCurrent_[id]; }

private:
    using SwapHintRect = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei);

    static bool inRange(int id) { return id >= 0 && id < kViewportCount; }
    bool touches(int id, const ddzBufferRect& rect) const;
    void checkObscured();
    void selectDrawBuffer(GLenum buffer);
    int refuseSingleBuffering(const char* function, const char* message) const;
    //! The flags after a swap of the buffers as they stand.
    void noteSwap();
    void flushAndSwap() const;

    HWND window_;
    HDC deviceContext_;
    ddzBufferRect rectangles_[kViewportCount];
    dviIViewportRenderer* renderer_;
    GLenum drawBuffer_ = GL_NONE;
    bool doubleBufferCapable_;
    bool doubleBuffering_ = false;
    bool frontCurrent_[kViewportCount] = {};
    bool backCurrent_[kViewportCount] = {};
    bool swapHint_;
    SwapHintRect swapHintRect_ = nullptr;
    bool swapCopies_;
    bool swapExchanges_;
    bool obscured_ = false;
    bool present_[kViewportCount] = {};
    bool forceBackRefresh_;
};
