// Where a script's path text points: the game folder, and the one rule for rooted paths that
// every file command shares.
#include "core/commands.hpp"

namespace orvel::plugin {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isNamed(std::string_view name, std::string_view lowerName) {
    if (name.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = (name[i] >= 'A' && name[i] <= 'Z') ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != lowerName[i]) return false;
    }
    return true;
}

bool isPluginName(std::string_view name) { return isNamed(name, "plugin"); }

std::string_view withoutTrailingSeparators(std::string_view path) {
    while (!path.empty() && isSeparator(path.back())) path.remove_suffix(1);
    return path;
}

}  // namespace

std::string gameFolder(std::string_view pluginFolder) {
    // Trailing and doubled separators are trimmed on both sides of the cut: the callers
    // append "\" themselves.
    std::string_view folder = withoutTrailingSeparators(pluginFolder);
    auto lastCut = [](std::string_view f) {
        std::size_t cut = f.size();
        while (cut > 0 && !isSeparator(f[cut - 1])) --cut;
        return cut;
    };
    std::size_t cut = lastCut(folder);
    // The 64-bit library ships in plugin\x64, beside the 32-bit one: the same game.
    if (isNamed(folder.substr(cut), "x64")) {
        const std::string_view above = withoutTrailingSeparators(folder.substr(0, cut));
        const std::size_t aboveCut = lastCut(above);
        if (isPluginName(above.substr(aboveCut))) {
            folder = above;
            cut = aboveCut;
        }
    }
    if (!isPluginName(folder.substr(cut))) return std::string(folder);
    return std::string(withoutTrailingSeparators(folder.substr(0, cut)));
}

bool isRootedPath(std::string_view text) {
    if (text.size() >= 3 && isDriveLetter(text[0]) && text[1] == ':' && isSeparator(text[2])) return true;
    return text.size() >= 2 && isSeparator(text[0]) && isSeparator(text[1]);
}

std::string scriptPath(const std::string& game, std::string_view text) {
    std::string path;
    if (!isRootedPath(text)) {
        path.reserve(game.size() + 1 + text.size());
        path = game;
        path += '\\';
    }
    const std::size_t start = path.size();
    path += text;
    for (std::size_t i = start; i < path.size(); ++i) {
        if (path[i] == '/') path[i] = '\\';
    }
    return path;
}

}  // namespace orvel::plugin
