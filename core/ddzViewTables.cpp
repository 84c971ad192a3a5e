/*
 * Holds the five viewport views and the five host-set views as fixed arrays. Lookups check that
 * the id is in range, and reset restores every default.
 */
#include "ddzViewTables.h"

namespace {

ddzViewRecord views[5];
ddzViewRecord hostViews[5];

}  // namespace

ddzViewRecord* ddzViewOf(int id) { return id >= 0 && id < 5 ? &views[id] : nullptr; }
ddzViewRecord* ddzHostViewOf(int id) { return id >= 0 && id < 5 ? &hostViews[id] : nullptr; }

void ddzResetViews() {
    for (ddzViewRecord& v : views) v = ddzViewRecord{};
    for (ddzViewRecord& v : hostViews) v = ddzViewRecord{};
}
