// Stand-ins for the viewports and the primitive buffer in tests of the core.
#pragma once

#include "dviIPrimitiveBuffer.h"
#include "dviIRenderer.h"
#include "dviIViewport.h"
#include "dviTypes.h"

#include <GL/gl.h>

namespace testsupport {

//! A 3D viewport that only answers questions: its display type, id and CCI
//! controls are fields a test sets; everything else succeeds and does nothing.
class FakeViewport : public dviIViewport, public dviIMainViewport {
public:
    // Defaults: a shaded viewport with id 1, switchable, CCI off with mode 1, and 0 bytes of
    // display-list memory.
    int displayType = Shaded;
    int id = 1;
    bool switchable = true;
    bool cciActive = false;
    int cciMode = 1;
    uint32_t displayListBytes = 0;
    // Counts QueryDisplayListMemory calls, so a test can check how often the core asked.
    int memoryQueries = 0;

    // The comma expression writes the output first and then returns 0, as every query here does.
    int QueryDisplayType(int* type) override { return *type = displayType, 0; }
    int QueryViewportId(int* out) override { return *out = id, 0; }
    // Round-trips with QuerySwitchable, as SetDisplayType does with QueryDisplayType.
    int SetSwitchable(bool on) override { return switchable = on, 0; }
    int GetCCIControls(dviCCIControls* controls) override {
        controls->on = cciActive;
        controls->type = cciMode;
        return 0;
    }
    // Always reports no change, so core code that reacts to a changed flag never runs against this
    // fake.
    int SetCCIControls(const dviCCIControls&, bool* changed) override { return *changed = false, 0; }
    int GetCCIPlaneVectors(float*) override { return 0; }
    int SetCCIPlaneVectors(const float*, bool* changed) override { return *changed = false, 0; }
    // The reported size is only what the test put in displayListBytes; Increment- and
    // DecrementDisplayListMemory leave it alone.
    int QueryDisplayListMemory(uint32_t* bytes) override { return ++memoryQueries, *bytes = displayListBytes, 0; }

    int AttachSegment(ddzPhysicalDeviceSegment*) override { return 0; }
    int DetachSegment(ddzPhysicalDeviceSegment*) override { return 0; }
    int DetachAnimationSegment(bool, ddzPhysicalDeviceSegment*) override { return 0; }
    int DecrementDisplayListMemory(uint32_t) override { return 0; }
    int IncrementDisplayListMemory(uint32_t) override { return 0; }
    int MemoryCleanup(ddzPhysicalDeviceSegment*, bool* released) override { return *released = false, 0; }
    int PostAnimationSegment(ddzPhysicalDeviceSegment*, bool) override { return 0; }
    int PostSegment(ddzPhysicalDeviceSegment*) override { return 0; }
    int Render() override { return 0; }
    int ForgetAllSegments() override { return 0; }
    int SetAntiAliasing(bool) override { return 0; }
    int SetBackgroundColor(float, float, float) override { return 0; }
    int SetDisplayType(int type) override { return displayType = type, 0; }
    int SetOutlineWithoutArea(bool) override { return 0; }
    int SetHiddenOverColorIndex(int) override { return 0; }
    int SetRenderer(dviIRenderer*) override { return 0; }
    int SetTraversalArraysInvalid() override { return 0; }
    int QueryBackgroundColor(float* rgb) override { return rgb[0] = rgb[1] = rgb[2] = 0, 0; }
    // The kind is always 3, whatever the display type.
    int GetViewportKind(int* kind) override { return *kind = 3, 0; }
    int QuerySwitchable(bool* out) override { return *out = switchable, 0; }
    int QueryOutlineWithoutArea(bool* on) override { return *on = false, 0; }
    int QueryHiddenOverColorIndex(int* index) override { return *index = 0, 0; }

    int IncrementBoundingVolume(ddzPhysicalDeviceSegment*) override { return 0; }
    int RenderStereo() override { return 0; }
    int SetAmbientLight(float, float, float) override { return 0; }
    int SetBackFaceCulling(bool) override { return 0; }
    int SetCullerDiagnostic(int) override { return 0; }
    int SetCullingOption(bool) override { return 0; }
    int SetDepthCueing(bool) override { return 0; }
    int SetDynamicViewing(bool) override { return 0; }
    int SetModelSpaceRelativeFactor(float) override { return 0; }
    int SetRevertToWireframe(bool) override { return 0; }
    int SetSegmentTransformChanged() override { return 0; }
    int SetSyncMode(bool, bool) override { return 0; }
    int SetTriadOnly(bool) override { return 0; }
    int Set2SidedLighting(bool) override { return 0; }
};

//! Every light set has one light: OpenGL's default light 0, shining along -z.
class SingleLightTable : public dviILightTable {
public:
    // Light 0 answers type 1 and every other index 0; the light-set argument is ignored.
    int LightType(int, int light) override { return light == 0 ? 1 : 0; }
    // Calls OpenGL directly, so a test needs a current context before lights are placed.
    void PlaceLight(int, int light) override { glEnable(static_cast<GLenum>(GL_LIGHT0 + light)); }
};

//! Collects nothing; its presence switches buffer mode on, so area data get their own list
//! while lines, outlines, text and markers of buffered segments are dropped.
class NullPrimitiveBuffer : public dviIPrimitiveBuffer {
public:
    // Every list is empty: the first Next yields null with no change, so each flush draws nothing
    // and only flushes the vertex arrays.
    int RewindLineList() override { return 0; }
    int RewindOutlineList() override { return 0; }
    int RewindTextList() override { return 0; }
    int RewindPolymarkerList() override { return 0; }
    int NextLine(dviPolyline** line, bool* changed) override { return *line = nullptr, *changed = false, 0; }
    int NextOutline(dviPolyline** outline, bool* changed) override { return *outline = nullptr, *changed = false, 0; }
    int NextText(dviText** text, bool* changed) override { return *text = nullptr, *changed = false, 0; }
    int NextPolymarker(dviPolymarker** marker, bool* changed) override { return *marker = nullptr, *changed = false, 0; }
    // The Add methods discard their input and report success.
    int AddLine(int, const float*, int32_t, int, float, bool) override { return 0; }
    int AddOutline(int, const float*, int32_t, int, float) override { return 0; }
    int AddText(int, const int32_t*, const float*, int, int32_t) override { return 0; }
    int AddPolymarker(int, int, const float*, int, int32_t) override { return 0; }
    // Both calls return 0 and change nothing.
    int ReInitialize(bool) override { return 0; }
    int SetBufferModeTransform(int) override { return 0; }
};

}  // namespace testsupport
