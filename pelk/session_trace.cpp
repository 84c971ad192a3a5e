#include "session_trace.h"

#include "command_reads.h"
#include "entry_signatures.h"
#include "host_block_table.h"
#include "pelk_internal.h"
#include "script_writer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pelk {
namespace {

// Bounds on the slot texts a trace follows; a call beyond them is kept as a comment.
constexpr int32_t kLongestTracedText = 4096;
constexpr int32_t kMostTracedTexts = 1024;

// A word written as a real when it reads as an ordinary float and not as a small integer;
// either way the script gives back the same bits.
bool readsAsReal(int32_t word) {
    if (word > -(1 << 24) && word < (1 << 24)) return false;
    float value;
    std::memcpy(&value, &word, sizeof value);
    return std::fpclassify(value) == FP_NORMAL;
}

std::string keyName(int32_t keysym) {
    if (keysym < X11_KEYSYM_F1 || keysym > X11_KEYSYM_F1 + 5) return {};
    return std::string{'F', static_cast<char>('1' + keysym - X11_KEYSYM_F1)};
}

// The script's event line of a host event record; empty for one the script cannot express.
std::string eventLine(const x11InputEvent& e) {
    auto word = [&e](int offset) { return std::to_string(x11EventWord(e, offset)); };
    switch (x11EventWord(e, X11_EVENT_TYPE)) {
        case X11_EVENT_RESIZE:
            return "event resize " + word(X11_EVENT_RESIZE_X) + " " + word(X11_EVENT_RESIZE_Y) + " " +
                   word(X11_EVENT_RESIZE_WIDTH) + " " + word(X11_EVENT_RESIZE_HEIGHT);
        case X11_EVENT_EXPOSE:
            return "event expose " + word(X11_EVENT_EXPOSE_X) + " " + word(X11_EVENT_EXPOSE_Y) + " " +
                   word(X11_EVENT_EXPOSE_WIDTH) + " " + word(X11_EVENT_EXPOSE_HEIGHT);
        case X11_EVENT_BUTTON:
            return "event button " + word(X11_EVENT_POINTER_X) + " " + word(X11_EVENT_POINTER_Y) + " " +
                   word(X11_EVENT_BUTTON_NUMBER);
        case X11_EVENT_STRING: return "event string " + scriptString(eventText(e));
        case X11_EVENT_KEY_PRESS:
        case X11_EVENT_KEY_RELEASE: {
            const std::string key = keyName(x11EventWord(e, X11_EVENT_KEYSYM));
            if (key.empty()) return {};
            const bool press = x11EventWord(e, X11_EVENT_TYPE) == X11_EVENT_KEY_PRESS;
            return "event key " + key + (press ? " press" : " release") + " state " + word(X11_EVENT_STATE);
        }
        case X11_EVENT_MOTION:
            return "event motion " + word(X11_EVENT_POINTER_X) + " " + word(X11_EVENT_POINTER_Y) + " state " +
                   word(X11_EVENT_STATE);
    }
    return {};
}

template <typename T>
std::vector<T> copied(const void* array, int32_t count) {
    const auto* values = static_cast<const T*>(array);
    return std::vector<T>(values, values + std::max(count, 0));
}

class SessionTrace {
public:
    //! Opens the trace file once per process; false when it cannot be written.
    bool start(const char* path);
    bool started() const { return file_ != nullptr; }

    //! A call of the host's into the driver begins (outermost calls only) and ends.
    void enter(int slot, void* const* args);
    void leave();
    void eventQueued(const x11InputEvent& event);
    void timerArmed() { ++armings_; }
    void hostLine(const std::string& line);

    const kova_init_record* driver = nullptr;
    int depth = 0;        // driver calls in progress (the driver's own use of input slots is inside)
    int hostLoop = 0;     // inside the host's event loop handing an event to the driver

private:
    void write(const std::string& line);
    void writeBlockChanges();
    void takeBlocks();
    std::string callLine(int slot, void* const* args) const;
    std::string commandLine(void* const* args) const;
    std::string slotLine(int slot, void* const* args) const;

    std::FILE* file_ = nullptr;
    long written_ = 0;
    long callStart_ = 0;        // where the current call's line begins
    std::string callLine_;
    std::vector<std::string> queuedDuringCall_;  // events the current call's line must follow
    long armings_ = 0, armingsAtCall_ = 0;
    bool open_ = false;         // as the script sees it: from slot 18 to slot 11
    bool callOpens_ = false;    // the current call is the open
    std::vector<std::pair<const HostBlock*, std::vector<unsigned char>>> shadows_;  // what the script has set
};

SessionTrace& trace() {
    static SessionTrace t;
    return t;
}

bool SessionTrace::start(const char* path) {
    if (file_) return true;
    file_ = std::fopen(path, "w");
    if (!file_) {
        std::fprintf(stderr, "pelk: cannot write the session trace %s: %s\n", path, std::strerror(errno));
        return false;
    }
    // The blocks are zero at load; a replay starts from there too.
    for (const HostBlock& block : hostBlocks()) shadows_.emplace_back(&block, std::vector<unsigned char>(block.size, 0));
    write("# A host session traced by the substitute host (PELK_TRACE); play it with vistrel-replay.");
    std::fflush(file_);
    return true;
}

void SessionTrace::write(const std::string& line) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    written_ += static_cast<long>(line.size()) + 1;
}

void SessionTrace::writeBlockChanges() {
    for (auto& [block, shadow] : shadows_) {
        if (std::memcmp(block->address, shadow.data(), block->size) == 0) continue;
        const size_t words = block->size / 4;
        std::vector<int32_t> now(words), before(words);
        std::memcpy(now.data(), block->address, 4 * words);
        std::memcpy(before.data(), shadow.data(), 4 * words);
        // One line per run of changed words of one kind.
        for (size_t i = 0; i < words;) {
            if (now[i] == before[i]) {
                ++i;
                continue;
            }
            const bool real = readsAsReal(now[i]);
            size_t end = i;
            while (end < words && now[end] != before[end] && readsAsReal(now[end]) == real) ++end;
            const int offset = static_cast<int>(4 * i);
            if (real) {
                std::vector<float> values(end - i);
                std::memcpy(values.data(), &now[i], 4 * values.size());
                write(scriptSetFloats(block->name, offset, values.data(), values.size()));
            } else {
                write(scriptSetInts(block->name, offset, &now[i], end - i));
            }
            i = end;
        }
    }
}

void SessionTrace::takeBlocks() {
    for (auto& [block, shadow] : shadows_) std::memcpy(shadow.data(), block->address, block->size);
}

void SessionTrace::enter(int slot, void* const* args) {
    if (slot == 18 && !open_) {
        for (const std::string& line : scriptSettings()) write(line);
    }
    writeBlockChanges();
    callStart_ = written_;
    armingsAtCall_ = armings_;
    // The host's loop handing a queued event over: to slots 27-30, or to dynamic viewing's 31-33.
    if (hostLoop && slot >= X11_EVENT_RESIZE && slot <= 33) {
        callLine_ = "process-events";
    } else {
        callLine_ = callLine(slot, args);
        const bool needsOpen = slot != 18;
        if (needsOpen != open_) callLine_ = "# not replayable (" + std::string(open_ ? "open" : "closed") + "): " + callLine_;
        callOpens_ = slot == 18 && !open_;
        if (slot == 18) open_ = true;
        if (slot == 11) open_ = false;
    }
    write(callLine_);
    std::fflush(file_);  // on disk before the driver runs: a crash leaves its call in the trace
}

void SessionTrace::leave() {
    if (!queuedDuringCall_.empty()) {
        // Events queued while the call ran were waiting for it: they go before its line.
        std::fflush(file_);
        if (ftruncate(fileno(file_), callStart_) == 0 && std::fseek(file_, callStart_, SEEK_SET) == 0) {
            written_ = callStart_;
            for (const std::string& line : queuedDuringCall_) write(line);
            write(callLine_);
        } else {
            for (const std::string& line : queuedDuringCall_) write("# queued during the call above: " + line);
        }
        queuedDuringCall_.clear();
        std::fflush(file_);
    }
    callOpens_ = false;
    takeBlocks();
}

void SessionTrace::eventQueued(const x11InputEvent& event) {
    std::string line = eventLine(event);
    if (line.empty()) {
        line = "# an event of type " + std::to_string(x11EventWord(event, X11_EVENT_TYPE)) + " the script cannot express";
    } else if (!open_ || (depth > 0 && callOpens_)) {
        line = "# not replayable (closed): " + line;  // an event may only follow the open
    }
    if (depth == 0) {
        write(line);
        std::fflush(file_);
        return;
    }
    // Inside a call: queued before it, or once its animation loop had shown that many frames
    // (the first arming of the host timer starts the loop, each further one follows a frame).
    const long frames = armings_ - armingsAtCall_ - 1;
    if (frames >= 0 && line[0] != '#') line += " after-frames " + std::to_string(frames);
    queuedDuringCall_.push_back(line);
}

void SessionTrace::hostLine(const std::string& line) {
    if (depth > 0) return;  // the driver is running: no place in the script between its calls
    writeBlockChanges();
    takeBlocks();
    write(line);
    std::fflush(file_);
}

std::string SessionTrace::callLine(int slot, void* const* args) const {
    return slot == 0 ? commandLine(args) : slotLine(slot, args);
}

std::string SessionTrace::commandLine(void* const* args) const {
    const auto* commandClass = static_cast<const int32_t*>(args[0]);
    const auto* code = static_cast<const int32_t*>(args[1]);
    if (!commandClass || !code) return "# not replayable: a command without its class or code";
    static const int32_t noInts[64] = {};
    const CommandExtent extent = commandExtent(*commandClass, *code, args[2] ? static_cast<const int32_t*>(args[2]) : noInts);
    if ((extent.ints > 0 && !args[2]) || (extent.reals > 0 && !args[3])) {
        return "# not replayable: command " + std::to_string(*commandClass) + " " + std::to_string(*code) +
               " without its arrays";
    }
    const std::vector<int32_t> ints = copied<int32_t>(args[2], extent.ints);
    std::vector<float> reals = copied<float>(args[3], extent.reals);
    // A script gives two reals a point at least, whatever the driver reads of them.
    const int64_t points = scriptPointCount(*commandClass, *code, ints);
    if (points > 0 && static_cast<size_t>(2 * points) > std::max(reals.size(), kScriptArrayPadding)) {
        reals.resize(static_cast<size_t>(2 * points), 0.0f);
    }
    std::string line = scriptCommand(*commandClass, *code, ints, reals);
    for (int k = 0; k < 6; ++k) {
        const CommandExtent::Extra& extra = extent.extra[k];
        if (*commandClass != 8 || extra.count <= 0 || !args[4 + k]) continue;
        line += " extra " + std::to_string(k + 1);
        line += extra.real ? " float" + scriptValues(copied<float>(args[4 + k], extra.count))
                           : " int" + scriptValues(copied<int32_t>(args[4 + k], extra.count));
    }
    return line;
}

std::string SessionTrace::slotLine(int slot, void* const* args) const {
    using Kind = SlotParameter::Kind;
    const std::vector<SlotParameter>& parameters = slotSignature(slot).parameters;
    std::string line = "slot " + std::to_string(slot);
    size_t inputs = 0;  // outputs after the last input are left out: the script supplies them
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (!parameters[i].output) inputs = i + 1;
    }
    int32_t count = -1;  // the last "count" argument: the length of what follows (-1: none, a C string)
    for (size_t i = 0; i < inputs; ++i) {
        const SlotParameter& p = parameters[i];
        const void* arg = args[i];
        if (p.kind == Kind::Any) {
            line += " null";
            continue;
        }
        if (p.kind == Kind::Packed && count <= 0) {  // no text is read
            line += " int 0";
            continue;
        }
        if (!arg && !p.output) return "# not replayable: " + line + " without its " + p.name;
        if (!arg || p.output) {
            line += " int 0";
            continue;
        }
        switch (p.kind) {
            case Kind::Int: {
                const int32_t value = *static_cast<const int32_t*>(arg);
                if (std::strcmp(p.name, "count") == 0) count = value;
                line += " int " + std::to_string(value);
                break;
            }
            case Kind::Float: line += " float " + scriptFloat(*static_cast<const float*>(arg)); break;
            case Kind::Text: {
                const auto* text = static_cast<const char*>(arg);
                const size_t most = static_cast<size_t>(count < 0 ? kLongestTracedText : std::clamp(count, 0, kLongestTracedText));
                line += " string " + scriptString(std::string(text, strnlen(text, most)));
                break;
            }
            case Kind::Packed: {
                if (count > kMostTracedTexts) return "# not replayable: " + line + " with " + std::to_string(count) + " texts";
                const auto* words = static_cast<const int32_t*>(arg);
                line += " packed";
                size_t at = 0;
                for (int32_t t = 0; t < count; ++t) {
                    const int32_t n = std::max(words[at], 0);
                    if (n > kLongestTracedText) return "# not replayable: " + line + "... with a text of " + std::to_string(n) + " characters";
                    line += ' ';
                    line += scriptString(unpackText(words + at + 1, n));
                    at += 1 + (static_cast<size_t>(n) + 1) / 2;
                }
                break;
            }
            case Kind::Event: {
                line += " int" + scriptValues(copied<int32_t>(arg, static_cast<int32_t>(sizeof(x11InputEvent) / sizeof(int32_t))));
                break;
            }
            case Kind::Any: break;
        }
    }
    return line;
}

// One call into the driver; only the outermost is traced (the driver's own use of its
// input slots while it waits is inside).
class TracedCall {
public:
    TracedCall(int slot, void* const* args) : t_(trace()), outermost_(t_.depth++ == 0) {
        if (outermost_) t_.enter(slot, args);
    }
    ~TracedCall() {
        --t_.depth;
        if (outermost_) t_.leave();
    }
    TracedCall(const TracedCall&) = delete;
    TracedCall& operator=(const TracedCall&) = delete;

private:
    SessionTrace& t_;
    bool outermost_;
};

template <size_t Slot>
void tracedSlot(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9, void* a10) {
    void* const args[10] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
    const TracedCall call(static_cast<int>(Slot), args);
    trace().driver->entries[Slot](a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}

template <size_t... Slots>
constexpr std::array<kova_entry, sizeof...(Slots)> tracedSlots(std::index_sequence<Slots...>) {
    return {tracedSlot<Slots>...};
}

constexpr std::array<kova_entry, KOVA_ENTRY_COUNT> kTracedEntries = tracedSlots(std::make_index_sequence<KOVA_ENTRY_COUNT>());

}  // namespace

const kova_init_record* traceSession(const kova_init_record* driver) {
    const char* path = std::getenv("PELK_TRACE");
    if (!driver || !path || !*path || !trace().start(path)) return driver;
    static kova_init_record traced{};
    if (driver == &traced) return driver;
    trace().driver = driver;
    traced = kova_init_record{driver->version, driver->reserved, kTracedEntries.data()};
    return &traced;
}

bool sessionTraced() { return trace().started(); }

void traceLine(const std::string& line) {
    if (trace().started()) trace().hostLine(line);
}

void traceEventQueued(const x11InputEvent& event) {
    if (trace().started()) trace().eventQueued(event);
}

void traceTimerArmed() {
    if (trace().started()) trace().timerArmed();
}

TraceHostLoop::TraceHostLoop() { ++trace().hostLoop; }
TraceHostLoop::~TraceHostLoop() { --trace().hostLoop; }

}  // namespace pelk
