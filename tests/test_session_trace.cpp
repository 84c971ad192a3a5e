// The substitute host's session trace (PELK_TRACE), read back with the script parser:
// what a host sends a driver must come out of the trace as the same actions, in order,
// with the same bits. The driver here is a stand-in whose slots do what a test asks.
#include "pelk_test.h"
#include "script_parser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::array<std::function<void(void**)>, KOVA_ENTRY_COUNT>& slotBehaviour() {
    static std::array<std::function<void(void**)>, KOVA_ENTRY_COUNT> behaviour;
    return behaviour;
}

template <size_t Slot>
void standInSlot(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9, void* a10) {
    void* args[10] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
    if (slotBehaviour()[Slot]) slotBehaviour()[Slot](args);
}

template <size_t... Slots>
constexpr std::array<kova_entry, sizeof...(Slots)> standInSlots(std::index_sequence<Slots...>) {
    return {standInSlot<Slots>...};
}

constexpr std::array<kova_entry, KOVA_ENTRY_COUNT> kStandInEntries = standInSlots(std::make_index_sequence<KOVA_ENTRY_COUNT>());
const kova_init_record kStandIn{KOVA_INTERFACE_VERSION, 0, kStandInEntries.data()};

// One trace file per process (the host opens it once); each test reads what it added.
std::string tracePath() {
    static const std::string path = "/tmp/vistrel_session_trace_" + std::to_string(getpid()) + ".script";
    return path;
}

class SessionTrace : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PELK_TRACE", tracePath().c_str(), 1);
        host = pelk::bindDriver(&kStandIn);
        ASSERT_NE(host, &kStandIn) << "the trace did not start";
        start = traceText().size();
        for (auto& b : slotBehaviour()) b = nullptr;
    }
    void TearDown() override {
        for (auto& b : slotBehaviour()) b = nullptr;
        std::memset(&tppost_c, 0, sizeof tppost_c);
        std::memset(&tppoly_c, 0, sizeof tppoly_c);
        std::memset(&wsdcpt_c, 0, sizeof wsdcpt_c);
        unsetenv("PELK_TRACE");
    }

    static std::string traceText() {
        std::ifstream in(tracePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    //! What this test added to the trace.
    std::string added() const { return traceText().substr(start); }
    //! What this test added, parsed as a script.
    Script parsed() const {
        const ScriptParseResult r = parseScriptText(added(), "trace");
        EXPECT_TRUE(r.ok) << r.error << "\n" << added();
        return r.script;
    }

    void slot(int n, void* a1 = nullptr, void* a2 = nullptr, void* a3 = nullptr, void* a4 = nullptr,
              void* a5 = nullptr) {
        host->entries[n](a1, a2, a3, a4, a5, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    void command(int32_t c, int32_t code, int32_t* ints, float* reals, void* colours = nullptr) {
        slot(0, &c, &code, ints, reals, colours);
    }

    const kova_init_record* host = nullptr;
    size_t start = 0;
};

template <typename T>
const T& step(const Script& s, size_t i) {
    return std::get<T>(s.actions.at(i).step);
}

TEST_F(SessionTrace, HostCallsAndBlockWritesComeBackAsTheHostMadeThem) {
    setenv("KOVA_TRACE_TEST_SETTING", "two words", 1);
    slotBehaviour()[18] = [](void**) { wsdcpt_c.ws_window = 77; };  // the driver's answer: not a host write
    slot(18);
    unsetenv("KOVA_TRACE_TEST_SETTING");

    reinterpret_cast<int32_t*>(&tppost_c)[388 / 4] = 0x8FB4D8;
    float* facet = reinterpret_cast<float*>(&tppoly_c.poly_value_7560);
    facet[0] = 0.1f;
    facet[1] = -3e-20f;
    facet[2] = 1e30f;
    int32_t ints[2] = {3, 0x11};
    float reals[9] = {0, 30, 0, -25.980762f, -15, 0, 25.980762f, -15, 0};
    int32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    command(8, 2, ints, reals, colours);

    int32_t x = 10, y = 20, count = 5;
    char text[] = "hello world";
    slot(3, &x, &y, &count, text);
    // Two packed texts, "ab" and "cde": a length, then two characters a word.
    int32_t menuCount = 2;
    int32_t packed[] = {2, 'a' | 'b' << 8, 3, 'c' | 'd' << 8, 'e'};
    slot(8, &menuCount, nullptr, packed);
    slot(11);

    const Script s = parsed();
    size_t i = 0;
    bool setting = false;  // the host's settings come first, this one among them
    for (; std::holds_alternative<EnvAction>(s.actions.at(i).step); ++i) {
        const auto& env = step<EnvAction>(s, i);
        if (env.name == "KOVA_TRACE_TEST_SETTING") setting = env.value == "two words";
    }
    EXPECT_TRUE(setting);
    EXPECT_EQ(step<SlotAction>(s, i++).slot, 18);

    // The host's writes, each word with its bits; the driver's ws_window nowhere.
    const auto& colour = step<SetAction>(s, i++);
    EXPECT_EQ(colour.block, "tppost_c");
    EXPECT_EQ(colour.offset, 388);
    EXPECT_EQ(colour.values.ints, std::vector<int32_t>{0x8FB4D8});
    const auto& normal = step<SetAction>(s, i++);
    EXPECT_EQ(normal.block, "tppoly_c");
    EXPECT_EQ(normal.offset, 7560);
    ASSERT_EQ(normal.values.reals.size(), 3u);
    EXPECT_EQ(std::memcmp(normal.values.reals.data(), facet, sizeof(float) * 3), 0);

    const auto& area = step<CommandAction>(s, i++);
    EXPECT_EQ(area.commandClass, 8);
    EXPECT_EQ(area.code, 2);
    EXPECT_EQ(area.ints, std::vector<int32_t>(ints, ints + 2));
    EXPECT_EQ(area.reals, std::vector<float>(reals, reals + 9));
    EXPECT_EQ(area.extras[0].ints, std::vector<int32_t>(colours, colours + 3));

    const auto& textSlot = step<SlotAction>(s, i++);
    EXPECT_EQ(textSlot.slot, 3);
    EXPECT_EQ(textSlot.arguments.at(3).text, "hello");
    const auto& menu = step<SlotAction>(s, i++);
    EXPECT_EQ(menu.slot, 8);
    EXPECT_EQ(menu.arguments.at(2).ints.at(0), 2);  // "ab", re-packed by the parser
    EXPECT_EQ(menu.arguments.at(2).ints.at(2), 3);  // "cde"
    EXPECT_EQ(step<SlotAction>(s, i++).slot, 11);
    EXPECT_EQ(i, s.actions.size());
    EXPECT_EQ(added().find("wsdcpt_c"), std::string::npos);
}

TEST_F(SessionTrace, EventsGoWhereTheDriverFindsThem) {
    slot(18);
    const HWND window = nullptr;
    // Queued between calls, then handed over by the host's event loop.
    pelk::queueEvent(pelk::buttonEvent(window, 5, 6, 1));
    x11InputEvent e{};
    evpNextEvent(&e);
    evpProcessEvent(&e);
    // Queued while a call runs its animation loop, after the loop's start and two frames:
    // the trace puts it before the call, due after two frames.
    std::vector<unsigned long> timers;
    slotBehaviour()[0] = [window, &timers](void**) {
        for (int arming = 0; arming < 3; ++arming) {
            timers.push_back(wguiXtAppAddTimeOut(nullptr, 60000, [](void*, unsigned long*) {}, nullptr));
        }
        pelk::queueEvent(pelk::stringEvent(window, "stop"));
        x11InputEvent inside{};
        evpNextEvent(&inside);  // the driver takes it itself: nothing of this is traced
        evpProcessEvent(&inside);
    };
    int32_t ints[2] = {1, 0};
    float reals[1] = {4};
    command(12, 9, ints, reals);
    slotBehaviour()[0] = nullptr;
    slot(11);

    const std::string text = added();
    EXPECT_NE(text.find("event button 5 6 1\nprocess-events\n"), std::string::npos) << text;
    EXPECT_NE(text.find("event string \"stop\" after-frames 2\ncommand 12 9"), std::string::npos) << text;
    const Script s = parsed();
    const auto& stop = std::get<EventAction>(s.actions.at(s.actions.size() - 3).step);
    EXPECT_EQ(stop.timing, EventAction::Timing::AfterFrames);
    EXPECT_EQ(stop.delay, 2);
    for (unsigned long id : timers) wguiXtRemoveTimeOut(id);
}

// A typed string longer than an event record holds is traced whole; the host's own calls of the
// event slots, outside its event loop, carry the whole record and the whole string.
TEST_F(SessionTrace, LongStringsAndEventRecordsAreTracedWhole) {
    slot(18);
    const std::string typed(100, 'q');
    std::string delivered;
    slotBehaviour()[30] = [&delivered](void** a) { delivered = static_cast<const char*>(a[0]); };
    pelk::queueEvent(pelk::stringEvent(nullptr, typed.c_str()));
    x11InputEvent e{};
    evpNextEvent(&e);
    evpProcessEvent(&e);
    EXPECT_EQ(delivered, typed);
    x11InputEvent exposed = pelk::exposeEvent(nullptr, 1, 2, 3, 4);
    slot(28, &exposed);
    slot(30, const_cast<char*>("typed"));
    slot(11);

    std::string record = "slot 28 int";
    for (int word = 0; word < 32; ++word) {
        record += ' ';
        record += std::to_string(exposed.words[word]);
    }
    const std::string text = added();
    EXPECT_NE(text.find("event string \"" + typed + "\"\nprocess-events\n"), std::string::npos) << text;
    EXPECT_NE(text.find(record + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("slot 30 string \"typed\"\n"), std::string::npos) << text;
    parsed();
}

TEST_F(SessionTrace, CallsTheScriptCannotReplayAreKeptAsComments) {
    int32_t ints[64] = {};
    float reals[64] = {};
    command(4, 5, ints, reals);  // before the device is open
    slot(18);
    int32_t c = 4, code = 5;
    slot(0, &c, &code, nullptr, nullptr);  // arrays the command reads are missing
    int32_t x = 1, y = 2;
    slot(3, &x, &y, nullptr, nullptr);     // a text slot without its count
    slot(11);
    const std::string text = added();
    EXPECT_NE(text.find("# not replayable (closed): command 4 5"), std::string::npos) << text;
    EXPECT_NE(text.find("# not replayable: command 4 5 without its arrays"), std::string::npos) << text;
    EXPECT_NE(text.find("# not replayable: slot 3 int 1 int 2 without its count"), std::string::npos) << text;
    parsed();
}

// Calls whose faithful record the script would refuse: written so that it takes them.
TEST_F(SessionTrace, EveryLineParsesAsTheScriptWantsIt) {
    slotBehaviour()[18] = [](void**) { pelk::queueEvent(pelk::stringEvent(nullptr, "early")); };
    slot(18);  // an event queued while the device opens cannot come before the open
    slotBehaviour()[18] = nullptr;
    int32_t none = 0;
    slot(8, &none, nullptr, nullptr);  // a menu of no texts: no array the driver reads
    // Large 3D markers read one point, but the script wants two reals for each of the 40.
    grdd_c.dimension = 3;
    grdd_c.marker_type = 128;
    int32_t markers[1] = {40};
    float point[3] = {1, 2, 3};
    command(2, 2, markers, point);
    int32_t textSize[1] = {0};
    float negativeZero[2] = {-0.0f, 0.5f};
    command(4, 5, textSize, negativeZero);
    slot(11);
    grdd_c.dimension = 0;
    grdd_c.marker_type = 0;
    pelk::queueEvent(pelk::buttonEvent(nullptr, 0, 0, 1));  // handed over by nothing: drop it
    x11InputEvent e{};
    evpNextEvent(&e);
    evpNextEvent(&e);

    const std::string text = added();
    EXPECT_NE(text.find("# not replayable (closed): event string \"early\"\nslot 18\n"), std::string::npos) << text;
    EXPECT_NE(text.find("slot 8 int 0 null int 0\n"), std::string::npos) << text;
    const Script s = parsed();
    for (const ScriptAction& a : s.actions) {
        if (const auto* c = std::get_if<CommandAction>(&a.step); c && c->commandClass == 2) {
            EXPECT_EQ(std::vector<float>(c->reals.begin(), c->reals.begin() + 3), std::vector<float>(point, point + 3));
        }
        if (const auto* c = std::get_if<CommandAction>(&a.step); c && c->commandClass == 4) {
            ASSERT_GE(c->reals.size(), 2u);
            EXPECT_TRUE(std::signbit(c->reals[0])) << "-0 came back as +0";
        }
    }
}

TEST(SessionTraceFile, AnUnwritableTraceLeavesTheSessionUntraced) {
    if (pelk::sessionTraced()) GTEST_SKIP() << "this process already traces to another file";
    setenv("PELK_TRACE", "/nonexistent-directory/trace.script", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(pelk::bindDriver(&kStandIn), &kStandIn);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write the session trace /nonexistent-directory/trace.script"),
              std::string::npos);
    EXPECT_FALSE(pelk::sessionTraced());
    unsetenv("PELK_TRACE");
}

}  // namespace
