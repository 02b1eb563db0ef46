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

// readM3u's reading, each entry handed to `take(path, row, info)` as it is read instead of kept;
// `take` answers false to stop. Answers the number of entries taken.
template <typename Take>
std::size_t eachM3uEntry(std::string_view content, std::string_view playlistPath, std::size_t maxEntries, Take take);

// How many entries the text holds, with no limit.
std::size_t countM3uEntries(std::string_view content);
// For making room, found faster: the number of lines where they end in LF or CRLF (no fewer
// than the entries), of carriage returns where there are no line feeds.
std::size_t m3uEntriesGuess(std::string_view content);

// Each path followed by CR LF; nothing else.
std::string writeM3u(const std::vector<std::string>& paths);
// The same with "#EXTM3U" first and each entry's info line before it, when any entry has one
// (`infos` runs beside `paths`; it may be shorter).
std::string writeM3u(const std::vector<std::string>& paths, const std::vector<std::string>& infos);

namespace detail {
struct M3uReader {
    explicit M3uReader(std::string_view playlistPath);
    // The entry for a line that is not a "#" line: its path and its row.
    void entry(std::string_view line, std::string& path, std::string& row) const;
    std::string folder;
    std::string_view root;
};
// The text's lines one after the other, their ends (CR, CRLF or LF) left out. Each kind of
// line end is searched for once over the whole text, whatever the lines hold.
class LineScanner {
public:
    explicit LineScanner(std::string_view content) : content_(content) {}
    bool done() const { return at_ >= content_.size(); }
    std::string_view next();

private:
    std::size_t nextOf(char c, std::size_t& cached);
    std::string_view content_;
    std::size_t at_ = 0;
    std::size_t cr_ = std::string_view::npos, lf_ = std::string_view::npos;  // npos: not searched yet
};
bool isInfoLine(std::string_view line);
// Every line but a comment or directive names a file, an empty one included.
inline bool isEntryLine(std::string_view line) { return line.empty() || line.front() != '#'; }
}  // namespace detail

template <typename Take>
std::size_t eachM3uEntry(std::string_view content, std::string_view playlistPath, std::size_t maxEntries, Take take) {
    const detail::M3uReader reader(playlistPath);
    std::string_view info;
    std::size_t n = 0;
    detail::LineScanner lines(content);
    while (!lines.done() && n < maxEntries) {
        const std::string_view line = lines.next();
        if (!detail::isEntryLine(line)) {
            if (detail::isInfoLine(line)) info = line;
            continue;
        }
        std::string path, row;
        reader.entry(line, path, row);
        ++n;
        if (!take(std::move(path), std::move(row), info)) break;
        info = {};
    }
    return n;
}

}  // namespace orvel::player
