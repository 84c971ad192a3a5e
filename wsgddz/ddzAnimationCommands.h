// The host's animation commands: class 11 (capabilities, begin, frames made
// into segments, the background, end) and the animation codes of class 12
// (post a frame, the buffer selector, the frame list, the timed loop).
//
// Frames are numbered 1..count throughout: frame k of an animation that begins
// with segment first lives in segment first + k - 1, so the animation's frames
// are the segments first .. first + count - 1. Class 11 code 3 opens frame k,
// class 12 code 2 posts it, the frame list names frames, and class 11 code 6
// deletes every one of them.
#pragma once

#include <cstdint>

void ddzcb1(int32_t* ints, float* reals, void* const* extra);  // class 11 code 1: capabilities
void ddzcb2(int32_t* ints, float* reals, void* const* extra);  // class 11 code 2: begin
void ddzcb3(int32_t* ints, float* reals, void* const* extra);  // class 11 code 3: open frame ints[0]
void ddzcb4(int32_t* ints, float* reals, void* const* extra);  // class 11 code 4: background colour
void ddzcb5(int32_t* ints, float* reals, void* const* extra);  // class 11 code 5: close and show the frame
void ddzcb6(int32_t* ints, float* reals, void* const* extra);  // class 11 code 6: end
void ddzcc2(int32_t* ints, float* reals, void* const* extra);  // class 12 code 2: post frame ints[0]
void ddzcc3(int32_t* ints, float* reals, void* const* extra);  // class 12 code 3: buffer selector
void ddzcc4(int32_t* ints, float* reals, void* const* extra);  // class 12 code 4: the frame list
void ddzcc7(int32_t* ints, float* reals, void* const* extra);  // class 12 code 7: has the loop ended
void ddzcc9(int32_t* ints, float* reals, void* const* extra);  // class 12 code 9: the timed loop

//! The most frames an animation has and a frame list holds (class 11 code 1 announces it).
constexpr int kAnimationFrameCapacity = 2000;

//! The animation between class 11 code 2 and class 11 code 6.
struct ddzAnimationState {
    bool active = false;     // begun and not yet ended (read by texturing)
    bool animating = false;  // the timed loop is waiting for the host's string
    int viewport = 0;        // host viewport 1..4, -1 the overlay
    int firstSegment = 0;
    int segmentCount = 0;
    int currentFrameSegment = -1;
    int bufferSelector = 0;  // 0: a frame replaces the one on show; 1: frames accumulate
    bool savedCulling = false;
    // The frame list: frame numbers and their durations in units.
    int frameCount = 0;
    int32_t frames[kAnimationFrameCapacity] = {};
    float durations[kAnimationFrameCapacity] = {};
    // The timed loop.
    double secondsPerUnit = 0.0;
    int position = 1;  // 1-based index into the frame list of the frame posted next
    unsigned long timer = 0;  // the armed host timer, 0 for none
    int loopEnded = 0;
};
const ddzAnimationState& ddzAnimation();
//! Forgets any animation of an earlier device (class 1 code 1); its segments went with that device.
void ddzResetAnimation();
