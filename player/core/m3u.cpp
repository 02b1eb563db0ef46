// The m3u playlist file, read and written.
#include "m3u.hpp"

#include "paths.hpp"

namespace orvel::player {
namespace {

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

// Calls `line` for each line of the text, ends left out; stops when it answers false.
template <typename Line>
void eachLine(std::string_view content, Line line) {
    std::size_t start = 0;
    const std::size_t size = content.size();
    while (start < size) {
        std::size_t end = start;
        while (end < size && content[end] != '\r' && content[end] != '\n') ++end;
        const std::string_view text = content.substr(start, end - start);
        start = end;
        if (start < size) start += (content[start] == '\r' && start + 1 < size && content[start + 1] == '\n') ? 2 : 1;
        if (!line(text)) return;
    }
}

}  // namespace

std::vector<M3uEntry> readM3u(std::string_view content, std::string_view playlistPath, std::size_t maxEntries) {
    const std::string folder = pathFolder(playlistPath);
    const std::string_view root = rootOf(folder);
    std::vector<M3uEntry> entries;
    std::string_view info;
    if (maxEntries == 0) return entries;
    eachLine(content, [&](std::string_view line) {
        if (!line.empty() && line.front() == '#') {
            if (line.substr(0, kInfoTag.size()) == kInfoTag) info = line;
            return true;
        }
        // A relative entry belongs to the playlist's folder, wherever the player was started.
        std::string path;
        if (!hasSeparator(line) || !isRooted(line)) {
            path.reserve(folder.size() + line.size());
            path = folder;
        } else if (isSeparator(line[0]) && !(line.size() >= 2 && isSeparator(line[1]))) {
            path = root;
        }
        path.append(line);
        entries.push_back({std::move(path), pathFileName(line), std::string(info)});
        info = {};
        return entries.size() < maxEntries;
    });
    return entries;
}

std::size_t countM3uEntries(std::string_view content) {
    std::size_t n = 0;
    eachLine(content, [&](std::string_view line) {
        if (line.empty() || line.front() != '#') ++n;
        return true;
    });
    return n;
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
