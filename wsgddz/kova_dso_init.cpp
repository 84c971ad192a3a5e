// The one exported function and the entry table it hands the host. Every slot
// has the table's uniform signature and unpacks the pointers its entry takes.
#include "ddzAttributeState.h"
#include "ddzDView.h"
#include "ddzDispatch.h"
#include "ddzEntrySlots.h"
#include "ddzVertexArrays.h"

#include "pelk.h"

#define KOVA_SLOT(name) void name(void* a1, void* a2, void* a3, void* a4, void* a5, void*, void*, void*, void*, void*)
#define KOVA_UNUSED (void)a1, (void)a2, (void)a3, (void)a4, (void)a5

namespace {

using I = int32_t*;

// Slots whose commands are not served on this device yet do nothing.
KOVA_SLOT(slotNothing) { KOVA_UNUSED; }
// Slot 0 carries the six further arrays of class 8 in a5..a10.
void slot0(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9, void* a10) {
    ddzHostCommand(I(a1), I(a2), I(a3), static_cast<float*>(a4), a5, a6, a7, a8, a9, a10);
}
KOVA_SLOT(slot1) { KOVA_UNUSED, ddzApplyAttributes(*I(a1)); }
KOVA_SLOT(slot3) { KOVA_UNUSED, ddzDrawText(I(a1), I(a2), I(a3), static_cast<const char*>(a4)); }
KOVA_SLOT(slot4) { KOVA_UNUSED, ddzPenMove(I(a1), I(a2), I(a3)); }
KOVA_SLOT(slot5) { KOVA_UNUSED, ddzArmDials(I(a1)); }
KOVA_SLOT(slot6) { KOVA_UNUSED, ddzDialsReady(I(a1)); }
KOVA_SLOT(slot7) { KOVA_UNUSED, ddzReadDials(a1, a2, a3); }
KOVA_SLOT(slot8) { KOVA_UNUSED, ddzAnimationMenu(I(a1), I(a3)); }
KOVA_SLOT(slot9) { KOVA_UNUSED, ddzRegisterChoices(I(a1)); }
KOVA_SLOT(slot10) { KOVA_UNUSED, ddzChoiceValue(I(a2), I(a4), I(a5)); }
KOVA_SLOT(slot11) { KOVA_UNUSED, ddzCloseDevice(); }
KOVA_SLOT(slot18) { KOVA_UNUSED, ddzOpenDevice(); }
KOVA_SLOT(slot12) { KOVA_UNUSED, ddzDescribeWorkstation(); }
KOVA_SLOT(slot14) { KOVA_UNUSED, ddzAttributeDefaults(I(a1)); }
KOVA_SLOT(slot15) { KOVA_UNUSED, ddzInputDefaults(); }
KOVA_SLOT(slot16) { KOVA_UNUSED, ddzDeviceGeometry(); }
KOVA_SLOT(slotResetTextStyle) { KOVA_UNUSED, ddzResetTextStyle(); }
KOVA_SLOT(slot19) { KOVA_UNUSED, ddzGraphicsTextOutput(); }
KOVA_SLOT(slot20) { KOVA_UNUSED, ddzHostTextOutput(); }
KOVA_SLOT(slot23) { KOVA_UNUSED, ddzTextStyle(I(a1)); }
KOVA_SLOT(slot24) { KOVA_UNUSED, ddzPointerPosition(I(a1), I(a2)); }
KOVA_SLOT(slot25) { KOVA_UNUSED, ddzFunctionKeyHeld(I(a1)); }
// Slots 27-30: the host's event records (x11input.h) and typed strings.
KOVA_SLOT(slot27) { KOVA_UNUSED, ddzWindowConfigured(static_cast<const x11InputEvent*>(a1)); }
KOVA_SLOT(slot28) { KOVA_UNUSED, ddzWindowExposed(static_cast<const x11InputEvent*>(a1)); }
KOVA_SLOT(slot29) { KOVA_UNUSED, ddzButtonPressed(static_cast<const x11InputEvent*>(a1)); }
KOVA_SLOT(slot30) { KOVA_UNUSED, ddzTextEntered(static_cast<const char*>(a1)); }
// Dynamic viewing: a3 and a1 are the host's event record (its own width of pointer), a4 the pivot.
KOVA_SLOT(slot31) { KOVA_UNUSED, ddzBeginDView(I(a1), I(a2), static_cast<const x11InputEvent*>(a3), I(a4)); }
KOVA_SLOT(slot32) { KOVA_UNUSED, ddzEndDView(); }
KOVA_SLOT(slot33) { KOVA_UNUSED, ddzUpdateDView(static_cast<const x11InputEvent*>(a1)); }

// A slot other than the dispatcher may draw or query anything: an open triangle batch ends
// first. Slot 1 needs no end: every change it makes flushes what is pending.
template <kova_entry Slot>
void batchEnded(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9, void* a10) {
    va_EndBatch();
    Slot(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}

constexpr kova_entry entryTable[KOVA_ENTRY_COUNT] = {
    slot0,                             // 0 command dispatcher
    slot1,                             // 1 apply the attributes of a primitive kind
    batchEnded<slotNothing>,           // 2 raster scan line
    batchEnded<slot3>,                 // 3 text
    batchEnded<slot4>,                 // 4 pen move
    batchEnded<slot5>,                 // 5 arm dials
    batchEnded<slot6>,                 // 6 dials ready
    batchEnded<slot7>,                 // 7 read dials
    batchEnded<slot8>,                 // 8 animation menu
    batchEnded<slot9>,                 // 9 special choice entries
    batchEnded<slot10>,                // 10 choice pair
    batchEnded<slot11>,                // 11 close
    batchEnded<slot12>,                // 12 workstation description
    batchEnded<slotNothing>,           // 13 nothing
    batchEnded<slot14>,                // 14 attribute defaults
    batchEnded<slot15>,                // 15 input defaults
    batchEnded<slot16>,                // 16 device geometry
    batchEnded<slotResetTextStyle>,    // 17
    batchEnded<slot18>,                // 18 open
    batchEnded<slot19>,                // 19 text output to the graphics side
    batchEnded<slot20>,                // 20 text output to the host side, bell
    batchEnded<slotResetTextStyle>,    // 21
    batchEnded<slotResetTextStyle>,    // 22
    batchEnded<slot23>,                // 23 text style
    batchEnded<slot24>,                // 24 pointer position
    batchEnded<slot25>,                // 25 function key held
    batchEnded<slotNothing>,           // 26 nothing
    batchEnded<slot27>,                // 27 resize
    batchEnded<slot28>,                // 28 expose
    batchEnded<slot29>,                // 29 pointer button
    batchEnded<slot30>,                // 30 text entered
    batchEnded<slot31>,                // 31 begin dynamic viewing
    batchEnded<slot32>,                // 32 end dynamic viewing
    batchEnded<slot33>,                // 33 dynamic-viewing step
};

constexpr kova_init_record initRecord{KOVA_INTERFACE_VERSION, 0, entryTable};

}  // namespace

extern "C" __attribute__((visibility("default"))) const kova_init_record* kova_dso_init() { return &initRecord; }
