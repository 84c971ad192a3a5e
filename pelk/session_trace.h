// The session trace: with PELK_TRACE=FILE in the environment, everything the host
// asks of the driver it binds is also written to FILE as a host script that
// vistrel-replay plays back (README, "Session traces").
#pragma once

#include "pelk.h"
#include "x11input.h"

namespace pelk {

//! The entry table the host should call: when PELK_TRACE names a file, the driver's slots
//! behind ones that write each call first; driver itself otherwise (or when the file
//! cannot be written, with a message on standard error).
const kova_init_record* traceSession(const kova_init_record* driver);

//! The event processor's part: an event record entering the host's queue, the driver
//! arming a host timer (a frame of its animation loop), and the span in which the
//! host's own event loop calls the driver's input slots.
void traceEventQueued(const x11InputEvent& event);
void traceTimerArmed();
class TraceHostLoop {
public:
    TraceHostLoop();
    ~TraceHostLoop();
    TraceHostLoop(const TraceHostLoop&) = delete;
    TraceHostLoop& operator=(const TraceHostLoop&) = delete;
};

}  // namespace pelk
