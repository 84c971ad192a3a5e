/*
 * Tracks, for each viewport slot of a Win32 OpenGL window, whether the front and back buffers hold
 * its current image, and uses that to decide what to redraw before a swap. present_, frontCurrent_
 * and backCurrent_ are parallel per-slot arrays, and checkObscured sets a flag that stops a buffer
 * being counted as current. Before swapping, PrepareBackBufferForSwap re-renders each present slot
 * whose back is stale through the viewport renderer, draws the overlay once, and has noteSwap move
 * the flags as the swap will; flushAndSwap then presents. Whether a swap copies or exchanges
 * decides what the back holds afterwards.
 */
#include "ddzBufferManager.h"

#include "dderr.h"
#include "dviIViewportRenderer.h"

namespace {

constexpr char kIdOutOfRange[] = "Viewport id out of range";
constexpr char kNegativeSize[] = "Negative rectangle size";
constexpr char kUserAbort[] = "User Abort Detected";
constexpr char kCantSwap[] = "Can't swap buffers when single buffering";

void report(const char* function, int severity, int line, const char* message) {
    dderrorSet(function, 1, severity, nullptr, line, message);
}

// Rendering for a swap goes to the back buffer whatever is selected for other
// drawing; the selection comes back when the preparation ends.
class BackBufferWhileRendering {
public:
    // The selection is switched with glDrawBuffer directly, not through selectDrawBuffer, so
    // restoring it in the destructor keeps drawBuffer_ matching the GL state.
    explicit BackBufferWhileRendering(GLenum selected) : selected_(selected) {}
    ~BackBufferWhileRendering() {
        if (switched_) glDrawBuffer(selected_);
    }
    BackBufferWhileRendering(const BackBufferWhileRendering&) = delete;
    BackBufferWhileRendering& operator=(const BackBufferWhileRendering&) = delete;

    void engage() {
        // Only called just before a viewport is drawn, so when every back is current the draw
        // buffer is never touched.
        if (switched_ || selected_ == GL_BACK) return;
        glDrawBuffer(GL_BACK);
        switched_ = true;
    }

private:
    GLenum selected_;
    bool switched_ = false;
};

}  // namespace

// A copying swap cannot also exchange, so swapExchanges is forced off when swapCopies is set.
ddzBufferManager::ddzBufferManager(bool doubleBufferCapable, bool swapCopies, bool swapHint, bool forceBackRefresh,
                                   HWND window, HDC deviceContext, dviIViewportRenderer* renderer, bool swapExchanges)
    : window_(window),
      deviceContext_(deviceContext),
      renderer_(renderer),
      doubleBufferCapable_(doubleBufferCapable),
      swapHint_(swapHint),
      swapCopies_(swapCopies),
      swapExchanges_(swapExchanges && !swapCopies),
      forceBackRefresh_(forceBackRefresh) {
    // Stays null when the driver lacks the entry point; RepairGraphicsWindow checks before calling
    // it.
    if (swapHint_) swapHintRect_ = reinterpret_cast<SwapHintRect>(wglGetProcAddress("glAddSwapHintRectWIN"));
    if (doubleBufferCapable_) {
        SetDoubleBuffering(true);
    } else {
        selectDrawBuffer(GL_FRONT);
    }
}

ddzBufferManager::~ddzBufferManager() = default;

bool ddzBufferManager::touches(int id, const ddzBufferRect& rect) const {
    const ddzBufferRect& v = rectangles_[id];
    // Closed intervals: a rectangle that meets a viewport only along an edge touches it.
    return v.x + v.width >= rect.x && v.y + v.height >= rect.y && rect.x + rect.width >= v.x &&
           rect.y + rect.height >= v.y;
}

void ddzBufferManager::checkObscured() {
    RECT box{}, client{};
    // The window counts as unobscured only when its clip region is a single rectangle equal to the
    // whole client area; anything overlapping it makes the region complex or smaller.
    obscured_ = !(GetClipBox(deviceContext_, &box) == SIMPLEREGION && GetClientRect(window_, &client) &&
                  EqualRect(&box, &client));
}

void ddzBufferManager::selectDrawBuffer(GLenum buffer) {
    // Skipping a repeated glDrawBuffer relies on drawBuffer_ matching the GL state.
    if (drawBuffer_ == buffer) return;
    glDrawBuffer(buffer);
    drawBuffer_ = buffer;
}

int ddzBufferManager::refuseSingleBuffering(const char* function, const char* message) const {
    // Callers treat any non-zero result as a refusal and return it.
    if (doubleBuffering_) return ddzOk;
    report(function, ddzOutOfRange, __LINE__, message);
    return ddzError;
}

void ddzBufferManager::noteSwap() {
    for (int i = 0; i < kViewportCount; ++i) {
        if (!present_[i]) continue;
        // Uses the obscured_ left by the last checkObscured; in an obscured window, neither buffer
        // is trusted.
        if (obscured_) {
            frontCurrent_[i] = backCurrent_[i] = false;
        } else {
            const bool oldFront = frontCurrent_[i];
            frontCurrent_[i] = backCurrent_[i];
            // The front now shows what the back held. A copying swap leaves the back as it was, an
            // exchanging one hands it the old front, and otherwise its contents count as unknown.
            // Example: front stale and back current, exchanging, gives front current and back
            // stale.
            backCurrent_[i] = swapCopies_ ? backCurrent_[i] : swapExchanges_ && oldFront;
        }
    }
}

void ddzBufferManager::flushAndSwap() const {
    glFlush();
    SwapBuffers(deviceContext_);
}

int ddzBufferManager::AddViewport(int id, const ddzBufferRect& rect) {
    static constexpr char kFunction[] = "ddzBufferManager::AddViewport";
    if (!inRange(id)) {
        report(kFunction, ddzOutOfRange, __LINE__, kIdOutOfRange);
        return ddzError;
    }
    if (rect.width < 0 || rect.height < 0) {
        report(kFunction, ddzOutOfRange, __LINE__, kNegativeSize);
        return ddzError;
    }
    present_[id] = true;
    rectangles_[id] = rect;
    // A newly added or re-added viewport is stale in both buffers until it is drawn.
    frontCurrent_[id] = backCurrent_[id] = false;
    return ddzOk;
}

int ddzBufferManager::DeleteViewport(int id) {
    if (!inRange(id)) {
        report("ddzBufferManager::DeleteViewport", ddzOutOfRange, __LINE__, kIdOutOfRange);
        return ddzError;
    }
    present_[id] = false;
    frontCurrent_[id] = backCurrent_[id] = false;
    return ddzOk;
}

int ddzBufferManager::SetDoubleBuffering(bool on) {
    if (on == doubleBuffering_) return ddzOk;
    if (on && !doubleBufferCapable_) {
        report("ddzBufferManager::SetDoubleBuffering", ddzOutOfRange, __LINE__, "Not capable of double buffering");
        return ddzError;
    }
    // Single buffering keeps no back buffer up to date, and the back found on
    // switching back on holds whatever was last left there.
    doubleBuffering_ = on;
    ClearBackCurrentAll();
    selectDrawBuffer(on ? GL_BACK : GL_FRONT);
    return ddzOk;
}

int ddzBufferManager::SetDrawBufferToBack() {
    if (const int status = refuseSingleBuffering("ddzBufferManager::SetDrawBufferToBack",
                                                 "Can't set draw mode to back when single buffering")) {
        return status;
    }
    selectDrawBuffer(GL_BACK);
    return ddzOk;
}

int ddzBufferManager::SetDrawBufferToFront() {
    selectDrawBuffer(GL_FRONT);
    return ddzOk;
}

int ddzBufferManager::SetDrawBufferToFrontAndBack() {
    if (const int status = refuseSingleBuffering("ddzBufferManager::SetDrawBufferToFrontAndBack",
                                                 "Can't set draw mode to front and back when single buffering")) {
        return status;
    }
    selectDrawBuffer(GL_FRONT_AND_BACK);
    return ddzOk;
}

int ddzBufferManager::SetViewportFrontBackSame(int id, bool frontCurrent, bool backCurrent) {
    if (!inRange(id)) {
        report("ddzBufferManager::SetViewportFrontBackSame", ddzOutOfRange, __LINE__, kIdOutOfRange);
        return ddzError;
    }
    checkObscured();
    // The caller vouches for both buffers. The back claim counts only when double buffering, and
    // neither claim counts while the window is obscured.
    frontCurrent_[id] = frontCurrent && !obscured_;
    backCurrent_[id] = backCurrent && doubleBuffering_ && !obscured_;
    return ddzOk;
}

int ddzBufferManager::UpdateBufferDisplay(int id) {
    if (!inRange(id)) {
        report("ddzBufferManager::UpdateBufferDisplay", ddzOutOfRange, __LINE__, kIdOutOfRange);
        return ddzError;
    }
    checkObscured();
    if (!doubleBuffering_) {
        // Single buffering draws straight into the front, so the caller's rendering already shows.
        frontCurrent_[id] = !obscured_;
        return ddzOk;
    }
    // The caller has drawn id into the back. The front stays stale until the swap in
    // UpdateFrontFromBack, which first redraws the other stale viewports.
    frontCurrent_[id] = false;
    backCurrent_[id] = !obscured_;
    return UpdateFrontFromBack(id) == ddzOk ? ddzOk : ddzUserAbort;
}

int ddzBufferManager::UpdateFrontFromBack(int id) {
    static constexpr char kFunction[] = "ddzBufferManager::UpdateFrontFromBack";
    if (!inRange(id)) {
        report(kFunction, ddzOutOfRange, __LINE__, kIdOutOfRange);
        return ddzError;
    }
    // Refused before anything is drawn: with no swap to follow, a preparation
    // would draw the stale viewports into the front and leave the flags claiming a swap.
    if (!doubleBuffering_) report("ddzBufferManager::SwapBuffer", ddzOutOfRange, __LINE__, kCantSwap);
    if (!doubleBuffering_ || PrepareBackBufferForSwap(id) != ddzOk) {
        report(kFunction, ddzUserAbort, __LINE__, kUserAbort);
        return ddzUserAbort;
    }
    flushAndSwap();
    return ddzOk;
}

int ddzBufferManager::ShowBackBuffer() {
    if (!doubleBuffering_) return ddzOk;  // drawn where it shows already
    if (PrepareBackBufferForSwap(kNoViewport) != ddzOk) {
        report("ddzBufferManager::ShowBackBuffer", ddzUserAbort, __LINE__, kUserAbort);
        return ddzUserAbort;
    }
    flushAndSwap();
    return ddzOk;
}

int ddzBufferManager::PrepareBackBufferForSwap(int skip) {
    static constexpr char kFunction[] = "ddzBufferManager::PrepareBackBufferForSwap";
    if (skip != kNoViewport && !inRange(skip)) {
        report(kFunction, ddzOutOfRange, __LINE__, kIdOutOfRange);
        return ddzError;
    }
    if (const int status = refuseSingleBuffering(kFunction, "Can't prepare back buffer when single buffering")) {
        return status;
    }
    {
        // The inner scope makes the destructor restore the draw buffer before noteSwap and before
        // the caller's swap.
        BackBufferWhileRendering back(drawBuffer_);
        bool renderedAny = false;
        for (int i = 0; i < kViewportCount; ++i) {
            if (!present_[i]) continue;
            if (i == skip) {
                // The caller has just rendered it into the back buffer.
                backCurrent_[i] = true;
                continue;
            }
            if (backCurrent_[i]) continue;
            back.engage();
            renderedAny = true;
            // A failed render is reported and leaves that back stale, so the next preparation
            // retries it. The remaining viewports still render, and the call still returns ddzOk.
            if (const int status = renderer_ ? renderer_->RenderRegularViewport(i) : ddzError) {
                report(kFunction, status, __LINE__, "Error rendering viewport");
                continue;
            }
            backCurrent_[i] = true;
        }
        // The overlay goes over the re-rendered viewports once, not once for each.
        if (renderedAny && renderer_) {
            if (const int status = renderer_->RenderOverlay()) report(kFunction, status, __LINE__, "Error rendering viewport");
        }
    }
    // The flags move as if the swap had already happened, so each caller must follow with
    // flushAndSwap.
    noteSwap();
    return ddzOk;
}

int ddzBufferManager::RepairGraphicsWindow(const ddzBufferRect& rect) {
    static constexpr char kFunction[] = "ddzBufferManager::RepairGraphicsWindow";
    if (rect.width < 0 || rect.height < 0) {
        report(kFunction, ddzOutOfRange, __LINE__, kNegativeSize);
        return ddzError;
    }
    if (rect.width == 0 || rect.height == 0) return ddzOk;
    checkObscured();
    bool renderedAny = false;
    for (int i = 0; i < kViewportCount; ++i) {
        if (!present_[i] || !touches(i, rect)) continue;
        if (doubleBuffering_) {
            frontCurrent_[i] = false;
            // With double buffering, nothing is drawn here. The front is stale, and so is the
            // back, unless a copying swap preserved it and no refresh is forced. Example:
            // swapCopies true and forceBackRefresh false keep the back current, so the swap below
            // alone restores the front.
            if (!swapCopies_ || forceBackRefresh_) backCurrent_[i] = false;
            continue;
        }
        renderedAny = true;
        // Single buffering redraws straight into the front, and a failed render leaves the front
        // stale.
        const int status = renderer_ ? renderer_->RenderRegularViewport(i) : ddzError;
        if (status != ddzOk) report(kFunction, status, __LINE__, "Error rendering viewport");
        frontCurrent_[i] = status == ddzOk && !obscured_;
    }
    if (renderedAny && renderer_) {
        if (const int status = renderer_->RenderOverlay()) report(kFunction, status, __LINE__, "Error rendering viewport");
    }
    if (!doubleBuffering_) return ddzOk;
    // Limits the swap to the damaged rectangle when the driver provides the hint.
    if (swapHintRect_) swapHintRect_(rect.x, rect.y, rect.width, rect.height);
    // A preparation error is reported, but the swap still goes ahead.
    if (const int status = PrepareBackBufferForSwap(kNoViewport)) {
        report(kFunction, status, __LINE__, "Error preparing back buffer for swapping");
    }
    flushAndSwap();
    return ddzOk;
}

int ddzBufferManager::SwapBuffer() {
    if (const int status = refuseSingleBuffering("ddzBufferManager::SwapBuffer", kCantSwap)) return status;
    // Unlike the other swaps, nothing stale is re-rendered first; the flags move on whatever the
    // back holds.
    noteSwap();
    flushAndSwap();
    return ddzOk;
}

void ddzBufferManager::Swap() {
    // A silent no-op when single buffering, where SwapBuffer would report an error.
    if (doubleBuffering_) SwapBuffer();
}

void ddzBufferManager::ClearBackCurrentAll() {
    // Clears every slot, present or not.
    for (bool& current : backCurrent_) current = false;
}

void ddzBufferManager::ClearFrontCurrentAll() {
    for (bool& current : frontCurrent_) current = false;
}
