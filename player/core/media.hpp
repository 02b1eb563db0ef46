// CommonMedia: the MCI command strings the player sends under one device alias.
#pragma once

#include "ports.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvel::player {

inline constexpr std::string_view kDeviceAlias = "defDevice";
// Where the next file is opened ahead while one plays under the other.
inline constexpr std::string_view kSpareAlias = "defNext";

// The text before the first NUL, or the whole text.
std::string mciReturnText(std::string_view text);

// Opens the file by its full name (its short name only where that fails for a name outside
// ASCII or past 259 characters) and plays it from
// `from` (milliseconds, clamped to its length). False when MCI could not open or play it:
// nothing then sounds under the alias. Positions and lengths of the device are in milliseconds.
bool mediaPlayFile(MciPort& mci, KernelPort& kernel, const std::string& file, const std::string& alias,
                   std::int32_t from = 0);
// The open part of mediaPlayFile: the device open under the alias, at its start, silent.
bool mediaOpenFile(MciPort& mci, KernelPort& kernel, const std::string& file, const std::string& alias);
// Silences and closes whatever is open under the alias, in any mode.
void mediaStop(MciPort& mci, const std::string& alias);
// Plays on from `position`, clamped to the length, whether the device played before or not.
void mediaSeek(MciPort& mci, std::int32_t position, const std::string& alias);
// 0 when nothing is open or the answer is not a 32-bit decimal number.
std::int32_t mediaLength(MciPort& mci, const std::string& alias);
std::int32_t mediaPosition(MciPort& mci, const std::string& alias);
bool mediaIsPlaying(MciPort& mci, const std::string& alias);

}  // namespace orvel::player
