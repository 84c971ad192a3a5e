// The clipping, capping and interference controls of a main viewport, as a record.
#pragma once

struct dviCCIControls {
    bool on = false;
    int type = 1;            // 1 clip, 2 cap, 3 interference
    int clipMode = 1;        // 1 transparent, 2 translucent, 3 wireframe
    int auxiliaryMode = 2;   // kept and reported back
    float capColour[3] = {0, 0, 0};
    float interferenceColour[3] = {0, 0, 0};
    bool showAxes = false;
    bool active[3] = {false, false, false};
    bool inverted[3] = {false, false, false};
    bool useSegmentColours = false;
    int stencilBits = 0;
    int passThrough = 0;     // bits 8 and 10 of the host's control word, handed back unchanged
    // The planes' common origin, and the points origin + normal 0 and origin + normal 2.
    float origin[3] = {0, 0, 0};
    float pointA[3] = {0, 0, 0};
    float pointB[3] = {0, 0, 0};
};
