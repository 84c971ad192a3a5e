/*
 * Keeps one retained segment as a set of OpenGL display lists. InitializeAttributes reserves four
 * names (segment, area, line, outline) and leaves the area list (buffer mode) or the line list
 * open, so primitives drawn meanwhile are compiled into it while AddPrimitive records which kinds
 * arrived. CloseSegment ends that compilation, in buffer mode empties the current primitive buffer
 * into the outline and line lists, and then has BuildSegmentList compile the short segment list
 * that calls the content lists in the order the viewport's display type needs. Modeling transforms
 * live in extra lists whose names are tracked in transformCount_ and transformTags_, with arrays
 * drawn from a caller's store. Every record goes through the one static manager, and Delete frees
 * all of its lists.
 */
#include "ddzPhysicalDeviceSegment.h"

#include "ddzReservedLists.h"

#include "dderr.h"
#include "ddzAttributeState.h"
#include "ddzBoundingVolume.h"
#include "ddzDLMemory.h"
#include "ddzReservedLists.h"
#include "dviIDisplayListManager.h"
#include "dviIPrimitiveBuffer.h"
#include "dviIViewport.h"
#include "dviTypes.h"
#include "pelk.h"

#include <GL/gl.h>

#include <cstring>
#include <initializer_list>

// Shared by all records and null until SetDisplayListManager; InitializeAttributes reports a user
// abort while it is null, and the other methods use it without a check.
dviIDisplayListManager* ddzPhysicalDeviceSegment::displayLists_ = nullptr;

namespace {

int userAbort(const char* operation, int line) {
    dderrorSet(operation, 1, ddzUserAbort, nullptr, line, "User Abort Detected");
    return ddzUserAbort;
}

// Allocation through the display list store: 2 when it is exhausted, 1 otherwise.
int storeFailure(const char* function, int line, const char* message, bool exhausted) {
    if (exhausted) {
        dderrOutOfMemory(function, line, message);
        return ddzOutOfMemory;
    }
    dderrorSet(function, 1, ddzError, nullptr, line, message);
    return ddzError;
}

}  // namespace

// The status of InitializeAttributes is not passed on; a record whose names could not be had keeps
// all four list names at zero.
ddzPhysicalDeviceSegment::ddzPhysicalDeviceSegment(bool burnThrough, int mixedType, int id, int dimension,
                                                   dviIViewport* viewport, bool bufferMode, bool partState) {
    InitializeAttributes(burnThrough, mixedType, dimension, viewport, bufferMode, partState);
    id_ = id;
}

int ddzPhysicalDeviceSegment::InitializeAttributes(bool burnThrough, int mixedType, int dimension,
                                                   dviIViewport* viewport, bool bufferMode, bool partState) {
    viewport_ = viewport;
    boundingVolume_ = nullptr;
    // attachedTo is not touched here.
    temporalNext = temporalPrevious = noPreprocessNext = noPreprocessPrevious = nullptr;
    transformTags_ = nullptr;
    transformCount_ = 0;
    segmentList_ = 0;
    // Only kKeptBits (bits 14..27 and 31) survive a reinitialisation; the has-flags, culled,
    // deleted, push-open, area-as-wireframe and part-state bits are rebuilt, kEmpty and kVisible
    // are set, and the fields are masked, e.g. dimension 3 gives 3 << 10 = 0xC00.
    flags_ = (flags_ & kKeptBits) | (burnThrough ? kBurnThrough : 0) |
             ((static_cast<uint32_t>(mixedType) & 7u) << kMixedShift) | kEmpty |
             ((static_cast<uint32_t>(dimension) & 3u) << kDimensionShift) | kVisible | (bufferMode ? kBufferMode : 0) |
             (partState ? kPartState : 0);
    // -1 in the first channel means no part colour yet; SetPartColor and GetPartColor test for it.
    partColour_[0] = partColour_[1] = partColour_[2] = -1.0f;
    areaSize_ = lineSize_ = outlineSize_ = segmentListSize_ = 0;
    constexpr const char* kOperation = "ddzPhysicalDeviceSegment::InitializeAttributes";
    uint32_t names[4] = {};
    // The content names are zeroed on failure, and segmentList_ is already zero, so callIfPresent
    // and Delete skip them all.
    if (!displayLists_ || displayLists_->AllocateDisplayListIds(4, names) != ddzOk) {
        areaList_ = lineList_ = outlineList_ = 0;
        return userAbort(kOperation, __LINE__);
    }
    segmentList_ = names[0];
    areaList_ = names[1];
    lineList_ = names[2];
    outlineList_ = names[3];
    // Reset before the list is opened, so that the ddzDLSize read in closeCompiling covers this
    // list alone.
    ddzDLReset();
    // In buffer mode areas compile straight into the area list while lines and outlines wait in
    // the primitive buffer; otherwise everything goes into the line list. The list stays open on
    // return and CloseSegment ends it.
    if (displayLists_->OpenDisplayList(bufferMode ? areaList_ : lineList_) != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

// Any kind clears kEmpty, even one that sets none of the three has-flags.
void ddzPhysicalDeviceSegment::AddPrimitive(int kind) {
    flags_ &= ~kEmpty;
    if (kind == dviLinePrimitive) flags_ |= kHasLine;
    if (kind == dviOutlinePrimitive) flags_ |= kHasOutline;
    if (kind == dviAreaPrimitive) flags_ |= kHasArea;
}

// The size is read even when closing fails.
int ddzPhysicalDeviceSegment::closeCompiling(uint32_t& size) {
    const int status = displayLists_->CloseDisplayList();
    ddzDLSize(&size);
    return status;
}

int ddzPhysicalDeviceSegment::SetModelingXForm(int32_t* result, masVariable& displayListStore) {
    constexpr const char* kOperation = "ddzPhysicalDeviceSegment::SetModelingXForm";
    // An earlier bracket is closed first, so brackets never nest.
    if (flags_ & kTransformPushOpen) {
        glPopMatrix();
        ddzDLCountState(ddzDLState::MatrixPushPop);
    }
    // Zeroed first so a failing call leaves {0, 0}.
    result[0] = result[1] = 0;
    uint32_t name = 0;
    if (displayLists_->AllocateDisplayListIds(1, &name) != ddzOk) return userAbort(kOperation, __LINE__);
    if (SaveDisplayListId(name, displayListStore) != ddzOk) return userAbort(kOperation, __LINE__);
    glPushMatrix();
    dderrCheckOGLError();
    flags_ |= kTransformPushOpen;
    // The new list is empty here; OpenGL resolves a call in a compiling list when the list runs,
    // so a later ModifyModelingXForm on this tag changes the transform without recompiling the
    // content list.
    glCallList(name);
    dderrCheckOGLError();
    ddzDLCountState(ddzDLState::MatrixPushPop);
    ddzDLCountState(ddzDLState::ListCall);
    result[0] = id_;
    result[1] = static_cast<int32_t>(name);
    return ddzOk;
}

// Stores name in the three-state form of transformCount_, growing the array from the caller's
// store when needed.
int ddzPhysicalDeviceSegment::SaveDisplayListId(uint32_t name, masVariable& store) {
    constexpr const char* kOperation = "ddzPhysicalDeviceSegment::SaveDisplayListId";
    if (transformCount_ == 0) {
        transformCount_ = static_cast<int>(name);
        return ddzOk;
    }
    if (transformCount_ > 0) {
        auto* names = static_cast<uint32_t*>(store.AllocateMemory(2 * sizeof(uint32_t)));
        // transformCount_ is left alone, so the first name is still held.
        if (!names) return storeFailure(kOperation, __LINE__, "Invalid display list.", true);
        names[0] = static_cast<uint32_t>(transformCount_);
        names[1] = name;
        transformTags_ = names;
        transformCount_ = -2;
        return ddzOk;
    }
    if (!transformTags_) return storeFailure(kOperation, __LINE__, "Invalid display list.", false);
    // The array's room doubles when it is full (its size is a power of two exactly then).
    const int n = -transformCount_;
    // E.g. names 7, 9, 11, 13, 15: 7 is held inline; 9 makes {7, 9} with count -2; for 11, n = 2
    // is a power of two, so four slots are made and count becomes -3; 13 fills slot 3 (n = 3); 15
    // meets n = 4 and the array grows to eight.
    if ((n & (n - 1)) == 0) {
        auto* names = static_cast<uint32_t*>(store.AllocateMemory(static_cast<size_t>(2 * n) * sizeof(uint32_t)));
        if (!names) return storeFailure(kOperation, __LINE__, "Failed to alloc memory for display list", true);
        std::memcpy(names, transformTags_, static_cast<size_t>(n) * sizeof(uint32_t));
        // The old array goes back to the store it came from.
        store.DeleteMemory(transformTags_);
        transformTags_ = names;
    }
    transformTags_[n] = name;
    transformCount_ = -(n + 1);
    return ddzOk;
}

int ddzPhysicalDeviceSegment::GetDisplayListId(const uint32_t** names, int* count) const {
    if (transformCount_ == 0) {
        *count = 0;
        *names = nullptr;
        return ddzOk;
    }
    if (transformCount_ > 0) {
        *count = 1;
        *names = reinterpret_cast<const uint32_t*>(&transformCount_);
        return ddzOk;
    }
    if (!transformTags_) {
        dderrorSet("ddzPhysicalDeviceSegment::GetDisplayListId", 1, ddzError, nullptr, __LINE__, "Invalid display list.");
        return ddzError;
    }
    *count = -transformCount_;
    *names = transformTags_;
    return ddzOk;
}

// Only element 1, the tag from SetModelingXForm, is read; deleting the list first makes each call
// replace the matrix, not add to it.
int ddzPhysicalDeviceSegment::ModifyModelingXForm(const int32_t* idAndTag, const float* matrix) {
    constexpr const char* kOperation = "ddzPhysicalDeviceSegment::ModifyModelingXForm";
    const uint32_t tag = static_cast<uint32_t>(idAndTag[1]);
    // The list is only deleted when it can be compiled again at once.
    if (displayLists_->CompilingList() != 0) {
        dderrorSet(kOperation, 1, ddzError, nullptr, __LINE__, "Display list compilation already in progress");
        return ddzError;
    }
    // The open is not tried when the deletion fails.
    if (displayLists_->DeleteDisplayList(1, &tag) != ddzOk || displayLists_->OpenDisplayList(tag) != ddzOk) {
        return userAbort(kOperation, __LINE__);
    }
    glMultMatrixf(matrix);
    dderrCheckOGLError();
    if (displayLists_->CloseDisplayList() != ddzOk) return userAbort(kOperation, __LINE__);
    // The bounding volume gets the same matrix the list multiplies in.
    if (boundingVolume_) boundingVolume_->SetMatrix(matrix);
    return ddzOk;
}

int ddzPhysicalDeviceSegment::CloseSegment() {
    constexpr const char* kOperation = "ddzPhysicalDeviceSegment::CloseSegment";
    // Popped inside the list still compiling, so its push and pop balance.
    if (flags_ & kTransformPushOpen) {
        glPopMatrix();
        ddzDLCountState(ddzDLState::MatrixPushPop);
        flags_ &= ~kTransformPushOpen;
    }
    // Chooses the list that InitializeAttributes opened, with its size field.
    const bool bufferMode = flags_ & kBufferMode;
    if (closeCompiling(bufferMode ? areaSize_ : lineSize_) != ddzOk) return userAbort(kOperation, __LINE__);

    dviIPrimitiveBuffer* buffer = dviCurrentPrimitiveBuffer();
    if (bufferMode && buffer) {
        auto report = [](const char* message) {
            dderrorSet("ddzPhysicalDeviceSegment::CloseSegment", 1, ddzError, nullptr, __LINE__, message);
        };
        // Each buffered kind is compiled only if such primitives arrived and its list opened;
        // emptying errors are reported but do not stop the close.
        if ((flags_ & kHasOutline) && displayLists_->OpenDisplayList(outlineList_) == ddzOk) {
            ddzDLReset();
            // The cached attributes described the previous list, so they are emitted afresh into
            // this one.
            ddzInvalidateAttributeCache();
            if (dvisiEmptyPolylineBuffer(buffer, 1) != ddzOk) report("Error emptying outline buffer.");
            closeCompiling(outlineSize_);
            ddzAttributes().outlineDrawing = false;
        }
        if ((flags_ & kHasLine) && displayLists_->OpenDisplayList(lineList_) == ddzOk) {
            ddzDLReset();
            ddzInvalidateAttributeCache();
            if (dvisiEmptyPolylineBuffer(buffer, 0) != ddzOk) report("Error emptying line buffer.");
            if (dvisiEmptyTextBuffer(buffer) != ddzOk) report("Error emptying text buffer.");
            if (dvisiEmptyPolymarkerBuffer(buffer) != ddzOk) report("Error emptying marker buffer.");
            closeCompiling(lineSize_);
        }
        // The buffer is reinitialised whether or not either list was compiled.
        if (buffer->ReInitialize(false) != ddzOk) report("Error reinitializing primitive buffer.");
    }

    // Only a 3D segment in a main viewport fills the controls; any other keeps the defaults of
    // dviCCIControls.
    dviCCIControls cci;
    if (Dimension() == 3) {
        if (auto* main = dynamic_cast<dviIMainViewport*>(viewport_)) main->GetCCIControls(&cci);
    }
    // Wireframe stands when there is no viewport or the query writes nothing.
    int displayType = Wireframe;
    if (viewport_) viewport_->QueryDisplayType(&displayType);
    if (BuildSegmentList(displayType, cci.on, cci.type) != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

void ddzPhysicalDeviceSegment::callIfPresent(uint32_t list, uint32_t hasFlag) const {
    // A zero name (never had, or freed by MemoryCleanup) or a missing has-flag compiles no call.
    if (list == 0 || !(flags_ & hasFlag)) return;
    glCallList(list);
    ddzDLCountState(ddzDLState::ListCall);
}

void ddzPhysicalDeviceSegment::compileCapability(bool enable, unsigned capability) const {
    enable ? glEnable(capability) : glDisable(capability);
    ddzDLCountState(ddzDLState::EnableDisable);
}

// Compiles into the open segment list the calls one display type needs; mixed types are resolved
// to a plain type and compiled again.
int ddzPhysicalDeviceSegment::compileDisplayType(int displayType, bool stencilGuard) {
    switch (displayType) {
        case Wireframe:
            compileCapability(false, GL_LIGHTING);
            callIfPresent(outlineList_, kHasOutline);
            // Areas shown as wireframe draw through the line list, never the area list.
            if ((flags_ & kHasLine) || ((flags_ & kAreaAsWireframe) && (flags_ & kHasArea))) {
                if (lineList_) {
                    glCallList(lineList_);
                    ddzDLCountState(ddzDLState::ListCall);
                }
            }
            return ddzOk;
        case HiddenLine:
        case Shaded:
        case HiddenOver: {
            // Lighting is on for Shaded and HiddenOver, off for HiddenLine, and is switched off
            // after the areas so outlines and lines stay unlit.
            compileCapability(displayType != HiddenLine, GL_LIGHTING);
            // Before the filled areas: the hidden-line fill colour (the list is empty for the other types).
            if ((flags_ & kHasArea) && areaList_ && ddzReserved().dynamicDisplayControl) {
                glCallList(ddzReserved().dynamicDisplayControl);
                ddzDLCountState(ddzDLState::ListCall);
            }
            callIfPresent(areaList_, kHasArea);
            if (displayType != HiddenLine) compileCapability(false, GL_LIGHTING);
            // The stencil test is off only around the outline and line calls, e.g. CCI mode 2 with
            // areas.
            if (stencilGuard) compileCapability(false, GL_STENCIL_TEST);
            // Shaded never draws outlines, which is why MemoryCleanup may free them.
            if (displayType != Shaded) callIfPresent(outlineList_, kHasOutline);
            callIfPresent(lineList_, kHasLine);
            if (stencilGuard) compileCapability(true, GL_STENCIL_TEST);
            return ddzOk;
        }
        // Any in-range type not named above ends here; mixed type 1 or 2 is used itself as the
        // display type, while 3 or 4 becomes Shaded under MixedShaded and HiddenOver otherwise and
        // is stored back.
        default: {
            const int mixed = MixedType();
            if (mixed == 0 || mixed > 4) {
                dderrorSet("ddzPhysicalDeviceSegment::BuildSegmentList", 1, ddzError, nullptr, __LINE__,
                           "Invalid segment mixed mode type");
                return ddzError;
            }
            if (mixed <= 2) return compileDisplayType(mixed, stencilGuard);
            const int shown = displayType == MixedShaded ? Shaded : HiddenOver;
            SetMixedType(shown);
            return compileDisplayType(shown, stencilGuard);
        }
    }
}

int ddzPhysicalDeviceSegment::BuildSegmentList(int displayType, bool cciActive, int cciMode) {
    if (displayType < Wireframe || displayType > MixedHiddenOver) {
        dderrorSet("ddzPhysicalDeviceSegment::BuildSegmentList", 1, ddzError, nullptr, __LINE__,
                   "Invalid viewport display type");
        return ddzError;  // rejected before any list is opened
    }
    if (displayLists_->OpenDisplayList(segmentList_) != ddzOk) return ddzUserAbort;
    ddzDLReset();
    // E.g. CCI on, mode 3 and areas present guard the lines; mode 1, or no areas, does not.
    const bool stencilGuard = cciActive && (cciMode == 2 || cciMode == 3) && (flags_ & kHasArea);
    const int status = compileDisplayType(displayType, stencilGuard);
    // A rejected mixed type still ends the compilation, so no list is left open.
    displayLists_->CloseDisplayList();
    // segmentListSize_ counts towards GetDisplayListMemory.
    ddzDLSize(&segmentListSize_);
    return status;
}

int ddzPhysicalDeviceSegment::Delete(masVariable& store) {
    // The volume is reported, yet deletion goes on and the pointer is kept.
    if (boundingVolume_) {
        dderrorSet("ddzPhysicalDeviceSegment::Delete", 1, ddzError, nullptr, __LINE__, "Bounding volume is being leaked");
    }
    flags_ |= kDeleted;
    const uint32_t* tags = nullptr;
    int count = 0;
    // Transform lists are freed before the array that names them is released and the count reset.
    if (GetDisplayListId(&tags, &count) == ddzOk && count > 0) displayLists_->DeleteDisplayList(count, tags);
    if (transformCount_ < 0 && transformTags_) store.DeleteMemory(transformTags_);
    uint32_t lists[4];
    int n = 0;
    // Zero names are left out, so at most four go to the manager.
    for (uint32_t name : {segmentList_, areaList_, lineList_, outlineList_}) {
        if (name) lists[n++] = name;
    }
    if (n > 0) displayLists_->DeleteDisplayList(n, lists);
    transformCount_ = 0;
    transformTags_ = nullptr;
    segmentList_ = areaList_ = lineList_ = outlineList_ = 0;
    areaSize_ = lineSize_ = outlineSize_ = segmentListSize_ = 0;
    // kDeleted stays set and id_ is kept.
    flags_ &= ~kBufferMode;
    return ddzOk;
}

// Frees the area list under wireframe (mixed type 1) and the outline list under Shaded (mixed type
// 3); clearing the has-flag keeps later segment lists from calling them until the record is
// compiled again.
int ddzPhysicalDeviceSegment::MemoryCleanup(int displayType, bool* released) {
    *released = false;
    const bool mixed = displayType == MixedShaded || displayType == MixedHiddenOver;
    const bool wireframe = displayType == Wireframe || (mixed && MixedType() == 1);
    const bool shaded = displayType == Shaded || (mixed && MixedType() == 3);
    if (wireframe && areaSize_ != 0) {
        displayLists_->DeleteDisplayList(1, &areaList_);
        flags_ &= ~kHasArea;
        areaList_ = 0;
        areaSize_ = 0;
        *released = true;
    }
    if (shaded && outlineSize_ != 0) {
        displayLists_->DeleteDisplayList(1, &outlineList_);
        flags_ &= ~kHasOutline;
        outlineList_ = 0;
        outlineSize_ = 0;
        *released = true;
    }
    return ddzOk;
}

int ddzPhysicalDeviceSegment::SetPartState(bool state) {
    // Before any area is compiled the state may change freely.
    if (!(flags_ & kHasArea)) {
        flags_ = state ? (flags_ | kPartState) : (flags_ & ~kPartState);
        return ddzOk;
    }
    // Once areas exist, switching on is an error and switching off is accepted without change.
    if (state && !(flags_ & kPartState)) {
        dderrorSet("ddzPhysicalDeviceSegment::SetPartState", 1, ddzError, nullptr, __LINE__, "Error modifying part state");
        return ddzError;
    }
    return ddzOk;
}

void ddzPhysicalDeviceSegment::SetPartColor(int32_t colourIndex) {
    // tumcol fills partColour_ from the index only once.
    if (partColour_[0] != -1.0f) return;  // the first colour wins
    tumcol(&colourIndex, partColour_);
}

void ddzPhysicalDeviceSegment::GetPartColor(float* rgb) const {
    const bool unset = partColour_[0] == -1.0f;
    // White is returned while no colour is set.
    for (int i = 0; i < 3; ++i) rgb[i] = unset ? 1.0f : partColour_[i];
}

int ddzPhysicalDeviceSegment::GetViewportId() const {
    int id = kNoSegment;
    // kNoSegment stays if the query writes nothing.
    if (viewport_) viewport_->QueryViewportId(&id);
    return id;
}

