// What a playlist row shows and what its "#EXTINF" line says: the entry's tags where they are
// known, else the playlist's own title for it, else its file name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel::player {

// One entry of the list with what is known of it (UTF-8 text; empty where unknown).
struct ListEntry {
    std::string path;
    std::string info;  // the "#EXTINF" line it was read with, or empty
    std::string title, artist;
    std::int32_t lengthMs = -1;  // -1: unknown
};

// "Artist - Title" where both are known, the title alone, else the "#EXTINF" line's title, else
// the file name; the file name always when `fileNames` (the list switched to names).
std::string rowText(const ListEntry& entry, bool fileNames = false);

// The title an "#EXTINF:<seconds>[ attributes],<title>" line gives; empty when it gives none.
std::string extinfTitle(std::string_view line);
// Its length in whole seconds; nothing when it is missing, negative (unknown) or not a number.
std::optional<std::int32_t> extinfSeconds(std::string_view line);

// "#EXTINF:<seconds>,<shown title>": the tags' length rounded to seconds, else the line's own,
// else -1 (unknown, as the format writes it). Line breaks in the title become spaces, so the
// line stays one line.
std::string extinfLine(const ListEntry& entry);

}  // namespace orvel::player
