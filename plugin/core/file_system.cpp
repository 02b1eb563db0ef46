// Name rules and the folder listing, shared by `filelist` and the browser's file list.
#include "core/file_system.hpp"

#include <algorithm>

namespace orvel::plugin {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

unsigned char foldAscii(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Byte order past ASCII is code-point order for UTF-8, so non-Latin names sort by letter.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return foldAscii(x) < foldAscii(y); });
}

}  // namespace

std::string lastComponent(std::string_view path) {
    while (!path.empty() && isSeparator(path.back())) path.remove_suffix(1);
    std::size_t start = 0;
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1])) {
            start = i;
            break;
        }
    }
    // "C:x.txt" names x.txt on drive C.
    if (start == 0 && path.size() >= 2 && path[1] == ':') start = 2;
    return std::string(path.substr(start));
}

std::string extensionOf(std::string_view path) {
    const std::string name = lastComponent(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void sortListing(std::vector<std::string>& names) { std::stable_sort(names.begin(), names.end(), lessIgnoringCase); }

std::vector<std::string> folderListing(FileSystem& fileSystem, const std::string& folder) {
    std::vector<std::string> names;
    for (FolderEntry& e : fileSystem.listFolder(folder)) {
        if (e.attributes & (kAttrDirectory | kAttrHidden | kAttrSystem)) continue;
        if (e.name.empty() || e.name == "." || e.name == "..") continue;
        names.push_back(std::move(e.name));
    }
    sortListing(names);
    return names;
}

}  // namespace orvel::plugin
