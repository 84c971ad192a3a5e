/*
 * Reserves groups of consecutive display-list names for markers, stipple switches, fonts, texture
 * and Phong state, and dynamic display control. It also compiles the lists whose contents are set
 * here. ddzReserveDisplayListGroups must run before ddzCompileReservedLists, which reads the names
 * it stored. compile skips a zero name.
 */
#include "ddzReservedLists.h"

#include "ddzDLMemory.h"
#include "ddzDeviceSettings.h"
#include "dviIDisplayListManager.h"
#include "dvisi.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

// Takes count consecutive reserved names; first receives the first of them. Only
// the last allocation's status counts, as a group is consecutive or useless anyway.
bool reserveGroup(uint32_t count, uint32_t& first, const char* failure) {
    int status = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t name = 0;
        status = dvisiAllocateReservedDisplayListId(&name);
        // Only the first name is kept; callers index the rest of the group from it.
        if (i == 0) first = name;
    }
    // The message is printed only at a non-zero info level; no caller here uses the returned flag.
    if (status != 0 && ddzSettings().infoLevel != 0) std::printf("%s", failure);
    return status == 0;
}

void compile(uint32_t name, void (*body)()) {
    dviIDisplayListManager* lists = dvisiDisplayListManager();
    if (!lists || name == 0) return;
    // A null body leaves the opened list empty.
    if (lists->OpenDisplayList(name) != 0) return;  // refused (reported): nothing is drawn instead
    if (body) body();
    lists->CloseDisplayList();
}

}  // namespace

ddzReservedLists& ddzReserved() {
    static ddzReservedLists lists;
    return lists;
}

void ddzReserveDisplayListGroups(uint32_t lightingConfigurations, uint32_t textureConfigurations) {
    ddzReservedLists& r = ddzReserved();
    // Starts from zeroed names, so a group whose allocation loop never runs keeps 0.
    r = ddzReservedLists{};
    reserveGroup(kMarkerLists, r.markers, "ddzop: error allocating marker display list ids\n");
    reserveGroup(1, r.stippleOn, "ddzop: error allocating stipple display list ids\n");
    reserveGroup(1, r.stippleOff, "ddzop: error allocating stipple display list ids\n");
    reserveGroup(1, r.stipplePattern, "ddzop: error allocating stipple display list ids\n");
    reserveGroup(kFontLists, r.fonts, "ddzop: error allocating font display list ids\n");
    reserveGroup(4, r.surfaceTextureState, "ddzop: error allocating surface texture state ids\n");
    reserveGroup(12, r.phongOnOff, "ddzop: error allocating phong onoff display list ids\n");
    // These two counts come from the caller; a count of 0 reserves nothing, returns success and
    // leaves that group's first name at 0.
    reserveGroup(lightingConfigurations, r.phongTextures, "ddzop: error allocating phong texture display list ids\n");
    reserveGroup(textureConfigurations, r.surfaceTextures, "ddzop: error allocating surface texture display list ids\n");
    reserveGroup(2, r.dynamicDisplayControl, "ddzop: error allocating dynamic display control list ids\n");
}

void ddzCompileReservedLists() {
    const ddzReservedLists& r = ddzReserved();
    // The stipple switches are compiled into lists; the pattern list is left empty.
    compile(r.stippleOn, [] { glEnable(GL_POLYGON_STIPPLE); });
    compile(r.stippleOff, [] { glDisable(GL_POLYGON_STIPPLE); });
    compile(r.stipplePattern, nullptr);
    ddzDLCountLists(3);
    compile(r.dynamicDisplayControl, nullptr);
    // The second dynamic-control list is the first name plus one, and it is compiled only when the
    // first name is non-zero.
    compile(r.dynamicDisplayControl ? r.dynamicDisplayControl + 1 : 0, nullptr);
    ddzDLCountLists(2);
    ddzDLCountLists(1);
}
