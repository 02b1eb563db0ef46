// The m3u playlist file, read and written.
#include "m3u.hpp"

#include "paths.hpp"

namespace orvel::player {
namespace {

bool hasSeparator(std::string_view s) {
    for (const char c : s) {
        if (c == '\\' || c == '/') return true;
    }
    return false;
}

}  // namespace

std::vector<M3uEntry> readM3u(std::string_view content, std::string_view playlistPath, std::size_t maxEntries) {
    const std::string folder = pathFolder(playlistPath);
    std::vector<M3uEntry> entries;
    std::size_t start = 0;
    while (start < content.size() && entries.size() < maxEntries) {
        std::size_t end = start;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
        const std::string_view line = content.substr(start, end - start);
        start = end;
        if (start < content.size()) {
            start += (content[start] == '\r' && start + 1 < content.size() && content[start + 1] == '\n') ? 2 : 1;
        }
        if (!line.empty() && line.front() == '#') continue;
        // A relative entry belongs to the playlist's folder, wherever the player was started.
        const bool keep = hasSeparator(line) && isRooted(line);
        std::string path;
        if (!keep) {
            path.reserve(folder.size() + line.size());
            path = folder;
        }
        path.append(line);
        entries.push_back({std::move(path), pathFileName(line)});
    }
    return entries;
}

std::string writeM3u(const std::vector<std::string>& paths) {
    std::size_t size = 0;
    for (const std::string& p : paths) size += p.size() + 2;
    std::string content;
    content.reserve(size);
    for (const std::string& p : paths) {
        content += p;
        content += "\r\n";
    }
    return content;
}

}  // namespace orvel::player
