// What the substitute host lets a test or a demo see and steer: the recorded
// calls, allocation failures, synthetic events and timers, the window-layout
// answers, and the binding of a driver.
#pragma once

#include "pelk.h"
#include "x11input.h"

#include <functional>
#include <string>
#include <vector>

namespace pelk {

struct RecordedCall {
    std::string name;
    std::vector<long> numbers;
    std::string text;
};

//! Calls recorded so far, oldest first.
const std::vector<RecordedCall>& recordedCalls();
int callCount(const std::string& name);
void clearRecordedCalls();

//! The host's process state that pcsacc answers (s1, s2, s3); (0, 0, 0) at start. In the states
//! (3, 1, 1), (82, 501, 72) and (1234, 1, 1) the host regenerates its picture when asked to.
void setProcessState(int32_t s1, int32_t s2, int32_t s3);
//! What the host's redisplay (aplredi) does besides being recorded, such as a redraw cycle of
//! commands; an empty function: nothing.
void setRedisplay(std::function<void()> cycle);
//! What vwsSnapToWorkplane answers from now on (non-zero: the view changed); 0 at load.
void setWorkplaneSnapAnswer(int changed);

//! The n-th allocation from now fails (1 = the next one); 0 switches it off.
//! Allocations are orban_malloc, orban_realloc, masFixed objects and masVariable blocks.
void failAllocationAt(int n);
//! Allocations attempted since the process started (failed ones included).
long allocationCount();
//! Blocks obtained from orban_malloc/orban_realloc and not yet freed.
long liveAllocations();

//! Binds a driver: the event processor calls its slots 26-30. The answer is the entry table
//! to call: the driver's own, or with PELK_TRACE=FILE set one that traces the session to FILE.
const kova_init_record* bindDriver(const kova_init_record* record);
//! Loads a driver library with dlopen and binds it; the table to call (as bindDriver), null on failure.
const kova_init_record* loadDriver(const char* path);
const kova_init_record* boundDriver();
//! Whether the session is being traced (PELK_TRACE named a file that could be written).
bool sessionTraced();
//! Writes a line of the host's own into the trace, between driver calls (a snapshot the
//! session took, so that its replay takes it too); nothing when not tracing.
void traceLine(const std::string& line);

//! Synthetic events delivered by evpNextEvent before any window-system input.
void queueEvent(const x11InputEvent& event);
x11InputEvent buttonEvent(HWND window, int x, int y, int button);
//! A typed string of any length: a string longer than the record holds stays with the host,
//! which hands it whole to entry slot 30.
x11InputEvent stringEvent(HWND window, const char* text);
//! The whole string of a string event (the record's own characters, or the one the host keeps).
std::string eventText(const x11InputEvent& event);
x11InputEvent exposeEvent(HWND window, int x, int y, int width, int height);
x11InputEvent configureEvent(HWND window, int x, int y, int width, int height);
//! A key press or release with the pointer at (x, y); keysym as X gives it (F1 is 0xFFBE).
x11InputEvent keyEvent(HWND window, int keysym, bool press, int x, int y, int state);
x11InputEvent motionEvent(HWND window, int x, int y, int state);
size_t queuedEvents();
//! One step of the host's event loop that does not wait: a queued record handed to the driver,
//! a due host timer, or one window message dispatched (and, for the graphics window, the record
//! the host makes of it handed over). False when nothing was waiting.
bool processOneEvent();
//! The mode evpSetInputMode set last: 7 a locate, 5 a string, 0 normal.
int inputMode();

//! Answers of the window-layout queries.
void setNewUILayout(bool on);
void setShowState(int show);
void setDraftingActive(bool on);
//! The window xwuGetInputRegion answers; null: the host's own input line (hostInputRegion).
void setInputRegion(HWND window);
//! The host's input line: a hidden window that collects the characters typed into it (WM_CHAR;
//! backspace takes one back). Return ends the line: while the driver waits for input (modes 5
//! and 7) it becomes a string event, otherwise it is the host's own command (recorded as
//! "xwuInputLine" with the text).
HWND hostInputRegion();
void setIconPanel(HWND window);
//! While on, wguiCreateTopWindow and wguiCreateGraphWnd make nothing and return null.
void failWindowServices(bool on);
//! The windows pelk created for the new layout and its status bars.
std::vector<HWND> hostWindows();
//! Destroys every window pelk created (between tests).
void destroyHostWindows();

}  // namespace pelk
