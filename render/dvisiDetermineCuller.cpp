/*
 * Chooses the culler type, sort state and complexity bar in the process-wide configuration.
 * KOVA_VCT_ENABLE can force culling off (0), force the software view frustum (1 or any unknown
 * value), or let detection run (2 or unset). With GL_HP_occlusion_test present, the HP culler
 * wins; without it, occlusion queries are used when KOVA_VCT_OCCLUSION_QUERY is non-zero and
 * supported.
 */
#include "ddzCullerConfiguration.h"

#include "ddzCullerBasic.h"
#include "ddzDeviceSettings.h"
#include "ddzOcclusionQueries.h"
#include "pelk.h"

#include <cstdio>
#include <cstdlib>

// A function-local static, built on first call and shared by every caller.
ddzCullerConfiguration& ddzCullerConfig() {
    static ddzCullerConfiguration configuration;
    return configuration;
}

int dvisiDetermineCuller() {
    ddzCullerConfiguration& c = ddzCullerConfig();
    const bool log = ddzSettings().infoLevel != 0;
    c.cullerType = ddzViewFrustumCuller;
    c.sortState = 0;
    if (const char* enable = silgenv_c("KOVA_VCT_ENABLE")) {
        // atoi yields 0 for text that is not a number, so such a value turns culling off.
        const int value = std::atoi(enable);
        std::printf("dvisiDetermineCuller - KOVA_VCT_ENABLE detected with value %i\n", value);
        if (value == 0) {
            c.cullerType = ddzNoCuller;
            if (log) std::printf("\tCulling forced to off\n");
            return 0;
        }
        if (value == 1) {
            if (log) std::printf("\tCulling forced to software view frustum\n");
            return 0;
        }
        if (value != 2) {
            if (log) std::printf("\tKOVA_VCT_ENABLE unknown value\n\t\tCulling forced to software view frustum\n");
            return 0;
        }
        if (log) std::printf("\tCulling forced to GL_HP_occlusion_test (if available)\n");
    }
    ddzoglext("GL_HP_visibility_test");  // asked, not used
    if (ddzoglext("GL_HP_occlusion_test")) {
        c.cullerType = ddzSingleHPCuller;
        c.sortState = 1;
        if (log) std::printf("dvisiDetermineCuller - culler set to HP single test\n\twith sort state of %i\n", c.sortState);
        // Returns before the complexity bar is touched; every earlier return leaves it unchanged
        // as well.
        return 0;
    }
    // Beyond the HP extension: occlusion queries, where KOVA_VCT_OCCLUSION_QUERY asks for them.
    const char* queries = silgenv_c("KOVA_VCT_OCCLUSION_QUERY");
    if (queries && std::atoi(queries) != 0 && ddzOcclusionQueriesAvailable()) {
        c.cullerType = ddzOcclusionQueryCuller;
        c.sortState = 1;
        if (log) std::printf("dvisiDetermineCuller - culler set to occlusion query test\n\twith sort state of %i\n", c.sortState);
    } else if (log) {
        std::printf("dvisiDetermineCuller - culler set to view frustum test\n\twith sort state of %i\n", c.sortState);
    }
    // -1 unless KOVA_VCT_COMPLEXITY_BAR overrides it.
    c.complexityBar = -1;
    if (const char* bar = silgenv_c("KOVA_VCT_COMPLEXITY_BAR")) {
        if (log) std::printf("dvisiDetermineCuller:  KOVA_VCT_COMPLEXITY_BAR detected...\n");
        c.complexityBar = std::atoi(bar);
        if (log) std::printf("\t override culler Complexity Bar to %d\n", c.complexityBar);
    }
    return 0;
}
