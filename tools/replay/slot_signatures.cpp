/*
 * Checks a slot call's arrays against the slot's declared parameters before it runs, returning an
 * empty string when they fit or one message for the first mismatch. Missing output parameters are
 * filled in with a single zero int, so the arguments vector can grow. Then a few slots get extra
 * checks on arrays read whole and on counts that index other arrays.
 */
#include "slot_signatures.h"

#include <algorithm>
#include <string>
#include <cstddef>

using pelk::SlotParameter;
using pelk::SlotSignature;
using pelk::slotSignature;

namespace {

// Packed and event parameters are carried as int arrays, and Any accepts every type, Null
// included.
bool fits(const ScriptArray& a, SlotParameter::Kind kind) {
    switch (kind) {
        case SlotParameter::Kind::Int: return a.type == ScriptArray::Type::Int;
        case SlotParameter::Kind::Float: return a.type == ScriptArray::Type::Float;
        case SlotParameter::Kind::Text: return a.type == ScriptArray::Type::Text;
        case SlotParameter::Kind::Packed: return a.type == ScriptArray::Type::Int;
        case SlotParameter::Kind::Event: return a.type == ScriptArray::Type::Int;  // the record's words, padded
        case SlotParameter::Kind::Any: return true;
    }
    return false;
}

const char* kindName(SlotParameter::Kind kind) {
    switch (kind) {
        case SlotParameter::Kind::Int: return "int";
        case SlotParameter::Kind::Float: return "float";
        case SlotParameter::Kind::Text: return "string";
        case SlotParameter::Kind::Packed: return "packed";
        case SlotParameter::Kind::Event: return "event record";
        case SlotParameter::Kind::Any: return "any";
    }
    return "";
}

}  // namespace

std::string checkSlotArguments(int slot, std::vector<ScriptArray>& arguments) {
    const SlotSignature& signature = slotSignature(slot);
    const std::string name = "slot " + std::to_string(slot);
    std::string reads;
    for (const SlotParameter& p : signature.parameters) {
        if (!reads.empty()) reads += ", ";
        reads += p.name;
        reads += " (";
        reads += kindName(p.kind);
        reads += ")";
    }
    for (size_t i = 0; i < signature.parameters.size(); ++i) {
        const SlotParameter& p = signature.parameters[i];
        // Given arguments are type-checked; a missing output gets a one-element zero int array so
        // the driver has somewhere to write, and a missing input ends the check with the whole
        // parameter list.
        if (i < arguments.size()) {
            if (!fits(arguments[i], p.kind)) {
                return "argument " + std::to_string(i + 1) + " of " + name + " (" + p.name + ") must be " + kindName(p.kind);
            }
        } else if (p.output) {
            ScriptArray zero;
            zero.type = ScriptArray::Type::Int;
            zero.ints = {0};
            arguments.push_back(zero);
        } else {
            return name + " (" + signature.description + ") reads " + reads + "; " + std::to_string(arguments.size()) +
                   " given";
        }
    }
    // Dynamic viewing's host record (128 bytes) and pivot (three words) are read whole: ints or null.
    for (size_t i : slot == 31 ? std::vector<size_t>{2, 3} : slot == 33 ? std::vector<size_t>{0} : std::vector<size_t>{}) {
        const ScriptArray::Type type = arguments[i].type;
        if (type != ScriptArray::Type::Int && type != ScriptArray::Type::Null) {
            return "argument " + std::to_string(i + 1) + " of " + name + " (" + signature.parameters[i].name + ") must be int or null";
        }
    }
    // Counts the driver follows through the other arrays must stay inside them.
    if (slot == 3 && arguments[2].type == ScriptArray::Type::Int && arguments[3].type == ScriptArray::Type::Text) {
        // An empty count array counts as 0; a count of 5 with the text "abc" fails, since the
        // driver would read past its 3 characters.
        const int32_t count = arguments[2].ints.empty() ? 0 : arguments[2].ints[0];
        if (count > static_cast<int32_t>(arguments[3].text.size())) {
            return name + ": count " + std::to_string(count) + " is longer than its text (" +
                   std::to_string(arguments[3].text.size()) + " characters)";
        }
    }
    if (slot == 8 && arguments[0].type == ScriptArray::Type::Int && arguments[2].type == ScriptArray::Type::Int) {
        // a3 holds count packed texts, each a length word and (length + 1) / 2 words.
        const std::vector<int32_t>& words = arguments[2].ints;
        const int32_t count = arguments[0].ints.empty() ? 0 : arguments[0].ints[0];
        // Walks the packed texts: with count 2 and a3 = {3, w, w, 1, w}, the first text ends at 3
        // and the second at 5, which fits; a negative length counts as 0, and a length word past
        // the end counts as 0 but still needs its own word.
        size_t at = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t n = at < words.size() ? std::max(words[at], 0) : 0;
            at += 1 + (static_cast<size_t>(n) + 1) / 2;
            if (at > words.size()) {
                return name + ": count " + std::to_string(count) + " asks for more packed texts than a3 holds";
            }
        }
    }
    return "";
}
