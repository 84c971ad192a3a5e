/*
 * Forks a child that execs Xvfb with -displayfd set to the write end of a pipe. The parent then
 * reads the display number from the read end under a deadline. On success, DISPLAY is set to ":N"
 * for this process and anything it starts afterwards. On any failure, stop() kills and reaps the
 * child. stop() does nothing once pid_ is -1, so calling it again, including from the destructor,
 * is harmless.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

VirtualDisplay::~VirtualDisplay() { stop(); }

bool VirtualDisplay::start(std::string& error, int timeoutSeconds) {
    int ready[2];
    if (pipe(ready) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    // Taken before fork so the child can compare it with getppid.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("cannot fork: ") + std::strerror(errno);
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (pid == 0) {
        // The server goes when we go, however we go.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect would go unnoticed, so the child checks
        // afterwards that it has not been reparented.
        if (getppid() != parent) _exit(1);
        close(ready[0]);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        // The descriptor is passed by number, so the write end must stay open across exec in the
        // child.
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when exec fails; the parent then reads end of file and reports that Xvfb
        // exited.
        _exit(127);
    }
    // The parent must drop its own write end, otherwise the read would never see end of file when
    // Xvfb dies.
    close(ready[1]);
    pid_ = pid;
    // Xvfb writes its display number to the pipe once it accepts connections; end of file means it died.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool done = false;
    while (!done) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error = "Xvfb did not start within " + std::to_string(timeoutSeconds) + " s";
            break;
        }
        pollfd p{ready[0], POLLIN, 0};
        const int polled = poll(&p, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        // A poll timeout returns 0 and loops back to the deadline check, which then ends the wait.
        if (polled <= 0) continue;
        char buffer[16];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "Xvfb exited before it was ready (is it installed?)";
            break;
        }
        // Digits accumulate across reads until a newline, so "1" then "7\n" yields ":17"; other
        // bytes are skipped.
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') done = true;
            else if (buffer[i] >= '0' && buffer[i] <= '9') number.push_back(buffer[i]);
        }
    }
    close(ready[0]);
    if (!done || number.empty()) {
        if (error.empty()) error = "Xvfb gave no display number";
        // pid_ is already set here, so stop() terminates and reaps the child that never became
        // ready.
        stop();
        return false;
    }
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    return true;
}

void VirtualDisplay::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Retries only on EINTR, so the child is reaped and leaves no zombie.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    name_.clear();
}
