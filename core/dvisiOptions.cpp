// The main-viewport option, renderer and buffer calls of the visualization API.
#include "dvisi.h"

#include "dderr.h"
#include "ddzReports.h"
#include "ddzBufferManager.h"
#include "dviIRenderer.h"
#include "dviIViewport.h"

namespace {

using ddzReports::report;
using ddzReports::userAbort;

// A missing main viewport returns ddzError, already reported by dvisiMainViewport. Any nonzero
// status from set becomes a reported ddzUserAbort, so a setter returning 2 gives the caller
// ddzUserAbort.
template <typename Set>
int forward(const char* function, int id, Set set) {
    dviIMainViewport* main = dvisiMainViewport(function, __LINE__, id);
    if (!main) return ddzError;
    if (set(main) != ddzOk) return report(function, __LINE__, "User Abort Detected", ddzUserAbort);
    return ddzOk;
}

}  // namespace

// Accepts -1..4 and passes -1 on to dvisiViewport. The report carries the caller's function and
// line, so errors name the public call. A viewport that is not a main viewport fails the
// dynamic_cast and is reported as not available.
dviIMainViewport* dvisiMainViewport(const char* function, int line, int id) {
    if (id < -1 || id > 4) {
        report(function, line, "Invalid viewport identifier", ddzError, reinterpret_cast<const void*>(4));
        return nullptr;
    }
    auto* main = dynamic_cast<dviIMainViewport*>(dvisiViewport(id));
    if (!main) report(function, line, "Requested viewport not available");
    return main;
}

// Each setter captures its flags by value and only differs in the method it forwards to.
int dvisiSet2SidedLighting(int id, bool on) {
    return forward("dvisiSet2SidedLighting", id, [on](dviIMainViewport* m) { return m->Set2SidedLighting(on); });
}
int dvisiSetBackFaceCulling(int id, bool on) {
    return forward("dvisiSetBackFaceCulling", id, [on](dviIMainViewport* m) { return m->SetBackFaceCulling(on); });
}
int dvisiSetDepthCueing(int id, bool on) {
    return forward("dvisiSetDepthCueing", id, [on](dviIMainViewport* m) { return m->SetDepthCueing(on); });
}
int dvisiSetDynamicViewing(int id, bool on) {
    return forward("dvisiSetDynamicViewing", id, [on](dviIMainViewport* m) { return m->SetDynamicViewing(on); });
}
int dvisiSetRevertToWireframe(int id, bool on) {
    return forward("dvisiSetRevertToWireframe", id, [on](dviIMainViewport* m) { return m->SetRevertToWireframe(on); });
}
int dvisiSetTriadOnly(int id, bool on) {
    return forward("dvisiSetTriadOnly", id, [on](dviIMainViewport* m) { return m->SetTriadOnly(on); });
}
int dvisiSetSyncMode(int id, bool highlight, bool halo) {
    return forward("dvisiSetSyncMode", id, [=](dviIMainViewport* m) { return m->SetSyncMode(highlight, halo); });
}

// Reported, and 0 returned, whatever went wrong.
int dvisiSetAmbientLight(int id, const float* colour) {
    constexpr const char* kFunction = "dvisiSetAmbientLight";
    // This returns report's status, unlike the other failures below.
    if (id < -1 || id > 4) return report(kFunction, __LINE__, "Invalid viewport identifier", ddzError, reinterpret_cast<const void*>(4));
    auto* main = dynamic_cast<dviIMainViewport*>(dvisiViewport(id));
    // colour must hold at least three floats, read as red, green and blue.
    if (!main || !colour) {
        report(kFunction, __LINE__, "Requested viewport not available");
        return ddzOk;
    }
    // Any nonzero status is passed to the report as its status, but the call still returns ddzOk.
    if (const int status = main->SetAmbientLight(colour[0], colour[1], colour[2])) {
        report(kFunction, __LINE__, "Error setting ambient light", status);
    }
    return ddzOk;
}

// An id outside 0..4 or a viewport that is not a main viewport is ignored.
int dvisiSetModelSpaceRelativeFactor(int id, float factor) {
    if (id < 0 || id > 4) return ddzOk;
    // The setter's result is dropped.
    if (auto* main = dynamic_cast<dviIMainViewport*>(dvisiViewport(id))) main->SetModelSpaceRelativeFactor(factor);
    return ddzOk;
}

int dvisiSetCullerDiagnostic(int diagnostic, int id) {
    // Maps diagnostic 1, 2 and 3 to the bits 1, 2 and 4. For example, diagnostic 3 sets flag 4.
    // Index 0 is never used, since 0 is rejected.
    static constexpr int kFlags[4] = {0, 1, 2, 4};
    if (diagnostic < 1 || diagnostic > 3) return report("dvisiSetCullerDiagnostic", __LINE__, "Invalid diagnostic");
    // The diagnostic is checked first; a bad id is then ignored without a report.
    if (id < 0 || id > 4) return ddzOk;
    if (auto* main = dynamic_cast<dviIMainViewport*>(dvisiViewport(id))) main->SetCullerDiagnostic(kFlags[diagnostic]);
    return ddzOk;
}

int dvisiPushStateRenderer(uint32_t mask) {
    dviIRenderer* renderer = dvisiRenderer();
    if (!renderer) return report("dvisiPushStateRenderer", __LINE__, "Invalid renderer pointer");
    // The renderer's status is returned unchanged, unlike the forwarded setters.
    return renderer->PushState(mask);
}

int dvisiPopStateRenderer() {
    dviIRenderer* renderer = dvisiRenderer();
    if (!renderer) return report("dvisiPopStateRenderer", __LINE__, "Invalid renderer pointer");
    return renderer->PopState();
}

int dvisiSetZBufferRenderer(bool on) {
    dviIRenderer* renderer = dvisiRenderer();
    if (!renderer) return report("dvisiSetZBufferRenderer", __LINE__, "Invalid renderer pointer");
    return renderer->SetZBuffer(on);
}

int dvisidb(bool* capable) {
    // Cleared first so that a missing buffer manager still leaves false; a null capable is
    // allowed.
    if (capable) *capable = false;
    ddzBufferManager* buffers = dvisiBufferManager();
    if (!buffers) return report("dvisidb", __LINE__, "Invalid buffer manager pointer");
    if (capable) *capable = buffers->IsDoubleBufferCapable();
    return ddzOk;
}

int dvisiDoubleBufferingState(bool* on) {
    if (on) *on = false;
    ddzBufferManager* buffers = dvisiBufferManager();
    // The buffer manager is checked before the device is checked open.
    if (!buffers) return report("dvisiDoubleBufferingState", __LINE__, "Invalid buffer manager pointer");
    dvisiCheckOpen("dvisiDoubleBufferingState");
    if (on) *on = buffers->IsDoubleBuffering();
    return ddzOk;
}

int dvisiSetDrawBufferToFront() {
    ddzBufferManager* buffers = dvisiBufferManager();
    if (!buffers) return report("dvisiSetDrawBufferToFront", __LINE__, "Invalid buffer manager pointer");
    dvisiCheckOpen("dvisiSetDrawBufferToFront");
    return buffers->SetDrawBufferToFront();
}

int dvisiSetDrawBufferToBack() {
    constexpr const char* kFunction = "dvisiSetDrawBufferToBack";
    ddzBufferManager* buffers = dvisiBufferManager();
    if (!buffers) return report(kFunction, __LINE__, "Invalid buffer manager pointer");
    dvisiCheckOpen(kFunction);
    // In single buffering this is reported, yet ddzOk is returned and the draw buffer stays as it
    // was.
    if (!buffers->IsDoubleBuffering()) {
        report(kFunction, __LINE__, "Setting to back buffer in single buffer mode");
        return ddzOk;
    }
    return buffers->SetDrawBufferToBack();
}

int dvisiSetBackBufferInvalid() {
    ddzBufferManager* buffers = dvisiBufferManager();
    if (!buffers) return report("dvisiSetBackBufferInvalid", __LINE__, "Invalid buffer manager pointer");
    // Every back buffer is marked not current, without checking that the device is open.
    buffers->ClearBackCurrentAll();
    return ddzOk;
}

int dvisiSetAntiAliasing(int id, bool on) {
    constexpr const char* kFunction = "dvisiSetAntiAliasing";
    if (id < -1 || id > 4) return report(kFunction, __LINE__, "Invalid viewport identifier", ddzError, reinterpret_cast<const void*>(4));
    // Any viewport, not only a main one, takes anti-aliasing.
    dviIViewport* viewport = dvisiViewport(id);
    if (!viewport) return report(kFunction, __LINE__, "Requested viewport not available");
    if (viewport->SetAntiAliasing(on) != ddzOk) return userAbort(kFunction, __LINE__);
    return ddzOk;
}
