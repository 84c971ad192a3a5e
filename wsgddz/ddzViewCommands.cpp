// Class 10 codes 3 and 4: a viewport's view from the host, and back.
//
// Layout of code 3 (code 4 returns ints[0..3] as they were given and reals[0..15] as the view
// stands: as code 3 set it, or as dynamic viewing has turned, moved, zoomed or deepened it):
//   ints[0]  viewport id 1..4
//   ints[1]  0: the viewport's factor becomes its scale factor (class 10 code 1) x 0.5 when
//            depth cueing is on, x 10 when it is off
//   ints[2]  projection: 1 perspective, anything else orthographic
//   ints[3]  perspective: 0 reals[15] is the half-angle in radians, else the eye distance
//   ints[6]  revert to wireframe, ints[7] depth cueing, ints[8] anti-aliasing,
//   ints[9]  back faces shown (0: culled), ints[10] two-sided lighting (the rendering switches)
//   reals[0..2]   view centre (model coordinates)
//   reals[3..11]  orientation, row-major: its rows are the view's right, up and
//                 towards-the-eye axes in model coordinates
//   reals[12]     half-height of the view (model units)
//   reals[13..14] front and back depth extents about the centre
//   reals[15]     perspective: the half-angle or eye distance (ints[3]);
//                 orthographic: the orthographic distance (the eye sits at 20 x it)
//   reals[16], reals[17] the depth-cueing and clipping extras, kept
// The viewport's scale factor of class 10 code 1 (reals[3]) is the view's model scale.
#include "ddzViewCommands.h"

#include "dderr.h"
#include "ddzDView.h"
#include "ddzViewTables.h"
#include "ddzVisibilityControl.h"
#include "ddzViewportAttribute.h"
#include "ddzViewportCommands.h"
#include "ddzviscntrl.h"
#include "dviIViewport.h"
#include "dvisi.h"

#include <algorithm>
#include <cmath>

namespace {

struct KeptView {
    int32_t ints[4] = {};
    float reals[16] = {};
    float cueExtra = 0, clipExtra = 0;
    float scale = 0.112f;   // class 10 code 1's scale factor
    float factor = 0.112f;  // the dynamic-view factor
    bool given = false;     // code 3 has set the view
};
KeptView kept[5];

float finiteOr(float v, float otherwise) { return std::isfinite(v) ? v : otherwise; }

}  // namespace

void ddzSetViewportScale(int id, float scale) {
    const float modelScale = scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
    if (ddzViewRecord* view = ddzViewOf(id)) view->modelScale = ddzHostViewOf(id)->modelScale = modelScale;
    if (id >= 1 && id <= 4) kept[id].scale = kept[id].factor = scale;
}

void ddzca3(int32_t* ints, float* reals, void* const*) {
    constexpr const char* kFunction = "ddzca3";
    const int id = ints[0];
    ddzViewRecord* view = ddzViewOf(id);
    if (id < 1 || id > 4 || !view) {
        dderrorSet(kFunction, 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid viewport identifier");
        return;
    }
    KeptView& k = kept[id];
    std::copy(ints, ints + 4, k.ints);
    std::copy(reals, reals + 16, k.reals);
    k.given = true;
    k.cueExtra = reals[16];
    k.clipExtra = reals[17];
    if (ints[1] == 0) k.factor = k.scale * (ints[7] ? 0.5f : 10.0f);

    for (int i = 0; i < 3; ++i) view->centre[i] = finiteOr(reals[i], 0);
    for (int i = 0; i < 9; ++i) view->orientation[i] = finiteOr(reals[3 + i], i % 4 == 0 ? 1.0f : 0.0f);
    view->halfHeight = reals[12];  // the projection clamps what is not usable
    view->front = finiteOr(reals[13], 0);
    view->back = finiteOr(reals[14], 0);
    view->projection = ints[2] == 1 ? 1 : 0;
    view->perspectiveIsDistance = ints[3];
    if (view->projection == 1) view->perspective = finiteOr(reals[15], 0.5f);
    else view->orthographicDistance = finiteOr(reals[15], 1);
    *ddzHostViewOf(id) = *view;  // what dynamic viewing's restore goes back to

    // The rendering switches, as the lighting commands set them (the clipping controls come
    // from class 9 code 4: this command's arrays end at ints[12] and reals[17]).
    struct Switch {
        int code;
        const int32_t* value;
        const float* extra;
    };
    const Switch switches[] = {{1, &ints[6], nullptr}, {2, &ints[8], nullptr}, {3, &ints[7], &reals[16]},
                               {4, &ints[9], nullptr}, {5, &ints[10], nullptr}};
    for (const Switch& s : switches) {
        int32_t redraw = 0;
        ddzSetViewportAttribute(s.code, id, s.value, s.extra, &redraw);
    }
    ddzMarkVisibilityUpdate(id);
    ddzviscntrl(ddzVisRerun, id);  // the view moved
    if (dvisiRenderViewport(id) != ddzOk) {
        dderrorSet(kFunction, 1, ddzUserAbort, nullptr, __LINE__, "Error rendering dynamic viewport");
    }
}

void ddzca4(int32_t* ints, float* reals, void* const*) {
    const int id = ints[0];
    if (id < 1 || id > 4) {
        dderrorSet("ddzca4", 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid viewport identifier");
        return;
    }
    std::copy(kept[id].ints, kept[id].ints + 4, ints);
    std::copy(kept[id].reals, kept[id].reals + 16, reals);
    if (!kept[id].given) return;
    const ddzViewRecord& view = *ddzViewOf(id);
    std::copy(view.centre, view.centre + 3, reals);
    std::copy(view.orientation, view.orientation + 9, reals + 3);
    reals[12] = view.halfHeight;
    reals[13] = view.front;
    reals[14] = view.back;
}

void ddzca8(int32_t* ints, float*, void* const*) { ddzSetDViewSync(ints[0]); }
void ddzca9(int32_t* ints, float*, void* const*) { ints[0] = ddzDViewMethodLastUsed(); }

void ddzResetViewCommands() {
    for (KeptView& k : kept) k = KeptView{};
    ddzResetViews();
}
