// The clipping, capping and interference calls of the visualization API, and the
// host's packed control word:
//   bit 0       on
//   bits 9, 7   the type: 3 when both are set, 2 for bit 9 alone, else 1
//   bits 3..1   the active flags of planes 1, 2, 3
//   bits 6..4   the inverted flags of planes 1, 2, 3
//   bits 8, 10  two further options, handed back unchanged
#include "dvisi.h"

#include "ddzReports.h"
#include "dviIViewport.h"
#include "pelk.h"

namespace {

using ddzReports::report;
using ddzReports::userAbort;

// The two further options, bits 8 and 10 (0x500), which pack and unpack copy through without
// reading them.
constexpr int32_t kPassThrough = (1 << 8) | (1 << 10);

// Shared by the active and inverted plane setters: it checks id (-1..4), plane (1..3) and state (0
// or 1) before the viewport lookup, reads the current controls, flips one flag and writes them all
// back.
int planeFlag(const char* function, int id, int plane, int state, const char* invalidState, bool inverted,
              bool* changed) {
    // Cleared first so that every early error return leaves changed false.
    if (changed) *changed = false;
    if (id < -1 || id > 4) return report(function, __LINE__, "Invalid viewport identifier", ddzError, reinterpret_cast<const void*>(4));
    if (plane < 1 || plane > 3) return report(function, __LINE__, "Invalid plane identifier", ddzError, reinterpret_cast<const void*>(4));
    if (state != 0 && state != 1) return report(function, __LINE__, invalidState, ddzError, reinterpret_cast<const void*>(4));
    dviIMainViewport* main = dvisiMainViewport(function, __LINE__, id);
    if (!main) return ddzError;
    dviCCIControls c;
    if (main->GetCCIControls(&c) != ddzOk) return userAbort(function, __LINE__);
    (inverted ? c.inverted : c.active)[plane - 1] = state == 1;
    // Each setter in this file refreshes the stencil depth from dvisiGetStencilSize before writing
    // the controls.
    c.stencilBits = dvisiGetStencilSize();
    bool answer = false;
    if (main->SetCCIControls(c, &answer) != ddzOk) return userAbort(function, __LINE__);
    if (changed) *changed = answer;
    return ddzOk;
}

}  // namespace

// Example: type 3, on, plane 1 active and plane 2 inverted give 0x280 | 0x1 | 0x8 (plane 1 at bit
// 3) | 0x20 (plane 2 at bit 5) = 0x2A9.
int32_t dvisiPackCCIControls(const dviCCIControls& c) {
    int32_t word = c.passThrough & kPassThrough;
    if (c.type == 3) word |= 0x280;
    else if (c.type == 2) word |= 0x200;
    // A type outside 1..3 sets neither type bits nor the on bit, so such controls unpack as type
    // 1, off.
    if (c.on && c.type >= 1 && c.type <= 3) word |= 1;
    for (int p = 0; p < 3; ++p) {
        if (c.active[p]) word |= 1 << (3 - p);
        if (c.inverted[p]) word |= 1 << (6 - p);
    }
    return word;
}

// Only on, type, the plane flags and the pass-through bits are overwritten; every other field of
// *c keeps what it held.
void dvisiUnpackCCIControls(int32_t word, dviCCIControls* c) {
    c->on = word & 1;
    // Bit 7 without bit 9 reads as type 1, e.g. 0x80 gives type 1, so pack and unpack agree only
    // for types 1..3.
    c->type = (word & 0x280) == 0x280 ? 3 : (word & 0x200) ? 2 : 1;
    for (int p = 0; p < 3; ++p) {
        c->active[p] = word & (1 << (3 - p));
        c->inverted[p] = word & (1 << (6 - p));
    }
    c->passThrough = word & kPassThrough;
}

// *on is written only after the controls were read; on any failure it keeps its old value.
int dvisiQueryCCISwitch(int id, bool* on) {
    if (!on) return report("dvisiQueryCCISwitch", __LINE__, "Invalid output pointer");
    dviIMainViewport* main = dvisiMainViewport("dvisiQueryCCISwitch", __LINE__, id);
    dviCCIControls c;
    if (!main) return ddzError;
    if (main->GetCCIControls(&c) != ddzOk) return userAbort("dvisiQueryCCISwitch", __LINE__);
    *on = c.on;
    return ddzOk;
}

int dvisiQueryCCIClipMotion(int id, int* value) {
    if (!value) return report("dvisiQueryCCIClipMotion", __LINE__, "Invalid output pointer");
    dviIMainViewport* main = dvisiMainViewport("dvisiQueryCCIClipMotion", __LINE__, id);
    dviCCIControls c;
    if (!main) return ddzError;
    if (main->GetCCIControls(&c) != ddzOk) return userAbort("dvisiQueryCCIClipMotion", __LINE__);
    *value = c.auxiliaryMode;
    return ddzOk;
}

// Checks the id itself, since it looks the viewport up through the table and not through
// dvisiMainViewport, which would report a non-main viewport.
int dvisiQueryCCIControls(int id, int32_t* word) {
    if (id < -1 || id > 4) {
        return report("dvisiQueryCCIControls", __LINE__, "Invalid viewport identifier", ddzError, reinterpret_cast<const void*>(4));
    }
    // The overlay, an empty slot or a 2D viewport has no controls: nothing is written.
    auto* main = dynamic_cast<dviIMainViewport*>(dvisiViewport(id));
    dviCCIControls c;
    // A null word is also passed over silently with 0.
    if (!main || !word) return ddzOk;
    if (main->GetCCIControls(&c) != ddzOk) return userAbort("dvisiQueryCCIControls", __LINE__);
    *word = dvisiPackCCIControls(c);
    return ddzOk;
}

int dvisiQueryCCIPlaneVectors(int id, float* vectors) {
    if (!vectors) return report("dvisiQueryCCIPlaneVectors", __LINE__, "Invalid output pointer");
    dviIMainViewport* main = dvisiMainViewport("dvisiQueryCCIPlaneVectors", __LINE__, id);
    if (!main) return ddzError;
    if (main->GetCCIPlaneVectors(vectors) != ddzOk) return userAbort("dvisiQueryCCIPlaneVectors", __LINE__);
    return ddzOk;
}

// Reading the current controls first keeps the fields the word does not cover, such as the modes
// and the three points, when further or points is null.
int dvisiSetCCIControls(int id, int32_t word, int32_t capColour, int32_t interferenceColour, const int32_t* further,
                        const float* points, bool* changed) {
    constexpr const char* kFunction = "dvisiSetCCIControls";
    if (changed) *changed = false;
    dviIMainViewport* main = dvisiMainViewport(kFunction, __LINE__, id);
    if (!main) return ddzError;
    dviCCIControls c;
    if (main->GetCCIControls(&c) != ddzOk) return userAbort(kFunction, __LINE__);
    dvisiUnpackCCIControls(word, &c);
    // tumcol is handed each host colour and the matching colour field of the controls.
    tumcol(&capColour, c.capColour);
    tumcol(&interferenceColour, c.interferenceColour);
    if (further) {
        // A clip mode outside 1..3 falls back to 1, e.g. further[0] = 7 stores 1; the other three
        // entries are taken as they are.
        c.clipMode = further[0] >= 1 && further[0] <= 3 ? further[0] : 1;
        c.auxiliaryMode = further[1];
        c.showAxes = further[2] != 0;
        c.useSegmentColours = further[3] != 0;
    }
    if (points) {
        // The nine floats are read in groups of three: origin from 0..2, point A from 3..5, point
        // B from 6..8.
        for (int i = 0; i < 3; ++i) {
            c.origin[i] = points[i];
            c.pointA[i] = points[3 + i];
            c.pointB[i] = points[6 + i];
        }
    }
    c.stencilBits = dvisiGetStencilSize();
    bool answer = false;
    if (main->SetCCIControls(c, &answer) != ddzOk) return userAbort(kFunction, __LINE__);
    if (changed) *changed = answer;
    return ddzOk;
}

int dvisiSetCCISwitch(int id, int on, bool* changed) {
    constexpr const char* kFunction = "dvisiSetCCISwitch";
    if (changed) *changed = false;
    // Only exactly 0 or 1 is accepted; 2, for instance, is refused rather than read as on.
    if (on != 0 && on != 1) return report(kFunction, __LINE__, "Invalid CCI on / off switch", ddzError, reinterpret_cast<const void*>(4));
    dviIMainViewport* main = dvisiMainViewport(kFunction, __LINE__, id);
    if (!main) return ddzError;
    dviCCIControls c;
    if (main->GetCCIControls(&c) != ddzOk) return userAbort(kFunction, __LINE__);
    c.on = on == 1;
    c.stencilBits = dvisiGetStencilSize();
    bool answer = false;
    if (main->SetCCIControls(c, &answer) != ddzOk) return userAbort(kFunction, __LINE__);
    if (changed) *changed = answer;
    return ddzOk;
}

int dvisiSetCCIActivePlane(int id, int plane, int state, bool* changed) {
    return planeFlag("dvisiSetCCIActivePlane", id, plane, state, "Invalid active plane state", false, changed);
}

int dvisiSetCCIInvertedPlane(int id, int plane, int state, bool* changed) {
    return planeFlag("dvisiSetCCIInvertedPlane", id, plane, state, "Invalid inverted plane state", true, changed);
}

// The vectors go to the viewport unchanged; changed carries its answer only when the call
// succeeds.
int dvisiSetCCIPlaneVectors(int id, const float* vectors, bool* changed) {
    if (changed) *changed = false;
    if (!vectors) return report("dvisiSetCCIPlaneVectors", __LINE__, "Invalid plane vectors");
    dviIMainViewport* main = dvisiMainViewport("dvisiSetCCIPlaneVectors", __LINE__, id);
    if (!main) return ddzError;
    bool answer = false;
    if (main->SetCCIPlaneVectors(vectors, &answer) != ddzOk) return userAbort("dvisiSetCCIPlaneVectors", __LINE__);
    if (changed) *changed = answer;
    return ddzOk;
}
