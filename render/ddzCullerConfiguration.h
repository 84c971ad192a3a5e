// Which culler every 3D viewport makes, chosen once when the core initialises.
#pragma once

//! The device's culling configuration, read when a 3D viewport is made.
struct ddzCullerConfiguration {
    int cullerType = 1;      // ddzCullerType: 0 none, 1 view frustum, 2 HP occlusion test, ...
    int sortState = 0;       // 1: the preprocess list sorted by decreasing bounding-box diagonal
    int complexityBar = -1;  // -1: none given (each culler has its own default)
};

ddzCullerConfiguration& ddzCullerConfig();

//! Chooses the culler from KOVA_VCT_ENABLE, the extensions, KOVA_VCT_OCCLUSION_QUERY (occlusion
//! queries where the HP extension is absent) and KOVA_VCT_COMPLEXITY_BAR; result 0.
int dvisiDetermineCuller();
