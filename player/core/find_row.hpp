// Finding a row by what was typed: the first row whose shown text contains it, without regard
// to case in any of the common scripts (Latin, Greek, Cyrillic, Armenian, full-width Latin).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvel::player {

// Simple case folding (one code point to one, as the Unicode folding tables' C and S entries
// do for these scripts): upper and title case to lower, final sigma to sigma, long s to s.
// Malformed UTF-8 bytes are kept as they are, so they match only themselves.
std::string foldCase(std::string_view utf8);

// The first row at or after `from`, going round past the end, whose text contains `typed`
// ignoring case; -1 when none does or nothing was typed. F3 asks from the row after the one
// found last; each new letter from the first row.
int findRow(const std::vector<std::string>& rows, std::string_view typed, int from = 0);

}  // namespace orvel::player
