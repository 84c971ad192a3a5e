// Host events of a script, delivered as the host gets them. A resize and an exposure
// happen on the X server (the graphics window moved and sized as a window manager
// does it, an X exposure of the drawing surface): the host's event loop makes its
// records of what the window system reports. A button or a string record goes into
// the host's event queue, where the host's event loop hands it to the driver.
// Function keys and pointer motion happen on the window system alone (entry slots
// 24 and 25 look there), and the host's event loop makes its dynamic-viewing
// records of them as it meets them. Events with a timing wait on a window-system
// timer, which runs inside whichever event loop is running then (the replay's, or
// the driver's own while it waits for input).
#pragma once

#include "script.h"

#include <vector>

class HostEvents {
public:
    HostEvents() = default;
    HostEvents(const HostEvents&) = delete;
    HostEvents& operator=(const HostEvents&) = delete;
    ~HostEvents();

    //! Delivers the event now, or arms its timer.
    void deliver(const EventAction& event, const ScriptPlace& place);
    //! The host's event loop until its queue is empty.
    void processQueued();
    //! The host's event loop (window messages, timers, queued events) for a while.
    void wait(int milliseconds);
    //! Where the events still waiting for their time were written; they are dropped.
    std::vector<ScriptPlace> dropUndelivered();
};
