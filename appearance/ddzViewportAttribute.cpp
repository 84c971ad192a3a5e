#include "ddzViewportAttribute.h"

#include "ddzMaterials.h"
#include "ddzTransparency.h"
#include "dvisi.h"

// Code 6's value record is the control word and five further fields (cap and interference
// colour indices, clip mode, clip motion, show axes); its extra record, when given, the
// origin and the points A and B. The texture and phong switches (8, 9) are those of the
// primitive class numbered as the viewport; the lists they rebuild belong to the textures.
void ddzSetViewportAttribute(int code, int viewport, const int32_t* value, const float* extra, int32_t* result) {
    const bool on = *value != 0;
    *result = 1;
    switch (code) {
        case 1:
            dvisiSetRevertToWireframe(viewport, on);
            *result = 0;
            break;
        case 2:
            dvisiSetAntiAliasing(viewport, on);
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
        case 6: {
            const int32_t further[4] = {value[3], value[4], value[5], 0};
            dvisiSetCCIControls(viewport, value[0], value[1], value[2], further, extra, nullptr);
            break;
        }
        case 7:
            ddzSetTransparencySwitch(on);
            break;
        case 8:
            ddzSetClassTexture(viewport, on);
            break;
        case 9:
            ddzSetClassPhong(viewport, on);
            break;
        default:
            break;
    }
}
