// Every (class, code) pair: which are routed and which are illegal options.
#include "dderr.h"
#include "ddzDispatch.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// The codes each class defines; classes 5, 6 and 16 take any code without a report.
bool defined(int c, int code) {
    // Class 4 leaves out four codes inside 1..28, so defined(4, 17) is false and (4, 17) must be
    // reported, while defined(4, 16) is true and must be routed. Class 8 starts at 2, so (8, 1) is
    // illegal.
    switch (c) {
        case 1: return code >= 1 && code <= 22;
        case 2: return code >= 1 && code <= 6;
        case 3: return code >= 1 && code <= 4;
        case 4: return code >= 1 && code <= 28 && !std::set<int>{15, 17, 24, 26}.count(code);
        case 7: return code == 1 || code == 2;
        case 8: return code >= 2 && code <= 9;
        case 9: return code >= 1 && code <= 8;
        case 10: return code >= 1 && code <= 10;
        case 11: return code >= 1 && code <= 6;
        case 12: return code >= 1 && code <= 9;
        case 13: return code >= 1 && code <= 6;
        case 14: return code >= 1 && code <= 12;
        default: return true;  // 5, 6, 15, 16 and classes outside 1..16
    }
}

// Only called for classes where defined can be false (1..4 and 7..14), so the index stays inside
// the sixteen digits; class 10 expects "DCZCA".
std::string hexDigit(int c) { return std::string(1, "0123456789ABCDEF"[c]); }

TEST(Dispatch, EveryClassAndCodeIsRoutedOrReportedAsAnIllegalOption) {
    // Recording keeps each report in the list, so dderrCount and dderrFirst can inspect it.
    dderrSetRecording(true);
    // Codes run past the directly listed 0..31, to the extremes.
    std::vector<int> codes = {INT32_MIN, INT32_MAX};
    // Covers -1 and 32..33 on both sides of 0..31, after the two extremes.
    for (int code = -1; code <= 33; ++code) codes.push_back(code);
    // Runs from -1 to 17, so it includes classes outside 1..16 on both sides.
    for (int c = -1; c <= 17; ++c) {
        for (int code : codes) {
            const bool illegal = !defined(c, code);
            const ddzRoute route = ddzRouteOf(c, code);
            // A route is known exactly when the table above defines the pair.
            EXPECT_EQ(route.known, !illegal) << c << "/" << code;
            // A route may carry a per-code handler or a class handler, never both.
            EXPECT_FALSE(route.handler && route.classHandler) << c << "/" << code << ": one handler a route";
            if (!illegal) continue;
            dderrClearList();
            // The null arrays show that an illegal pair reaches no handler that would read them.
            ddzCommand(&c, &code, nullptr, nullptr);  // reports only: no handler runs
            // ASSERT stops here, so dderrFirst is never dereferenced when no record exists.
            ASSERT_EQ(dderrCount(), 1) << c << "/" << code;
            const dderrRecord& r = *dderrFirst();
            EXPECT_EQ(std::string(r.function), "DCZC" + hexDigit(c));
            EXPECT_EQ(std::string(r.message), "DCZC" + hexDigit(c) + "-ILLEGAL OPTION");
            EXPECT_EQ(r.severity, 4);
            EXPECT_EQ(r.line, -1);
            // The object field carries the code itself as a pointer-sized integer, so INT32_MIN
            // comes back unchanged through intptr_t.
            EXPECT_EQ(reinterpret_cast<intptr_t>(r.object), code);
        }
    }
    // Clears and stops recording so later tests start from an empty list.
    dderrClearList();
    dderrSetRecording(false);
}

// Reports for these classes or codes would also need defined() to be false, which it never is for
// them.
TEST(Dispatch, ClassesOutsideTheRangeAndClassFifteenDoNothing) {
    dderrSetRecording(true);
    dderrClearList();
    int32_t ints[4] = {7, 7, 7, 7};
    for (int c : {0, 17, -1, 15}) {
        for (int code : {1, 9, 99}) ddzCommand(&c, &code, ints, nullptr);
    }
    EXPECT_EQ(dderrCount(), 0);
    // The sentinel stays 7, so no handler wrote into the array.
    EXPECT_EQ(ints[0], 7);
    dderrSetRecording(false);
}

TEST(Dispatch, ErrorListCommandsReachTheList) {
    dderrSetRecording(true);
    dderrClearList();
    // One record is present, so the query has a non-null first record to return.
    dderrorSet("f", 1, 2, nullptr, 1, "m");
    const int32_t deviceControl = 1, setLevel = 17, clear = 18, query = 19;
    int32_t ints[2] = {3, 0};
    // ints[0] = 3 is the level that code 17 sets.
    ddzCommand(&deviceControl, &setLevel, ints, nullptr);
    EXPECT_EQ(dderrCheckLevel(), 3);
    ddzCommand(&deviceControl, &query, ints, nullptr);
    // The query writes only 32 bits, so both sides are cut to the low 32 bits of the first
    // record's address.
    EXPECT_EQ(static_cast<uint32_t>(ints[0]), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dderrFirst())));
    ddzCommand(&deviceControl, &clear, nullptr, nullptr);
    EXPECT_EQ(dderrCount(), 0);
    // After the clear, the query writes zero into both words.
    ddzCommand(&deviceControl, &query, ints, nullptr);
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], 0);
    int32_t zero[1] = {0};
    // Sets the level back to 0 so later tests see the default.
    ddzCommand(&deviceControl, &setLevel, zero, nullptr);
    dderrSetRecording(false);
}

TEST(Dispatch, ClassOneCodeNineAnswersZeroOneOne) {
    const int32_t deviceControl = 1, code = 9;
    int32_t ints[3] = {-1, -1, -1};
    // Code 9 overwrites all three -1 sentinels, with 0, 1 and 1.
    ddzCommand(&deviceControl, &code, ints, nullptr);
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], 1);
    EXPECT_EQ(ints[2], 1);
}

}  // namespace
