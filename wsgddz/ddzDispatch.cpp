#include "ddzDispatch.h"

#include "dderr.h"
#include "ddzAnimationCommands.h"
#include "ddzClass1.h"
#include "ddzClass4.h"
#include "ddzClass14.h"
#include "ddzInputBridge.h"
#include "ddzLightCommands.h"
#include "ddzPackedText.h"
#include "ddzViewCommands.h"
#include "ddzViewportCommands.h"
#include "ddzVertexArrays.h"

#include <array>
#include <span>

namespace {

struct CodeEntry {
    int code;
    ddzCommandHandler handler;  // null: accepted, nothing to do
};

enum class Unknown { Report, Ignore, Accept };

struct ClassTable {
    std::span<const CodeEntry> codes;
    Unknown unknown;
    ddzClassHandler everyCode = nullptr;  // a class that takes any code itself
};

template <int First, int Last>
constexpr std::array<CodeEntry, Last - First + 1> codeRange() {
    std::array<CodeEntry, Last - First + 1> codes{};
    for (int c = First; c <= Last; ++c) codes[static_cast<size_t>(c - First)] = CodeEntry{c, nullptr};
    return codes;
}

constexpr CodeEntry class1[] = {
    {1, ddzc11},   {2, ddzc12},   {3, ddzc13},   {4, ddzc14},    {5, ddzc15},    {6, ddzc16},    {7, ddzc17},
    {8, ddzc18},   {9, ddzc19},   {10, nullptr},  {11, ddzc1b},  {12, ddzc1c},   {13, ddzc1d},   {14, ddzc1e},
    {15, nullptr}, {16, ddzc116}, {17, ddzc117},  {18, ddzc118},  {19, ddzc119},  {20, ddzc120},  {21, ddzc121},
    {22, ddzc122},
};
constexpr CodeEntry class2[] = {{1, ddzc21}, {2, ddzc22}, {3, ddzc23}, {4, ddzc24}, {5, ddzc25}, {6, ddzc26}};
constexpr auto class3 = codeRange<1, 4>();
constexpr CodeEntry class4[] = {
    {1, ddzc41},   {2, ddzc42},   {3, ddzc43},   {4, ddzc44},   {5, ddzc45},   {6, ddzc46},   {7, ddzc47},
    {8, ddzc48},   {9, ddzc49},   {10, ddzc4a},  {11, ddzc4b},  {12, ddzc4c},  {13, ddzc4d},  {14, ddzc4e},
    {16, ddzc416}, {18, ddzc418}, {19, ddzc419}, {20, ddzc420}, {21, ddzc421}, {22, ddzc422}, {23, ddzc423},
    {25, ddzc425}, {27, ddzc427}, {28, ddzc428}};
constexpr CodeEntry class5[] = {{1, ddzc51},   {2, ddzc52},  {3, ddzc53},   {4, ddzc54},
                                {11, ddzc5b}, {12, ddzc5c}, {13, ddzc5d}};
constexpr CodeEntry class7[] = {{1, ddzc71}, {2, ddzc72}};
constexpr CodeEntry class8[] = {{2, ddzc82}, {3, nullptr}, {4, nullptr}, {5, nullptr},
                                {6, nullptr}, {7, nullptr}, {8, nullptr}, {9, ddzc89}};
constexpr CodeEntry class9[] = {{1, ddzc91}, {2, ddzc92}, {3, nullptr}, {4, ddzc94},
                                {5, nullptr}, {6, nullptr}, {7, nullptr}, {8, ddzc98}};
constexpr CodeEntry class10[] = {{1, ddzca1}, {2, ddzca2}, {3, ddzca3}, {4, ddzca4}, {5, nullptr},
                                 {6, nullptr}, {7, nullptr}, {8, ddzca8}, {9, ddzca9}, {10, nullptr}};
constexpr CodeEntry class11[] = {{1, ddzcb1}, {2, ddzcb2}, {3, ddzcb3}, {4, ddzcb4}, {5, ddzcb5}, {6, ddzcb6}};
constexpr CodeEntry class12[] = {{1, nullptr}, {2, ddzcc2}, {3, ddzcc3}, {4, ddzcc4}, {5, ddzcc5},
                                 {6, nullptr}, {7, ddzcc7}, {8, ddzcc8}, {9, ddzcc9}};
constexpr CodeEntry class13[] = {{1, nullptr}, {2, ddzcd2}, {3, nullptr}, {4, nullptr}, {5, ddzcd5}, {6, ddzcd6}};
constexpr CodeEntry class14[] = {{1, ddzce1},  {2, ddzce2},   {3, nullptr},  {4, ddzce4},
                                 {5, ddzce5},  {6, ddzce6},   {7, ddzce7},   {8, ddzce8},
                                 {9, nullptr}, {10, nullptr}, {11, nullptr}, {12, nullptr}};

const ClassTable classTables[16] = {
    {class1, Unknown::Report},  {class2, Unknown::Report},  {class3, Unknown::Report},
    {class4, Unknown::Report},  {class5, Unknown::Ignore},  {{}, Unknown::Accept, ddzc6},  // 6: any code requests input
    {class7, Unknown::Report},  {class8, Unknown::Report},  {class9, Unknown::Report},
    {class10, Unknown::Report}, {class11, Unknown::Report}, {class12, Unknown::Report},
    {class13, Unknown::Report}, {class14, Unknown::Report}, {{}, Unknown::Ignore},  // 15 has no handler
    {{}, Unknown::Accept},                                                          // 16: the echo takes any code
};

// "DCZCn" and "DCZCn-ILLEGAL OPTION", n the class as one hexadecimal digit.
template <char Digit>
struct IllegalOptionTexts {
    static constexpr char name[] = {'D', 'C', 'Z', 'C', Digit, '\0'};
    static constexpr char message[] = {'D', 'C', 'Z', 'C', Digit, '-', 'I', 'L', 'L', 'E', 'G', 'A', 'L',
                                       ' ', 'O', 'P', 'T', 'I', 'O', 'N', '\0'};
    static constexpr auto packedName = ddzPack(name);
    static constexpr auto packedMessage = ddzPack(message);
};

template <char Digit>
void reportWith(int32_t option) {
    using T = IllegalOptionTexts<Digit>;
    const int32_t kind = 1, severity = ddzOutOfRange, line = -1;
    dderrIllegalOption(&T::packedName.count, T::packedName.words, &kind, &severity, &option, &line,
                       &T::packedMessage.count, T::packedMessage.words);
}

void reportIllegalOption(int commandClass, int32_t option) {
    using Report = void (*)(int32_t);
    static constexpr Report reports[16] = {reportWith<'1'>, reportWith<'2'>, reportWith<'3'>, reportWith<'4'>,
                                           reportWith<'5'>, reportWith<'6'>, reportWith<'7'>, reportWith<'8'>,
                                           reportWith<'9'>, reportWith<'A'>, reportWith<'B'>, reportWith<'C'>,
                                           reportWith<'D'>, reportWith<'E'>, reportWith<'F'>, reportWith<'0'>};
    reports[commandClass - 1](option);
}

}  // namespace

namespace {

// Every (class, code) pair with a code in 0..kLargestCode, looked up directly;
// codes outside that range are never listed, so their class's rule decides.
constexpr int kLargestCode = 31;
using RouteRow = std::array<ddzRoute, kLargestCode + 1>;

constexpr std::array<RouteRow, 16> buildRoutes() {
    std::array<RouteRow, 16> routes{};
    for (size_t c = 0; c < 16; ++c) {
        const ClassTable& table = classTables[c];
        for (ddzRoute& route : routes[c]) route = ddzRoute{table.unknown != Unknown::Report, nullptr, table.everyCode};
        for (const CodeEntry& entry : table.codes) routes[c][static_cast<size_t>(entry.code)] = ddzRoute{true, entry.handler};
    }
    return routes;
}
constexpr std::array<RouteRow, 16> routes = buildRoutes();


}  // namespace

ddzRoute ddzRouteOf(int commandClass, int code) {
    if (commandClass < 1 || commandClass > 16) return ddzRoute{true, nullptr};
    if (code >= 0 && code <= kLargestCode) return routes[static_cast<size_t>(commandClass - 1)][static_cast<size_t>(code)];
    const ClassTable& table = classTables[commandClass - 1];
    return ddzRoute{table.unknown != Unknown::Report, nullptr, table.everyCode};
}

namespace {

// The handlers of a route: each is the command's last step, a tail call with nothing kept around it
// (a route has one handler or the other, checked where the routes are built).
inline __attribute__((always_inline)) void runHandlers(const ddzRoute& route, int c, int k, int32_t* ints,
                                                       float* reals, void* const* extra) {
    if (route.handler) return route.handler(ints, reals, c == 8 ? extra : nullptr);
    if (route.classHandler) return route.classHandler(k, ints, reals);
}

__attribute__((noinline)) void endBatchThenRun(const ddzRoute& route, int c, int k, int32_t* ints, float* reals,
                                               void* const* extra) {
    va_EndBatch();
    runHandlers(route, c, k, ints, reals, extra);
}

// Runs the route of a command (c and k its class and code).
inline __attribute__((always_inline)) void runRoute(const ddzRoute& route, int c, int k, int32_t* ints, float* reals,
                                                    void* const* extra) {
    if (!route.known) return reportIllegalOption(c, k);
    // Only separate triangles and strips may follow an open triangle batch or an armed repeat.
    if ((c != 8 || (k != 2 && k != 9)) && va_RunOpen()) return endBatchThenRun(route, c, k, ints, reals, extra);
    runHandlers(route, c, k, ints, reals, extra);
}

// A code outside the listed range: its class's rule decides.
__attribute__((noinline)) void routeUnlisted(int c, int k, int32_t* ints, float* reals, void* const* extra) {
    runRoute(ddzRouteOf(c, k), c, k, ints, reals, extra);
}

// The router itself, inlined into both ways in, so that a host command makes no call on its way;
// a listed code's route is read in place.
inline __attribute__((always_inline)) void routeCommand(const int32_t* commandClass, const int32_t* code,
                                                        int32_t* ints, float* reals, void* const* extra) {
    if (!commandClass || !code) return;
    const int c = *commandClass;
    if (c < 1 || c > 16) return;
    const int k = *code;
    if (k < 0 || k > kLargestCode) return routeUnlisted(c, k, ints, reals, extra);
    runRoute(routes[static_cast<size_t>(c - 1)][static_cast<size_t>(k)], c, k, ints, reals, extra);
}

}  // namespace

void ddzCommand(const int32_t* commandClass, const int32_t* code, int32_t* ints, float* reals, void* const* extra) {
    routeCommand(commandClass, code, ints, reals, extra);
}

namespace {

// Class 8 on its own, so that the other classes' way through keeps a small frame.
__attribute__((noinline)) void hostClassEight(const int32_t* commandClass, const int32_t* code, int32_t* ints,
                                              float* reals, void* a5, void* a6, void* a7, void* a8, void* a9,
                                              void* a10) {
    void* const extra[6] = {a5, a6, a7, a8, a9, a10};
    routeCommand(commandClass, code, ints, reals, extra);
}

}  // namespace

void ddzHostCommand(const int32_t* commandClass, const int32_t* code, int32_t* ints, float* reals, void* a5, void* a6,
                    void* a7, void* a8, void* a9, void* a10) {
    if (commandClass && *commandClass == 8) {
        return hostClassEight(commandClass, code, ints, reals, a5, a6, a7, a8, a9, a10);
    }
    routeCommand(commandClass, code, ints, reals, nullptr);
}
