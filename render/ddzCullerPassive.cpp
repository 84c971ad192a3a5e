/*
 * Two cullers that test no segment: each Start runs the basic start through one shared helper,
 * which reports an abort on failure and otherwise hands the caller the base culler's seed, and
 * each End asks for the three area arrays and reports.
 */
#include "ddzCullerPassive.h"

#include "ddzReports.h"

namespace {

int startShared(ddzCullerBasic& culler, int status, int* seed, const char* operation) {
    if (status != ddzOk) return ddzReports::userAbort(operation, __LINE__);
    *seed = culler.Seed();
    return ddzOk;
}

}  // namespace

int ddzCullerMultipleHP::Start(ddzBoundingVolume* volume, int scope, int* seed) {
    return startShared(*this, StartBasic(volume, scope), seed, "ddzCullerMultipleHP::Start");
}

int ddzCullerMultipleHP::End(int* mask) {
    *mask = dviDrawHiddenLine | dviDrawShaded | dviDrawHiddenOver;
    Report();
    return ddzOk;
}

int ddzCullerSGIWindows::Start(ddzBoundingVolume* volume, int scope, int* seed) {
    return startShared(*this, StartBasic(volume, scope), seed, "ddzCullerSGIWindows::Start");
}

int ddzCullerSGIWindows::End(int* mask) {
    *mask = dviDrawHiddenLine | dviDrawShaded | dviDrawHiddenOver;
    Report();
    return ddzOk;
}
