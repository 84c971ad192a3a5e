#include "slot_signatures.h"

#include <algorithm>
#include <array>
#include <string>
#include <cstddef>

namespace {

using K = SlotParameter::Kind;

SlotParameter in(const char* name, K kind = K::Int) { return {name, kind, false}; }
SlotParameter out(const char* name) { return {name, K::Int, true}; }

const std::array<SlotSignature, 34>& table() {
    static const std::array<SlotSignature, 34> slots = {{
        {"command dispatcher (use \"command\")", {}},
        {"apply the attributes of a primitive kind", {in("kind")}},
        {"raster scan line (nothing yet)", {}},
        {"text at a device position", {in("x"), in("y"), in("count"), in("text", K::Text)}},
        {"pen move", {in("pen"), in("x"), in("y")}},
        {"arm dials", {in("channel")}},
        {"dials ready", {out("status")}},
        {"read dials (three pointers handed to the host)", {}},
        {"animation menu", {in("count"), in("unused", K::Any), in("texts")}},
        {"special choice entries", {in("flags")}},
        {"choice pair", {in("unused", K::Any), in("n"), in("unused", K::Any), out("device"), out("value")}},
        {"close", {}},
        {"workstation description", {}},
        {"nothing", {}},
        {"attribute defaults", {out("status")}},
        {"input defaults", {}},
        {"device geometry", {}},
        {"reset the text style", {}},
        {"open", {}},
        {"text output to the graphics side", {}},
        {"text output to the host side, bell", {}},
        {"reset the text style", {}},
        {"reset the text style", {}},
        {"text style", {in("channel")}},
        {"pointer position", {out("x"), out("y")}},
        {"function key held", {out("pressed")}},
        {"event (nothing)", {}},
        {"resize (nothing yet)", {}},
        {"expose (nothing yet)", {}},
        {"pointer button (nothing yet)", {}},
        {"text entered (nothing yet)", {}},
        {"begin dynamic viewing (nothing yet)", {}},
        {"end dynamic viewing (nothing yet)", {}},
        {"dynamic-viewing step (nothing yet)", {}},
    }};
    return slots;
}

}  // namespace

const SlotSignature& slotSignature(int slot) { return table().at(static_cast<size_t>(slot)); }

namespace {

bool fits(const ScriptArray& a, SlotParameter::Kind kind) {
    switch (kind) {
        case SlotParameter::Kind::Int: return a.type == ScriptArray::Type::Int;
        case SlotParameter::Kind::Float: return a.type == ScriptArray::Type::Float;
        case SlotParameter::Kind::Text: return a.type == ScriptArray::Type::Text;
        case SlotParameter::Kind::Any: return true;
    }
    return false;
}

const char* kindName(SlotParameter::Kind kind) {
    switch (kind) {
        case SlotParameter::Kind::Int: return "int";
        case SlotParameter::Kind::Float: return "float";
        case SlotParameter::Kind::Text: return "string";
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
    // Counts the driver follows through the other arrays must stay inside them.
    if (slot == 3 && arguments[2].type == ScriptArray::Type::Int && arguments[3].type == ScriptArray::Type::Text) {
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
