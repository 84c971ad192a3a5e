// Dynamic viewing in host scripts: a gesture written as key and motion events plays
// through the host's event loop, its session trace replays to the same pixels, and
// the slots' host-only arguments are checked before anything runs.
#include "support/FilesIn.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string shellQuoted(const std::string& text) {
    std::string q = "'";
    q += text;
    q += '\'';
    return q;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplayDynamicViewing : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vistrel-replay-dview.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { (void)!std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    //! The tool's exit status with these arguments; its standard error in err.
    int run(const std::string& arguments, std::string* err = nullptr) const {
        std::string command = "'";
        command += VISTREL_REPLAY;
        command += "' " + arguments + " >/dev/null 2>'" + path(".err") + "'";
        const int raw = std::system(command.c_str());
        if (err) *err = slurp(path(".err"));
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::string dir_;
};

TEST_F(ReplayDynamicViewing, AGestureScriptTracesAndReplaysToTheSamePixels) {
    std::string script = VISTREL_SOURCE_DIR;
    script += "/examples/dynamic_viewing.script";
    ASSERT_EQ(run("--trace " + shellQuoted(path("trace.script")) + " -o " + shellQuoted(path("played")) + " " + shellQuoted(script)), 0);
    const std::string trace = slurp(path("trace.script"));
    // The host's loop made the records of the window system's keys and motion and handed them over.
    for (const char* line : {"event key F3 press state 0\nprocess-events\n", "event motion 600 410 state 0\nprocess-events\n",
                             "event key F3 release state 0\nprocess-events\n", "slot 31 int 65474 int 0 null null\nslot 32\n"}) {
        EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
    }
    EXPECT_EQ(trace.find("slot 33"), std::string::npos);  // steps only ever came from the loop
    ASSERT_EQ(run("-o " + shellQuoted(path("again")) + " " + shellQuoted(path("trace.script"))), 0);
    const std::vector<std::string> snapshots = testsupport::filesIn(path("played"));
    ASSERT_EQ(snapshots.size(), 4u);
    EXPECT_EQ(testsupport::filesIn(path("again")), snapshots);
    for (const std::string& name : snapshots) {
        EXPECT_EQ(slurp(path("played/" + name)), slurp(path("again/" + name))) << name;
    }
}

TEST_F(ReplayDynamicViewing, TheHostRecordAndThePivotAreIntsOrNull) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"slot 31 int 65470 int 0 string \"x\" null", "argument 3 of slot 31 (event) must be int or null"},
        {"slot 31 int 65470 int 0 null float 1 2 3", "argument 4 of slot 31 (pivot) must be int or null"},
        {"slot 33 string \"abc\"", "argument 1 of slot 33 (event) must be int or null"},
        {"slot 31 int 65470", "slot 31 (begin dynamic viewing) reads kind (int), state (int), event (any), pivot (any); 1 given"},
    };
    for (const Case& c : cases) {
        std::ofstream(path("bad.script")) << "open\n" << c.line << "\n";
        std::string err;
        EXPECT_EQ(run(shellQuoted(path("bad.script")), &err), 2) << c.line;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

}  // namespace
