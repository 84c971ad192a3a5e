/*
 * Keeps one file-wide block of visibility-culling settings and per-viewport statistics, and
 * answers numbered operations on it. Initialisation reads two environment variables and picks a
 * test type from the track-bbox state and the occlusion-test extension. It then seeds all five
 * viewports with the same sort, bar and tracking values. After that, a frame's culling code feeds
 * box counts and culled results per viewport and reads flags such as rerun back; box info, an
 * explicit rerun or an expose recheck raise rerun, and a finished cull or repost lowers it.
 * Diagnostics go to stdout, or to a message box for the box report.
 */
#include "ddzviscntrl.h"

#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzDeviceSettings.h"
#include "ddzDiagnosticMessage.h"
#include "pelk.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Values index the names table in typeName, so the order of that table must stay in step with this
// enumeration.
enum TestType { NO_TEST, SGI_OCT_TEST, HP_OGL_EXT_TEST, SUN_VIS_TEST, SFTW_FRUSTRUM_TEST, AIX_OCT_TEST };
// Viewport ids 0..4 index the viewports array; an id outside that range is rejected before an
// operation that needs a viewport touches the array.
constexpr int kViewports = 5;

// One viewport's culling flags and the box statistics of its last frame; initialise resets every
// field to these defaults before seeding it.
struct ViewportControl {
    int testType = NO_TEST, sortState = 0, sortType = 0, trackLargestBox = 0, trackSuperBox = 0, rerun = 0;
    int reducedList = 0, complexityBar = 0;
    float reducedListSizeFactor = 0.0f;
    int boxOutline = 0, superBoxResult = 0;
    int totalObjects = 0, totalComplexity = 0, averageObject = 0;
    int culledObjects = 0, culledComplexity = 0, averageCulled = 0;
    float success = 0.0f;
};

// Settings shared by all viewports; noSortRange and bubbleSortRange are the object-count
// thresholds that box info uses to pick a sort type.
struct ControlBlock {
    int trackBoxState = 1;
    bool barSet = false;
    int barSetting = 0;
    float lousyVisSuccessRatio = 0.0f;
    int noSortRange = 2, bubbleSortRange = 4000;
    float reducedListSizeFactor = 0.6f;
    int testType = NO_TEST;
    bool frameBufferBased = false;
    bool streamDiagnostics = false;
    ViewportControl viewports[kViewports];
};
// The single instance that every operation reads and changes; it holds these defaults until
// initialise runs.
ControlBlock block;

// Any nonzero info level turns on the plain log lines; the expose cleanup report needs level 2 or
// more.
bool logging() { return ddzSettings().infoLevel != 0; }
// The operations that report a stream of values need the stream diagnostics too.
bool streaming() { return logging() && block.streamDiagnostics; }

const char* typeName(int type) {
    static constexpr const char* kNames[] = {"NO_TEST",     "SGI_OCT_TEST",       "HP_OGL_EXT_TEST",
                                             "SUN_VIS_TEST", "SFTW_FRUSTRUM_TEST", "AIX_OCT_TEST"};
    // Out-of-range types get a marker name instead of reading past the table, so type 7 prints the
    // unknown marker.
    return type >= NO_TEST && type <= AIX_OCT_TEST ? kNames[type] : "!!UNKNOWN!!";
}

void chooseTestType() {
    const bool log = logging();
    // State 0 disables testing. State 1 prefers the frame-buffer extension when it is present.
    // State 2 probes too but is then forced back to the software frustum test, so state 2 with the
    // extension present still ends at SFTW_FRUSTRUM_TEST.
    if (block.trackBoxState == 0) {
        block.testType = NO_TEST;
        block.frameBufferBased = false;
        if (log) std::printf("ddzviscntrl: test\ttype set to NO_TEST\n");
    } else {
        block.testType = SFTW_FRUSTRUM_TEST;
        block.frameBufferBased = false;
        if (log) std::printf("ddzviscntrl:  init type set to SFTW_FRUSTRUM_TEST\nddzviscntrl:  looking for HP_OGL_EXT_TEST...\n");
        // Only the extension test counts as frame-buffer based, and that flag later decides
        // whether an expose event can force a recheck.
        if (ddzoglext("GL_HP_occlusion_test")) {
            block.testType = HP_OGL_EXT_TEST;
            block.frameBufferBased = true;
            if (log) std::printf("ddzviscntrl:  test type set to\tHP_OGL_EXT_TEST\n");
        }
        if (block.trackBoxState == 2) {
            block.testType = SFTW_FRUSTRUM_TEST;
            block.frameBufferBased = false;
            if (log) std::printf("ddzviscntrl: OVERRIDE - set to\tSFTW_FRUSTRUM_TEST\n");
        }
    }
    if (log) {
        std::printf("ddzviscntrl:  test\ttype is\t%s", typeName(block.testType));
        std::printf(block.frameBufferBased ? "\ttest type is frame-buffer visibility based...\n"
                                           : "\ttest type is NOT frame-buffer visibility based...\n");
    }
}

int initialise() {
    const bool log = logging();
    block.trackBoxState = 1;
    if (const char* enable = silgenv_c("KOVA_VCT_ENABLE")) {
        if (log) std::printf("ddzviscntrl:  KOVA_VCT_ENABLE detected...\n");
        const int value = std::atoi(enable);
        // Any value other than 0 or 1 maps to 2, so 5 or -1 give 2; text that atoi cannot read
        // counts as 0.
        block.trackBoxState = value == 0 ? 0 : value == 1 ? 1 : 2;
        if (log) std::printf("\tsets ddz_kTRACK_BBOX_INFO state\tto %i\n", block.trackBoxState);
    }
    block.barSet = false;
    if (const char* bar = silgenv_c("KOVA_VCT_COMPLEXITY_BAR")) {
        if (log) std::printf("ddzviscntrl: KOVA_VCT_COMPLEXITY_BAR detected... \n");
        block.barSet = true;
        // The setting is kept apart from barSet, so a bar of 0 from the environment still counts
        // as set.
        block.barSetting = std::atoi(bar);
        if (log) std::printf("\t setting VCT Complexity\tBar to %d\n", block.barSetting);
    }
    if (log) std::printf("ddzviscntrl:\t Track bbox state = %d\n", block.trackBoxState);
    chooseTestType();
    // Initialising always turns stream diagnostics off, even after an earlier toggle.
    block.streamDiagnostics = false;

    const int type = block.testType;
    // The bar starts from the test type and the environment can replace it; NO_TEST and the
    // software frustum test then force 0 and 2 again. The environment bar therefore survives only
    // for the other types: the extension test with a bar of 30 keeps 30, while the frustum test
    // keeps 2.
    int bar = type == HP_OGL_EXT_TEST ? 60 : type == SUN_VIS_TEST ? 100 : type == SFTW_FRUSTRUM_TEST ? 2 : 0;
    if (block.barSet) bar = block.barSetting;
    if (type == NO_TEST) bar = 0;
    if (type == SFTW_FRUSTRUM_TEST) bar = 2;
    // Sorting starts enabled only for the frame-buffer style tests; box info reads sortState to
    // decide whether any sort type is chosen.
    const int sort = type == HP_OGL_EXT_TEST || type == SUN_VIS_TEST || type == AIX_OCT_TEST ? 1 : 0;
    for (ViewportControl& v : block.viewports) {
        // Each viewport is reset first, so statistics and the outline and reduced-list flags from
        // a previous run are cleared.
        v = ViewportControl{};
        v.testType = type;
        v.sortState = v.sortType = sort;
        v.trackLargestBox = 1;
        v.trackSuperBox = type != NO_TEST ? 1 : 0;
        v.rerun = 1;
        v.complexityBar = bar;
        v.reducedListSizeFactor = block.reducedListSizeFactor;
        v.superBoxResult = 1;
    }
    if (log) {
        // Every viewport gets the same seed, so viewport 0 stands for all of them in the log.
        const ViewportControl& v = block.viewports[0];
        std::printf("ddzviscntrl:  initial viewport states...\n");
        std::printf("\tSortState = %i\n\tSortType = %i\n\tTrackLargestBBox = %i\n\tTrackSuperBBox = %i\n", v.sortState, v.sortType,
                    v.trackLargestBox, v.trackSuperBox);
        std::printf("\tRerunFlag = %i\n\tReducedListFlag\t= %i\n\tComplexityBar =\t%i\n", v.rerun, v.reducedList, v.complexityBar);
        std::printf("\tReducedListSizeFactor =\t%f\n\tBBoxOutlineFlag\t= %i\n", v.reducedListSizeFactor, v.boxOutline);
        std::printf("ddzviscntrl:  initial heuristic values...\n");
        std::printf("\tLousyVisSuccessRatio = %f\n\tNoSortRange = %i\n\tBubbleSortRange\t= %i\n\tReducedListSizeFactor =\t%f\n",
                    block.lousyVisSuccessRatio, block.noSortRange, block.bubbleSortRange, block.reducedListSizeFactor);
    }
    return block.trackBoxState;
}

void showBoxReport(int id, const ViewportControl& v) {
    if (!logging()) return;
    char text[512];
    // snprintf truncates at 512 bytes rather than writing past the buffer.
    std::snprintf(text, sizeof text,
                  "BBox objects info. for VP %d\n\tTotal Objects  = %d\tComplexity = %d\tAvg. object = %d\n"
                  "Super BBox frustrum test result = %i\n\tCulled Objects = %d\tComplexity = %d\tAvg. object = %d\n"
                  "Cull complexity success (culled / total) = %f\n",
                  id, v.totalObjects, v.totalComplexity, v.averageObject, v.superBoxResult, v.culledObjects, v.culledComplexity,
                  v.averageCulled, static_cast<double>(v.success));
    // The shared window flag is saved and restored around the message, so later diagnostics keep
    // their previous destination.
    bool& boxes = ddzWindowState().infoWindows;
    const bool before = boxes;
    boxes = true;  // this report is always a message box
    ddzDiagnosticMessage(text);
    boxes = before;
}

// Operations listed here read or write a viewport's entry. Operation 109 toggles a block-wide flag
// and unknown operations do nothing, so neither needs a valid viewport.
bool needsViewport(int operation) {
    switch (operation) {
        case 2: case 3: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
        case 101: case 104: case 106: case 107: case 108: case 110: case 111:
            return true;
        default:
            return false;
    }
}

}  // namespace

int ddzviscntrl(int operation, int viewport) {
    ddzVisibilityRecord record;
    record.viewport = viewport;
    // The temporary record carries only the viewport, so count and complexity are 0. Operation 12
    // has nowhere to write its factor here, yet it still returns 1.
    return ddzviscntrl(operation, &record, nullptr);
}

int ddzviscntrl(int operation, const ddzVisibilityRecord* record, float* outValue) {
    // Initialise is handled before any viewport check, so it works with a null record.
    if (operation == ddzVisInitialise) return initialise();
    // A null record yields id -1, which fails the check for every operation that needs a viewport.
    const int id = record ? record->viewport : -1;
    if (needsViewport(operation) && (id < 0 || id >= kViewports)) {
        dderrorSet("ddzviscntrl", 1, ddzError, reinterpret_cast<const void*>(4), __LINE__, "Invalid viewport identifier");
        return -1;
    }
    // v is null only for operations that do not dereference it, because the check above already
    // rejected the others.
    ViewportControl* v = id >= 0 && id < kViewports ? &block.viewports[id] : nullptr;
    switch (operation) {
        case 2: return v->trackLargestBox;
        case 3: return v->trackSuperBox;
        case 6: return v->testType;
        case 7: return v->sortState;
        case 8: return v->sortType;
        case ddzVisQueryRerun:
            if (streaming()) std::printf("QUERY_RERUN_VIS_TEST Viewport = %i\tRerun = %i\n", id, v->rerun);
            return v->rerun;
        case 10: return v->reducedList;
        case 11: return v->complexityBar;
        case 12:
            if (outValue) *outValue = v->reducedListSizeFactor;
            return 1;
        case 13: return v->boxOutline;
        case ddzVisBoxReport:
            showBoxReport(id, *v);
            return 1;
        case ddzVisQuerySuperBoxResult:
            if (streaming()) std::printf("QUERY SBBOX_TEST_RESULT Viewport =\t%i\tSBboxresult\t= %i\n", id, v->superBoxResult);
            return v->superBoxResult;
        // Operations that change state return -1; only the queries return a meaningful value.
        case ddzVisRerun:
            v->rerun = 1;
            return -1;
        case ddzVisBoxInfo: {
            const int count = record->count;
            v->totalObjects = count;
            v->totalComplexity = record->complexity;
            // sortType is 0 when sorting is off or the count is under noSortRange, 1 when it is
            // below bubbleSortRange, and 3 otherwise. With the defaults, 1 object gives 0, 100
            // give 1 and 5000 give 3.
            v->sortType = v->sortState != 1 || count < block.noSortRange ? 0 : count < block.bubbleSortRange ? 1 : 3;
            // Integer average with a zero guard: complexity 1000 over 3 objects gives 333.
            v->averageObject = count > 0 ? record->complexity / count : 0;
            v->rerun = 1;
            if (streaming()) {
                std::printf("BBX_INFO VP\t= %i\tBbx objs = %i\tcmplx = %i\tSrtTyp\t= %i\n", id, count, record->complexity, v->sortType);
            }
            return -1;
        }
        case ddzVisDone:
            v->culledObjects = record->count;
            // When the culled count equals the total, the stored total complexity is used instead
            // of the record's complexity.
            v->culledComplexity = record->count == v->totalObjects ? v->totalComplexity : record->complexity;
            v->averageCulled = v->culledObjects > 0 ? v->culledComplexity / v->culledObjects : 0;
            // success is the culled share of the total complexity, so 250 of 1000 gives 0.25; a
            // zero total gives 0.
            v->success = v->totalComplexity != 0 ? static_cast<float>(v->culledComplexity) / static_cast<float>(v->totalComplexity) : 0.0f;
            v->rerun = 0;
            if (streaming()) {
                std::printf("VIS_DONE total cmplx = %i\tcull cmplx = %i\tsuccess\t= %f\n", v->totalComplexity, v->culledComplexity,
                            static_cast<double>(v->success));
            }
            return -1;
        case ddzVisFeedSuperBoxResult:
            v->superBoxResult = record->count;
            if (streaming()) std::printf("FEED SUPERBBX_RESULT Viewport = %i\tSBboxresult = %i\n", id, v->superBoxResult);
            return -1;
        case ddzVisToggleBoxOutline:
            v->boxOutline = !v->boxOutline;
            if (logging()) std::printf("ddzviscntrl:\t Draw Bbox outline flag\t= %i\n", v->boxOutline);
            return -1;
        case ddzVisToggleStreamDiagnostics:
            block.streamDiagnostics = !block.streamDiagnostics;
            if (logging()) std::printf("ddzviscntrl:\t Stream\tDiagnostics flag = %i\n", block.streamDiagnostics ? 1 : 0);
            return -1;
        case ddzVisFeedRepostDone:
            v->rerun = 0;
            if (streaming()) std::printf("FEED_REPOST_DONE Viewport = %i\tRerun = %i\n", id, v->rerun);
            return -1;
        case ddzVisExposeCleanup: {
            // Only a frame-buffer test can see hidden objects become visible after an expose. The
            // rerun is therefore raised only then, and only when something was culled.
            const bool recheck = block.frameBufferBased && v->culledObjects > 0;
            if (recheck) v->rerun = 1;
            if (ddzSettings().infoLevel >= 2) {
                std::printf("ddzviscntrl:  Expose event cleanup for vp %i\n", id);
                std::printf(recheck ? "\twill cause OCT object list rerun\n" : "\thas no\tnon-visible objects to re-check\n");
            }
            return -1;
        }
        default:
            return -1;
    }
}
