#include "ddzAnimationCommands.h"

#include "GraphicsWindowState.h"
#include "dderr.h"
#include "ddzDispatch.h"
#include "ddzInputBridge.h"
#include "ddzPackedColour.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzReports.h"
#include "ddzViewportCommands.h"
#include "dviISegmentManager.h"
#include "dvisi.h"
#include "pelk.h"

#include <limits>

namespace {

using ddzReports::report;

ddzAnimationState animation;

// The longest timer interval: the host's timers count milliseconds in 32 bits.
constexpr double kLongestIntervalMs = 2147483647.0;
// A frame on show for less than a millisecond still gives the host's loop its turn.
constexpr unsigned long kShortestIntervalMs = 1;

int badArgument(const char* function, int line, const char* message) {
    return report(function, line, message, ddzError, reinterpret_cast<const void*>(4));
}

bool notBegun(const char* function, int line) {
    if (animation.active) return false;
    report(function, line, "Animation has not begun");
    return true;
}

// Runs a command of another class as the host would.
void command(int32_t commandClass, int32_t code, int32_t* ints) { ddzCommand(&commandClass, &code, ints, nullptr); }

// Makes the animation viewport current (class 1 code 7) unless it is already.
void makeAnimationViewportCurrent() {
    if (ddzCurrentHostViewport() == animation.viewport) return;
    int32_t ints[16] = {animation.viewport, 3};
    command(1, 7, ints);
}

// Shows frame k (1..count) in the animation viewport; reported under function with message on failure.
void postFrame(int frame, const char* function, const char* message) {
    if (frame < 1 || frame > animation.segmentCount) {
        badArgument(function, __LINE__, "Invalid animation frame");
        return;
    }
    makeAnimationViewportCurrent();
    animation.currentFrameSegment = animation.firstSegment + frame - 1;
    const int exclusive = animation.bufferSelector == 0 ? 1 : 0;
    if (const int status = dvisiPostAnimationSegment(exclusive, animation.currentFrameSegment); status != ddzOk) {
        report(function, __LINE__, message, status);
    }
}

// (seconds per unit x duration) x 1000, truncated, within the host timer's range.
unsigned long intervalOf(float duration) {
    const double ms = animation.secondsPerUnit * static_cast<double>(duration) * 1000.0;
    if (!(ms >= static_cast<double>(kShortestIntervalMs))) return kShortestIntervalMs;  // not a number too
    if (ms >= kLongestIntervalMs) return static_cast<unsigned long>(kLongestIntervalMs);
    return static_cast<unsigned long>(ms);
}

void AnimationFrame(void*, unsigned long*);
void endFrames(const char* function);

void armTimer() {
    animation.timer = wguiXtAppAddTimeOut(xwuGetAppContext(), intervalOf(animation.durations[animation.position - 1]),
                                          AnimationFrame, nullptr);
}

// The host timer's callback: the frame at the current position goes on show for its duration.
void AnimationFrame(void*, unsigned long*) {
    animation.timer = 0;  // a host timer fires once
    if (!animation.animating || !animation.active || animation.frameCount < 1) return;  // ended meanwhile
    postFrame(animation.frames[animation.position - 1], "AnimationFrame", "Error posting frame during animation");
    armTimer();
    animation.position = animation.position % animation.frameCount + 1;
}

}  // namespace

const ddzAnimationState& ddzAnimation() { return animation; }

void ddzcb1(int32_t* ints, float*, void* const*) {
    ints[0] = 2;
    ints[1] = kAnimationFrameCapacity;
}

// ints[0] frames, ints[1] the first frame's segment, ints[2] the host viewport 1..4 (0 or below: the overlay).
void ddzcb2(int32_t* I, float*, void* const*) {
    constexpr const char* kFunction = "ddzcb2";
    const int count = I[0], first = I[1], host = I[2];
    if (host > 0 && !ddzHostViewportOf(host)) {
        badArgument(kFunction, __LINE__, "Invalid viewport identifier");
        return;
    }
    if (count < 0 || count > kAnimationFrameCapacity || first < 0 || first > std::numeric_limits<int32_t>::max() - count) {
        badArgument(kFunction, __LINE__, "Invalid animation segment range");
        return;
    }
    // A begin before the last animation ended ends it first: its frames would be lost otherwise.
    if (animation.active) endFrames(kFunction);
    animation.segmentCount = count;
    animation.firstSegment = first;
    animation.frameCount = 0;  // the frame list belongs to the animation that sets it
    command(1, 3, I);
    I[0] = host > 0 ? host : -1;
    I[1] = host > 0 ? 3 : 2;
    command(1, 7, I);
    animation.active = true;
    animation.bufferSelector = 0;
    animation.viewport = host > 0 ? host : -1;
    animation.currentFrameSegment = -1;
    bool culling = false;
    if (const int status = dvisiQueryCullingProcessingStatus(animation.viewport, &culling); status != ddzOk) {
        report(kFunction, __LINE__, "Error querying culling process status", status);
    }
    animation.savedCulling = culling;
    if (const int status = dvisiSetCullingProcessingStatus(animation.viewport, false); status != ddzOk) {
        report(kFunction, __LINE__, "Error disabling culling for animation", status);
    }
}

// Frame ints[0] is drawn from here on: its segment opens with the attribute cache forgotten.
void ddzcb3(int32_t* I, float*, void* const*) {
    constexpr const char* kFunction = "ddzcb3";
    if (notBegun(kFunction, __LINE__)) return;
    const int frame = I[0];
    if (frame < 1 || frame > animation.segmentCount) {
        badArgument(kFunction, __LINE__, "Invalid animation frame");
        return;
    }
    int32_t ints[16] = {};
    command(4, 1, ints);
    ints[0] = animation.firstSegment + frame - 1;
    command(5, 1, ints);
    animation.currentFrameSegment = animation.firstSegment + frame - 1;
}

void ddzcb4(int32_t* I, float*, void* const*) {
    constexpr const char* kFunction = "ddzcb4";
    const int id = ddzCurrentHostViewport();
    if (id < 0) return;  // the overlay keeps its background
    ddzHostViewport* v = ddzHostViewportOf(id);
    if (!v) {
        badArgument(kFunction, __LINE__, "Invalid viewport identifier");
        return;
    }
    v->background = I[0];
    float rgb[3];
    ddzUnpackColour(I[0], rgb);
    if (const int status = dvisiSetViewportBackgroundColor(id, rgb[0], rgb[1], rgb[2]); status != ddzOk) {
        report(kFunction, __LINE__, "Error setting animation viewport background color", status);
    }
}

// The open frame is closed without posting and shown alone.
void ddzcb5(int32_t*, float*, void* const*) {
    constexpr const char* kFunction = "ddzcb5";
    if (notBegun(kFunction, __LINE__)) return;
    dviISegmentManager* segments = dvisiSegmentManager();
    bool open = false;
    if (segments) segments->SegmentIsOpen(&open);
    ddzPhysicalDeviceSegment* segment = nullptr;
    if (open) segments->GetCurrentSegment(&segment);
    if (!segment) {
        report(kFunction, __LINE__, "No animation frame is open");
        return;
    }
    const int closed = segment->Id();
    int32_t ints[16] = {};  // ints[0] = 0: close without posting
    command(5, 2, ints);
    if (const int status = dvisiPostAnimationSegment(1, closed); status != ddzOk) {
        report(kFunction, __LINE__, "Error posting animation frame", status);
    }
    animation.currentFrameSegment = -1;
}

namespace {

// The frames deleted and culling restored: what ending an animation undoes.
void endFrames(const char* kFunction) {
    const int first = animation.firstSegment, last = animation.firstSegment + animation.segmentCount - 1;
    // A frame still being drawn is closed first: its lists and memory are then counted as every other's.
    if (dviISegmentManager* segments = dvisiSegmentManager()) {
        bool open = false;
        segments->SegmentIsOpen(&open);
        ddzPhysicalDeviceSegment* segment = nullptr;
        if (open) segments->GetCurrentSegment(&segment);
        if (segment && segment->Id() >= first && segment->Id() <= last) {
            int32_t ints[16] = {};
            command(5, 2, ints);
        }
    }
    dviISegmentManager* segments = dvisiSegmentManager();
    for (int id = first; id <= last; ++id) {
        if (segments && !segments->SegmentExists(id)) continue;  // a frame never drawn has nothing to delete
        if (const int status = dvisiDeleteAnimationSegment(animation.bufferSelector, id); status != ddzOk) {
            report(kFunction, __LINE__, "Error deleting animation segment", status);
        }
    }
    animation.bufferSelector = 0;
    animation.active = false;
    animation.segmentCount = 0;
    animation.currentFrameSegment = -1;
    if (const int status = dvisiSetCullingProcessingStatus(animation.viewport, animation.savedCulling); status != ddzOk) {
        report(kFunction, __LINE__, "Error restoring culling state after animation", status);
    }
}

}  // namespace

void ddzResetAnimation() {
    if (animation.timer) wguiXtRemoveTimeOut(animation.timer);
    animation = ddzAnimationState{};
}

void ddzcb6(int32_t*, float*, void* const*) {
    if (!animation.active) return;  // nothing begun, nothing to end
    endFrames("ddzcb6");
    int32_t ints[16] = {};
    command(1, 3, ints);
    if (wsdcpt_c.ws_open) {
        const int32_t zero = 0;
        x11tpd(&zero, &zero);
    }
}

void ddzcc2(int32_t* I, float*, void* const*) {
    constexpr const char* kFunction = "ddzcc2";
    if (notBegun(kFunction, __LINE__)) return;
    postFrame(I[0], kFunction, "Error posting animation frame");
}

void ddzcc3(int32_t* I, float*, void* const*) { animation.bufferSelector = I[0] != 0 ? 1 : 0; }

// ints[0] frames, then their frame numbers; reals their durations in units.
void ddzcc4(int32_t* I, float* R, void* const*) {
    constexpr const char* kFunction = "ddzcc4";
    const int count = I[0];
    // The host's arrays come without their sizes: the list is read no further than the driver holds.
    if (count > kAnimationFrameCapacity) {
        badArgument(kFunction, __LINE__, "Error storing frame list: more than 2000 frames");
        return;
    }
    if (count < 0) {
        badArgument(kFunction, __LINE__, "Error storing frame list: negative frame count");
        return;
    }
    animation.frameCount = count;
    for (int i = 0; i < count; ++i) {
        animation.frames[i] = I[1 + i];
        animation.durations[i] = R[i];
    }
}

void ddzcc7(int32_t* I, float*, void* const*) { I[0] = animation.loopEnded; }

// Shows the frame list over and over on the host's timer until the host's string arrives;
// ints[0] = the start position in, the position before the one due next out.
void ddzcc9(int32_t* I, float* R, void* const*) {
    constexpr const char* kFunction = "ddzcc9";
    if (notBegun(kFunction, __LINE__)) return;
    if (animation.animating) {
        report(kFunction, __LINE__, "Animation loop is running already");
        return;
    }
    if (animation.frameCount < 1) {
        report(kFunction, __LINE__, "Animation frame list is empty");
        return;
    }
    if (!ddzWindowState().deviceOpen) {
        report(kFunction, __LINE__, "Animation run while the device is not open");
        animation.loopEnded = 1;
        return;
    }
    makeAnimationViewportCurrent();
    const double rate = R[0];
    animation.secondsPerUnit = rate > 0.0 ? 1.0 / rate : 0.0001;  // zero, negative and not a number alike
    animation.position = I[0] >= 1 && I[0] <= animation.frameCount ? I[0] : 1;
    animation.loopEnded = 0;
    armTimer();
    animation.animating = true;
    ddzWaitForString();  // a close of the window ends the wait as a string does
    animation.animating = false;
    if (animation.timer != 0) {
        wguiXtRemoveTimeOut(animation.timer);
        animation.timer = 0;
    }
    I[0] = animation.position - 1;
    animation.loopEnded = 1;
}
