/*
 * Checks for replay expectations; each returns "" when met, otherwise one message saying what was
 * found instead. Pixel checks capture the window and compare a colour channel by channel. Error
 * checks ask the driver's first entry for the head of its error list and walk the linked records.
 * Call checks search pelk's recorded calls. Result checks read the arrays kept from the last call.
 * Block checks read raw four-byte values from a named host block.
 */
#include "replay_checks.h"

#include "dderr.h"
#include "host_block_table.h"
#include "pelk_test.h"
#include "window_capture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using pelk::HostBlock;
using pelk::findHostBlock;

namespace {

// The value is zero-padded to six hex digits, so 0xFF prints as "0x0000FF".
std::string hex(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", colour);
    return text;
}

std::string number(float v) {
    char text[32];
    // Nine significant digits are enough to tell any two distinct floats apart.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

bool sameFloat(float actual, float expected, float tolerance) {
    // Infinity needs an exact match because inf − inf is NaN, which no tolerance comparison
    // accepts.
    if (std::isnan(expected)) return std::isnan(actual);
    if (std::isinf(expected)) return actual == expected;
    return std::fabs(actual - expected) <= tolerance;
}

// The error list the host reads: class 1 code 19 gives the first record's address in two words.
std::vector<const dderrRecord*> errorList(const kova_init_record* driver) {
    int32_t commandClass = 1, code = 19;
    // Both arrays are zeroed and sized to kScriptArrayPadding so the entry has room to write; only
    // ints[0] and ints[1] are read back.
    std::vector<int32_t> ints(kScriptArrayPadding, 0);
    std::vector<float> reals(kScriptArrayPadding, 0.0f);
    driver->entries[0](&commandClass, &code, ints.data(), reals.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
    // ints[0] is the low word and ints[1] the high word. Each goes through uint32_t first so a
    // negative low word, such as −1, is not sign-extended into the high bits. A zero address
    // yields an empty list.
    const uint64_t address = uint64_t{static_cast<uint32_t>(ints[0])} | (uint64_t{static_cast<uint32_t>(ints[1])} << 32);
    std::vector<const dderrRecord*> records;
    for (auto* r = reinterpret_cast<const dderrRecord*>(static_cast<uintptr_t>(address)); r; r = r->next) {
        records.push_back(r);
    }
    return records;
}

std::string listed(const std::vector<const dderrRecord*>& records) {
    if (records.empty()) return "the error list is empty";
    std::string text = "the error list holds:";
    for (const dderrRecord* r : records) text += std::string("\n    ") + r->function + ": " + r->message;
    return text;
}

// " 1 2 3"
std::string numberList(const std::vector<long>& numbers) {
    std::string text;
    for (long n : numbers) {
        text += ' ';
        text += std::to_string(n);
    }
    return text;
}

std::string point(int x, int y) {
    std::string text = "(";
    text += std::to_string(x);
    text += ", ";
    text += std::to_string(y);
    text += ")";
    return text;
}

std::string callText(const pelk::RecordedCall& c) {
    std::string text = c.name + numberList(c.numbers);
    if (!c.text.empty()) text += " \"" + c.text + "\"";
    return text;
}

}  // namespace

const ScriptArray* CallResults::find(const std::string& name) const {
    for (const auto& [n, array] : arrays) {
        if (n == name) return &array;
    }
    return nullptr;
}

std::string checkPixel(const ExpectPixelAction& check, HWND window) {
    WindowImage image;
    if (!captureWindow(window, image)) return "cannot read the graphics window";
    // Only the upper bounds are tested.
    if (check.x >= image.width || check.y >= image.height) {
        return point(check.x, check.y) + " is outside the " +
               std::to_string(image.width) + "x" + std::to_string(image.height) + " window";
    }
    const uint32_t found = image.at(check.x, check.y);
    // Shifts 0, 8 and 16 compare three 8-bit channels, and each must be within tolerance on its
    // own. With 0x102030 found and 0x102036 expected at tolerance 5, the lowest channel differs by
    // 6 and fails.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int delta = std::abs(static_cast<int>((found >> shift) & 0xFF) - static_cast<int>((check.colour >> shift) & 0xFF));
        if (delta > check.tolerance) {
            return "pixel " + point(check.x, check.y) + " is " + hex(found) + ", not " +
                   hex(check.colour) + " (tolerance " + std::to_string(check.tolerance) + ")";
        }
    }
    return "";
}

std::string checkError(const ExpectErrorAction& check, const kova_init_record* driver) {
    const std::vector<const dderrRecord*> records = errorList(driver);
    for (const dderrRecord* r : records) {
        // An unset message accepts any record of that function; a set one must match exactly.
        if (check.function == r->function && (!check.message || *check.message == r->message)) return "";
    }
    return "no error \"" + check.function + (check.message ? ": " + *check.message : std::string()) + "\"; " +
           listed(records);
}

std::string checkNoErrors(const kova_init_record* driver) {
    const std::vector<const dderrRecord*> records = errorList(driver);
    return records.empty() ? "" : listed(records);
}

std::string checkCall(const ExpectCallAction& check) {
    std::vector<std::string> sameName;
    for (const pelk::RecordedCall& c : pelk::recordedCalls()) {
        if (c.name != check.name) continue;
        // An unset numbers or text field matches any call. The first call with the same name that
        // matches on both passes.
        if ((!check.numbers || *check.numbers == c.numbers) && (!check.text || *check.text == c.text)) return "";
        sameName.push_back(callText(c));
    }
    std::string wanted = check.name;
    if (check.numbers) wanted += numberList(*check.numbers);
    if (check.text) wanted += " \"" + *check.text + "\"";
    if (sameName.empty()) return "no call " + wanted + " was recorded";
    std::string text = "no call " + wanted + " among the " + std::to_string(sameName.size()) + " recorded:";
    // The message names at most five of the non-matching same-name calls, with "..." for the rest;
    // the count covers all of them.
    for (size_t i = 0; i < sameName.size() && i < 5; ++i) text += "\n    " + sameName[i];
    if (sameName.size() > 5) text += "\n    ...";
    return text;
}

std::string checkCallCount(const ExpectCallCountAction& check) {
    const int count = pelk::callCount(check.name);
    if (count == check.count) return "";
    return std::to_string(count) + " calls of " + check.name + " recorded, not " + std::to_string(check.count);
}

std::string checkResult(const ExpectResultAction& check, const CallResults& last) {
    const ScriptArray* array = last.find(check.array);
    if (!array) return "the last call left no array " + check.array;
    // An index past the array's end reads as 0 instead of failing. A negative index becomes a huge
    // size_t and so also reads as 0.
    const size_t i = static_cast<size_t>(check.index);
    const std::string where = check.array + "[" + std::to_string(check.index) + "]";
    // Only the first element of the expected value is compared.
    if (check.value.type == ScriptArray::Type::Int) {
        const int32_t found = i < array->ints.size() ? array->ints[i] : 0;
        if (found == check.value.ints[0]) return "";
        return where + " is " + std::to_string(found) + ", not " + std::to_string(check.value.ints[0]);
    }
    const float found = i < array->reals.size() ? array->reals[i] : 0.0f;
    if (sameFloat(found, check.value.reals[0], check.tolerance)) return "";
    return where + " is " + number(found) + ", not " + number(check.value.reals[0]) + " (tolerance " +
           number(check.tolerance) + ")";
}

std::string checkBlock(const ExpectBlockAction& check) {
    const HostBlock* block = findHostBlock(check.block);
    if (!block) return "no block " + check.block;
    // The offset counts bytes, and each value takes four. memcpy reads each value whatever the
    // alignment of the address.
    const auto* bytes = static_cast<const unsigned char*>(block->address) + check.offset;
    const bool isInt = check.values.type == ScriptArray::Type::Int;
    const size_t count = isInt ? check.values.ints.size() : check.values.reals.size();
    for (size_t k = 0; k < count; ++k) {
        // The reported position is in bytes, so offset 8 and k = 2 give "at 16". The first
        // mismatch ends the check.
        const std::string where = check.block + " at " + std::to_string(check.offset + 4 * static_cast<int>(k));
        if (isInt) {
            int32_t found = 0;
            std::memcpy(&found, bytes + 4 * k, 4);
            if (found != check.values.ints[k]) {
                return where + " is " + std::to_string(found) + ", not " + std::to_string(check.values.ints[k]);
            }
        } else {
            float found = 0;
            std::memcpy(&found, bytes + 4 * k, 4);
            if (!sameFloat(found, check.values.reals[k], check.tolerance)) {
                return where + " is " + number(found) + ", not " + number(check.values.reals[k]) + " (tolerance " +
                       number(check.tolerance) + ")";
            }
        }
    }
    return "";
}
