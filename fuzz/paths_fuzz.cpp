// The path functions of the player and of the plug-in: laws that hold for every text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "core/commands.hpp"
#include "core/file_system.hpp"
#include "fuzz_input.hpp"
#include "paths.hpp"

namespace {

using orvel::fuzz::FuzzInput;
using orvel::fuzz::kPathPieces;

bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool hasSeparator(std::string_view s) { return s.find_first_of("\\/") != std::string_view::npos; }
bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}
bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void playerPaths(const std::string& p) {
    namespace pl = orvel::player;
    const std::string folder = pl::pathFolder(p);
    const std::string name = pl::pathFileName(p);
    const std::string trimmed = pl::pathFolderTrimmed(p);
    const std::string ext = pl::pathExtension(p);

    // Folder and name split the text at its last separator.
    FUZZ_CHECK(folder + name == p);
    FUZZ_CHECK(!hasSeparator(name));
    FUZZ_CHECK(folder.empty() || isSeparator(folder.back()));
    FUZZ_CHECK(folder.empty() ? trimmed.empty() : trimmed == folder.substr(0, folder.size() - 1));
    // The extension lies in the last component, after its last dot.
    FUZZ_CHECK(ext.find('.') == std::string::npos && !hasSeparator(ext));
    FUZZ_CHECK(endsWith(name, ext));
    if (!ext.empty()) FUZZ_CHECK(endsWith(name, "." + ext));
    if (ext.empty()) FUZZ_CHECK(name.find('.') == std::string::npos || name.back() == '.');
    const std::string e = upper(ext);
    FUZZ_CHECK(pl::isMciFormat(p) == (e == "MP3" || e == "WAV" || e == "MID"));
    if (!p.empty() && isSeparator(p[0])) FUZZ_CHECK(pl::isRooted(p));
}

void pluginPaths(const std::string& folderText, const std::string& text) {
    namespace pg = orvel::plugin;
    const std::string game = pg::gameFolder(folderText);
    // A prefix of the library's folder that the callers may extend with one "\".
    FUZZ_CHECK(startsWith(folderText, game));
    FUZZ_CHECK(game.empty() || !isSeparator(game.back()));

    // Every "/" the script wrote reaches the system as "\"; the game folder comes from the system.
    const std::string path = pg::scriptPath(game, text);
    std::string slashed = text;
    std::replace(slashed.begin(), slashed.end(), '/', '\\');
    FUZZ_CHECK(path == (pg::isRootedPath(text) ? slashed : game + "\\" + slashed));

    const std::string last = pg::lastComponent(text);
    const std::string ext = pg::extensionOf(text);
    FUZZ_CHECK(!hasSeparator(last));
    FUZZ_CHECK(ext.find('.') == std::string::npos && endsWith(last, ext));
    FUZZ_CHECK(pg::sameNameIgnoringCase(text, text));
    FUZZ_CHECK(pg::sameNameIgnoringCase(text, folderText) == pg::sameNameIgnoringCase(folderText, text));
}

// A stable sort keeps names that compare equal in the order they came; names equal under the
// listing's case rule form those groups.
void listingOrder(std::vector<std::string> names) {
    namespace pg = orvel::plugin;
    std::vector<std::string> sorted = names;
    pg::sortListing(sorted);
    FUZZ_CHECK(std::is_permutation(sorted.begin(), sorted.end(), names.begin(), names.end()));
    std::vector<std::string> again = sorted;
    pg::sortListing(again);
    FUZZ_CHECK(again == sorted);
    for (const std::string& key : names) {
        std::vector<std::string> before, after;
        for (const auto& n : names)
            if (pg::sameNameIgnoringCase(n, key)) before.push_back(n);
        for (const auto& n : sorted)
            if (pg::sameNameIgnoringCase(n, key)) after.push_back(n);
        FUZZ_CHECK(before == after);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::string a = in.text(kPathPieces, 24);
    const std::string b = in.text(kPathPieces, 24);
    playerPaths(a);
    playerPaths(b);
    pluginPaths(a, b);
    std::vector<std::string> names;
    const std::size_t n = in.below(24);
    for (std::size_t i = 0; i < n && !in.empty(); ++i) names.push_back(in.text(kPathPieces, 4));
    listingOrder(std::move(names));
    return 0;
}
