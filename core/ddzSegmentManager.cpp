/*
 * Keeps the single segment manager and the process-wide primitive buffer, and drives each
 * segment's life: a context (dimension and viewport) is set, a segment is opened through the
 * store, primitives and vertices are added while a working bounding volume grows, and the close
 * stores that volume and ends the segment's display list compilation. All of the manager's mode
 * flags live in the one state_ word, packed with the bit constants of the header. Transform edits
 * that arrive while a list compiles are queued and applied after the close, or after the open
 * segment is deleted. Failures of called layers are passed up as user aborts; failures found here
 * are reported under this layer's operation name.
 */
#include "ddzSegmentManager.h"

#include "dderr.h"
#include "ddzAreaPrimitive.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzVertexArrays.h"
#include "dviIDisplayListManager.h"
#include "dviIPrimitiveBuffer.h"
#include "dviPrimitiveBuffer.h"
#include "dviIViewport.h"
#include "dviTypes.h"
#include "dviViewportManager.h"
#include "dvisi.h"
#include "pelk.h"


#include <cstring>
#include <new>

namespace {

// File-wide singletons: theManager is set and cleared only by the factory and Terminate,
// thePrimitiveBuffer only by the primitive buffer functions below.
ddzSegmentManager* theManager = nullptr;
dviIPrimitiveBuffer* thePrimitiveBuffer = nullptr;

// A callee's failure is recorded under this operation with severity ddzUserAbort, and that status
// is returned so callers can return it directly.
int userAbort(const char* operation, int line) {
    dderrorSet(operation, 1, ddzUserAbort, nullptr, line, "User Abort Detected");
    return ddzUserAbort;
}

// Ends a compilation left open by a failed or abandoned segment, so no list stays open.
void endCompilation() {
    dviIDisplayListManager* lists = ddzPhysicalDeviceSegment::DisplayListManager();
    // With no display list manager, or no list open, there is nothing to close.
    if (lists && lists->CompilingList() != 0) lists->CloseDisplayList();
}

// ModifyModelingXform asks this to decide whether a transform edit must wait: it is true only
// while the display list manager has a list open.
bool listCompiling() {
    dviIDisplayListManager* lists = ddzPhysicalDeviceSegment::DisplayListManager();
    return lists && lists->CompilingList() != 0;
}

// Records message with status as its severity and returns status; object defaults to none.
int report(const char* operation, int line, const char* message, int status = ddzError, const void* object = nullptr) {
    dderrorSet(operation, 1, status, object, line, message);
    return status;
}

}  // namespace

// dviSetPrimitiveBuffer only replaces the pointer; it does not delete the buffer it replaces.
dviIPrimitiveBuffer* dviCurrentPrimitiveBuffer() { return thePrimitiveBuffer; }
void dviSetPrimitiveBuffer(dviIPrimitiveBuffer* buffer) { thePrimitiveBuffer = buffer; }
ddzSegmentManager* ddzTheSegmentManager() { return theManager; }

// Only bit 0 of creationArgument is kept, as kCreationBit. No segment is open, and the mixed type
// and dimension read as 0 until set.
ddzSegmentManager::ddzSegmentManager(int creationArgument)
    : currentId_(kNoSegment), state_((creationArgument & 1) ? kCreationBit : 0) {}

ddzSegmentManager::~ddzSegmentManager() {
    abandonOpenSegment();  // no compilation outlives the manager
    // pending_ comes from orban_realloc, so it is released with orban_free.
    orban_free(pending_);
}

// A second instantiation is refused and leaves no manager; the one that existed
// is destroyed rather than lost, so nothing leaks and the next start is clean.
int dviSegmentManagerFactory::InstantiateSegmentManager(int creationArgument, dviISegmentManager** manager) {
    const bool existed = theManager != nullptr;
    if (existed) ddzSegmentManager::Terminate();
    // When a manager existed, no memory is asked for, so the null check below takes the refusal
    // path: the caller gets a null manager and ddzOutOfMemory.
    void* memory = existed ? nullptr : orban_malloc(sizeof(ddzSegmentManager), "ddzSegmentManager", 0);
    if (!memory) {
        *manager = nullptr;
        dderrOutOfMemory("dviSegmentManagerFactory::InstantiateSegmentManager", __LINE__,
                         "Segment Manager already instantiated");
        return ddzOutOfMemory;
    }
    // The manager is constructed by placement new in host memory; Terminate pairs this with an
    // explicit destructor call and orban_free.
    theManager = new (memory) ddzSegmentManager(creationArgument);
    *manager = theManager;
    return ddzOk;
}

int dviSegmentManagerFactory::TerminateSegmentManager() {
    // Terminate fails only when there is no manager, and this layer passes that up as a user
    // abort.
    if (ddzSegmentManager::Terminate() != ddzOk) {
        return userAbort("dviSegmentManagerFactory::TerminateSegmentManager", __LINE__);
    }
    return ddzOk;
}

int ddzSegmentManager::Terminate() {
    if (!theManager) return report("ddzSegmentManager::Terminate", __LINE__, "Segment Manager is not initialized");
    // The destructor runs first, so an open segment is abandoned and its compilation ended before
    // the memory goes back.
    theManager->~ddzSegmentManager();
    orban_free(theManager);
    theManager = nullptr;
    return ddzOk;
}

int ddzSegmentManager::SetCurrentContext(int dimension, dviIViewport* viewport) {
    constexpr const char* kOperation = "ddzSegmentManager::SetCurrentContext";
    // Both checks run before any state changes, so a rejected call leaves the previous context in
    // place.
    if (!viewport) return report(kOperation, __LINE__, "Invalid viewport reference.");
    if (dimension != 2 && dimension != 3) {
        return report(kOperation, __LINE__, "Invalid segment dimensionality", ddzError, reinterpret_cast<const void*>(4));
    }
    currentViewport_ = viewport;
    // A new context clears the area state's cleared flag and disarms the vertex-array repeat, so
    // neither carries over from the previous context.
    ddzAreaStateOf().switchableCleared = false;
    va_repeatArmed = false;
    // Buffer mode is cleared and the dimension is rewritten in bits 4-5: for example, dimension 3
    // gives 3 << 4 = 0x30. The open bit, mixed type, part state and creation bit are kept.
    state_ = (state_ & ~(kDimensionMask | kBufferMode)) | (static_cast<uint32_t>(dimension) << kDimensionShift);
    // type starts as Wireframe, so buffer mode stays off if QueryDisplayType leaves it unchanged.
    int type = Wireframe;
    viewport->QueryDisplayType(&type);
    // Buffer mode needs all three: a primitive buffer, a 3D context and a display type other than
    // Wireframe.
    if (thePrimitiveBuffer && dimension == 3 && type != Wireframe) state_ |= kBufferMode;
    return ddzOk;
}

// Both outputs are written on every call; the dimension reads 0 before any context has been set.
void ddzSegmentManager::CurrentContext(int* dimension, int* viewportId) {
    *dimension = static_cast<int>((state_ & kDimensionMask) >> kDimensionShift);
    *viewportId = kNoSegment;  // no viewport (0 is a real one)
    if (currentViewport_) currentViewport_->QueryViewportId(viewportId);
}

void ddzSegmentManager::SegmentIsOpen(bool* isOpen) { *isOpen = (state_ & kOpen) != 0; }
void ddzSegmentManager::QueryBufferMode(bool* bufferMode) { *bufferMode = (state_ & kBufferMode) != 0; }

int ddzSegmentManager::OpenSegment(int id, bool burnThrough) {
    constexpr const char* kOperation = "ddzSegmentManager::OpenSegment";
    // An open segment is closed first and only then is the misuse reported. The report's status is
    // ignored, so the new segment still opens; only a failed close aborts.
    if (state_ & kOpen) {
        if (CloseSegment() != ddzOk) return userAbort(kOperation, __LINE__);
        report(kOperation, __LINE__, "Trying to open segment when another is open");
    }
    dderrCheckOGLError();
    ddzPhysicalDeviceSegment* segment = nullptr;
    const int dimension = static_cast<int>((state_ & kDimensionMask) >> kDimensionShift);
    // The mixed type, dimension, viewport, buffer mode and part state all come from the current
    // state. The store either reuses the deleted record at id or makes a new record at the next
    // index.
    const int status = store_.CreateSegment(burnThrough, static_cast<int>(state_ & kMixedMask), id, dimension,
                                            currentViewport_, state_ & kBufferMode, state_ & kPartState, &segment);
    // Any list the store began is closed. Out-of-memory is passed through unchanged; every other
    // failure becomes a user abort.
    if (status != ddzOk) {
        endCompilation();
        return status == ddzOutOfMemory ? status : userAbort(kOperation, __LINE__);
    }
    currentSegment_ = segment;
    // The working volume restarts and kContributed is cleared, so a segment's volume is built only
    // from vertices added while it is open.
    workingVolume_.Reset();
    currentId_ = id;
    state_ = (state_ & ~kContributed) | kOpen;
    // The segment list switches lighting before it calls the content lists, so a
    // content list starts with lighting as that list leaves it: on for lit areas.
    ddzAreaStateOf().lightingOn = 1;
    // Vertex collection for this segment ends with va_End in CloseSegment or with va_Abandon in
    // abandonOpenSegment.
    va_Start();
    return ddzOk;
}

int ddzSegmentManager::AddPrimitiveToSegment(int kind) {
    // Both the open bit and the record are checked, so a call made after an abandoned or failed
    // open is reported.
    if (!(state_ & kOpen) || !currentSegment_) {
        return report("ddzSegmentManager::AddPrimitiveToSegment", __LINE__, "No segment currently open");
    }
    currentSegment_->AddPrimitive(kind);
    return ddzOk;
}

int ddzSegmentManager::AddVerticesToBoundingVolume(const float* vertices, int count, bool contributes, int mask) {
    // kContributed is only ever set here and is cleared by OpenSegment, so a single contributing
    // call is enough for CloseSegment to store a volume.
    if (contributes) state_ |= kContributed;
    // The vertices enter the working volume whether or not they contribute; only kContributed
    // decides whether CloseSegment keeps the volume.
    if (workingVolume_.AddVertices(vertices, count) != ddzOk) {
        return userAbort("ddzSegmentManager::AddVerticesToBoundingVolume", __LINE__);
    }
    if (count > 0) {
        // The attributes a vertex carries: the set bits of the five-bit mask (a table: no popcount instruction is assumed).
        static constexpr uint8_t kBits[32] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                              1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5};
        // The complexity is count times the attributes per vertex, computed in 64 bits from the
        // low five mask bits and clamped. For example, 1,000,000,000 vertices with all five
        // attributes give 5,000,000,000, which clamps to UINT32_MAX.
        const auto values = static_cast<uint64_t>(count) * kBits[static_cast<unsigned>(mask) & 0x1fu];
        workingVolume_.AddComplexity(values > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(values));
    }
    return ddzOk;
}

int ddzSegmentManager::CloseSegment() {
    constexpr const char* kOperation = "ddzSegmentManager::CloseSegment";
    // Openness is judged here by the id and the record rather than by the open bit.
    if (currentId_ == kNoSegment || !currentSegment_) return report(kOperation, __LINE__, "No segment currently open");
    dvisiOpenGLMemoryChanged();
    if (state_ & kContributed) {
        ddzBoundingVolume* volume = nullptr;
        // A failure leaves the segment open, still collecting.
        if (store_.CreateBoundingVolume(&volume) != ddzOk) return userAbort(kOperation, __LINE__);
        // The stored volume takes a copy of the working one, so the next OpenSegment can reset the
        // working volume without touching it.
        volume->CopyFrom(workingVolume_);
        currentSegment_->SetBoundingVolume(volume);
    }
    va_End();  // what was collected is drawn into the segment's open list
    const int status = currentSegment_->CloseSegment();
    endCompilation();  // a failed close leaves no list open either
    if (status != ddzOk && thePrimitiveBuffer) thePrimitiveBuffer->ReInitialize(false);  // nor a full buffer
    // The segment is marked closed whatever its close returned. Queued transform edits are applied
    // only now, because no list compiles any more.
    state_ &= ~kOpen;
    currentId_ = kNoSegment;
    applyPendingTransforms();
    return status == ddzOk ? ddzOk : userAbort(kOperation, __LINE__);
}

void ddzSegmentManager::abandonOpenSegment() {
    // Does nothing when no segment is open, so the destructor and deleteAll can call it
    // unconditionally.
    if (!(state_ & kOpen)) return;
    va_Abandon();
    endCompilation();
    // What the segment collected goes with it: the next segment starts with an empty buffer.
    if (thePrimitiveBuffer && thePrimitiveBuffer->ReInitialize(false) != ddzOk) {
        // A failed buffer reset is reported but does not stop the abandonment.
        userAbort("ddzSegmentManager::ReInitializePrimitiveBuffer", __LINE__);
    }
    // currentSegment_ still points at the record; DeleteSegment and deleteAll clear it afterwards.
    state_ &= ~(kOpen | kContributed);
    currentId_ = kNoSegment;
}

int ddzSegmentManager::deferTransform(const int32_t* idAndTag, const float* matrix) {
    PendingTransform* entry = nullptr;
    // An edit for an id and tag already queued overwrites that entry's matrix, so only the latest
    // matrix is applied.
    for (int i = 0; i < pendingCount_ && !entry; ++i) {
        if (pending_[i].idAndTag[0] == idAndTag[0] && pending_[i].idAndTag[1] == idAndTag[1]) entry = &pending_[i];
    }
    if (!entry) {
        if (pendingCount_ == pendingCapacity_) {
            // Capacity doubles from 8 (8, 16, 32, ...), so n queued edits cost about log2(n)
            // reallocations.
            const int grown = pendingCapacity_ ? 2 * pendingCapacity_ : 8;
            void* moved = orban_realloc(pending_, sizeof(PendingTransform) * static_cast<size_t>(grown),
                                        "Pending Transforms", 0);
            // pending_ and pendingCount_ are changed only when the reallocation succeeds.
            if (!moved) {
                dderrOutOfMemory("ddzSegmentManager::ModifyModelingXform", __LINE__,
                                 "Failed to alloc memory for display list");
                return ddzOutOfMemory;
            }
            pending_ = static_cast<PendingTransform*>(moved);
            pendingCapacity_ = grown;
        }
        entry = &pending_[pendingCount_++];
        entry->idAndTag[0] = idAndTag[0];
        entry->idAndTag[1] = idAndTag[1];
    }
    // All 16 floats of the matrix are copied into the entry.
    std::memcpy(entry->matrix, matrix, sizeof entry->matrix);
    return ddzOk;
}

void ddzSegmentManager::applyPendingTransforms() {
    // The count is zeroed before the loop, so the queue reads as empty while the edits run.
    const int count = pendingCount_;
    pendingCount_ = 0;
    for (int i = 0; i < count; ++i) {
        ddzPhysicalDeviceSegment* record = nullptr;
        // Edits for segments that have since vanished or been deleted are skipped without a
        // report.
        if (store_.GetSegment(pending_[i].idAndTag[0], &record) != ddzOk || !record || record->IsDeleted()) continue;
        if (record->ModifyModelingXForm(pending_[i].idAndTag, pending_[i].matrix) != ddzOk) {
            // A failed edit is reported under CloseSegment's name, and the remaining edits are
            // still applied.
            userAbort("ddzSegmentManager::CloseSegment", __LINE__);
        }
    }
}

void ddzSegmentManager::dropPendingTransforms(int id) {
    int kept = 0;
    for (int i = 0; i < pendingCount_; ++i) {
        // With id -1 nothing is kept. Otherwise entries for other segments are moved to the front,
        // keeping their order.
        if (id != -1 && pending_[i].idAndTag[0] != id) pending_[kept++] = pending_[i];
    }
    pendingCount_ = kept;
}

// Returns whatever currentSegment_ holds, which can be null or a closed record; the call always
// returns ddzOk.
int ddzSegmentManager::GetCurrentSegment(ddzPhysicalDeviceSegment** segment) {
    *segment = currentSegment_;
    return ddzOk;
}

int ddzSegmentManager::GetSegment(int id, ddzPhysicalDeviceSegment** segment) {
    // An out-of-range id becomes a user abort here. An in-range id with no record gives ddzOk and
    // a null record.
    if (store_.GetSegment(id, segment) != ddzOk) return userAbort("ddzSegmentManager::GetSegment", __LINE__);
    return ddzOk;
}

int ddzSegmentManager::SetModelingXform(int32_t* result) {
    constexpr const char* kOperation = "ddzSegmentManager::SetModelingXform";
    // Both the open bit and the record must be present.
    if (!(state_ & kOpen) || !currentSegment_) return report(kOperation, __LINE__, "No segment currently open");
    va_Dump(true);  // what was given before the transform is drawn before it
    if (currentSegment_->SetModelingXForm(result, displayListStore_) != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

int ddzSegmentManager::ModifyModelingXform(const int32_t* idAndTag, const float* matrix,
                                           ddzPhysicalDeviceSegment** segment) {
    constexpr const char* kOperation = "ddzSegmentManager::ModifyModelingXform";
    *segment = nullptr;
    ddzPhysicalDeviceSegment* record = nullptr;
    if (GetSegment(idAndTag[0], &record) != ddzOk) return userAbort(kOperation, __LINE__);
    // A missing record is reported, but the call still succeeds with a null segment.
    if (!record) {
        report(kOperation, __LINE__, "Cannot find segment to modify transform");
        return ddzOk;
    }
    if (record->IsDeleted()) return report(kOperation, __LINE__, "Attempt to modify deleted segment xform");
    *segment = record;
    // An empty record has no transform lists, so it is returned with ddzOk and nothing is changed.
    if (record->IsEmpty()) return ddzOk;
    const uint32_t* tags = nullptr;
    int count = 0;
    if (record->GetDisplayListId(&tags, &count) != ddzOk) return userAbort(kOperation, __LINE__);
    // Each display list tag of the record is compared with idAndTag[1]; the first match is edited,
    // and no match at all is an error.
    for (int i = 0; i < count; ++i) {
        if (tags[i] != static_cast<uint32_t>(idAndTag[1])) continue;
        // While a segment compiles, the transform list is recompiled right after its close.
        if (listCompiling()) return deferTransform(idAndTag, matrix);
        if (record->ModifyModelingXForm(idAndTag, matrix) != ddzOk) return userAbort(kOperation, __LINE__);
        return ddzOk;
    }
    return report(kOperation, __LINE__, "Invalid transform tag for this segment");
}

int ddzSegmentManager::ModifySegmentDisplayType(int id, int mixedType) {
    constexpr const char* kOperation = "ddzSegmentManager::ModifySegmentDisplayType";
    ddzPhysicalDeviceSegment* record = nullptr;
    if (GetSegment(id, &record) != ddzOk) return userAbort(kOperation, __LINE__);
    if (!record) {
        report(kOperation, __LINE__, "Cannot find segment to modify display");
        return ddzOk;
    }
    // The mixed type may only change while the record is empty.
    if (record->IsEmpty()) {
        record->SetMixedType(mixedType);
        return ddzOk;
    }
    // The misuse is reported under the segment's operation, and then this layer adds its own user
    // abort, so two entries are recorded.
    report("ddzPhysicalDeviceSegment::SetMixedModeDisplayType", __LINE__, "Trying to set display type for non-empty segment");
    return userAbort(kOperation, __LINE__);
}

int ddzSegmentManager::SetSegmentMixedModeDisplayType(int mixedType) {
    // Only the low three bits are kept: mixedType 9, for example, is stored as 1. The value also
    // becomes the mixed type of segments opened later.
    state_ = (state_ & ~kMixedMask) | (static_cast<uint32_t>(mixedType) & kMixedMask);
    // The open segment takes the new type too, but only while it is still empty.
    if ((state_ & kOpen) && currentSegment_ && currentSegment_->IsEmpty()) currentSegment_->SetMixedType(mixedType);
    return ddzOk;
}

int ddzSegmentManager::SetSegmentPartColor(int32_t colourIndex) {
    if (!(state_ & kOpen) || !currentSegment_) return report("ddzSegmentManager::SetSegmentPartColor", __LINE__, "No open segment");
    currentSegment_->SetPartColor(colourIndex);
    return ddzOk;
}

int ddzSegmentManager::SetSegmentPartState(bool state) {
    // The part state is kept for the next OpenSegment even when no segment is open.
    state_ = state ? (state_ | kPartState) : (state_ & ~kPartState);
    if ((state_ & kOpen) && currentSegment_ && currentSegment_->SetPartState(state) != ddzOk) {
        return userAbort("ddzSegmentManager::SetSegmentPartState", __LINE__);
    }
    return ddzOk;
}

void ddzSegmentManager::QuerySegmentEmpty(int id, bool* empty) {
    ddzPhysicalDeviceSegment* record = nullptr;
    // *empty is left untouched when the id is out of range or has no record, so the caller's
    // initial value stands.
    if (store_.GetSegment(id, &record) != ddzOk || !record) return;
    *empty = record->IsEmpty() && record->TransformCount() == 0;
}

bool ddzSegmentManager::SegmentExists(int id) {
    // The range check comes first, so an out-of-range id returns false without the store's report.
    if (id < 0 || id > store_.LargestSegmentIndex()) return false;
    ddzPhysicalDeviceSegment* record = nullptr;
    return store_.GetSegment(id, &record) == ddzOk && record && !record->IsDeleted();
}

int ddzSegmentManager::DeleteSegment(int id) {
    constexpr const char* kOperation = "ddzSegmentManager::DeleteSegment";
    ddzPhysicalDeviceSegment* record = nullptr;
    // record may be null for an in-range id that has no record; each step below checks for that.
    if (GetSegment(id, &record) != ddzOk) return userAbort(kOperation, __LINE__);
    // Deleting the open segment abandons it: its compilation ends before its lists go.
    const bool abandonsTheOpenOne = (state_ & kOpen) && record == currentSegment_;
    if (abandonsTheOpenOne) abandonOpenSegment();
    // No viewport may keep a record that is going (a non-member detach does nothing).
    if (record && !record->IsDeleted() && record->GetViewport()) record->GetViewport()->DetachSegment(record);
    // Queued edits for this id are dropped, so none of them lands on a record later reused at the
    // same id.
    dropPendingTransforms(id);
    // The volume goes back to its pool and is unlinked before store_.DeleteSegment, which reports
    // any record that still holds one.
    if (record && record->BoundingVolume()) {
        ddzBoundingVolume* volume = record->BoundingVolume();
        store_.DeleteBoundingVolume(&volume);
        record->SetBoundingVolume(nullptr);
    }
    if (store_.DeleteSegment(id, displayListStore_) != ddzOk) return userAbort(kOperation, __LINE__);
    if (abandonsTheOpenOne) applyPendingTransforms();  // the transforms that waited for its compilation
    dvisiOpenGLMemoryChanged();
    // currentSegment_ is cleared only when it was this record and no segment is open; a different
    // open segment stays current.
    if (record == currentSegment_ && !(state_ & kOpen)) currentSegment_ = nullptr;
    return ddzOk;
}

int ddzSegmentManager::deleteAll(int mode) {
    abandonOpenSegment();
    // The records are discarded: every viewport forgets them first.
    if (dviViewportManager* viewports = dvisiViewportManager()) viewports->ForgetAllSegments();
    dropPendingTransforms(-1);
    // The mixed type, dimension and creation bit survive, so the current context still holds.
    state_ &= ~(kOpen | kContributed | kBufferMode | kPartState);
    currentSegment_ = nullptr;
    currentId_ = kNoSegment;
    // The store's mode comes from the caller (1 for a new model file, 0 for redisplay); the
    // display list store always gets 1.
    store_.Reinitialize(mode);
    displayListStore_.Reinitialize(1);
    dvisiOpenGLMemoryChanged();
    return ddzOk;
}

int ddzSegmentManager::DeleteAllForNewModelFile() { return deleteAll(1); }
int ddzSegmentManager::DeleteAllForRedisplay() { return deleteAll(0); }

int ddzSegmentManager::CreatePrimitiveBuffer(dviIPrimitiveBuffer** out) {
    // The buffer is made with plain new, which matches the delete in DeletePrimitiveBuffer.
    return CreatePrimitiveBuffer(new dviPrimitiveBuffer, out);
}

int ddzSegmentManager::CreatePrimitiveBuffer(dviIPrimitiveBuffer* buffer, dviIPrimitiveBuffer** out) {
    *out = nullptr;
    // An existing buffer is deleted first, even when the new one turns out to be null.
    if (thePrimitiveBuffer) DeletePrimitiveBuffer();
    // A null buffer is reported as out of memory and then passed up as a user abort, with *out
    // left null.
    if (!buffer) {
        dderrOutOfMemory("dviCreatePrimitiveBuffer", __LINE__, "Primitive Buffer creation failed.");
        return userAbort("ddzSegmentManager::CreatePrimitiveBuffer", __LINE__);
    }
    // Buffer mode follows only at the next SetCurrentContext, which is where thePrimitiveBuffer is
    // tested.
    thePrimitiveBuffer = buffer;
    *out = buffer;
    return ddzOk;
}

int ddzSegmentManager::DeletePrimitiveBuffer() {
    // With no buffer, delete on null does nothing. kBufferMode in the manager's state is not
    // cleared here.
    delete thePrimitiveBuffer;
    thePrimitiveBuffer = nullptr;
    return ddzOk;
}

int ddzSegmentManager::ReInitializePrimitiveBuffer(bool flag) {
    constexpr const char* kOperation = "ddzSegmentManager::ReInitializePrimitiveBuffer";
    // Reinitializing before any buffer exists is an error.
    if (!thePrimitiveBuffer) return report(kOperation, __LINE__, "Primitive buffer has not been created yet.");
    if (thePrimitiveBuffer->ReInitialize(flag) != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

void ddzSegmentManager::ForgetViewport(dviIViewport* viewport) {
    if (!viewport) return;
    if (currentViewport_ == viewport) currentViewport_ = nullptr;
    // Every index up to the largest is visited through Peek, deleted records included, so no
    // record keeps the forgotten viewport.
    for (int id = 0; id <= store_.LargestSegmentIndex(); ++id) {
        ddzPhysicalDeviceSegment* segment = store_.Peek(id);
        if (segment && segment->GetViewport() == viewport) segment->SetViewport(nullptr);
    }
}
