// Shared inside the substitute host only.
#pragma once

#include "pelk_test.h"

#include <string>
#include <vector>

namespace pelk {

void record(const char* name, std::vector<long> numbers = {}, std::string text = {});
//! Counts one allocation (orban_malloc, orban_realloc, a pool's object or block)
//! and says whether the failure switch makes it fail.
bool allocationFails();
//! Decodes n characters of the host's packed text (two per word, then two blanks).
std::string unpackText(const int32_t* words, int n);
//! Whether the host's window shell made hwnd (its top window, graphics window, status bars, input line).
bool isHostWindow(HWND hwnd);

}  // namespace pelk
