#include "ddzVisibilityControl.h"

#include "dviIViewport.h"
#include "dvisi.h"

// The transform-changed mark is the one a frame's cull scope already reads as "test everything
// again" without touching the traversal arrays: a moved view needs exactly that.
void ddzMarkVisibilityUpdate(int viewport) {
    if (viewport < 0 || viewport > 4) return;
    if (auto* main = dynamic_cast<dviIMainViewport*>(dvisiViewport(viewport))) main->SetSegmentTransformChanged();
}
