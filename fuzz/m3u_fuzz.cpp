// The m3u reader over any bytes, and the writer's promise: what it writes reads back as the
// same entries when the playlist lies in a rooted folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "fuzz_input.hpp"
#include "m3u.hpp"
#include "paths.hpp"

namespace {

using namespace orvel::player;
using orvel::fuzz::FuzzInput;
using orvel::fuzz::kPathPieces;

std::vector<std::string> pathsOf(const std::vector<M3uEntry>& entries) {
    std::vector<std::string> paths;
    for (const M3uEntry& e : entries) paths.push_back(e.path);
    return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    static const std::vector<std::string> rootedLists = {"C:\\m\\list.m3u", "d:/music/list.m3u",
                                                         "\\\\srv\\share\\l.m3u", "C:\\list.m3u"};
    static const std::vector<std::string> otherLists = {"list.m3u", "sub\\list.m3u", "..\\up.m3u", ""};
    const bool rooted = in.flag();
    const std::string list = rooted ? in.pick(rootedLists) : in.pick(otherLists);
    const std::size_t maxEntries = in.below(40);

    // Paths as the player holds them: rooted, one line each. They must come back as they went.
    std::vector<std::string> held;
    for (std::size_t n = in.below(8), i = 0; i < n; ++i) {
        std::string p = "C:\\" + in.text(kPathPieces, 6);
        std::erase_if(p, [](char c) { return c == '\r' || c == '\n'; });
        held.push_back(p);
    }
    if (held.size() <= maxEntries) FUZZ_CHECK(pathsOf(readM3u(writeM3u(held), list, maxEntries)) == held);

    const std::string content = in.rest();
    const std::vector<M3uEntry> entries = readM3u(content, list, maxEntries);
    FUZZ_CHECK(entries.size() <= maxEntries);
    for (const M3uEntry& e : entries) {
        FUZZ_CHECK(e.path.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(e.row == pathFileName(e.path));
    }
    if (rooted) FUZZ_CHECK(readM3u(writeM3u(pathsOf(entries)), list, maxEntries).size() == entries.size());
    if (rooted) FUZZ_CHECK(pathsOf(readM3u(writeM3u(pathsOf(entries)), list, maxEntries)) == pathsOf(entries));
    return 0;
}
