// The m3u playlist file, read and written.
#include "m3u.hpp"

#include "paths.hpp"

namespace orvel::player {

std::vector<M3uEntry> readM3u(std::string_view content, std::string_view playlistPath, std::size_t maxEntries) {
    const std::string folder = pathFolder(playlistPath);
    std::vector<M3uEntry> entries;
    std::size_t start = 0;
    while (start < content.size() && entries.size() < maxEntries) {
        std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = content.size();
        const std::string_view line = content.substr(start, end - start);
        start = end;
        if (start < content.size()) {
            start += (content[start] == '\r' && start + 1 < content.size() && content[start + 1] == '\n') ? 2 : 1;
        }
        if (!line.empty() && line.front() == '#') continue;
        // A relative entry belongs to the playlist's folder, wherever the player was started.
        const bool keep = !pathFolder(line).empty() && isRooted(line);
        std::string path = keep ? std::string(line) : folder + std::string(line);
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
