// The m3u playlist file, read and written.
#include "m3u.hpp"

#include "paths.hpp"

#include <algorithm>
#include <cstring>

namespace orvel::player {
namespace {

// Turns playlist text into entries and back. LineScanner cuts the text into lines, and M3uReader
// completes each entry line with the playlist's folder or drive. readM3u collects the results
// while countM3uEntries merely counts them, both by the same isEntryLine test, so their numbers
// agree. Lines are views into the caller's text, which has to outlive the scan.
constexpr std::string_view kInfoTag = "#EXTINF";

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool hasSeparator(std::string_view s) {
    for (const char c : s) {
        if (isSeparator(c)) return true;
    }
    return false;
}

// "C:" of "C:\lists\", "\\box\share" of "\\box\share\lists\", else empty.
std::string_view rootOf(std::string_view folder) {
    // For "\\box\share\lists\" the second separator after the leading pair is at index 11, so the
    // first 11 characters, "\\box\share", are the root.
    if (folder.size() >= 2 && folder[1] == ':') return folder.substr(0, 2);
    if (folder.size() >= 2 && isSeparator(folder[0]) && isSeparator(folder[1])) {
        std::size_t at = 2, separators = 0;
        for (; at < folder.size(); ++at) {
            if (isSeparator(folder[at]) && ++separators == 2) break;
        }
        return folder.substr(0, at);
    }
    return {};
}

}  // namespace

namespace detail {

// root is a view into folder, so folder has to be declared, and thereby initialised, first and
// stay unchanged afterwards.
M3uReader::M3uReader(std::string_view playlistPath) : folder(pathFolder(playlistPath)), root(rootOf(folder)) {}

// A path with a drive or a server is appended as it stands, so `path` must arrive empty. An empty
// line has no separator and takes the first branch, which keeps line[0] below from being read on
// it.
void M3uReader::entry(std::string_view line, std::string& path, std::string& row) const {
    // A relative entry belongs to the playlist's folder, wherever the player was started.
    if (!hasSeparator(line) || !isRooted(line)) {
        path.reserve(folder.size() + line.size());
        path = folder;
    } else if (isSeparator(line[0]) && !(line.size() >= 2 && isSeparator(line[1]))) {
        // With the playlist in "D:\lists\", the line "\music\a.mp3" becomes "D:\music\a.mp3".
        path = root;
    }
    path.append(line);
    row = pathFileName(line);
}

// A found position is reused until at_ passes it. When none is left the text's size is cached,
// which at_ cannot pass, so that kind is not searched for again.
std::size_t LineScanner::nextOf(char c, std::size_t& cached) {
    if (cached == std::string_view::npos || cached < at_) {
        const void* found = std::memchr(content_.data() + at_, c, content_.size() - at_);
        cached = found ? static_cast<std::size_t>(static_cast<const char*>(found) - content_.data()) : content_.size();
    }
    return cached;
}

std::string_view LineScanner::next() {
    const std::size_t size = content_.size();
    const std::size_t end = std::min(nextOf('\r', cr_), nextOf('\n', lf_));
    const std::string_view line = content_.substr(at_, end - at_);
    at_ = end;
    // In "a\r\nb" the first line ends at 1 and at_ moves to 3. Stepping by one would yield an
    // extra empty line, which counts as an entry.
    if (at_ < size) at_ += (content_[at_] == '\r' && at_ + 1 < size && content_[at_ + 1] == '\n') ? 2 : 1;
    return line;
}

bool isInfoLine(std::string_view line) { return line.substr(0, kInfoTag.size()) == kInfoTag; }

}  // namespace detail

std::vector<M3uEntry> readM3u(std::string_view content, std::string_view playlistPath, std::size_t maxEntries) {
    std::vector<M3uEntry> entries;
    eachM3uEntry(content, playlistPath, maxEntries, [&](std::string&& path, std::string&& row, std::string_view info) {
        entries.push_back({std::move(path), std::move(row), std::string(info)});
        return true;
    });
    return entries;
}

std::size_t countM3uEntries(std::string_view content) {
    std::size_t n = 0;
    for (detail::LineScanner lines(content); !lines.done();) {
        if (detail::isEntryLine(lines.next())) ++n;
    }
    return n;
}

std::size_t m3uEntriesGuess(std::string_view content) {
    const auto lf = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
    // The added one covers a last line without a line end: "a\nb" has one line feed but two
    // entries.
    if (lf > 0) return lf + 1;
    return static_cast<std::size_t>(std::count(content.begin(), content.end(), '\r')) + 1;
}

std::string writeM3u(const std::vector<std::string>& paths) { return writeM3u(paths, {}); }

std::string writeM3u(const std::vector<std::string>& paths, const std::vector<std::string>& infos) {
    bool extended = false;
    std::size_t size = 0;
    for (const std::string& p : paths) size += p.size() + 2;
    for (const std::string& i : infos) {
        if (!i.empty()) extended = true;
        size += i.size() + 2;
    }
    std::string content;
    // The 9 is the length of "#EXTM3U" with its CR LF.
    content.reserve(size + 9);
    if (extended) content += "#EXTM3U\r\n";
    for (std::size_t n = 0; n < paths.size(); ++n) {
        if (n < infos.size() && !infos[n].empty()) {
            content += infos[n];
            content += "\r\n";
        }
        content += paths[n];
        content += "\r\n";
    }
    return content;
}

}  // namespace orvel::player
