// The substitute host's own behaviour: pools, the allocator switch, packed
// text, bits, unit conversion and the event processor.
#include "ddzPackedText.h"
#include "pelk_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Small fits in an 8-byte object. Large needs 32 bytes and is used to overflow a small pool.
struct Small {
    char bytes[8];
};
struct Large {
    double values[4];
};

// An empty pool reports -1 as its largest index. DeleteObject returns 0 on success and 2 when the
// slot is already free or when the index and pointer name different objects. A freed index is
// handed out again before any new one.
TEST(HostPools, FixedPoolReusesTheLowestFreeIndex) {
    masFixed pool(0, 88, "Segment Store");
    EXPECT_EQ(pool.LargestObject(), -1);
    int a = -1, b = -1, c = -1;
    void* pa = new (pool, a) Small;
    void* pb = new (pool, b) Small;
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(pool.ConvertIndexToPointer(1), pb);
    EXPECT_EQ(pool.LargestObject(), 1);
    EXPECT_EQ(pool.DeleteObject(0, pa), 0);
    EXPECT_EQ(pool.DeleteObject(0, pa), 2);  // already free
    new (pool, c) Small;
    EXPECT_EQ(c, 0);
    EXPECT_EQ(pool.DeleteObject(1, pa), 2);  // index and pointer disagree
    pool.Reinitialize(0);
    EXPECT_EQ(pool.LargestObject(), -1);
    EXPECT_EQ(pool.ConvertIndexToPointer(1), nullptr);
}

// Across slab boundaries: every object keeps its own aligned, zeroed storage, found by index
// and by address, and a reused index starts zeroed again.
TEST(HostPools, FixedPoolObjectsStayApartAcrossSlabs) {
    // The second constructor argument is the object size. Each of the 200 objects is filled with
    // its own byte (index + 1), so any overlap between objects would show in the second loop.
    masFixed pool(0, 40, "Segment Store");
    std::vector<unsigned char*> objects;
    for (int i = 0; i < 200; ++i) {
        int index = -1;
        auto* object = static_cast<unsigned char*>(pool.Allocate(index));
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(index, i);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % alignof(std::max_align_t), 0u);
        EXPECT_EQ(std::count(object, object + 40, 0), 40);
        std::memset(object, i + 1, 40);
        objects.push_back(object);
    }
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(pool.ConvertIndexToPointer(i), objects[static_cast<size_t>(i)]);
        EXPECT_EQ(std::count(objects[static_cast<size_t>(i)], objects[static_cast<size_t>(i)] + 40, i + 1), 40) << i;
    }
    // An index of -1 makes DeleteObject find the object from its address. Index 130 is then reused
    // and comes back zeroed, and the count is back at 200.
    EXPECT_EQ(pool.DeleteObject(-1, objects[130]), 0);  // freed by address alone
    int index = -1;
    auto* again = static_cast<unsigned char*>(pool.Allocate(index));
    EXPECT_EQ(index, 130);
    EXPECT_EQ(std::count(again, again + 40, 0), 40);
    EXPECT_EQ(pool.Count(), 200);
}

// A 32-byte Large does not fit a 4-byte pool. Placement new yields null and sets the index to -1.
TEST(HostPools, FixedPoolRefusesObjectsLargerThanItsSize) {
    masFixed pool(0, 4, "small");
    int index = 0;
    EXPECT_EQ((new (pool, index) Large), nullptr);
    EXPECT_EQ(index, -1);
}

// Count tracks live blocks. DeleteMemory frees one block, Reinitialize frees them all, and the
// area keeps its name.
TEST(HostPools, VariableAreaReleasesEverythingAtOnce) {
    masVariable area("dvisiVMAS");
    void* a = area.AllocateMemory(100);
    void* b = new (area) Small;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(area.Count(), 2);
    area.DeleteMemory(a);
    EXPECT_EQ(area.Count(), 1);
    area.Reinitialize(0);
    EXPECT_EQ(area.Count(), 0);
    EXPECT_STREQ(area.Name(), "dvisiVMAS");
}

// The switch is one-shot and counts from the call that sets it. Allocation 3 fails, and allocation
// 4 succeeds again. After a failed realloc the old block is still live and must still be freed.
TEST(HostAllocator, FailsExactlyTheNthAllocation) {
    pelk::failAllocationAt(3);
    void* first = orban_malloc(8, "t", 0);
    void* second = orban_malloc(8, "t", 0);
    void* third = orban_malloc(8, "t", 0);
    void* fourth = orban_malloc(8, "t", 0);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(third, nullptr);
    EXPECT_NE(fourth, nullptr);
    pelk::failAllocationAt(1);
    EXPECT_EQ(orban_realloc(first, 64, "t", 0), nullptr);  // the old block survives a failed realloc
    const long live = pelk::liveAllocations();
    for (void* p : {first, second, fourth}) orban_free(p);
    EXPECT_EQ(pelk::liveAllocations(), live - 3);
}

// Both pools draw on the same counter. The fixed pool's allocation is number 1, so the area's is
// number 2 and fails. Failed attempts still count: the four calls add 4 to the total.
TEST(HostAllocator, PoolsShareTheFailureSwitch) {
    masFixed fixed(0, 16, "Segment Store");
    masVariable area("Display List Store");
    const long before = pelk::allocationCount();
    pelk::failAllocationAt(2);
    int index = -1;
    void* object = fixed.Allocate(index);
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(area.AllocateMemory(8), nullptr);  // the second allocation
    EXPECT_EQ(area.Count(), 0);
    pelk::failAllocationAt(1);
    EXPECT_EQ(fixed.Allocate(index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(fixed.LargestObject(), 0);  // the failed one took no index
    EXPECT_NE(area.AllocateMemory(8), nullptr);
    EXPECT_EQ(pelk::allocationCount(), before + 4);
}

// Packing is a compile-time step. cut2tc turns the packed words back into the same C string, and
// words are padded with blanks.
TEST(HostText, PackedTextRoundTripsThroughCut2tc) {
    constexpr auto packed = ddzPack("GM-GLOBAL_MENU");
    static_assert(sizeof(packed.words) / sizeof(int32_t) == 7);
    EXPECT_EQ(ddzPackedWords(packed.count), 8);
    char text[32];
    cut2tc(packed.words, &packed.count, text);
    EXPECT_STREQ(text, "GM-GLOBAL_MENU");
    char bytes[4];
    std::memcpy(bytes, &packed.words[0], 4);
    EXPECT_EQ(std::string(bytes, 4), "GM  ");
    constexpr auto odd = ddzPack("$-ABORT");
    std::memcpy(bytes, &odd.words[3], 4);
    EXPECT_EQ(std::string(bytes, 4), "T   ");
}

// Bits are numbered from 0, so bit 3 is the value 8. Bit 31 can be set, tested and cleared. A bit
// number past 31 leaves the word as it was.
TEST(HostBits, SetClearAndTestUseOneShiftedByTheBitNumber) {
    int32_t word = 0;
    const int32_t bit3 = 3, bit31 = 31, outside = 40;
    sbit32(&word, &bit3);
    EXPECT_EQ(word, 8);
    sbit32(&word, &bit31);
    EXPECT_EQ(ibit32(&word, &bit31), 1);
    cbit32(&word, &bit31);
    EXPECT_EQ(word, 8);
    sbit32(&word, &outside);  // no such bit: unchanged
    EXPECT_EQ(word, 8);
}

// With scale 799, y sense -1 and y maximum 599, device (0, 599) maps to normalised (0, 0). Device
// (799, 0) maps to (1, 599/799), and ddund2 maps that back to (799, 0).
TEST(HostUnits, DeviceAndNormalisedUnitsRoundTripWithTheSlot16Geometry) {
    grdd_c.raster_scale = 799.0f;
    grdd_c.raster_origin[0] = grdd_c.raster_origin[1] = 0.0f;
    grdd_c.raster_x_sense = 1.0f;
    grdd_c.raster_y_sense = -1.0f;
    grdd_c.raster_max[0] = 799.0f;
    grdd_c.raster_max[1] = 599.0f;
    const float device[2] = {0.0f, 599.0f};
    float normalised[2], back[2];
    ddudn2(device, normalised);
    EXPECT_FLOAT_EQ(normalised[0], 0.0f);
    EXPECT_FLOAT_EQ(normalised[1], 0.0f);  // bottom left
    const float top[2] = {799.0f, 0.0f};
    ddudn2(top, normalised);
    EXPECT_FLOAT_EQ(normalised[0], 1.0f);
    EXPECT_FLOAT_EQ(normalised[1], 599.0f / 799.0f);
    ddund2(normalised, back);
    EXPECT_FLOAT_EQ(back[0], 799.0f);
    EXPECT_FLOAT_EQ(back[1], 0.0f);
}

// mlminv returns 0 when it inverts the matrix and 1 for a singular one; {1,2,2,4} has determinant
// 0. In a 3 x 3 row-major product, indices 0, 4 and 8 are the diagonal, hence i % 4.
TEST(HostMatrices, InverseTimesMatrixIsIdentity) {
    const float m[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
    float inverse[9], product[9];
    const int32_t three = 3;
    ASSERT_EQ(mlminv(m, inverse, &three), 0);
    mlmmul(m, inverse, product, &three, &three, &three);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(product[i], (i % 4 == 0) ? 1.0f : 0.0f, 1e-5f);
    const float singular[4] = {1, 2, 2, 4};
    const int32_t two = 2;
    EXPECT_EQ(mlminv(singular, inverse, &two), 1);
}

// A stand-in driver table that notes which slot the event processor called.
int calledSlot = -1;
int32_t seenWord = 0;
template <int Slot>
void noteSlot(void* a1, void*, void*, void*, void*, void*, void*, void*, void*, void*) {
    // Slot 30 is handed the string itself, so its length is noted. The other slots get the event
    // record: slot 29 notes the button number, and the rest note the window word.
    calledSlot = Slot;
    if (Slot == 30) {
        seenWord = static_cast<int32_t>(std::strlen(static_cast<const char*>(a1)));
    } else {
        seenWord = x11EventWord(*static_cast<x11InputEvent*>(a1), Slot == 29 ? X11_EVENT_BUTTON_NUMBER : X11_EVENT_WINDOW);
    }
}

// Every other entry points here, so any slot the processor calls is a valid function.
void ignoreSlot(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*) {}

TEST(HostEvents, ProcessEventCallsTheSlotOfTheEventType) {
    kova_entry table[KOVA_ENTRY_COUNT];
    for (auto& entry : table) entry = ignoreSlot;
    table[27] = noteSlot<27>;
    table[28] = noteSlot<28>;
    table[29] = noteSlot<29>;
    table[30] = noteSlot<30>;
    const kova_init_record record{3, 0, table};
    // The table stays bound until the last line unbinds it.
    pelk::bindDriver(&record);
    // The handle is only a number carried through the events. It returns as the window word for
    // slots 27 and 28.
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x01000042));
    struct Case {
        x11InputEvent event;
        int slot;
        int32_t word;
    };
    const Case cases[] = {{pelk::configureEvent(window, 1, 2, 300, 200), 27, 0x01000042},
                          {pelk::exposeEvent(window, 0, 0, 10, 10), 28, 0x01000042},
                          {pelk::buttonEvent(window, 5, 6, 3), 29, 3},
                          {pelk::stringEvent(window, "hello"), 30, 5},
                          // Longer than the record holds: the host keeps it and hands it whole.
                          {pelk::stringEvent(window, std::string(100, 'w').c_str()), 30, 100}};
    // Each event is queued, fetched, then dispatched. calledSlot is reset first, so a missed
    // dispatch leaves -1.
    for (const Case& c : cases) {
        pelk::queueEvent(c.event);
        x11InputEvent buffer{};
        evpNextEvent(&buffer);
        calledSlot = -1;
        evpProcessEvent(&buffer);
        EXPECT_EQ(calledSlot, c.slot);
        EXPECT_EQ(seenWord, c.word);
    }
    pelk::bindDriver(nullptr);
}

// A string longer than the record holds is kept by the host. The record flags this and carries the
// full length, and eventText returns the whole text. A null string reads as empty.
TEST(HostEvents, StringRecordsCarryTheirLengthAndTheHostKeepsWhatTheyCannotHold) {
    const std::string shortText = "short", longText(X11_EVENT_STRING_MAX + 1, 'z');
    const x11InputEvent shortRecord = pelk::stringEvent(nullptr, shortText.c_str());
    const x11InputEvent longRecord = pelk::stringEvent(nullptr, longText.c_str());
    EXPECT_EQ(x11EventWord(shortRecord, X11_EVENT_STRING_HOST_TEXT), 0);
    EXPECT_NE(x11EventWord(longRecord, X11_EVENT_STRING_HOST_TEXT), 0);
    EXPECT_EQ(x11EventWord(longRecord, X11_EVENT_STRING_LENGTH), X11_EVENT_STRING_MAX + 1);
    EXPECT_EQ(pelk::eventText(shortRecord), shortText);
    EXPECT_EQ(pelk::eventText(longRecord), longText);
    EXPECT_EQ(pelk::eventText(pelk::stringEvent(nullptr, nullptr)), "");
    evpFlush();  // the host forgets what it kept: the record's own characters remain
    // After evpFlush, only the first X11_EVENT_STRING_MAX characters stored in the record remain.
    EXPECT_EQ(pelk::eventText(longRecord), longText.substr(0, X11_EVENT_STRING_MAX));
}

// pcsacc reports zeros until a state is set. aplredi runs the redisplay callback once per call and
// does nothing once the callback is cleared. The state is reset to zeros for later tests.
TEST(HostState, ProcessStateAndRedisplayAreTheTestsToSet) {
    int32_t x = 9, five = 5, s1 = -1, s2 = -1, s3 = -1;
    pcsacc(&x, &five, &s1, &s2, &s3, &x);
    EXPECT_EQ((std::vector<int32_t>{s1, s2, s3}), (std::vector<int32_t>{0, 0, 0}));
    pelk::setProcessState(82, 501, 72);
    pcsacc(&x, &five, &s1, &s2, &s3, &x);
    EXPECT_EQ((std::vector<int32_t>{s1, s2, s3}), (std::vector<int32_t>{82, 501, 72}));
    int cycles = 0;
    pelk::setRedisplay([&cycles] { ++cycles; });
    aplredi();
    aplredi();
    EXPECT_EQ(cycles, 2);
    pelk::setRedisplay({});
    pelk::setProcessState(0, 0, 0);
    aplredi();
    EXPECT_EQ(cycles, 2);
}

int timerFired = 0;
// Each firing adds the int that the data points at.
void onTimer(void* data, unsigned long*) { timerFired += *static_cast<int*>(data); }

// The removed timer never fires, so the count reaches exactly 1. The wait ends on an event of type
// none once the second timer has run.
TEST(HostEvents, TimersFireOnceFromTheEventLoop) {
    int increment = 1;
    const unsigned long removed = wguiXtAppAddTimeOut(nullptr, 1, onTimer, &increment);
    wguiXtRemoveTimeOut(removed);
    wguiXtAppAddTimeOut(nullptr, 20, onTimer, &increment);
    x11InputEvent buffer{};
    evpNextEvent(&buffer);  // waits for the timer
    EXPECT_EQ(timerFired, 1);
    EXPECT_EQ(x11EventWord(buffer, X11_EVENT_TYPE), X11_EVENT_NONE);
}

// silgenv_c returns null once the variable is unset.
TEST(HostEnvironment, SilgenvReadsTheProcessEnvironment) {
    setenv("VISTREL_TEST_VALUE", "42", 1);
    ASSERT_NE(silgenv_c("VISTREL_TEST_VALUE"), nullptr);
    EXPECT_STREQ(silgenv_c("VISTREL_TEST_VALUE"), "42");
    unsetenv("VISTREL_TEST_VALUE");
    EXPECT_EQ(silgenv_c("VISTREL_TEST_VALUE"), nullptr);
}

}  // namespace
