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
#include <type_traits>
#include <utility>
#include <vector>

namespace pelk {
namespace {

// Bounds on what the trace follows through counts it reads from the host's arrays.
constexpr int32_t kLongestText = 4096;
constexpr int32_t kMostPackedTexts = 1024;

// A word written as a real when it reads as an ordinary float and not as a small integer;
// either way the script gives back the same bits.
bool readsAsReal(int32_t word) {
    if (word > -(1 << 24) && word < (1 << 24)) return false;
    float value;
    std::memcpy(&value, &word, sizeof value);
    return std::fpclassify(value) == FP_NORMAL;
}

std::string wordText(int32_t word, bool real) {
    if (!real) return std::to_string(word);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return scriptFloat(value);
}

std::string keyName(int32_t keysym) {
    constexpr int32_t kF1 = 0xFFBE;  // F1..F6 are consecutive keysyms
    if (keysym < kF1 || keysym > kF1 + 5) return {};
    return std::string{'F', static_cast<char>('1' + keysym - kF1)};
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
        case X11_EVENT_STRING: {
            const int32_t n = std::min(std::max(x11EventWord(e, X11_EVENT_STRING_LENGTH), 0), X11_EVENT_STRING_MAX);
            const char* text = reinterpret_cast<const char*>(e.words) + X11_EVENT_STRING_TEXT;
            return "event string " + scriptString(std::string(text, strnlen(text, static_cast<size_t>(n))));
        }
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
void appendValues(std::string& line, const T* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        line += ' ';
        if constexpr (std::is_same_v<T, float>) {
            line += scriptFloat(values[i]);
        } else {
            line += std::to_string(values[i]);
        }
    }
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
        const auto* now = static_cast<const unsigned char*>(block->address);
        const size_t words = block->size / 4;
        for (size_t i = 0; i < words;) {
            int32_t word, before;
            std::memcpy(&word, now + 4 * i, 4);
            std::memcpy(&before, shadow.data() + 4 * i, 4);
            if (word == before) {
                ++i;
                continue;
            }
            // One line per run of changed words of one kind.
            const bool real = readsAsReal(word);
            std::string line = "set " + std::string(block->name) + " " + std::to_string(4 * i) + (real ? " float" : " int");
            for (; i < words; ++i) {
                std::memcpy(&word, now + 4 * i, 4);
                std::memcpy(&before, shadow.data() + 4 * i, 4);
                if (word == before || readsAsReal(word) != real) break;
                line += ' ';
                line += wordText(word, real);
            }
            write(line);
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
    takeBlocks();
}

void SessionTrace::eventQueued(const x11InputEvent& event) {
    std::string line = eventLine(event);
    if (line.empty()) {
        line = "# an event of type " + std::to_string(x11EventWord(event, X11_EVENT_TYPE)) + " the script cannot express";
    } else if (!open_) {
        line = "# not replayable (closed): " + line;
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
    const auto* ints = static_cast<const int32_t*>(args[2]);
    const auto* reals = static_cast<const float*>(args[3]);
    static const int32_t noInts[64] = {};
    const CommandExtent extent = commandExtent(*commandClass, *code, ints ? ints : noInts);
    std::string line = "command " + std::to_string(*commandClass) + " " + std::to_string(*code);
    if ((extent.ints > 0 && !ints) || (extent.reals > 0 && !reals)) return "# not replayable: " + line + " without its arrays";
    if (extent.ints > 0) line += " ints";
    appendValues(line, ints, extent.ints);
    if (extent.reals > 0) line += " reals";
    appendValues(line, reals, extent.reals);
    for (int k = 0; k < 6; ++k) {
        const CommandExtent::Extra& extra = extent.extra[k];
        const void* array = args[4 + k];
        if (*commandClass != 8 || extra.count <= 0 || !array) continue;
        line += " extra " + std::to_string(k + 1) + (extra.real ? " float" : " int");
        if (extra.real) {
            appendValues(line, static_cast<const float*>(array), extra.count);
        } else {
            appendValues(line, static_cast<const int32_t*>(array), extra.count);
        }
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
    int32_t count = 0;  // the last "count" argument: the length of what follows
    for (size_t i = 0; i < inputs; ++i) {
        const SlotParameter& p = parameters[i];
        const void* arg = args[i];
        if (p.kind == Kind::Any) {
            line += " null";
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
                const size_t most = static_cast<size_t>(std::clamp(count, 0, kLongestText));
                line += " string " + scriptString(std::string(text, strnlen(text, most)));
                break;
            }
            case Kind::Packed: {
                const auto* words = static_cast<const int32_t*>(arg);
                line += " packed";
                size_t at = 0;
                for (int32_t t = 0; t < std::min(count, kMostPackedTexts); ++t) {
                    const int32_t n = std::clamp(words[at], 0, kLongestText);
                    line += ' ';
                    line += scriptString(unpackText(words + at + 1, n));
                    at += 1 + (static_cast<size_t>(n) + 1) / 2;
                }
                break;
            }
            case Kind::Any: break;
        }
    }
    return line;
}

template <size_t Slot>
void tracedSlot(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9, void* a10) {
    SessionTrace& t = trace();
    const bool outermost = t.depth++ == 0;
    if (outermost) {
        void* const args[10] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
        t.enter(static_cast<int>(Slot), args);
    }
    t.driver->entries[Slot](a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    --t.depth;
    if (outermost) t.leave();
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
