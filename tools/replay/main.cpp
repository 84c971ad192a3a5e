// vistrel-replay: plays a host script against libvistrel.so in a real window,
// saves the snapshots it asks for and compares them with references.
#include "mesh_view.h"
#include "pelk_test.h"
#include "replay_options.h"
#include "script_parser.h"
#include "script_runner.h"
#include "virtual_display.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPassed = 0, kFailed = 1, kCannotRun = 2;


// Written before the alarm is set: the handler itself only writes and exits.
char timeoutMessage[96];
size_t timeoutMessageLength = 0;

void timedOut(int) {
    (void)!write(STDERR_FILENO, timeoutMessage, timeoutMessageLength);
    _exit(kFailed);  // a virtual X server of ours goes with us
}

// The output directory, made when missing; false with the reason when it cannot take files.
bool prepareOutput(const std::string& directory, std::string& error) {
    struct stat info {};
    if (stat(directory.c_str(), &info) != 0) {
        // Made with its missing parents, as mkdir -p does.
        for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
            const std::string part = directory.substr(0, slash);
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
                error = std::strerror(errno);
                return false;
            }
            if (slash == std::string::npos) break;
        }
        if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            error = std::strerror(ENOTDIR);
            return false;
        }
    } else if (!S_ISDIR(info.st_mode)) {
        error = std::strerror(ENOTDIR);
        return false;
    }
    // Permissions say little (root passes them all): try a file.
    std::string probe = directory + "/.vistrel-replay.XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Run from the build tree, the tool loads the driver it was built with; installed, the
// one in the library folder beside its own (and no other, so that an installation that
// lacks its driver says so).
std::string defaultDriver() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return VISTREL_LIBRARY;
    const std::string path(self, static_cast<size_t>(n));
    if (path == scriptRealPath(VISTREL_REPLAY_BUILT_AT)) return VISTREL_LIBRARY;
    return path.substr(0, path.rfind('/')) + "/../" VISTREL_INSTALL_LIBDIR "/libvistrel.so";
}

// After seconds (0: never) the run ends with status 1.
void armTimeout(int seconds) {
    if (seconds <= 0) return;
    const int n = std::snprintf(timeoutMessage, sizeof timeoutMessage, "vistrel-replay: timed out after %d s\n", seconds);
    timeoutMessageLength = n > 0 ? static_cast<size_t>(n) : 0;
    signal(SIGALRM, timedOut);
    alarm(static_cast<unsigned>(seconds));
}

// The X server (our own when none is set) and the driver bound through kova_dso_init.
const kova_init_record* startDriver(VirtualDisplay& virtualDisplay, const ReplayOptions& options) {
    std::string error;
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !virtualDisplay.start(error)) {
        std::fprintf(stderr, "vistrel-replay: no DISPLAY, and %s\n", error.c_str());
        return nullptr;
    }
    if (!options.trace.empty()) setenv("PELK_TRACE", options.trace.c_str(), 1);
    const std::string library = options.driver.empty() ? defaultDriver() : options.driver;
    const kova_init_record* driver = pelk::loadDriver(library.c_str());
    if (!driver) {
        std::fprintf(stderr, "vistrel-replay: cannot load the driver %s\n", library.c_str());
        return nullptr;
    }
    if (!options.trace.empty() && !pelk::sessionTraced()) return nullptr;  // the host said why
    return driver;
}

}  // namespace

static int run(int argc, char** argv) {
    ReplayOptions options;
    std::string error;
    if (!parseReplayOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "vistrel-replay: %s\nUsage: vistrel-replay [-o DIR] [--reference DIR] [--tolerance N] SCRIPT "
                             "(--help for more)\n", error.c_str());
        return kCannotRun;
    }
    if (options.help) {
        std::fputs(replayHelp(), stdout);
        return kPassed;
    }
    const std::string input = options.mesh.model.empty() ? options.script : options.mesh.model;
    if (!options.trace.empty() && scriptRealPath(options.trace) == scriptRealPath(input)) {
        std::fprintf(stderr, "vistrel-replay: --trace %s would replace its own input\n", options.trace.c_str());
        return kCannotRun;
    }
    if (!options.mesh.model.empty()) {
        // The model first: a file that cannot be read needs no X server.
        if (access(options.mesh.model.c_str(), R_OK) != 0) {
            std::fprintf(stderr, "vistrel-replay: %s: cannot be read\n", options.mesh.model.c_str());
            return kCannotRun;
        }
        armTimeout(options.timeoutSeconds);  // the import counts too: a failed start waits for it
        std::future<MeshImport> import = startMeshImport(options.mesh.model);  // while X and the device start
        VirtualDisplay virtualDisplay;
        const kova_init_record* driver = startDriver(virtualDisplay, options);
        if (!driver) return kCannotRun;
        const int status = viewMesh(driver, import, options.mesh, error);
        alarm(0);
        if (status != 0) std::fprintf(stderr, "vistrel-replay: %s\n", error.c_str());
        return status;
    }
    const ScriptParseResult parsed = parseScriptFile(options.script);
    if (!parsed.ok) {
        std::fprintf(stderr, "%s%s\n", parsed.error.rfind("cannot read ", 0) == 0 ? "vistrel-replay: " : "",
                     parsed.error.c_str());
        return kCannotRun;
    }
    if (options.checkOnly) {
        std::printf("%s: %zu actions\n", options.script.c_str(), parsed.script.actions.size());
        return kPassed;
    }
    if (!prepareOutput(options.outputDirectory, error)) {
        std::fprintf(stderr, "vistrel-replay: cannot write to %s: %s\n", options.outputDirectory.c_str(), error.c_str());
        return kCannotRun;
    }
    if (!options.referenceDirectory.empty() && isDirectory(options.referenceDirectory) &&
        scriptRealPath(options.referenceDirectory) == scriptRealPath(options.outputDirectory)) {
        std::fprintf(stderr, "vistrel-replay: -o and --reference are the same directory: the snapshots would replace "
                             "their references\n");
        return kCannotRun;
    }
    if (!options.referenceDirectory.empty() && !isDirectory(options.referenceDirectory)) {
        std::fprintf(stderr, "vistrel-replay: %s is not a directory\n", options.referenceDirectory.c_str());
        return kCannotRun;
    }

    VirtualDisplay virtualDisplay;
    const kova_init_record* driver = startDriver(virtualDisplay, options);
    if (!driver) return kCannotRun;
    armTimeout(options.timeoutSeconds);
    ScriptRunner runner(driver, SnapshotSettings{options.outputDirectory, options.referenceDirectory, options.tolerance});
    const bool passed = runner.run(parsed.script);
    alarm(0);
    return passed ? kPassed : kFailed;
}

int main(int argc, char** argv) {
    try {
        const int status = run(argc, argv);
        // A run that could not be used leaves no trace of itself either.
        if (status == kCannotRun && pelk::sessionTraced()) std::remove(std::getenv("PELK_TRACE"));
        return status;
    } catch (const std::exception& e) {  // out of memory for a huge script, model or picture
        std::fprintf(stderr, "vistrel-replay: %s\n", e.what());
        return kCannotRun;
    }
}
