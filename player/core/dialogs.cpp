// CommonDialogs: the records the file and colour dialogs are shown with, and their results.
#include "dialogs.hpp"

#include <algorithm>

namespace orvel::player {

std::vector<std::string> chosenFiles(std::string_view buffer) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at < buffer.size();) {
        // Without a closing NUL, find gives npos and min turns that into the buffer's end, so the
        // last name is still taken whole.
        const std::size_t end = std::min(buffer.find('\0', at), buffer.size());
        // An empty name ends the list, and whatever lies behind it in the buffer is ignored.
        if (end == at) break;
        parts.push_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    if (parts.size() <= 1) return std::vector<std::string>(parts.begin(), parts.end());
    const std::string_view folder = parts.front();
    // A root such as "C:\" already ends in a separator, so "a.mp3" gives "C:\a.mp3"; "C:\Music"
    // gets one added. No part is empty, so back() has a character to read.
    const bool separated = folder.back() == '\\' || folder.back() == '/';
    std::vector<std::string> files;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string path(folder);
        if (!separated) path += '\\';
        path.append(parts[i]);
        files.push_back(std::move(path));
    }
    return files;
}

std::string dialogFilter(std::string_view filter) {
    std::string converted(filter);
    for (char& c : converted) {
        if (c == '|') c = '\0';
    }
    converted.append(2, '\0');
    return converted;
}

}  // namespace orvel::player
