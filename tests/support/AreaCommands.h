// Area commands as the host gives them, for tests of the core.
#pragma once

#include "ddzDeviceSettings.h"
#include "dvisi.h"

#include <cstdint>

namespace testsupport {

//! A lit triangle (x, y)..(x + size, y + size) at depth z in a direct colour, with vertex normals
//! facing +z, drawn as separate triangles through the visualization API; its status. Given
//! colours at its three vertices, it is drawn with colour material.
inline int drawLitTriangle(float x, float y, float size, int32_t colour, int kind = 1, float z = 0.0f,
                           float ambientFactor = 0.2f, const int32_t* vertexColours = nullptr) {
    const float v[9] = {x, y, z, x + size, y, z, x, y + size, z};
    const float n[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    dvisiAreaCommand c;
    c.count = 3;
    c.options = 0x10 | 2 | (vertexColours ? 1 : 0);  // direct colour, vertex normals, vertex colours
    c.colourIndices = vertexColours;
    c.flag = 1;
    c.colour = colour;
    c.ambientFactor = ambientFactor;
    c.kind = kind;
    c.vertices = v;
    c.vertexNormals = n;
    ddzSettings().triStripUse = 0;
    return dvisi3dpolygon(c);
}

}  // namespace testsupport
