#include "ddzViewportAttribute.h"

#include "dviIViewport.h"
#include "dvisi.h"

namespace {

bool transparencySwitch = false;

}  // namespace

bool ddzTransparencySwitch() { return transparencySwitch; }
void ddzSetTransparencySwitch(bool on) { transparencySwitch = on; }

// The clipping controls (6) and the texture and phong switches (8, 9) ask for the redraw
// their subsystems will need; their state is kept by those subsystems when they exist.
void ddzSetViewportAttribute(int code, int viewport, const int32_t* value, const float*, int32_t* result) {
    const bool on = *value != 0;
    *result = 1;
    switch (code) {
        case 1:
            dvisiSetRevertToWireframe(viewport, on);
            *result = 0;
            break;
        case 2:
            if (dviIViewport* v = dvisiViewport(viewport)) v->SetAntiAliasing(on);
            break;
        case 3:
            dvisiSetDepthCueing(viewport, on);
            break;
        case 4:
            dvisiSetBackFaceCulling(viewport, !on);
            break;
        case 5:
            dvisiSet2SidedLighting(viewport, on);
            break;
        case 7:
            transparencySwitch = on;
            break;
        default:
            break;
    }
}
