/*
 * Collects the display-list name and bounding box of every area segment, in an all-scope frame,
 * into one growable table per display type: hidden line, shaded, and hidden line over shaded.
 * Start empties the tables only in an all frame, so other frames leave the last collection
 * readable through Entries, ListAt and BoxAt. End culls nothing and asks for all three area arrays
 * to be drawn.
 */
#include "ddzCullerBoxTables.h"

#include "ddzBoundingVolume.h"
#include "ddzMainViewport.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzReports.h"
#include "dviTypes.h"

#include <cstring>

namespace {

// Entries added per growth; capacity runs 0, 1000, 2000 and so on.
constexpr int kStep = 1000;

struct TableTexts {
    const char* first;
    const char* grow;
    const char* growIndex;
};
// Out-of-memory texts per table in Table order: first allocation, growth of the boxes, growth of
// the list index.
constexpr TableTexts kTexts[3] = {
    {"Error initially allocate hidden line bbox table", "Error growing hidden line bbox table",
     "Error growing hidden line bbox table index"},
    {"Error initially allocate shaded bbox table", "Error growing shaded bbox table", "Error growing shaded bbox table index"},
    {"Error initially allocate hidden line over shaded bbox table", "Error growing hidden line over shaded bbox table",
     "Error growing hidden line over shaded bbox table index"},
};

}  // namespace

ddzCullerBoxTables::ddzCullerBoxTables(int x, int y, int width, int height, int option, ddzMainViewport* viewport,
                                       const char* area, const char* startOperation)
    : ddzCullerBasic(x, y, width, height, option > 0 ? option : 0, viewport), area_(area), startOperation_(startOperation) {}

ddzCullerBoxTables::~ddzCullerBoxTables() {
    for (BoxTable& t : tables_) {
        area_.DeleteMemory(t.lists);
        area_.DeleteMemory(t.boxes);
    }
}

int ddzCullerBoxTables::Start(ddzBoundingVolume* volume, int scope, int* seed) {
    if (StartBasic(volume, scope) != ddzOk) return ddzReports::userAbort(startOperation_, __LINE__);
    if (scope == dvi_ePROCESS_ALL) {
        // Only counts are reset; the arrays are kept for reuse.
        for (BoxTable& t : tables_) t.count = 0;
    }
    *seed = seed_;
    return ddzOk;
}

int ddzCullerBoxTables::append(Table table, uint32_t list, const float* box) {
    BoxTable& t = tables_[table];
    const char* operation = startOperation_;
    // Both new arrays are allocated before anything is released: if either fails, the table keeps
    // its old arrays and entries, and the new lists block is freed when only the boxes fail.
    if (t.count == t.capacity) {
        const int grown = t.capacity + kStep;
        auto* lists = static_cast<uint32_t*>(area_.AllocateMemory(sizeof(uint32_t) * static_cast<size_t>(grown)));
        if (!lists) {
            dderrOutOfMemory(operation, __LINE__, t.capacity ? kTexts[table].growIndex : kTexts[table].first);
            return ddzOutOfMemory;
        }
        auto* boxes = static_cast<float*>(area_.AllocateMemory(sizeof(float) * 6 * static_cast<size_t>(grown)));
        if (!boxes) {
            area_.DeleteMemory(lists);
            dderrOutOfMemory(operation, __LINE__, t.capacity ? kTexts[table].grow : kTexts[table].first);
            return ddzOutOfMemory;
        }
        if (t.count) {
            std::memcpy(lists, t.lists, sizeof(uint32_t) * static_cast<size_t>(t.count));
            std::memcpy(boxes, t.boxes, sizeof(float) * 6 * static_cast<size_t>(t.count));
        }
        area_.DeleteMemory(t.lists);
        area_.DeleteMemory(t.boxes);
        t.lists = lists;
        t.boxes = boxes;
        t.capacity = grown;
    }
    t.lists[t.count] = list;
    // Six floats per entry, at offset 6 * count.
    std::memcpy(t.boxes + 6 * t.count, box, sizeof(float) * 6);
    ++t.count;
    return ddzOk;
}

int ddzCullerBoxTables::TestVisibility(ddzPhysicalDeviceSegment* s) {
    if (scope_ != dvi_ePROCESS_ALL || !HasBox(s)) return ddzOk;
    int type = Wireframe;
    viewport_->QueryDisplayType(&type);
    if (type == MixedShaded || type == MixedHiddenOver) type = s->MixedType();
    const Table table = type == HiddenLine ? HiddenLineTable : type == Shaded ? ShadedTable : HiddenOverTable;
    // Types other than the three area types add nothing; the table picked above is not used for
    // them.
    if (type != HiddenLine && type != Shaded && type != HiddenOver) return ddzOk;
    float box[6];
    if (s->BoundingVolume()->GetBoundingVolume(box) != ddzOk) return ddzReports::userAbort(startOperation_, __LINE__);
    return append(table, s->SegmentList(), box);
}

int ddzCullerBoxTables::End(int* mask) {
    *mask = dviDrawHiddenLine | dviDrawShaded | dviDrawHiddenOver;
    Report();
    return ddzOk;
}
