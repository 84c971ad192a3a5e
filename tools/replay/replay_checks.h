// The checks of a script, each answering with an empty string when it holds and
// otherwise with what was found instead.
#pragma once

#include "pelk.h"
#include "script.h"

#include <string>
#include <utility>
#include <vector>

//! The arrays of the last command or slot as the driver left them ("ints", "reals", "x1".."x6", "a1".."a10").
struct CallResults {
    std::vector<std::pair<std::string, ScriptArray>> arrays;
    const ScriptArray* find(const std::string& name) const;
};

std::string checkPixel(const ExpectPixelAction& check, HWND window);
//! Reads the driver's error list as the host does: class 1 code 19 through entry slot 0.
std::string checkError(const ExpectErrorAction& check, const kova_init_record* driver);
std::string checkNoErrors(const kova_init_record* driver);
std::string checkCall(const ExpectCallAction& check);
std::string checkCallCount(const ExpectCallCountAction& check);
std::string checkResult(const ExpectResultAction& check, const CallResults& last);
std::string checkBlock(const ExpectBlockAction& check);
