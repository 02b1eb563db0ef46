// Where the player keeps its state between runs: its own folder in the user's roaming
// application data.
#pragma once

#include <optional>
#include <string>

namespace orvel::player::win32 {

// The kept state's file (UTF-8 path), its folder made if missing; nothing when the system names
// no application-data folder or the player's folder cannot be made there.
std::optional<std::string> keptStatePath();

}  // namespace orvel::player::win32
