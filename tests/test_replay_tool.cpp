// vistrel-replay as its users run it: malformed scripts and bad command lines
// (exit status 2, one message, nothing played), failing checks (status 1 and a
// FILE:LINE line each), snapshots against references, host events and timing.
// The runs that play a script use the display of the test run.
#include "support/FilesIn.h"
#include "demo_part.h"
#include "png_file.h"
#include "support/ModelFiles.h"
#include "window_capture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The outcome of one run: status is -1 unless the tool exited normally, and out and err hold
// everything it wrote to each stream.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Reads a whole file as text; a file that cannot be opened yields an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using testsupport::filesIn;

// True only when stat succeeds and the path is a directory, so a missing path and a regular file
// are both false.
bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Gives each test its own temporary directory, which TearDown removes whole with rm -rf, and runs
// the tool through the shell with both streams captured.
class ReplayTool : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vistrel-replay-tool.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { (void)!std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Writes text to a file in the test directory and returns its full path, so a call can be
    // spliced straight into the arguments of run.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name)) << text;
        return path(name);
    }
    //! Runs the tool with these arguments (quoted as given); its status, standard output and error.
    ToolRun run(const std::string& arguments, const std::string& environment = "") const {
        const std::string out = path(".out"), err = path(".err");
        const std::string command =
            environment + " '" + VISTREL_REPLAY + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        ToolRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        std::remove(out.c_str());
        std::remove(err.c_str());
        return r;
    }
    //! The tool's report lines: what it printed, without the driver's banner.
    static std::string reportLines(const std::string& out) {
        std::istringstream in(out);
        std::string line, lines;
        while (std::getline(in, line)) {
            if (line.empty() || line.find("You are running ORBAN") != std::string::npos) continue;
            lines += line + "\n";
        }
        return lines;
    }

    std::string dir_;
};

// Each malformed script is refused whole: one message naming the file and line, status 2,
// and nothing played (the lines before the fault would have written a snapshot).
TEST_F(ReplayTool, MalformedScriptsAreRefusedBeforeAnythingRuns) {
    // Each case gives the script, the expected message after the FILE:LINE prefix, and that line.
    // Bounds are checked in bytes: set tppost_c 508 with two words reaches 508 + 2 * 4 = 516, past
    // the 512-byte block, and 512 with one word reaches 516 as well. An offset must also be a
    // multiple of 4.
    const struct {
        const char* script;
        const char* message;  // after "FILE:LINE: "
        int line;
    } cases[] = {
        {"open\nsnapshot a\nfrobnicate 1\n", "unknown action \"frobnicate\"", 3},
        {"open\nsnapshot a\ncommand 1 5 ints 1 0xZZ\n", "bad integer \"0xZZ\" in \"command\"", 3},
        {"open\nsnapshot a\ncommand 1 5 reals 0.5 1.5.2\n", "bad number \"1.5.2\" in \"command\"", 3},
        {"open\nsnapshot a\ncommand 1 5 ints 2147483648\n", "bad integer \"2147483648\" in \"command\"", 3},
        {"open\nsnapshot a\ncommand 1\n", "\"command\" needs the code", 3},
        {"open\nsnapshot a\ncommand 1 5 ints 1 floats 2\n", "bad integer \"floats\" in \"command\"", 3},
        {"open\nsnapshot a\ncommand 4 21 colours 1\n", "extra arrays go with class 8 only", 3},
        {"open\nsnapshot a\ncommand 8 2 ints 3 0 ints 4\n", "\"ints\" given twice", 3},
        {"open\nsnapshot\n", "\"snapshot\" needs a name", 2},
        {"open\nsnapshot a\nsnapshot a\n", "snapshot \"a\" taken twice", 3},
        {"open\nsnapshot ../a\n", "bad snapshot name \"../a\" (letters, digits, _ - and .)", 2},
        {"snapshot a\n", "\"snapshot\" before open", 1},
        {"command 1 9\n", "\"command\" before open", 1},
        {"event string \"x\"\n", "\"event\" before open", 1},
        {"expect-pixel 0 0 0\n", "\"expect-pixel\" before open", 1},
        {"slot 12\n", "slot 12 before open", 1},
        {"open\nsnapshot a\nopen\n", "\"open\" while the device is open", 3},
        {"close\n", "\"close\" before open", 1},
        {"open\nsnapshot a\nenv KOVA_OGL_INFO 1\n", "\"env\" while the device is open: the driver reads its settings when it opens", 3},
        {"env 1ABC x\n", "bad variable name \"1ABC\"", 1},
        {"set grdd_c 664\n", "\"set\" needs int or float", 1},
        {"set grdd_c 664 int\n", "no values after \"int\"", 1},
        {"set grdd_c 664 real 1\n", "expected int or float, not \"real\"", 1},
        {"set gdd_c 664 int 1\n",
         "unknown block \"gdd_c\" (grdd_c, grmap_c, txtst_c, wsdcpt_c, wssync_c, tpinpt_c, tpdad_c, tpdcs_c, tpspec_c, "
         "tpsyst_c, tppost_c, tppoly_c, tpopts_c, tplght_c, grrast_c, comlist)", 1},
        {"set tppost_c 508 int 1 2\n", "offset 508 and 2 word(s) reach past the end of tppost_c (512 bytes)", 1},
        {"set tppost_c 512 int 1\n", "offset 512 and 1 word(s) reach past the end of tppost_c (512 bytes)", 1},
        {"set grdd_c 3 int 1\n", "offset 3 is not a word offset", 1},
        {"set grdd_c -4 int 1\n", "offset -4 is not a word offset", 1},
        {"open\nsnapshot a\nslot 34\n", "slot 34 is outside 0..33", 3},
        {"open\nsnapshot a\nslot -1\n", "slot -1 is outside 0..33", 3},
        {"open\nsnapshot a\nslot 0\n", "slot 0 is the command dispatcher: use \"command\"", 3},
        {"open\nsnapshot a\nslot 4 int 1\n", "slot 4 (pen move) reads pen (int), x (int), y (int); 1 given", 3},
        {"open\nsnapshot a\nslot 3 int 1 int 2 int 3 int 4\n", "argument 4 of slot 3 (text) must be string", 3},
        {"open\nsnapshot a\nslot 1 vector 1\n", "unknown argument kind \"vector\" (int, float, string, packed or null)", 3},
        {"open\nsnapshot a\nslot 1 int\n", "\"int\" needs at least one value", 3},
        {"open\nsnapshot a\nslot 18\n", "slot 18 (open) while the device is open", 3},
        {"open\nsnapshot a\nslot 13 null null null null null null null null null null null\n",
         "a slot takes at most 10 arguments", 3},
        {"open\nsnapshot a\nevent key F7 press\n", "unknown key \"F7\" (F1..F6)", 3},
        {"open\nsnapshot a\nevent key F1 down\n", "expected press or release, not \"down\"", 3},
        {"open\nsnapshot a\nevent scroll 1\n", "unknown event \"scroll\" (resize, expose, button, string, key or motion)", 3},
        {"open\nsnapshot a\nevent button 1 2\n", "\"event\" needs the button", 3},
        {"open\nsnapshot a\nevent string \"x\" after -5\n", "the milliseconds of \"event\" must be 0..600000, not -5", 3},
        {"open\nsnapshot a\nevent string \"x\" after-frames -1\n", "the frames of \"event\" must be 0..1048576, not -1", 3},
        {"open\nsnapshot a\nexpect-pixel 1 1 0x1000000\n", "the colour of \"expect-pixel\" must be 0..16777215, not 16777216", 3},
        {"open\nsnapshot a\nexpect-pixel 1 1 0 256\n", "the tolerance of \"expect-pixel\" must be 0..255, not 256", 3},
        {"open\nsnapshot a\nexpect-result ints 0 1\n", "\"expect-result\" without a command or slot before it", 3},
        {"open\nsnapshot a\ncommand 1 9\nexpect-result ints 64 1\n", "the index of \"expect-result\" must be 0..63, not 64", 4},
        {"open\nsnapshot a\ncommand 1 9\nexpect-result x1 0 1\n", "the last command has no array \"x1\"", 4},
        {"open\nsnapshot a\nslot 3 int 1 int 2 int 1 string \"a\"\nexpect-result a4 0 1\n",
         "\"a4\" of the last slot 3 holds no numbers", 4},
        {"open\nsnapshot a\ncommand 1 9\nexpect-result ints 0 1.5\n", "bad integer \"1.5\" for the value of \"expect-result\"", 4},
        {"expect-block grdd_c 664 int 1 tolerance 1\n", "a tolerance goes with float values only", 1},
        {"open\nsnapshot a\nwait\n", "\"wait\" needs the milliseconds", 3},
        {"open extra\n", "unexpected \"extra\" at the end of \"open\"", 1},
        {"open\nsnapshot a\nevent string \"unterminated\n", "unterminated string", 3},
        {"open\nsnapshot a\ninclude \"nosuch.script\"\n", "cannot read \"DIR/nosuch.script\": No such file or directory", 3},
        {"open\nsnapshot a\ninclude \"s.script\"\n", "\"DIR/s.script\" includes itself", 3},
        {"open\nsnapshot a\ninclude \"./s.script\"\n", "\"DIR/./s.script\" includes itself", 3},
        {"open\nsnapshot a.diff\n", "bad snapshot name \"a.diff\": NAME.diff is the diff image of NAME", 2},
        {"open\nsnapshot a\ncommand 2 1 ints 100 reals 0 0 0\n", "count 100 asks for more points than the 3 reals given", 3},
        {"open\nsnapshot a\ncommand 8 9 ints 2 1000 18\n", "count 1000 asks for more points than the 0 reals given", 3},
        {"open\nsnapshot a\nslot 3 int 0 int 0 int 100 string \"ab\"\n", "slot 3: count 100 is longer than its text (2 characters)", 3},
        {"open\nsnapshot a\nslot 8 int 1000 null packed \"a\"\n", "slot 8: count 1000 asks for more packed texts than a3 holds", 3},
        {"\"open\"\n", "a line starts with an action, not a string", 1},
    };
    // Every case rewrites the same s.script, so an include of s.script or ./s.script names the
    // file itself. Most cases begin with open and snapshot a, so anything played would leave a
    // file under out, which the last check rules out.
    for (const auto& c : cases) {
        const std::string script = write("s.script", c.script);
        const std::string out = path("out");
        const ToolRun r = run("-o '" + out + "' '" + script + "'");
        std::string expected = c.message;
        // The tool reports an include by its path joined to the including file's directory, so the
        // placeholder DIR in the expected message is replaced by the test directory.
        for (size_t at; (at = expected.find("DIR")) != std::string::npos;) expected.replace(at, 3, dir_);
        EXPECT_EQ(r.status, 2) << c.script;
        // Exactly one line on standard error and nothing on standard output, because the whole
        // script is refused before it plays.
        EXPECT_EQ(r.err, script + ":" + std::to_string(c.line) + ": " + expected + "\n") << c.script;
        EXPECT_EQ(r.out, "") << c.script;
        EXPECT_TRUE(filesIn(out).empty()) << c.script << ": something was played";
    }
}

// A fault in an included file is reported at its own file and line.
TEST_F(ReplayTool, FaultsInIncludedFilesNameThatFile) {
    write("part.script", "# the part\n\ncommand 2 1 ints 2 reals 0 0 1 x\n");
    const std::string script = write("main.script", "open\ninclude \"part.script\"\n");
    const ToolRun r = run("'" + script + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, path("part.script") + ":3: bad number \"x\" in \"command\"\n");
}

// Each bad command line exits 2 with the exact text on standard error. The usage line follows only
// errors in the options themselves, not errors about files or directories. The last case spells
// the reference directory with a trailing /. and it is still recognised as the output directory.
TEST_F(ReplayTool, BadCommandLinesOutputDirectoriesAndScriptFiles) {
    const std::string script = write("ok.script", "open\nclose\n");
    write("file", "a file, not a directory");
    const std::string usage = "Usage: vistrel-replay [-o DIR] [--reference DIR] [--tolerance N] SCRIPT (--help for more)\n";
    const struct {
        std::string arguments;
        std::string err;
    } cases[] = {
        {"", "vistrel-replay: no script given\n" + usage},
        {"--frobnicate '" + script + "'", "vistrel-replay: unknown option --frobnicate\n" + usage},
        {"'" + script + "' '" + script + "'", "vistrel-replay: one script at a time (" + script + " and " + script + ")\n" + usage},
        {"--tolerance 256 '" + script + "'", "vistrel-replay: --tolerance needs a whole number 0..255, not \"256\"\n" + usage},
        {"--tolerance x '" + script + "'", "vistrel-replay: --tolerance needs a whole number 0..255, not \"x\"\n" + usage},
        {"'" + script + "' -o", "vistrel-replay: -o needs a value\n" + usage},
        {"'" + path("missing.script") + "'", "vistrel-replay: cannot read " + path("missing.script") + ": No such file or directory\n"},
        {"'" + dir_ + "'", "vistrel-replay: cannot read " + dir_ + ": Is a directory\n"},
        {"-o '" + path("file") + "' '" + script + "'", "vistrel-replay: cannot write to " + path("file") + ": Not a directory\n"},
        {"-o '" + path("file/sub") + "' '" + script + "'", "vistrel-replay: cannot write to " + path("file/sub") + ": Not a directory\n"},
        {"-o /proc/vistrel-replay '" + script + "'", "vistrel-replay: cannot write to /proc/vistrel-replay: No such file or directory\n"},
        {"-o /proc '" + script + "'", "vistrel-replay: cannot write to /proc: No such file or directory\n"},
        {"--reference '" + path("file") + "' -o '" + path("out") + "' '" + script + "'",
         "vistrel-replay: " + path("file") + " is not a directory\n"},
        {"--driver '" + path("file") + "' -o '" + path("out") + "' '" + script + "'",
         "vistrel-replay: cannot load the driver " + path("file") + "\n"},
        {"-o '" + dir_ + "' --reference '" + dir_ + "/.' '" + script + "'",
         "vistrel-replay: -o and --reference are the same directory: the snapshots would replace their references\n"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.err, c.err) << c.arguments;
    }
    // Nothing was made where the output could not go; a missing output folder is made with its parents.
    EXPECT_EQ(filesIn(path("file")), std::vector<std::string>{});
    // path(file) is a regular file, so the empty listing above means nothing was made beneath it.
    // --check only parses: it prints the number of actions (open and close make 2) and does not
    // make the output directory. A real run makes new/deeper along with its missing parent.
    const ToolRun checked = run("-o '" + path("unmade") + "' --check '" + script + "'");
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.out, script + ": 2 actions\n");
    EXPECT_FALSE(isDirectory(path("unmade")));
    const ToolRun made = run("-o '" + path("new/deeper") + "' '" + script + "'");
    EXPECT_EQ(made.status, 0) << made.out << made.err;
    EXPECT_TRUE(isDirectory(path("new/deeper")));
}

// Each word below must occur somewhere in the --help text on standard output, and the status must
// be 0.
TEST_F(ReplayTool, HelpIsAManualPage) {
    const ToolRun r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "DISPLAY", "SCRIPT FORMAT", "EXIT STATUS",
                                "EXAMPLES", "--reference", "--tolerance", "Xvfb", "expect-pixel"}) {
        EXPECT_NE(r.out.find(section), std::string::npos) << section;
    }
}

// Failed checks: each one line "FILE:LINE: what was found", the run goes on, status 1.
TEST_F(ReplayTool, FailedChecksAreReportedAndTheRunGoesOn) {
    // The first two commands leave the viewport colour 0x204080 at row 820 of the 1088x849 window
    // and black at row 2. Tolerance is per pixel: 0x204087 is a blue delta of 7 and passes at 7,
    // while 0x204088 is a delta of 8 and fails at 3. clear-calls empties the call record, so
    // wguiStatusWindowControl then counts 0.
    const std::string script = write("checks.script",
                                     "open\n"
                                     "command 1 5 ints 1 0x204080 0 0 1 reals 0 0 0.5 0.5\n"
                                     "command 1 8 ints 1\n"
                                     "expect-pixel 2 2 0x000000\n"            // above the viewport: holds
                                     "expect-pixel 2 820 0x204080\n"          // inside it: holds
                                     "expect-pixel 2 820 0x204087 7\n"        // within 7: holds
                                     "expect-pixel 2 820 0x204088 3\n"        // line 7: fails
                                     "expect-pixel 5000 2 0\n"                // line 8: outside
                                     "command 11 3 ints 1\n"                  // no animation: an error record
                                     "expect-error ddzcb3 \"Animation has not begun\"\n"
                                     "expect-error ddzcb3\n"
                                     "expect-error ddzcb3 \"Something else\"\n"  // line 12
                                     "expect-no-errors\n"                        // line 13
                                     "command 1 18\n"
                                     "expect-no-errors\n"
                                     "command 10 4 ints 1\n"
                                     "expect-result ints 0 0\n"
                                     "expect-result reals 0 0.5 0.1\n"          // line 18
                                     "expect-calls x11abt 0\n"
                                     "expect-calls x11abt 2\n"                  // line 20
                                     "set txtst_c 636 int 11 22\n"              // text style record 2, read by slot 23
                                     "slot 23 int 2\n"
                                     "expect-call x11stx numbers 2 11 22\n"
                                     "expect-call x11stx numbers 2 11 23\n"  // line 24
                                     "expect-call nosuchcall\n"                 // line 25
                                     "expect-call wguiStatusWindowControl numbers 4194304\n"
                                     "clear-calls\n"
                                     "expect-calls wguiStatusWindowControl 0\n"
                                     "expect-block grdd_c 668 int 0\n"
                                     "expect-block wsdcpt_c 52 int 1\n"
                                     "expect-block wsdcpt_c 52 int 0\n"         // line 31
                                     "expect-block grdd_c 4 float 1 0.78 tolerance 0.01\n"
                                     "expect-block grdd_c 4 float 1 0.78\n"    // line 33
                                     "close\n");
    const ToolRun r = run("-o '" + path("out") + "' '" + script + "'");
    // Status 1 marks failed checks, as against 2 for a script refused before it runs.
    EXPECT_EQ(r.status, 1);
    const std::string f = script + ":";
    EXPECT_EQ(reportLines(r.out),
              f + "7: pixel (2, 820) is 0x204080, not 0x204088 (tolerance 3)\n" +
              f + "8: (5000, 2) is outside the 1088x849 window\n" +
              f + "12: no error \"ddzcb3: Something else\"; the error list holds:\n"
                  "    ddzcb3: Animation has not begun\n" +
              f + "13: the error list holds:\n"
                  "    ddzcb3: Animation has not begun\n" +
              f + "18: reals[0] is 0, not 0.5 (tolerance 0.100000001)\n" +
              f + "20: 0 calls of x11abt recorded, not 2\n" +
              f + "24: no call x11stx 2 11 23 among the 1 recorded:\n"
                  "    x11stx 2 11 22\n" +
              f + "25: no call nosuchcall was recorded\n" +
              f + "31: wsdcpt_c at 52 is 1, not 0\n" +
              f + "33: grdd_c at 8 is 0.780128777, not 0.779999971 (tolerance 0)\n");
    EXPECT_EQ(r.err, "");
}

// Snapshots against references: the lines, the diff image, and the status.
TEST_F(ReplayTool, SnapshotsAgainstReferences) {
    // Writes a script that sets viewport 1 to the given colour and takes one snapshot named view,
    // so the two scripts differ only in that colour.
    auto viewport = [&](const char* name, const char* colour) {
        return write(name, std::string("open\ncommand 1 5 ints 1 ") + colour +
                               " 0 0 1 reals 0 0 0.5 0.5\ncommand 1 8 ints 1\nsnapshot view\nclose\n");
    };
    const std::string blue = viewport("blue.script", "0x204080"), bluer = viewport("bluer.script", "0x204084");
    // A run without --reference writes refs/view.png, the reference every later run below compares
    // against.
    const ToolRun first = run("-o '" + path("refs") + "' '" + blue + "'");
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(reportLines(first.out), "snapshot view: written " + path("refs") + "/view.png\n");

    const std::string refs = "--reference '" + path("refs") + "' -o '" + path("out") + "' ";
    const ToolRun same = run(refs + "'" + blue + "'");
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(reportLines(same.out), "snapshot view: ok\n");

    // 0x204084 against 0x204080 is a blue delta of 4, which is over tolerance 0. The run fails
    // with max delta 4 and leaves view.diff.png beside view.png.
    const ToolRun other = run(refs + "'" + bluer + "'");
    EXPECT_EQ(other.status, 1);
    const std::string line = reportLines(other.out);
    // rfind at position 0 returning 0 means the line starts with that prefix; the pixel count in
    // the middle is left unchecked.
    EXPECT_EQ(line.rfind("snapshot view: differs: ", 0), 0u) << line;
    EXPECT_NE(line.find(" pixels over tolerance, max delta 4, diff at " + path("out") + "/view.diff.png\n"), std::string::npos)
        << line;
    EXPECT_EQ(filesIn(path("out")), (std::vector<std::string>{"view.diff.png", "view.png"}));

    // At tolerance 4 the same delta passes, and the diff from the failing run is removed.
    const ToolRun tolerated = run("--tolerance 4 " + refs + "'" + bluer + "'");
    EXPECT_EQ(tolerated.status, 0);
    EXPECT_EQ(reportLines(tolerated.out), "snapshot view: ok\n");
    EXPECT_EQ(filesIn(path("out")), std::vector<std::string>{"view.png"});

    // A run without references leaves no diff of an earlier run beside its snapshot.
    ASSERT_EQ(run(refs + "'" + bluer + "'").status, 1);
    // Without --reference no comparison is made, and the view.diff.png left by the failing run
    // just before is removed.
    const ToolRun unreferenced = run("-o '" + path("out") + "' '" + bluer + "'");
    EXPECT_EQ(unreferenced.status, 0);
    EXPECT_EQ(filesIn(path("out")), std::vector<std::string>{"view.png"});

    // The reference directory is written as out/../out, which holds view.png but no unknown.png,
    // so the snapshot has no reference and the run returns 1.
    const ToolRun none = run("--reference '" + path("out") + "/../out' -o '" + path("other") + "' '" +
                         write("named.script", "open\nsnapshot unknown\nclose\n") + "'");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(reportLines(none.out), "snapshot unknown: no reference\n");
}

// Host events: function keys and pointer motion reach the window system (entry slots 25 and
// 24 see them); a typed string in the host's queue ends the driver's wait for one; an event
// waiting for its time is delivered inside whatever event loop runs then, or reported.
TEST_F(ReplayTool, HostEventsReachTheHostAndTheWindowSystem) {
    const std::string script = write("events.script",
                                     "open\n"
                                     "slot 25\n"
                                     "expect-result a1 0 0\n"
                                     "event key F3 press\n"
                                     "slot 25\n"
                                     "expect-result a1 0 1\n"
                                     "event key F3 release\n"
                                     "slot 25\n"
                                     "expect-result a1 0 0\n"
                                     "event motion 120 45\n"
                                     "slot 24\n"
                                     "expect-result a1 0 120\n"
                                     "expect-result a2 0 45\n"
                                     "event resize 0 0 1088 849\n"
                                     "event expose 0 0 10 10\n"
                                     "event button 5 5 1\n"
                                     "process-events\n"
                                     // The animation loop waits for a string; one already queued ends it at once.
                                     "command 1 5 ints 1 0 0 0 1 reals 0 0 0.5 0.5\n"
                                     "command 10 1 ints 1 0 reals 0 0 1 1\n"
                                     "command 11 2 ints 1 0 1\n"
                                     "command 11 3 ints 1\n"
                                     "command 11 5\n"
                                     "command 12 4 ints 1 1 reals 1\n"
                                     "event string \"stop\"\n"
                                     "command 12 9 ints 1 reals 1\n"
                                     "expect-result ints 0 0\n"
                                     "expect-calls wguiXtAppAddTimeOut 1\n"
                                     // A string due in 100 ms ends a loop whose frames last 10 s.
                                     "event string \"later\" after 100\n"
                                     "command 12 9 ints 1 reals 0.1\n"
                                     "expect-result ints 0 0\n"
                                     "command 11 6\n"
                                     "event button 1 1 3 after 20\n"
                                     "wait 60\n"
                                     "expect-no-errors\n"
                                     "event string \"never\" after 600000\n"  // line 35: never delivered
                                     "close\n");
    const ToolRun r = run("-o '" + path("out") + "' '" + script + "'");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(reportLines(r.out), script + ":35: the event was never delivered\n");
}

// The script's events reach the input slots as the host delivers them: a locate answered by a
// queued button record (button 3 ignored), a string longer than an event record holds, an X
// exposure repaired, and a window manager's resize that asks the host for one redraw.
TEST_F(ReplayTool, ScriptEventsAnswerInputRequestsAndReachTheWindow) {
    const std::string sixty(60, 'x');
    // The locate answered by the queued buttons gives 2 and -1 in the result's first two integers,
    // with button 3 passed over. The 60-character string gives 0 and 40. After the expose, pixel
    // (200, 700) shows the viewport colour. The 900x700 resize leads to one pcsacc call and an
    // xwurswc call with 900 and 680.
    const std::string script = write("input.script",
                                     "open\n"
                                     "command 1 5 ints 1 0xC00000 0 0 1 reals 0.05 0.05 0.6 0.6\n"
                                     "command 1 8 ints 1\n"
                                     "event button 120 80 3\n"
                                     "event button 120 80 1\n"
                                     "command 6 1 ints 2\n"
                                     "expect-result ints 0 2\n"
                                     "expect-result ints 1 -1\n"
                                     "event string \"" + sixty + "\"\n"
                                     "command 12 5\n"
                                     "expect-result ints 0 0\n"
                                     "expect-result ints 1 40\n"
                                     "event expose 0 0 400 400\n"
                                     "process-events\n"
                                     "expect-pixel 200 700 0xC00000\n"
                                     "clear-calls\n"
                                     "event resize 0 0 900 700\n"
                                     "process-events\n"
                                     "expect-calls pcsacc 1\n"
                                     "expect-call xwurswc numbers 900 680\n"
                                     "expect-no-errors\n"
                                     "close\n");
    const ToolRun r = run("-o '" + path("out") + "' '" + script + "'");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(reportLines(r.out), "");
}

TEST_F(ReplayTool, TimesOut) {
    const std::string script = write("slow.script", "open\nwait 10000\nclose\n");
    // The tool's own time limit of 1 s ends a 10 s wait, giving status 1 and a single line on
    // standard error.
    const ToolRun r = run("--timeout 1 -o '" + path("out") + "' '" + script + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vistrel-replay: timed out after 1 s\n");
}

// --mesh: the same part written in each text and binary format the importer reads shows in
// the centre of the picture, at the size asked for.
TEST_F(ReplayTool, MeshInEveryFormatShowsThePart) {
    // ToTriangles gives flat arrays of three coordinates a vertex. The bounds i + 3 <= size and 3
    // * t + 2 < count take only whole vertices and whole triangles, and each face uses the next
    // three vertices.
    std::vector<float> v, n;
    makeDemoPart(16).ToTriangles(v, n);
    testsupport::Mesh part;  // a corner a vertex, as the triangles come
    for (size_t i = 0; i + 3 <= v.size(); i += 3) part.vertices.push_back({v[i], v[i + 1], v[i + 2]});
    for (int t = 0; 3 * t + 2 < static_cast<int>(part.vertices.size()); ++t) part.faces.push_back({3 * t, 3 * t + 1, 3 * t + 2});
    // The same part in ASCII STL, OBJ, OFF and ASCII PLY. Each must render at 320x240 with a pixel
    // other than the background at the centre (160, 120), and the background 0x1E2630 at (2, 120)
    // near the left edge.
    const std::pair<const char*, std::string> files[] = {{"part.stl", testsupport::asciiStl(part)},
                                                         {"part.obj", testsupport::obj(part)},
                                                         {"part.off", testsupport::off(part)},
                                                         {"part.ply", testsupport::asciiPly(part)}};
    for (const auto& [name, text] : files) {
        const std::string png = path(std::string(name) + ".png");
        const ToolRun r = run("--mesh '" + write(name, text) + "' --display shaded --size 320x240 -o '" + png + "'");
        ASSERT_EQ(r.status, 0) << name << r.err;
        WindowImage image;
        std::string error;
        ASSERT_TRUE(readPng(png, image, error)) << error;
        EXPECT_EQ(image.width, 320);
        EXPECT_EQ(image.height, 240);
        EXPECT_NE(image.at(160, 120), 0x1E2630u) << name << ": the part is not in the centre";
        EXPECT_EQ(image.at(2, 120), 0x1E2630u) << name;
    }
    // The binary STL of the Quick start, and its session kept as a script that replays to the same
    // pixels, with the host's settings the driver read at its open.
    const ToolRun shown = run("--mesh '" + std::string(VISTREL_SOURCE_DIR) + "/examples/flange.stl' -o '" + path("flange.png") +
                              "' --save-script '" + path("flange.script") + "'", "KOVA_SAVED_SETTING='two words'");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(slurp(path("flange.script")).find("\nenv KOVA_SAVED_SETTING \"two words\"\n"), std::string::npos);
    const ToolRun replayed = run("-o '" + path("again") + "' --reference '" + dir_ + "' '" + path("flange.script") + "'");
    EXPECT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    EXPECT_EQ(reportLines(replayed.out), "snapshot flange: ok\n");
}

// Models and options the tool cannot use: one message naming the file, status 2, no picture left.
TEST_F(ReplayTool, BadModelsAndOptionsAreRefused) {
    const std::string png = path("out.png");
    struct Case {
        const char* name;
        std::string arguments;
        const char* message;
    };
    // points.obj has only a point element and no face, so it holds no triangles; empty.stl has no
    // bytes at all.
    const std::string points = write("points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n");
    const std::string empty = write("empty.stl", "");
    const std::string cube = write("tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const Case cases[] = {
        {"missing file", "--mesh '" + path("none.stl") + "' -o '" + png + "'", "none.stl: cannot be read"},
        {"empty file", "--mesh '" + empty + "' -o '" + png + "'", "empty.stl"},
        {"points only", "--mesh '" + points + "' -o '" + png + "'", "no triangles"},
        {"unknown display", "--mesh '" + cube + "' --display cubist -o '" + png + "'", "--display takes"},
        {"unknown view", "--mesh '" + cube + "' --view below -o '" + png + "'", "--view takes"},
        {"bad size", "--mesh '" + cube + "' --size 10x10 -o '" + png + "'", "--size takes"},
        {"size beyond the window", "--mesh '" + cube + "' --size 8000x8000 -o '" + png + "'", "larger than the window"},
        {"unwritable picture", "--mesh '" + cube + "' -o /proc/nowhere/out.png", "/proc/nowhere/out.png"},
        {"script and mesh", "--mesh '" + cube + "' '" + cube + "'", "a script or --mesh, not both"},
        {"reference with a model", "--mesh '" + cube + "' --reference '" + dir_ + "' -o '" + png + "'",
         "--reference goes with a script, not with --mesh"},
        {"view with a script", "--view top '" + write("v.script", "open\nclose\n") + "'", "--view goes with --mesh"},
        {"saved script of a crop", "--mesh '" + cube + "' --size 100x100 --save-script '" + path("s.script") + "' -o '" + png + "'",
         "leave --size out"},
    };
    // Each case exits 2, and its expected text must appear somewhere in standard error.
    for (const Case& c : cases) {
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        // out.png must not exist after any refused run, neither as a finished picture nor as a
        // partial one.
        EXPECT_FALSE(std::ifstream(png).good()) << c.name;
    }
}

}  // namespace
