// The device-wide calls of the visualization API.
#include "dvisi.h"

#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzBufferManager.h"
#include "dviIDisplayListManager.h"
#include "dviIRenderer.h"
#include "dviViewportManager.h"

#include <GL/gl.h>

namespace {

int stencilSize = 0;

// A clear asked for while a segment compiled, made at the segment's end.
struct QueuedClear {
    bool waiting = false;
    int width = 0, height = 0;
};
QueuedClear queuedClear;

}  // namespace

int dvisiSetStencilSize(int bits) {
    if (bits < 0) {
        dderrorSet("dvisiSetStencilSize", 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid stencil size");
        return ddzError;
    }
    stencilSize = bits;
    return ddzOk;
}

int dvisiGetStencilSize() { return stencilSize; }

// Both buffers are cleared through the renderer and the buffer manager, so that
// their caches and the viewports' front/back flags stay true: nothing shows a
// viewport's picture afterwards.
int dvisiClearDevice(int width, int height) {
    dvisiCheckOpen("dvisiClearDevice");
    width = width > 0 ? width : 0;
    height = height > 0 ? height : 0;
    ddzBufferManager* buffers = dvisiBufferManager();
    // A clear compiled into the open segment would clear the window wherever the segment is
    // drawn: while a list compiles, no buffer counts as current and the clear waits for its end.
    if (dviIDisplayListManager* lists = dvisiDisplayListManager(); lists && lists->CompilingList() != 0) {
        if (buffers) {
            buffers->ClearFrontCurrentAll();
            buffers->ClearBackCurrentAll();
        }
        queuedClear = QueuedClear{true, width, height};
        return ddzWarning;
    }
    dviIRenderer* renderer = dvisiRenderer();
    const bool doubleBuffered = buffers ? buffers->IsDoubleBuffering() : ddzWindowState().doubleBuffered;
    if (buffers) {
        doubleBuffered ? buffers->SetDrawBufferToFrontAndBack() : buffers->SetDrawBufferToFront();
    } else {
        glDrawBuffer(doubleBuffered ? GL_FRONT_AND_BACK : GL_FRONT);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    if (renderer) {
        renderer->Set2DDisplayExtents(0, 0, width, height);
        renderer->Set2DClipExtents(0, 0, width, height);
    } else {
        glViewport(0, 0, width, height);
        glScissor(0, 0, width, height);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    if (buffers) {
        if (doubleBuffered) buffers->SetDrawBufferToBack();
        buffers->ClearFrontCurrentAll();
        buffers->ClearBackCurrentAll();
    } else if (doubleBuffered) {
        glDrawBuffer(GL_BACK);
    }
    // The viewports are drawn again into the back (they show with their next update).
    if (dviViewportManager* viewports = dvisiViewportManager()) {
        if (const int status = viewports->RenderAllViewports(); status != ddzOk && status != ddzWarning) {
            dderrorSet("dvisiClearDevice", 1, ddzUserAbort, nullptr, __LINE__, "User Abort Detected");
            return ddzUserAbort;
        }
    }
    return ddzOk;
}

void dvisiRunQueuedClear() {
    if (!queuedClear.waiting) return;
    const QueuedClear clear = queuedClear;
    queuedClear = QueuedClear{};
    dvisiClearDevice(clear.width, clear.height);
}

void dvisiForgetQueuedClear() { queuedClear = QueuedClear{}; }
