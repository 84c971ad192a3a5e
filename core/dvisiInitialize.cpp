// The driver-wide objects of the core: created at device open, destroyed at terminate.
#include "dvisi.h"

#include "dderr.h"
#include "ddzDeviceSettings.h"
#include "ddzCullerConfiguration.h"
#include "ddzLights.h"
#include "ddzviscntrl.h"
#include "ddzMaterials.h"
#include "ddzRendererOGL.h"
#include "ddzAreaPrimitive.h"
#include "ddzBufferManager.h"
#include "ddzMainViewport.h"
#include "ddzViewTables.h"
#include "dviViewportManager.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzPolyline.h"
#include "ddzVertexArrays.h"
#include "dvisiGenerators.h"
#include "ddzSegmentManager.h"
#include "dviDisplayListManager.h"
#include "dviIPrimitiveBuffer.h"
#include "pelk.h"

#include <new>
#include <utility>

namespace {

// Holds every driver-wide object of an open device. The area comes from orban_malloc, the segment
// manager from its factory, and all the others are built inside the area. A null member means the
// object was never made or is already destroyed, and the accessors at the end hand out that null
// as it is.
struct CoreObjects {
    masVariable* area = nullptr;
    dviDisplayListManager* displayLists = nullptr;
    ddzRendererOGL* renderer = nullptr;
    dviViewportManager* viewports = nullptr;
    ddzBufferManager* buffers = nullptr;
    dviISegmentManager* segments = nullptr;
    ddzAreaPrimitiveUtility* areaUtility = nullptr;
    ddzAreaPrimitive* triangle = nullptr;
    ddzAreaPrimitive* triStrip = nullptr;
    ddzPolyline* polyline = nullptr;
    ddzFilledPolygon* filledPolygon = nullptr;
};
// The one set of core objects: dvisiTerminate takes a null area to mean that nothing is open.
CoreObjects core;

constexpr const char* kInitialize = "dvisiInitialize";

// Takes sizeof(T) bytes from the area and constructs T there. It returns null without constructing
// when the area gives no memory, which is why each caller treats a null result as out of memory.
template <typename T, typename... Args>
T* createIn(masVariable& area, Args&&... args) {
    void* memory = area.AllocateMemory(sizeof(T));
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

// Runs the destructor, gives the memory back to the same area and nulls the caller's pointer. A
// second call on the same member therefore does nothing.
template <typename T>
void destroyIn(masVariable& area, T*& object) {
    if (!object) return;
    object->~T();
    area.DeleteMemory(object);
    object = nullptr;
}

}  // namespace

// The objects are made in a fixed order. A failure returns at once and leaves what was already
// made in core; the next dvisiTerminate, or the next open through the call at 166, destroys it.
int dvisiInitialize(int creationFlag, bool doubleBuffered, bool swapCopy, bool swapHint, bool forceBackRefresh,
                    uint32_t reservedDisplayLists, HWND window, HDC dc, bool swapExchanges) {
    if (core.area) dvisiTerminate();  // a second open starts from nothing
    dderrSetRecording(true);

    // The area cannot come from an area, so it is placement-built in orban_malloc memory;
    // dvisiTerminate ends it with an explicit destructor and orban_free.
    void* areaMemory = orban_malloc(sizeof(masVariable), "dvisiVMAS", 0);
    if (!areaMemory) {
        dderrOutOfMemory(kInitialize, __LINE__, "Error creating VMAS_dvisi object.");
        return ddzOutOfMemory;
    }
    core.area = new (areaMemory) masVariable("dvisiVMAS");

    core.displayLists = createIn<dviDisplayListManager>(*core.area, reservedDisplayLists);
    if (!core.displayLists) {
        dderrOutOfMemory(kInitialize, __LINE__, "Error creating display list manager");
        return ddzOutOfMemory;
    }
    // The physical segments read the display list manager statically; dvisiTerminate sets it back
    // to null before the manager is destroyed.
    ddzPhysicalDeviceSegment::SetDisplayListManager(core.displayLists);
    if (dviSegmentManagerFactory::InstantiateSegmentManager(creationFlag, &core.segments) != ddzOk) {
        dderrorSet(kInitialize, 1, ddzUserAbort, nullptr, __LINE__, "User Abort Detected");
        return ddzUserAbort;
    }
    // The renderer is verbose only when infoLevel is nonzero, and it shares the global light
    // table.
    core.renderer = createIn<ddzRendererOGL>(*core.area, ddzSettings().infoLevel != 0, &ddzLights());
    if (!core.renderer) {
        dderrOutOfMemory(kInitialize, __LINE__, "Error creating OGL renderer");
        return ddzOutOfMemory;
    }
    if (dvisiDetermineCuller() != ddzOk) {
        dderrorSet(kInitialize, 1, ddzUserAbort, nullptr, __LINE__, "User Abort Detected");
        return ddzUserAbort;
    }
    ddzviscntrl(ddzVisInitialise, nullptr, nullptr);
    core.viewports = createIn<dviViewportManager>(*core.area);
    if (!core.viewports) {
        dderrOutOfMemory(kInitialize, __LINE__, "Error creating viewport manager");
        return ddzOutOfMemory;
    }
    // The buffer manager keeps the viewport manager, so the viewports must exist first, and
    // dvisiTerminate destroys the buffers before the viewports.
    core.buffers = createIn<ddzBufferManager>(*core.area, doubleBuffered, swapCopy, swapHint, forceBackRefresh, window, dc,
                                              core.viewports, swapExchanges);
    if (!core.buffers) {
        dderrOutOfMemory(kInitialize, __LINE__, "Error creating buffer manager");
        return ddzOutOfMemory;
    }
    // Each light set of the table is reset.
    for (int set = 0; set < ddzLightTable::kSets; ++set) ddzLights().Reset(set);  // a new device has no lights yet
    ddzResetMaterials();
    va_QueryInit();
    // Read once at open: for the polyline, triangle and tristrip it picks the vertex-array variant
    // or the plain one. The filled polygon has only one kind.
    const bool vertexArrays = va_State().enabled;
    const int lineStripMinimum = ddzSettings().lineStripMinimum;
    core.areaUtility = createIn<ddzAreaPrimitiveUtility>(*core.area);
    core.polyline = vertexArrays ? createIn<ddzVertexArrayPolyline>(*core.area, lineStripMinimum)
                                 : createIn<ddzPolyline>(*core.area, lineStripMinimum);
    // The triangle and tristrip need the utility. When it could not be made, both stay null, and
    // the check below reports "Error creating triangle.".
    if (core.areaUtility) {
        core.triangle = vertexArrays ? static_cast<ddzAreaPrimitive*>(createIn<ddzVertexArrayTriangle>(*core.area, core.areaUtility))
                                     : createIn<ddzTriangle>(*core.area, core.areaUtility);
        core.triStrip = vertexArrays ? static_cast<ddzAreaPrimitive*>(createIn<ddzVertexArrayTriStrip>(*core.area, core.areaUtility))
                                     : createIn<ddzTriStrip>(*core.area, core.areaUtility);
    }
    core.filledPolygon = createIn<ddzFilledPolygon>(*core.area);
    // The generators are checked in this order and the first null one gives its message. For
    // example, a polyline made but a null triangle reports "Error creating triangle." and returns
    // ddzOutOfMemory.
    const std::pair<const void*, const char*> generators[] = {{core.polyline, "Error creating polyline."},
                                                              {core.triangle, "Error creating triangle."},
                                                              {core.triStrip, "Error creating tristrip."},
                                                              {core.filledPolygon, "Error creating filled polygon."}};
    for (const auto& [generator, message] : generators) {
        if (!generator) {
            dderrOutOfMemory(kInitialize, __LINE__, message);
            return ddzOutOfMemory;
        }
    }
    dvisiSetPrimitiveBufferGenerators(core.polyline, core.filledPolygon);
    // Clears the area state that the primitive calls carry from command to command (switchable and
    // marked memories, colour material).
    ddzAreaStateOf() = ddzAreaState{};
    ddzResetPipeline();  // the display-control lists start as the open compiles them
    ddzResetViews();
    dviIPrimitiveBuffer* buffer = nullptr;
    // The buffer pointer is not kept here; a failure is reported as a user abort.
    if (ddzSegmentManager::CreatePrimitiveBuffer(&buffer) != ddzOk) {
        dderrorSet(kInitialize, 1, ddzUserAbort, nullptr, __LINE__, "User Abort Detected");
        return ddzUserAbort;
    }
    return ddzOk;
}

// The queued clear, repair and switches are forgotten even when nothing is open, so none of them
// can run against a later device.
int dvisiTerminate() {
    dvisiForgetQueuedRepair();
    dvisiForgetDeferredSwitches();
    dvisiForgetQueuedClear();
    if (!core.area) return ddzOk;
    // Viewports first: they let go of the segment records, which die with the segment manager.
    destroyIn(*core.area, core.buffers);
    destroyIn(*core.area, core.viewports);
    // The pointer is nulled before the factory ends the manager; a failure is reported and
    // termination goes on.
    if (core.segments) {
        core.segments = nullptr;
        if (dviSegmentManagerFactory::TerminateSegmentManager() != ddzOk) {
            dderrorSet("dvisiTerminate", 1, ddzUserAbort, nullptr, __LINE__, "User Abort Detected");
        }
    }
    // Its own failure status is reported, not a user abort.
    if (const int status = ddzSegmentManager::DeletePrimitiveBuffer(); status != ddzOk) {
        dderrorSet("dvisiTerminate", 1, status, nullptr, __LINE__, "Error deleting primitive buffer");
    }
    ddzPhysicalDeviceSegment::SetDisplayListManager(nullptr);
    dvisiForgetViewports();
    va_Reset();
    // The display lists are destroyed only after the segments and viewports have let go of them.
    destroyIn(*core.area, core.displayLists);
    destroyIn(*core.area, core.renderer);
    destroyIn(*core.area, core.polyline);
    destroyIn(*core.area, core.triangle);
    destroyIn(*core.area, core.triStrip);
    destroyIn(*core.area, core.areaUtility);
    destroyIn(*core.area, core.filledPolygon);
    dvisiSetPrimitiveBufferGenerators(nullptr, nullptr);
    // A null core.area marks the device closed, so a further dvisiTerminate returns at once.
    core.area->~masVariable();
    orban_free(core.area);
    core.area = nullptr;
    return ddzOk;
}

// *name is 0 on any failure, so name must not be null.
int dvisiAllocateReservedDisplayListId(uint32_t* name) {
    *name = 0;
    if (!core.displayLists) {
        dderrorSet("dvisiAllocateReservedDisplayListId", 1, ddzError, nullptr, __LINE__,
                   "Invalid display list manager pointer");
        return ddzError;
    }
    if (core.displayLists->AllocateReservedDisplayListId(name) != ddzOk) {
        dderrorSet("dvisiAllocateReservedDisplayListId", 1, ddzUserAbort, nullptr, __LINE__, "User Abort Detected");
        return ddzUserAbort;
    }
    return ddzOk;
}

// These return null before dvisiInitialize and after dvisiTerminate.
dviIDisplayListManager* dvisiDisplayListManager() { return core.displayLists; }
dviIRenderer* dvisiRenderer() { return core.renderer; }
dviViewportManager* dvisiViewportManager() { return core.viewports; }
ddzBufferManager* dvisiBufferManager() { return core.buffers; }
dviISegmentManager* dvisiSegmentManager() { return core.segments; }

// These are the vertex-array or plain variants, as chosen at open.
ddzIAreaPrimitive* dvisiTriangleGenerator() { return core.triangle; }
ddzIAreaPrimitive* dvisiTriStripGenerator() { return core.triStrip; }
ddzIPolyline* dvisiPolylineGenerator() { return core.polyline; }
ddzIFilledPolygon* dvisiFilledPolygonGenerator() { return core.filledPolygon; }
