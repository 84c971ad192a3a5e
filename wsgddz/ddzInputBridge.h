// The input bridge: the host owns the event loop. When it asks for a locator
// position or a typed string, the driver sets the host's input mode and runs the
// host's event loop itself until entry slot 29 (a button) or 30 (a string)
// answers; slots 27 and 28 serve the host's delivery of resizes and exposures
// meanwhile and at any other time. The redraw request that follows a resize and
// the window-system inquiry live here too.
#pragma once

#include "win32.h"

#include <cstdint>

//! The longest string the driver keeps of a typed one.
constexpr int kInputTextLength = 80;
//! The characters a request copies into the host's string (ints[2..]): ten words.
constexpr int32_t kHostStringCharacters = 40;

//! The state of the bridge, one record per process (zero at load).
struct ddzInputState {
    int done = 0;        // set by slots 29 and 30
    int resultKind = 0;  // 1 a string, 2 a locator; kept until a callback sets it
    float point[2] = {};  // normalised coordinates of the last button-1 press
    char text[kInputTextLength + 1] = {};  // the last string, cut to kInputTextLength
    HCURSOR savedCursor = nullptr;  // the graphics child class cursor during a crosshair locate
    int crosshair = 0;
    int redrawNesting = 0;
    int redrawPending = 0;     // the host could not be asked to redraw (inquiry 11, 12)
    int redrawSuppressed = 0;  // inquiry 13, 14
};
ddzInputState& ddzInput();

//! Asks the host to regenerate the picture (aplredi) when its process state says it is regenerating;
//! a request while one runs is folded into it: the running one makes exactly one more host cycle.
//! Otherwise the host's refresh state is reset and the redraw-pending flag notes whether the host
//! was busy.
void ddzRequestRedraw();
//! Runs the host's event loop in string mode until a typed string arrives (class 12 code 5, the
//! animation loop). False, with nothing waited for, when the device is not open.
bool ddzWaitForString();

void ddzc6(int32_t code, int32_t* ints, float* reals);          // class 6: locator or string (code: string kind)
void ddzcc5(int32_t* ints, float* reals, void* const* extra);   // class 12 code 5: wait for a string
void ddzcc8(int32_t* ints, float* reals, void* const* extra);   // class 12 code 8: the last string
