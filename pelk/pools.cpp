// The memory pools: masFixed hands out fixed-size objects by dense index,
// masVariable keeps a named list of variable-size blocks.
#include "pelk_internal.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under AddressSanitizer, pool memory that no object holds is poisoned, so any touch of it is
// reported. In other builds, both macros only evaluate their arguments.
#define POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POOL_POISON(address, size) ((void)(address), (void)(size))
#define POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

// Each object is preceded by its index, so that an object can be freed by address alone.
constexpr size_t kIndexHeader = alignof(std::max_align_t);

// The index header sits kIndexHeader bytes before each object. Because the header is max-aligned,
// the object after it keeps maximal alignment.
void* blockOf(void* object) { return static_cast<unsigned char*>(object) - kIndexHeader; }
int indexOf(void* object) { return *static_cast<int*>(blockOf(object)); }

void copyName(char (&dst)[64], const char* src) {
    std::memset(dst, 0, sizeof dst);
    // At most 63 characters are copied, and the zero fill ends the name. A null name gives an
    // empty one.
    if (src) std::memcpy(dst, src, strnlen(src, sizeof dst - 1));
}

// Rounds the header plus the object up to a multiple of the maximal alignment, so every slot in a
// slab starts aligned. With an alignment of 16 and a 20-byte object, (16 + 20 + 15) / 16 * 16 =
// 48.
size_t alignedStride(int objectSize) {
    const size_t a = alignof(std::max_align_t);
    return (kIndexHeader + static_cast<size_t>(objectSize) + a - 1) / a * a;
}

}  // namespace

// The mode is ignored. A zero or negative object size becomes 1.
masFixed::masFixed(int, int objectSize, const char* name)
    : objectSize_(objectSize > 0 ? objectSize : 1), stride_(alignedStride(objectSize_)) {
    copyName(name_, name);
}

masFixed::~masFixed() {
    // capacity_ is always a whole number of slabs, so capacity_ / kSlabObjects is the number of
    // slabs made.
    for (int s = 0; s < capacity_ / kSlabObjects; ++s) {
        POOL_UNPOISON(slabs_[s], stride_ * kSlabObjects);
        std::free(slabs_[s]);
    }
    std::free(slabs_);
    std::free(slots_);
}

unsigned char* masFixed::slotAddress(int index) const {
    // With 64 objects per slab, index 130 lies in slab 2 at position 2.
    return slabs_[index / kSlabObjects] + stride_ * static_cast<size_t>(index % kSlabObjects);
}

void* masFixed::Allocate(int& index) {
    index = -1;
    // The attempt is counted, and a forced failure is taken, before any search or growth, so a
    // forced failure leaves the pool unchanged.
    if (pelk::allocationFails()) return nullptr;
    // Because no free slot lies below freeHint_, this scan finds the lowest free index.
    int free = freeHint_;
    while (free < capacity_ && slots_[free]) ++free;
    if (free == capacity_) {
        // Capacity doubles at each growth, 0 to 64 to 128 to 256 indices, which is 1, 2 and then 4
        // slabs.
        const int grown = capacity_ ? capacity_ * 2 : kSlabObjects;
        const int slabCount = grown / kSlabObjects;
        void** slots = static_cast<void**>(std::realloc(slots_, sizeof(void*) * static_cast<size_t>(grown)));
        if (!slots) return nullptr;
        // slots_ is replaced as soon as realloc succeeds, so a later failure does not leave it
        // pointing at freed memory. Its extra entries stay beyond capacity_ until their slab
        // exists.
        slots_ = slots;
        auto** slabs = static_cast<unsigned char**>(std::realloc(slabs_, sizeof(unsigned char*) * static_cast<size_t>(slabCount)));
        if (!slabs) return nullptr;
        slabs_ = slabs;
        for (int s = capacity_ / kSlabObjects; s < slabCount; ++s) {
            slabs_[s] = static_cast<unsigned char*>(std::malloc(stride_ * kSlabObjects));
            if (!slabs_[s]) return nullptr;  // the slabs made so far are kept, capacity_ stays whole slabs
            POOL_POISON(slabs_[s], stride_ * kSlabObjects);
            // The new slab's slot entries start null, which marks them free.
            std::memset(slots_ + s * kSlabObjects, 0, sizeof(void*) * kSlabObjects);
            // capacity_ grows one slab at a time, so when a later slab fails to allocate, it
            // covers only slabs that exist.
            capacity_ = (s + 1) * kSlabObjects;
        }
    }
    unsigned char* block = slotAddress(free);
    // Only the header and the object are unpoisoned; the padding up to stride_ stays poisoned.
    POOL_UNPOISON(block, kIndexHeader + static_cast<size_t>(objectSize_));
    std::memset(block, 0, kIndexHeader + static_cast<size_t>(objectSize_));
    *reinterpret_cast<int*>(block) = free;
    void* object = block + kIndexHeader;
    slots_[free] = object;
    index = free;
    // free was the lowest free index, so no free slot lies below free + 1.
    freeHint_ = free + 1;
    if (free > largest_) largest_ = free;
    return object;
}

void* masFixed::ConvertIndexToPointer(int index) const {
    return index >= 0 && index < capacity_ ? slots_[index] : nullptr;
}

int masFixed::DeleteObject(int index, void* pointer) {
    // With index -1, the index is read from the header in front of the pointer.
    if (index == -1 && pointer) index = indexOf(pointer);
    // Returns 2 for an index out of range, a slot already free (so a second delete of the same
    // object), or a pointer that is not the object at that index.
    if (index < 0 || index >= capacity_ || !slots_[index] || (pointer && slots_[index] != pointer)) return 2;
    POOL_POISON(slotAddress(index), kIndexHeader + static_cast<size_t>(objectSize_));
    slots_[index] = nullptr;
    // Keeps the rule that no free slot lies below freeHint_.
    if (index < freeHint_) freeHint_ = index;
    while (largest_ >= 0 && !slots_[largest_]) --largest_;
    return 0;
}

int masFixed::LargestObject() const { return largest_; }

// Every object is freed, but the slabs and capacity_ are kept for reuse. The mode is ignored.
void masFixed::Reinitialize(int) {
    for (int i = 0; i < capacity_; ++i) {
        if (slots_[i]) POOL_POISON(slotAddress(i), kIndexHeader + static_cast<size_t>(objectSize_));
        slots_[i] = nullptr;
    }
    freeHint_ = 0;
    largest_ = -1;
}

int masFixed::Count() const {
    int n = 0;
    for (int i = 0; i < capacity_; ++i) n += slots_[i] != nullptr;
    return n;
}

// data is max-aligned, so the memory handed out is aligned for any type. The header is everything
// in front of data.
struct masVariable::Block {
    Block* next;
    Block* previous;
    alignas(std::max_align_t) unsigned char data[1];
};


// A block's header is found by subtracting this offset from the pointer handed out.
constexpr size_t masVariable::kBlockHeader = offsetof(masVariable::Block, data);

masVariable::masVariable(const char* name) { copyName(name_, name); }

masVariable::~masVariable() { Reinitialize(0); }

void* masVariable::AllocateMemory(size_t size) {
    if (pelk::allocationFails()) return nullptr;
    // A zero size asks for one byte, so a successful call still returns a distinct block.
    auto* block = static_cast<Block*>(std::malloc(kBlockHeader + (size ? size : 1)));
    if (!block) return nullptr;
    block->previous = nullptr;
    // New blocks go at the head of a doubly linked list, so any block can be unlinked without a
    // search.
    block->next = blocks_;
    if (blocks_) blocks_->previous = block;
    blocks_ = block;
    ++count_;
    return block->data;
}

// The pointer must come from this area's AllocateMemory. Null is ignored.
void masVariable::DeleteMemory(void* memory) {
    if (!memory) return;
    auto* block = reinterpret_cast<Block*>(static_cast<unsigned char*>(memory) - kBlockHeader);
    if (block->previous) block->previous->next = block->next;
    if (block->next) block->next->previous = block->previous;
    // Deleting the head block moves the head to the next block.
    if (blocks_ == block) blocks_ = block->next;
    --count_;
    std::free(block);
}

// Frees every block at once and empties the count. The destructor relies on this, and the mode is
// ignored.
void masVariable::Reinitialize(int) {
    while (blocks_) {
        Block* next = blocks_->next;
        std::free(blocks_);
        blocks_ = next;
    }
    count_ = 0;
}

void* operator new(size_t size, masFixed& pool, int& index) noexcept {
    // A type larger than the pool's object size is refused with index -1. Because this form is
    // noexcept, the new-expression then yields null without constructing anything.
    if (static_cast<int>(size) > pool.ObjectSize()) {
        index = -1;
        return nullptr;
    }
    return pool.Allocate(index);
}

// The index given is passed through; with -1, the index is taken from the object's header.
void operator delete(void* p, masFixed& pool, int& index) { pool.DeleteObject(index, p); }

void* operator new(size_t size, masVariable& area) noexcept { return area.AllocateMemory(size); }

void operator delete(void* p, masVariable& area) { area.DeleteMemory(p); }
