// The flat visualization API through which the driver drives its retained-mode
// core. Every function returns a status code.
#pragma once

#include "win32.h"

#include <cstdint>

class dviIDisplayListManager;
class dviIRenderer;
class dviISegmentManager;
class dviIViewport;

//! Creates the driver-wide objects of the core in the area "dvisiVMAS":
//! 0, 1 when memory ran out (the display is aborted), 2 or -1 on other failures.
//! swapExchanges: the pixel format's swap exchanges the buffers (PFD_SWAP_EXCHANGE).
int dvisiInitialize(int creationFlag, bool doubleBuffered, bool swapCopies, bool swapHint, bool forceBackRefresh,
                    uint32_t reservedDisplayLists, HWND window, HDC deviceContext, bool swapExchanges = false);
//! Destroys what dvisiInitialize made; every display list goes with the display-list manager.
int dvisiTerminate();
//! The next reserved display-list name.
int dvisiAllocateReservedDisplayListId(uint32_t* name);
//! The core's objects, null before dvisiInitialize and after dvisiTerminate.
dviIDisplayListManager* dvisiDisplayListManager();
dviIRenderer* dvisiRenderer();
class dviViewportManager;
class ddzBufferManager;
dviViewportManager* dvisiViewportManager();
ddzBufferManager* dvisiBufferManager();
dviISegmentManager* dvisiSegmentManager();

//! Stores the stencil depth of the chosen pixel format; 2 for a negative size.
int dvisiSetStencilSize(int bits);
int dvisiGetStencilSize();
//! Clears front and back (or the front) to black over the whole drawing surface.
int dvisiClearDevice(int width, int height);
//! Makes the device clear asked for while a segment compiled (run at the segment's end).
void dvisiRunQueuedClear();
//! Drops a waiting device clear (terminate).
void dvisiForgetQueuedClear();

// ---- Segments
//! Reports "Segment is open when calling <name>" when a segment is open (and carries on).
int dvisiCheckForOpenSegment(const char* name);
//! The same check, made only when the open-segment check level is above 0.
void dvisiCheckOpen(const char* name);
int dvisiOpenSegment(int id, int burnThrough);
//! Closes the open segment and attaches it to its viewport; an empty one goes nowhere (empty = true).
int dvisiCloseSegment(bool* empty);
//! Closes the open segment and draws it at once when that needs no full redraw (posted).
int dvisiCloseSegmentAndPost(bool* posted);
//! Detaches the segment from its viewport, then deletes it.
int dvisiDeleteSegment(int id);
int dvisiDeleteAllForNewModelFile();
int dvisiDeleteAllForRedisplay();
//! The dimension and viewport (-1..4) new segments are made for.
int dvisiSetCurrentContext(int dimension, int viewportId);
int dvisiSetSegmentVisibility(int id, bool visible);
//! empty = false first; then whether segment id holds nothing.
int dvisiQuerySegmentEmpty(int id, bool* empty);
int dvisiSetSegmentMixedModeDisplayType(int type);
int dvisiModifySegmentDisplayType(int id, int type);

// ---- Animation
//! Shows an animation frame's segment in its viewport, alone when exclusive is exactly 1, beside the
//! frames on show otherwise, and brings it to the screen (the overlay with a plain swap).
//! 2 for a bad id, a missing or deleted segment or a segment without viewport; -1 when a layer failed.
int dvisiPostAnimationSegment(int exclusive, int id);
//! Detaches an animation frame's segment (fully when unlink is non-zero, else repairing the list
//! heads only), then deletes it. 2 for a bad id or a missing segment or viewport; -1 when a layer failed.
int dvisiDeleteAnimationSegment(int unlink, int id);
//! The viewport manager's culling processing status; id (-1..4) is checked and selects nothing.
int dvisiSetCullingProcessingStatus(int id, bool on);
int dvisiQueryCullingProcessingStatus(int id, bool* on);

// ---- Viewports
//! A 2D (or, with the two host values, main) viewport under id 0..4, cleared to its background.
int dvisiCreate2DViewport(int id, int x, int y, int width, int height, float red, float green, float blue, double left,
                          double right, double bottom, double top, int displayType, int hiddenOverColour, int switchable);
int dvisiCreate3DViewport(int id, int x, int y, int width, int height, float red, float green, float blue, double left,
                          double right, double bottom, double top, int decorationFlags, float defaultCapSize,
                          int displayType, int hiddenOverColour, int switchable);
int dvisiCreateOverlayViewport(int x, int y, int width, int height, double left, double right, double bottom, double top);
int dvisiDeleteRegularViewport(int id);
int dvisiDeleteOverlayViewport();
//! Switches a viewport's display type and renders it; while a segment is open the switch waits for its close.
int dvisiSetViewportDisplayType(int id, int type, int hiddenOverColour);
//! Makes the switches that waited for a segment's close.
void dvisiApplyDeferredSwitches();
//! Drops the waiting switches (terminate: they belonged to the device that ends).
void dvisiForgetDeferredSwitches();
int dvisiSetViewportBackgroundColor(int id, float red, float green, float blue);
//! Renders a viewport (then the overlay) and shows it; -1 the overlay alone.
int dvisiRenderViewport(int id);
//! Double buffering on or off (a refusal is reported; 0 either way).
int dvisiSetDoubleBufferingState(bool on);

// ---- Main-viewport options (ids 0..4 of main viewports), renderer and buffers
int dvisiSet2SidedLighting(int id, bool on);
int dvisiSetBackFaceCulling(int id, bool on);
int dvisiSetDepthCueing(int id, bool on);
int dvisiSetAntiAliasing(int id, bool on);
int dvisiSetDynamicViewing(int id, bool on);
int dvisiSetRevertToWireframe(int id, bool on);
int dvisiSetTriadOnly(int id, bool on);
int dvisiSetSyncMode(int id, bool highlight, bool halo);
int dvisiSetAmbientLight(int id, const float* colour);
int dvisiSetModelSpaceRelativeFactor(int id, float factor);
int dvisiSetCullerDiagnostic(int diagnostic, int id);
class dviIMainViewport;
//! The main viewport of id -1..4 for the option and clipping calls; null, reported under
//! function at line, for an id outside that range or a viewport that is not a main one.
dviIMainViewport* dvisiMainViewport(const char* function, int line, int id);

// Clipping, capping and interference (the control word's layout is in dvisiCCI.cpp).
struct dviCCIControls;
int32_t dvisiPackCCIControls(const dviCCIControls& controls);
void dvisiUnpackCCIControls(int32_t word, dviCCIControls* controls);
int dvisiQueryCCISwitch(int id, bool* on);
//! The clip motion: 2 moves the planes in model coordinates, anything else along the screen.
int dvisiQueryCCIClipMotion(int id, int* value);
//! Writes nothing for the overlay, an empty slot or a 2D viewport.
int dvisiQueryCCIControls(int id, int32_t* word);
int dvisiQueryCCIPlaneVectors(int id, float* vectors);
//! further: clip mode, clip motion, show axes, use segment colours; points: origin, A, B (nine floats).
int dvisiSetCCIControls(int id, int32_t word, int32_t capColour, int32_t interferenceColour, const int32_t* further,
                        const float* points, bool* changed);
int dvisiSetCCISwitch(int id, int on, bool* changed);
int dvisiSetCCIActivePlane(int id, int plane, int state, bool* changed);
int dvisiSetCCIInvertedPlane(int id, int plane, int state, bool* changed);
int dvisiSetCCIPlaneVectors(int id, const float* vectors, bool* changed);
int dvisiPushStateRenderer(uint32_t mask);
int dvisiPopStateRenderer();
int dvisiSetZBufferRenderer(bool on);
int dvisidb(bool* capable);
//! on = false first; whether double buffering is in use.
int dvisiDoubleBufferingState(bool* on);
//! Drawing goes to the front buffer.
int dvisiSetDrawBufferToFront();
//! Drawing goes to the back buffer; single buffering reports "Setting to back buffer in single buffer mode" and returns 0.
int dvisiSetDrawBufferToBack();
//! Every viewport's back buffer counts as stale.
int dvisiSetBackBufferInvalid();

// ---- Repair of exposed areas (the paint handler of the graphics child)
//! Whether a segment is open; 2 without a segment manager (open stays false).
int dvisiSegmentIsOpen(bool* open);
//! Repairs the exposed rectangle (OpenGL window coordinates, from the lower left) through the
//! buffer manager: a swap of the intact back buffer, or the touched viewports re-rendered. 0; 2
//! without a buffer manager; -1 when the repair failed.
int dvisiRepairGraphicsWindow(int x, int y, int width, int height);
//! Keeps an exposure that arrived while a segment is open for the segment's close; the rectangles
//! kept meanwhile are joined. A rectangle of no area is nothing. Always 0.
int dvisiQueueRepair(int x, int y, int width, int height);
//! Whether an exposure waits for the open segment's close.
bool dvisiRepairIsQueued();
//! Repairs what waited for the segment's close, once no segment is open (segment close and delete-all).
void dvisiRunQueuedRepair();
//! Forgets a waiting repair (the core is terminated).
void dvisiForgetQueuedRepair();

// ---- Viewport table and memory
//! Enters a viewport under id 0..4, or -1 for the overlay; an occupied slot is refused.
int dvisiAddViewportToList(int id, dviIViewport* viewport);
//! The viewport of id (-1 the overlay), null when there is none.
dviIViewport* dvisiViewport(int id);
//! Empties the table (the viewport manager owns the viewports).
void dvisiForgetViewports();
//! A viewport is being destroyed: its table slot and every segment reference to it are cleared.
void dvisiForgetViewport(dviIViewport* viewport);
//! Class 1 code 22: every viewport frees the display lists its display type never draws.
int dvisimemorycleanup();
//! The display-list memory of every viewport plus the driver's fixed lists; cached.
int dvisiopenglmemory(uint32_t* bytes);
//! Segments were closed, deleted or cleaned up: the memory total is taken anew.
void dvisiOpenGLMemoryChanged();

// ---- Primitives
struct ddzAreaPrimitiveRequest;

//! A 3D area primitive as the drawing orders give it; see dvisiAdd3DAreaPrimitive.
struct dvisiAreaCommand {
    int count = 0;
    int options = 0;  // bit 0x10: direct colour; bits 0, 1, 2: colour indices, vertex normals, facet normal
    int flag = 0;
    int32_t alternateColour = 0;
    int32_t colour = 0;
    float ambientFactor = 0.0f;
    int transparency = 0;
    int kind = 0;  // 0 unlit
    const int32_t* colourIndices = nullptr;
    const float* vertices = nullptr;
    const float* vertexNormals = nullptr;
    const float* facetNormal = nullptr;
    const float* textureCoordinates = nullptr;
    int vertexNormalCount = -1;            // vertex normals that exist; -1 one per vertex
    const float* spareNormal = nullptr;    // for the vertices past vertexNormalCount
};

//! A 3D polygon (triangles, or a strip when tri-strips are in use); marks the segment's area data.
int dvisi3dpolygon(const dvisiAreaCommand& command);
int dvisi3dtristrip(const dvisiAreaCommand& command);
//! A 2D polygon of ints[0] points (reals, 2 floats each).
int dvisi2dpolygon(const int32_t* ints, int fillStyle, int edgeFlag, const float* reals);
//! A polyline of ints[0] points in the current dimension.
int dvisipolyline(const int32_t* ints, const float* reals, int32_t colour, int lineType, float lineWidth);
//! A filled polygon of ints[0] 3D points.
int dvisifilledpolygon(const int32_t* ints, const float* reals, int32_t colour);
//! The part state given to segments opened from now on (and to the open one): 2 for a
//! null pointer or a state other than 0 and 1, -1 when the open segment refuses it.
int dvisisetpartstate(const int32_t* state);
//! Marks what a primitive adds to the open segment, when one is open.
int dvisiAddPrimitiveToSegment(int kind);
//! Markers of ints[0] points (reals) in the current dimension.
int dvisipolymarker(const int32_t* ints, const float* reals, int markerType, int dimension, int font, int32_t colour);
//! 3D text: ints[0] characters of the host string at ints + 1, at the point reals; drawn in a 3D context.
int dvisitext(const int32_t* ints, const float* reals, int font, int32_t colour);
//! While a 3D segment collects in the primitive buffer, what it collects from now on is stamped with
//! the transform display list (negative: none); -1 when the buffer refused it.
//! Recompiles one transform of a segment ({segment id, transform tag}); its main viewport's volume grows to it.
int dvisiModifyModelingXform(const int32_t* idAndTag, const float* matrix);
int dvisiSetBufferModeTransform(int displayList);
//! Empties the primitive buffer (flag: the host's mode); 2 without a buffer is reported, -1 returned.
int dvisiReIntializePrimitiveBuffer(bool flag);
