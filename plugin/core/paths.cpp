// Where a script's path text points: the game folder, and the one rule for rooted paths that
// every file command shares.
#include "core/commands.hpp"

namespace orvel::plugin {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isPluginName(std::string_view name) {
    constexpr std::string_view kPlugin = "plugin";
    if (name.size() != kPlugin.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = (name[i] >= 'A' && name[i] <= 'Z') ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != kPlugin[i]) return false;
    }
    return true;
}

std::string_view withoutTrailingSeparators(std::string_view path) {
    while (!path.empty() && isSeparator(path.back())) path.remove_suffix(1);
    return path;
}

}  // namespace

std::string gameFolder(std::string_view pluginFolder) {
    // Trailing and doubled separators are trimmed on both sides of the cut: the callers
    // append "\" themselves.
    const std::string_view folder = withoutTrailingSeparators(pluginFolder);
    std::size_t cut = folder.size();
    while (cut > 0 && !isSeparator(folder[cut - 1])) --cut;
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
