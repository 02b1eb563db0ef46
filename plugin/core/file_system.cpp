// Name rules and the folder listing, shared by `filelist` and the browser's file list.
#include "core/file_system.hpp"

#include "text/utf8.hpp"

#include <algorithm>

namespace orvel::plugin {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// One code point of UTF-8 text at `i`, advancing `i`. A byte that starts no valid sequence
// stands for itself above every code point, so broken names still order deterministically.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const orvel::text::Utf8Char ch = orvel::text::decodeUtf8(s.substr(i));
    if (ch.valid) {
        i += ch.length;
        return ch.value;
    }
    return 0x110000 + static_cast<unsigned char>(s[i++]);
}

// Simple case folding for the alphabets game files are usually named in: Latin (with its
// first extension), Greek and Cyrillic. Other scripts compare by code point.
char32_t foldCase(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x178) return 0xFF;
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        const bool upper = oddUpper ? (c % 2 == 1) : (c % 2 == 0);
        return upper ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

std::u32string sortKey(const std::string& name) {
    std::u32string key;
    key.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) key.push_back(foldCase(nextCodePoint(name, i)));
    return key;
}

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (foldCase(nextCodePoint(a, i)) != foldCase(nextCodePoint(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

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

void sortListing(std::vector<std::string>& names) {
    // Each name is folded once, not at every comparison.
    std::vector<std::pair<std::u32string, std::size_t>> keys;
    keys.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) keys.emplace_back(sortKey(names[i]), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const auto& k : keys) sorted.push_back(std::move(names[k.second]));
    names = std::move(sorted);
}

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
