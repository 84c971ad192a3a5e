// Cullers that hand another system's occlusion library, per area display type,
// the display lists and bounding boxes of the segments it is to test. Nothing
// here reads the tables: every area array is drawn, so the picture stays whole.
#pragma once

#include "ddzCullerBasic.h"

#include "pelk.h"

#include <cstdint>

class ddzCullerBoxTables : public ddzCullerBasic {
public:
    //! The hidden-line, shaded and hidden-over tables.
    enum Table { HiddenLineTable, ShadedTable, HiddenOverTable, kTables };

    int Start(ddzBoundingVolume* volume, int scope, int* seed) override;
    //! In a frame that looks at every segment: its list and box join its display type's table.
    int TestVisibility(ddzPhysicalDeviceSegment* segment) override;
    //! mask := the three area arrays.
    int End(int* mask) override;

    int Entries(Table table) const { return tables_[table].count; }
    uint32_t ListAt(Table table, int i) const { return tables_[table].lists[i]; }
    const float* BoxAt(Table table, int i) const { return tables_[table].boxes + 6 * i; }

protected:
    ddzCullerBoxTables(int x, int y, int width, int height, int option, ddzMainViewport* viewport, const char* area,
                       const char* startOperation);
    ~ddzCullerBoxTables() override;

private:
    struct BoxTable {
        uint32_t* lists = nullptr;  // the table's index: display-list names
        float* boxes = nullptr;     // six floats an entry
        int count = 0, capacity = 0;
    };
    int append(Table table, uint32_t list, const float* box);

    masVariable area_;
    const char* startOperation_;
    BoxTable tables_[kTables];
};

class ddzCullerSGIUnix : public ddzCullerBoxTables {
public:
    ddzCullerSGIUnix(int x, int y, int width, int height, int option, ddzMainViewport* viewport)
        : ddzCullerBoxTables(x, y, width, height, option, viewport, "SGIUnixCullerVMAS", "ddzCullerSGIUnix::Start") {}
};

class ddzCullerIBM : public ddzCullerBoxTables {
public:
    ddzCullerIBM(int x, int y, int width, int height, int option, ddzMainViewport* viewport)
        : ddzCullerBoxTables(x, y, width, height, option, viewport, "IBMCullerVMAS", "ddzCullerIBM::Start") {}
};
