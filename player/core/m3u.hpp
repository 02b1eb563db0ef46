// The m3u playlist file, read and written (its text in UTF-8; encoding.hpp turns bytes to text).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::player {

struct M3uEntry {
    std::string path;  // what is played
    std::string row;   // what the list shows
    std::string info;  // the "#EXTINF" line just before the entry, or empty
};

// Lines end at CR, CRLF or LF; "#" lines are skipped, an "#EXTINF" line is kept with the entry
// after it. A line without a separator, or with one but no root (sub\a.mod, ..\b.mp3), is taken
// from the playlist's own folder, and one from the root of a drive (\music\a.mp3) gets the
// playlist's drive. Reading stops after `maxEntries` entries.
std::vector<M3uEntry> readM3u(std::string_view content, std::string_view playlistPath, std::size_t maxEntries);

// How many entries the text holds, with no limit.
std::size_t countM3uEntries(std::string_view content);

// Each path followed by CR LF; nothing else.
std::string writeM3u(const std::vector<std::string>& paths);
// The same with "#EXTM3U" first and each entry's info line before it, when any entry has one
// (`infos` runs beside `paths`; it may be shorter).
std::string writeM3u(const std::vector<std::string>& paths, const std::vector<std::string>& infos);

}  // namespace orvel::player
