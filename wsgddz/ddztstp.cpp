/*
 * Sets the device's two tri-strip flags in the shared settings, turning both on by default and
 * letting two environment variables override them, with tracing when infoLevel is positive. The
 * first variable sets both flags; the second then sets only the always flag.
 */
#include "ddzDeviceSettings.h"

#include "pelk.h"

#include <cstdio>
#include <cstdlib>

constinit ddzDeviceSettings ddzSettingsStore;

void ddztstp(int* use) {
    ddzDeviceSettings& s = ddzSettings();
    const bool trace = s.infoLevel > 0;
    s.triStripUse = 1;
    s.triStripAlways = 1;
    if (const char* shading = silgenv_c("KOVA_TRI_STRIP_SHADING")) {
        if (trace) std::printf("ddztstp: KOVA_TRI_STRIP_SHADING detected...\n");
        // Any nonzero integer turns both on; a non-numeric value parses as 0 and turns both off.
        s.triStripUse = s.triStripAlways = std::atoi(shading) != 0;
        if (trace) {
            std::printf(s.triStripUse ? "\tKOVA_TRI_STRIP_SHADING set to use tri-strips.\n"
                                      : "\tKOVA_TRI_STRIP_SHADING set to NOT use tri-strips.\n");
        }
    }
    if (const char* always = silgenv_c("KOVA_TRI_STRIP_ALWAYS")) {
        if (trace) std::printf("ddztstp: KOVA_TRI_STRIP_ALWAYS detected...\n");
        s.triStripAlways = std::atoi(always) != 0;
        if (trace) {
            std::printf(s.triStripAlways ? "\tKOVA_TRI_STRIP_ALWAYS set to use tri-strips\n"
                                         : "\tKOVA_TRI_STRIP_ALWAYS set to NOT use tri-strips.\n");
            std::printf("\t\tinstead of triangles.\n");
        }
        // Returning here skips the summary trace; use gets triStripUse, not the always flag.
        if (use) *use = s.triStripUse;
        return;
    }
    if (trace) {
        std::printf("ddztstp:  tri-strip support set to %i\n", s.triStripUse);
        std::printf("ddztstp:  tri-strip always support set to %i\n", s.triStripAlways);
    }
    if (use) *use = s.triStripUse;
}
