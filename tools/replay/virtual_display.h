// A virtual X server of our own for a run without a display: Xvfb on a display
// number it picks itself (-displayfd), waited for, and stopped with the run.
#pragma once

#include <sys/types.h>

#include <string>

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    //! Stops the server.
    ~VirtualDisplay();

    //! Starts Xvfb with one 1280x1024x24 screen, no TCP, waits until it accepts connections
    //! (at most timeoutSeconds) and points DISPLAY at it; false with the reason otherwise.
    //! The server also stops should this process die first.
    bool start(std::string& error, int timeoutSeconds = 20);
    //! Stops the server and waits for it; nothing when none runs.
    void stop();
    //! ":N" while the server runs.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};
