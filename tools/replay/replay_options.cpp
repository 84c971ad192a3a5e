/*
 * Turns vistrel-replay's argv into ReplayOptions in one pass, then checks how the options combine.
 * A script run and a --mesh run accept different options, and the mode the arguments select
 * refuses the other mode's options rather than ignoring them. Numeric values go through the script
 * lexer's integer parser, so they take the same decimal and 0x forms as a script. Parsing stops at
 * the first problem and leaves its reason in error, so options may be partly filled by then.
 * replayHelp holds the manual text for -h and --help.
 */
#include "replay_options.h"

#include "script_lexer.h"

#include <cstdio>

namespace {

// Parses text with parseScriptInt, so "0x10" counts as 16 just as in a script, and accepts it only
// within low..high inclusive. On failure value is left as it was, and error names the option, the
// range and the text: "--tolerance 300" gives --tolerance needs a whole number 0..255, not "300".
bool integerOption(const std::string& name, const char* text, int low, int high, int& value, std::string& error) {
    int32_t v = 0;
    if (!parseScriptInt(text, v) || v < low || v > high) {
        error = name + " needs a whole number " + std::to_string(low) + ".." + std::to_string(high) + ", not \"" + text + "\"";
        return false;
    }
    value = v;
    return true;
}

}  // namespace

// Each argument is classed before it is consumed: the first script-only option and the first
// mesh-only option seen are remembered for the mode checks after the loop. A value taken by an
// option advances i, so it is never read as an option or a script name, even when it looks like
// one.
bool parseReplayOptions(int argc, char** argv, ReplayOptions& options, std::string& error) {
    // Options that belong to one mode only: given in the other, they are refused, not ignored.
    static const char* const kScriptOnly[] = {"--reference", "--tolerance", "--check"};
    static const char* const kMeshOnly[] = {"--display", "--view", "--size", "--save-script"};
    std::string scriptOnly, meshOnly;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Only the first such option is kept, since one is enough to name in the error.
        for (const char* o : kScriptOnly) {
            if (arg == o && scriptOnly.empty()) scriptOnly = arg;
        }
        for (const char* o : kMeshOnly) {
            if (arg == o && meshOnly.empty()) meshOnly = arg;
        }
        // Takes the word after arg as its value and moves i past it. If arg is the last argument,
        // it sets the error and fails.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!value(v)) return false;
            options.outputDirectory = v;
        } else if (arg == "--reference") {
            if (!value(v)) return false;
            options.referenceDirectory = v;
        } else if (arg == "--tolerance") {
            // Because of the short-circuit, integerOption runs only once a value was taken, and it
            // writes straight into options.tolerance.
            if (!value(v) || !integerOption(arg, v, 0, 255, options.tolerance, error)) return false;
        } else if (arg == "--driver") {
            if (!value(v)) return false;
            options.driver = v;
        } else if (arg == "--timeout") {
            // The timeout is held to 0..86400 seconds, that is, up to one day.
            if (!value(v) || !integerOption(arg, v, 0, 86400, options.timeoutSeconds, error)) return false;
        } else if (arg == "--trace") {
            if (!value(v)) return false;
            options.trace = v;
        } else if (arg == "--mesh") {
            if (!value(v)) return false;
            options.mesh.model = v;
        } else if (arg == "--display") {
            if (!value(v)) return false;
            options.mesh.display = v;
        } else if (arg == "--view") {
            if (!value(v)) return false;
            options.mesh.view = v;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            // sscanf must fill both numbers, so "640" alone fails. Each side is then held to
            // 16..8192, so "640x480" passes and "8x8" is refused.
            if (std::sscanf(v, "%dx%d", &options.mesh.width, &options.mesh.height) != 2 || options.mesh.width < 16 ||
                options.mesh.height < 16 || options.mesh.width > 8192 || options.mesh.height > 8192) {
                error = "--size takes WIDTHxHEIGHT, each 16..8192, not \"" + std::string(v) + "\"";
                return false;
            }
        } else if (arg == "--save-script") {
            if (!value(v)) return false;
            options.mesh.saveScript = v;
        } else if (arg == "--check") {
            // --check takes no value and only sets checkOnly.
            options.checkOnly = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.script.empty()) {
            options.script = arg;
        } else {
            error = "one script at a time (" + options.script + " and " + arg + ")";
            return false;
        }
    }
    // A --mesh model selects mesh mode, which returns from this block. It admits no script and no
    // script-only option, and checkMeshViewOptions decides the rest.
    if (!options.mesh.model.empty()) {
        if (!options.script.empty()) {
            error = "a script or --mesh, not both";
            return false;
        }
        if (!scriptOnly.empty()) {
            error = scriptOnly + " goes with a script, not with --mesh";
            return false;
        }
        // -o is copied to the picture's file only when it differs from the default ".". Without
        // -o, the mesh options keep their own default, and an explicit "-o ." behaves the same as
        // none.
        if (options.outputDirectory != ".") options.mesh.output = options.outputDirectory;
        return checkMeshViewOptions(options.mesh, error);
    }
    // From here on the run is in script mode, so a mesh-only option given without --mesh is
    // refused.
    if (!meshOnly.empty()) {
        error = meshOnly + " goes with --mesh";
        return false;
    }
    // --help alone is enough; otherwise a script must have been named.
    if (!options.help && options.script.empty()) {
        error = "no script given";
        return false;
    }
    // outputDirectory starts as ".", so it is empty only after an explicit empty value such as -o
    // "".
    if (options.outputDirectory.empty()) {
        error = "-o needs a directory";
        return false;
    }
    return true;
}

// Returns a raw string literal, which has static storage, so the pointer stays valid for the whole
// run and must not be freed.
const char* replayHelp() {
    return R"(NAME
    vistrel-replay - play a host script against the vistrel driver, save what it
    drew and compare it with what was expected

SYNOPSIS
    vistrel-replay [-o DIR] [--reference DIR] [--tolerance N] [--driver LIB]
                   [--timeout SECONDS] [--trace FILE] [--check] SCRIPT
    vistrel-replay --mesh FILE [--display wireframe|hidden|shaded|hiddenover|all]
                   [--view iso|front|top|side] [--size WxH] [-o FILE.png]
                   [--save-script FILE] [--driver LIB] [--trace FILE]
    vistrel-replay --help

DESCRIPTION
    vistrel-replay is a small host. It loads the driver (libvistrel.so) the way
    the host does, binds it through kova_dso_init and plays SCRIPT, one action a
    line, through the driver's entry table in a real window: it opens the device,
    sends commands and entry-slot calls, writes the host's shared blocks, delivers
    host events, and checks what came out. The whole script is read and checked
    before anything runs; a malformed script runs nothing.

    Each "snapshot NAME" writes what the X server shows of the graphics window to
    DIR/NAME.png. With --reference, it is compared with REFDIR/NAME.png and one
    line is printed per snapshot:
        snapshot NAME: ok
        snapshot NAME: differs: K pixels over tolerance, max delta D, diff at PATH
        snapshot NAME: no reference
    (without --reference: "snapshot NAME: written PATH"). A diff image
    (DIR/NAME.diff.png) marks the pixels over the tolerance in magenta over a
    dimmed copy of the reference. A failed check prints "FILE:LINE: what was found"
    and the run goes on. Files are written under a temporary name and renamed, so
    no partial PNG is ever left behind.

OPTIONS
    -o, --output DIR     where snapshots and diff images go (default: the current
                         directory); made, with its parents, when missing
    --reference DIR      compare each snapshot with DIR/NAME.png
    --tolerance N        the difference allowed per colour channel, 0..255
                         (default 0: pixel-exact)
    --driver LIB         the driver library (default: the installed libvistrel.so
                         beside this tool, else the one it was built with)
    --timeout SECONDS    give up after this long, exit status 1 (default 300;
                         0 waits for ever)
    --trace FILE         write the session as the substitute host serves it to
                         FILE, a script that replays it (as PELK_TRACE=FILE);
                         the script's snapshots are written into it too
    --check              read and check the script, run nothing
    -h, --help           this text

VIEWING A MODEL
    --mesh FILE reads a model through the Open Asset Import Library (STL ASCII and
    binary, OBJ, PLY, OFF, 3MF and the other formats it knows) and shows it as a
    host would: one segment per part (parts of more than 20,000 triangles are
    split), its triangles in the host's indexed form with smooth normals, its
    feature edges (over 30 degrees, and open borders; for a smooth model of up
    to 100,000 triangles, the triangles' outlines in the wireframe and hidden-line
    views) as area edges, a 3D
    viewport fitted to the model's box, one light from the viewer. Then the
    window is written to FILE.png (-o; default: the model's name with .png).
    --display             all (default): four viewports, wireframe, hidden line,
                          shaded and hidden-over; or one of them alone
    --view                iso (default), front, top or side
    --size WxH            the picture's size in pixels, at most the window's
    --save-script FILE    also write the session as a host script that replays it
    A model that cannot be read, holds no triangles or only absurd coordinates
    ends the run with one message naming the file and exit status 2.

DISPLAY
    With DISPLAY set, the tool draws on that display. Without it, it starts its
    own virtual X server (Xvfb, one 1280x1024x24 screen, no TCP) on a free
    display number, waits until it is ready and stops it when the run ends.

SCRIPT FORMAT
    One action a line; "#" starts a comment; words are separated by blanks;
    "double-quoted strings" may hold blanks and \" \\ \n \t. Integers are decimal
    or 0x hex (0xRRGGBB colours; up to 0xFFFFFFFF as a bit pattern); reals also
    take nan, inf and -inf.

    env NAME VALUE            set an environment variable (not while open)
    open / close              the host's open sequence (slots 18, 12, 14, 15, 16,
                              class 1 codes 1 and 12) / slot 11
    slot N ARG...             entry slot 1..33; ARG is: int V... | float V... |
                              string "TEXT" | packed "TEXT"... | null
    command CLASS CODE [ints V...] [reals V...] [colours V...] [normals V...]
                       [facet V...] [extra K int|float V...]
                              one command through slot 0 (extras: class 8)
    set BLOCK OFFSET int|float V...
                              write words of a host block at a byte offset
    event resize X Y W H | expose X Y W H | button X Y B | string "TEXT" |
          key F1..F6 press|release [state M] | motion X Y [state M]
          [after MS | after-frames N]
                              a host event: a resize or an exposure happens on
                              the X server, a button or a string goes to the
                              host's queue (see the README for timing)
    process-events            the host's event loop until nothing waits
    wait MS                   the host's event loop for MS milliseconds
    clear-calls               forget the recorded host calls
    snapshot NAME             save (and compare) the window
    expect-pixel X Y COLOUR [TOLERANCE]
    expect-error FUNCTION ["MESSAGE"]    / expect-no-errors
    expect-call NAME [numbers V...] [text "TEXT"]    / expect-calls NAME COUNT
    expect-result ARRAY INDEX VALUE [TOLERANCE]
                              ARRAY: ints, reals, x1..x6 of the last command,
                              a1..a10 of the last slot
    expect-block BLOCK OFFSET int|float V... [tolerance T]
    include "FILE"            the actions of FILE (relative to this script)

    The README's section "Host scripts" describes every action.

EXIT STATUS
    0   every check held and every snapshot matched its reference
    1   a check failed, a snapshot differed or had no reference, the device did
        not open, or the run timed out
    2   usage error, malformed or unreadable script, unusable output or
        reference directory, no X server, or the driver could not be loaded;
        nothing was played

EXAMPLES
    vistrel-replay -o out examples/drawing_2d.script
    vistrel-replay --reference examples/reference -o out examples/four_views.script
)";
}
