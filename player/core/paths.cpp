// CommonPaths: splitting path texts, and the few kernel folder and file questions.
#include "paths.hpp"

#include <cstdint>

namespace orvel::player {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Position just after the last separator, 0 when there is none.
std::size_t afterLastSeparator(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1])) return i;
    }
    return 0;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The first n characters of what the kernel wrote; a count larger than the buffer means the
// call did not fit and is taken as a failure.


}  // namespace

std::string pathExtension(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        if (c == '.') return std::string(path.substr(i));
        if (isSeparator(c)) break;
    }
    return {};
}

std::string pathFolder(std::string_view path) { return std::string(path.substr(0, afterLastSeparator(path))); }

std::string pathFolderTrimmed(std::string_view path) {
    const std::size_t p = afterLastSeparator(path);
    return p == 0 ? std::string() : std::string(path.substr(0, p - 1));
}

std::string pathFileName(std::string_view path) { return std::string(path.substr(afterLastSeparator(path))); }

bool isMciFormat(std::string_view path) {
    std::string ext = pathExtension(path);
    for (char& c : ext) c = upper(c);
    return ext == "MP3" || ext == "WAV" || ext == "MID";
}

bool isRooted(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') return true;
    return !path.empty() && isSeparator(path[0]);
}

}  // namespace orvel::player
