// The visualization core as the tests of the core start it: sixteen reserved lists in a test
// window, a light table, a primitive buffer that collects nothing, the attributes at their
// defaults and areas filled.
#pragma once

#include "ddzAttributeState.h"
#include "ddzRendererOGL.h"
#include "ddzSegmentManager.h"
#include "dvisi.h"
#include "pelk.h"
#include "support/CoreFakes.h"
#include "support/TestWindows.h"

namespace testsupport {

//! dvisiInitialize's status; the rest is set up only when it succeeded.
inline int startCore(const GlWindow& window, dviILightTable* lights) {
    if (const int status = dvisiInitialize(1, true, false, false, false, 16, window.hwnd(), window.dc()); status != 0) {
        return status;
    }
    static_cast<ddzRendererOGL*>(dvisiRenderer())->SetLightTable(lights);
    dviIPrimitiveBuffer* buffer = nullptr;
    ddzSegmentManager::CreatePrimitiveBuffer(new NullPrimitiveBuffer, &buffer);
    ddzAttributes() = ddzAttributeState{};
    grdd_c.fill_style = 1;
    return 0;
}

}  // namespace testsupport
