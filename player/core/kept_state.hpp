// What the player keeps between runs: the list with its titles, the current row and its
// position, shuffle, and the window's place, as one UTF-8 m3u8 file that other players read as a
// plain playlist. The state is in "#ORVEL3-" lines after "#EXTM3U", which m3u readers skip.
#pragma once

#include "row_text.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::player {

class FilePort;

// The file's name in the user's application-data folder for the player.
inline constexpr const char* kKeptStateFileName = "orvel3-state.m3u8";

struct KeptState {
    std::vector<ListEntry> entries;  // written with their "#EXTINF" lines; read back with them
    int currentRow = -1;             // -1: none
    std::int32_t positionMs = 0;
    int positionPercent = 0;  // the same place as the seek bar shows it, 0 to 100 (the engine's measure)
    bool shuffle = false;
    bool haveWindow = false;
    int windowX = 0, windowY = 0;
};

std::string writeKeptState(const KeptState& state);

// Nothing for a file this player did not write (no "#EXTM3U" first, no state line of a version
// it knows) or one that is not text; a value out of range falls back to its default (a current
// row past the list: none). At most `maxEntries` entries are read.
std::optional<KeptState> readKeptState(std::string_view content, std::string_view statePath, std::size_t maxEntries);

// Writes the state to `path` through a new file beside it, put in its place in one step: a crash
// leaves the old file or the new one, never half of either. False, the old file as it was and
// nothing left beside it, when it cannot be written.
bool saveKeptState(FilePort& files, const std::string& path, const KeptState& state);
// The state at `path`; nothing when it is missing, unreadable, larger than any list the player
// keeps, foreign or damaged: the player then starts afresh and its next save replaces the file.
std::optional<KeptState> loadKeptState(FilePort& files, const std::string& path, std::size_t maxEntries);

}  // namespace orvel::player
