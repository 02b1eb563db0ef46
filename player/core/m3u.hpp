// The m3u playlist file, read and written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::player {

struct M3uEntry {
    std::string path;  // what is played
    std::string row;   // what the list shows
};

// Lines end at CR, CRLF or LF; "#" lines are skipped; a line without a separator, or with one
// but no root (sub\a.mod, ..\b.mp3), is taken from the playlist's own folder. Reading stops
// after `maxEntries` entries.
std::vector<M3uEntry> readM3u(std::string_view content, std::string_view playlistPath, std::size_t maxEntries);

// Each path followed by CR LF; nothing else.
std::string writeM3u(const std::vector<std::string>& paths);

}  // namespace orvel::player
