// The host allocator, with a switch that fails the n-th allocation (of this
// allocator or of the pools) so that out-of-memory paths can be tested.
#include "pelk_internal.h"

#include <cstdlib>
#include <unordered_set>

namespace pelk {
namespace {

// Allocations left until the forced failure; 0 means the switch is off.
int failCountdown = 0;
long attempted = 0;
std::unordered_set<void*>& liveBlocks() {
    static std::unordered_set<void*> blocks;
    return blocks;
}

}  // namespace

// With failAllocationAt(3), the first two calls take the countdown to 2 and 1 and succeed, and the
// third takes it to 0 and fails. Later calls see 0 and succeed, so the switch fires once. Every
// call counts as an attempt, failed or not.
bool allocationFails() {
    ++attempted;
    if (failCountdown <= 0) return false;
    return --failCountdown == 0;
}

// Zero or a negative n switches the failure off.
void failAllocationAt(int n) { failCountdown = n > 0 ? n : 0; }
long allocationCount() { return attempted; }
long liveAllocations() { return static_cast<long>(liveBlocks().size()); }

}  // namespace pelk

using namespace pelk;

extern "C" {

void* orban_malloc(size_t size, const char*, int) {
    if (allocationFails()) return nullptr;
    // A zero size asks for one byte, so a successful request still gives a non-null block that the
    // live set can track.
    void* block = std::malloc(size ? size : 1);
    if (block) liveBlocks().insert(block);
    return block;
}

void* orban_realloc(void* block, size_t size, const char* tag, int flags) {
    // A null block is a fresh allocation, counted once by orban_malloc.
    if (!block) return orban_malloc(size, tag, flags);
    if (allocationFails()) return nullptr;
    void* moved = std::realloc(block, size ? size : 1);
    // When realloc fails, the old block is still allocated and stays in the live set. On success,
    // its old address is replaced by the new one.
    if (moved) {
        liveBlocks().erase(block);
        liveBlocks().insert(moved);
    }
    return moved;
}

void orban_free(void* block) {
    if (!block) return;
    liveBlocks().erase(block);
    std::free(block);
}

// Only recorded; the answer is 0.
int orban_alloc_query(int what) {
    record("orban_alloc_query", {what});
    return 0;
}

void orban_alloc_init(int what, int value) { record("orban_alloc_init", {what, value}); }
void orban_alloc_set(int what, int value) { record("orban_alloc_set", {what, value}); }

}  // extern "C"
