/*
 * Keeps track, across calls, of whether polygon stippling is on and which of eight patterns is
 * loaded, so that ddzSetTransparency calls OpenGL and the reserved lists only when the needed
 * state differs from what was last set. A transparency percentage picks a pattern whose coverage
 * falls as transparency rises, and ddzStipplePattern expands that pattern's repeating rows into
 * the 32 x 32 mask. ddzForgetTransparencyState resets both fields to -1 (unknown), so the next
 * call issues the enable or disable and the pattern again. Each change is preceded by
 * va_Dump(true).
 */
#include "ddzTransparency.h"

#include "ddzDLMemory.h"
#include "ddzReservedLists.h"
#include "ddzVertexArrays.h"

#include <GL/gl.h>

namespace {

// Each pattern repeats a run of rows, top row first; its coverage is what share of an area it draws.
struct StippleRows {
    int period;
    uint32_t rows[16];
};
// Ordered from densest to sparsest, indexed by t * 8 / 100: t = 1 gives 0 (7/8 drawn), t = 30
// gives 240 / 100 = 2 (5/8), and t = 99 gives 792 / 100 = 7 (1/16).
constexpr StippleRows kPatterns[8] = {
    {8, {0xFEFEFEFE, 0xFDFDFDFD, 0xF7F7F7F7, 0x7F7F7F7F, 0xFBFBFBFB, 0xBFBFBFBF, 0xEFEFEFEF, 0xDFDFDFDF}},  // 7/8
    {4, {0xEEEEEEEE, 0x77777777, 0xDDDDDDDD, 0xBBBBBBBB}},                                                  // 6/8
    {4, {0xAAAAAAAA, 0xDDDDDDDD, 0xAAAAAAAA, 0x77777777}},                                                  // 5/8
    {2, {0x55555555, 0xAAAAAAAA}},                                                                          // 4/8
    {4, {0x55555555, 0x22222222, 0x55555555, 0x88888888}},                                                  // 3/8
    {4, {0x11111111, 0x88888888, 0x22222222, 0x44444444}},                                                  // 2/8
    {8, {0x01010101, 0x02020202, 0x08080808, 0x80808080, 0x04040404, 0x40404040, 0x10101010, 0x20202020}},  // 1/8
    {16, {0x01000100, 0x10001000, 0x00020002, 0x01000100, 0x00080008, 0x00100010, 0x80008000, 0x00010001, 0x04000400,
          0x10001000, 0x00400040, 0x01000100, 0x00100010, 0x00100010, 0x20002000, 0x00010001}},  // 1/16
};

struct TransparencyState {
    bool switchOn = false;
    int stippling = -1;  // -1 unknown, 0 off, 1 on
    int pattern = -1;    // -1 unknown
};
TransparencyState state;

void callList(uint32_t list) {
    // A list number of 0 is neither called nor counted.
    if (list == 0) return;
    glCallList(list);
    ddzDLCountState(ddzDLState::ListCall);
}

}  // namespace

bool ddzTransparencySwitch() { return state.switchOn; }
void ddzSetTransparencySwitch(bool on) { state.switchOn = on; }

void ddzForgetTransparencyState() {
    state.stippling = -1;
    state.pattern = -1;
}

bool ddzFullyTransparent(int transparency) { return state.switchOn && transparency >= 100; }

void ddzStipplePattern(int index, uint8_t (&mask)[128]) {
    // Out-of-range indices are clamped to 0 or 7.
    const StippleRows& p = kPatterns[index < 0 ? 0 : index > 7 ? 7 : index];
    for (int row = 0; row < 32; ++row) {
        // Mask row 0 is the bottom, so it takes rows[31 % period]; with period 8 that is rows[7],
        // and mask row 31 takes rows[0]. Every period divides 32, so the pattern tiles without a
        // seam.
        const uint32_t bits = p.rows[(31 - row) % p.period];  // OpenGL reads the bottom row first
        // The most significant byte comes first: 0x01000100 becomes 01 00 01 00.
        for (int byte = 0; byte < 4; ++byte) mask[4 * row + byte] = static_cast<uint8_t>(bits >> (24 - 8 * byte));
    }
}

void ddzSetTransparency(int t) {
    const bool stipple = state.switchOn && t > 0 && t < 100;
    // Only a known off state returns here. An unknown state (-1) falls through, so the off list is
    // still called.
    if (!stipple && state.stippling == 0) return;  // every area of an opaque model: nothing to do
    const ddzReservedLists& lists = ddzReserved();
    if (stipple) {
        if (state.stippling != 1) {
            va_Dump(true);
            callList(lists.stippleOn);  // the frame's pipeline decides what enabling means (none for hidden line)
            state.stippling = 1;
        }
        const int index = t * 8 / 100;  // trunc(t x 0.08) for whole percentages
        if (index != state.pattern) {
            va_Dump(true);
            uint8_t mask[128];
            ddzStipplePattern(index, mask);
            glPolygonStipple(mask);
            ddzDLCountState(ddzDLState::PolygonStipple);
            state.pattern = index;
            // The pattern list is called after the new mask has been set.
            callList(lists.stipplePattern);
        }
    } else if (state.stippling != 0) {
        va_Dump(true);
        callList(lists.stippleOff);
        state.stippling = 0;
    }
}
