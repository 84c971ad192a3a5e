/*
 * Creates, finds and deletes segment records and bounding volumes in two fixed-size host pools,
 * where a segment record's pool index must equal its id. CreateSegment either reinitializes the
 * deleted record already at id or allocates the next index and constructs the record in place.
 * GetSegment maps an id to its record after a range check. Volumes and records are released one at
 * a time by their delete methods, or both pools at once by Reinitialize.
 */
#include "ddzSegmentStore.h"

#include "dderr.h"
#include "ddzBoundingVolume.h"
#include "ddzPhysicalDeviceSegment.h"

#include <new>

namespace {

constexpr int kVolumePoolMode = 0;
constexpr int kSegmentPoolMode = 1;

// Every out-of-range id gets this report, with status ddzError.
void nonExistent(const char* operation, int line) {
    dderrorSet(operation, 1, ddzError, nullptr, line, "Attempting to access a non-existent segment");
}

}  // namespace

ddzSegmentStore::ddzSegmentStore()
    : volumes_(kVolumePoolMode, sizeof(ddzBoundingVolume), "Bounding Volume Store"),
      segments_(kSegmentPoolMode, sizeof(ddzPhysicalDeviceSegment), "Segment Store") {}

int ddzSegmentStore::CreateBoundingVolume(ddzBoundingVolume** volume) {
    int index = -1;
    *volume = new (volumes_, index) ddzBoundingVolume;
    // A null result from the pool is treated as out of memory.
    if (!*volume) {
        dderrOutOfMemory("ddzSegmentStore::CreateBoundingVolume", __LINE__, "Could not allocate new bounding volume");
        return ddzOutOfMemory;
    }
    return ddzOk;
}

int ddzSegmentStore::DeleteBoundingVolume(ddzBoundingVolume** volume) {
    // A null volume is accepted and nothing is done.
    if (!*volume) return ddzOk;
    (*volume)->~ddzBoundingVolume();
    volumes_.DeleteObject(-1, *volume);  // the pool finds it by its address
    *volume = nullptr;
    return ddzOk;
}

int ddzSegmentStore::CreateSegment(bool burnThrough, int mixedType, int id, int dimension, dviIViewport* viewport,
                                   bool bufferMode, bool partState, ddzPhysicalDeviceSegment** segment) {
    constexpr const char* kOperation = "ddzSegmentStore::CreateSegment";
    *segment = nullptr;
    const int largest = segments_.LargestObject();
    // Valid ids run from 0 to one past the largest index. With a largest index of 4, for example,
    // ids 0 to 4 reuse records, 5 allocates a new one, and 6 is rejected.
    if (id < 0 || id > largest + 1) {
        nonExistent(kOperation, __LINE__);
        return ddzError;
    }
    if (id <= largest) {
        auto* record = static_cast<ddzPhysicalDeviceSegment*>(segments_.ConvertIndexToPointer(id));
        // Only a deleted record may be reused at an existing index.
        if (!record || !record->IsDeleted()) {
            dderrorSet(kOperation, 1, ddzError, nullptr, __LINE__, "Requesting to allocate a non-deleted segment");
            return ddzError;
        }
        *segment = record;
        // A failed reinitialization returns ddzUserAbort with *segment already set.
        return record->InitializeAttributes(burnThrough, mixedType, dimension, viewport, bufferMode, partState) == ddzOk
                   ? ddzOk
                   : ddzUserAbort;
    }
    int index = -1;
    void* memory = segments_.Allocate(index);
    if (!memory) {
        dderrOutOfMemory(kOperation, __LINE__, "Could not allocate new physical device segment");
        return ddzOutOfMemory;
    }
    auto* record = new (memory) ddzPhysicalDeviceSegment(burnThrough, mixedType, id, dimension, viewport, bufferMode,
                                                         partState);
    *segment = record;
    // The pool's next slot must equal the requested id. On a mismatch the record is still
    // constructed and returned in *segment, together with ddzError.
    if (index != id) {
        dderrorSet(kOperation, 1, ddzError, nullptr, __LINE__, "Segment Id does not match requested Id");
        return ddzError;
    }
    // A new record that has neither a line list nor an area list counts as failed.
    return record->LineList() || record->AreaList() ? ddzOk : ddzUserAbort;
}

int ddzSegmentStore::GetSegment(int id, ddzPhysicalDeviceSegment** segment) {
    *segment = nullptr;
    // Only the range is checked here; an in-range slot can still yield null.
    if (id < 0 || id > segments_.LargestObject()) {
        nonExistent("ddzSegmentStore::GetSegment", __LINE__);
        return ddzError;
    }
    *segment = static_cast<ddzPhysicalDeviceSegment*>(segments_.ConvertIndexToPointer(id));
    return ddzOk;
}

int ddzSegmentStore::DeleteSegment(int id, masVariable& displayListStore) {
    ddzPhysicalDeviceSegment* record = nullptr;
    if (GetSegment(id, &record) != ddzOk) {
        dderrorSet("ddzSegmentStore::DeleteSegment", 1, ddzUserAbort, nullptr, __LINE__, "User Abort Detected");
        return ddzUserAbort;
    }
    // An in-range slot that holds no record is not an error.
    if (!record) return ddzOk;
    // A record that still has a volume is reported, but it is deleted anyway.
    if (record->BoundingVolume()) {
        dderrorSet("ddzSegmentStore::DeleteSegment", 1, ddzError, nullptr, __LINE__,
                   "Segment deleted with valid bounding volume");
    }
    return record->Delete(displayListStore);
}

void ddzSegmentStore::Reinitialize(int mode) {
    segments_.Reinitialize(mode);
    volumes_.Reinitialize(mode);
}

ddzPhysicalDeviceSegment* ddzSegmentStore::Peek(int id) const {
    // Unlike GetSegment, there is no range check and no report.
    return static_cast<ddzPhysicalDeviceSegment*>(segments_.ConvertIndexToPointer(id));
}
