#include "ddzViewTables.h"

namespace {

ddzViewRecord views[5];

}  // namespace

ddzViewRecord* ddzViewOf(int id) { return id >= 0 && id < 5 ? &views[id] : nullptr; }

void ddzResetViews() {
    for (ddzViewRecord& v : views) v = ddzViewRecord{};
}
