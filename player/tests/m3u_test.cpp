// Reading and writing m3u playlist files.
#include "m3u.hpp"

#include <gtest/gtest.h>

#include <random>

namespace orvel::player {
namespace {

// Checks readM3u, which splits playlist text into entries with a resolved path and a row label,
// writeM3u, which turns paths back into lines, and countM3uEntries, which must agree with what
// reading takes. readM3u is given the playlist's own path, from which it completes bare, relative
// and root paths, and a limit on the number of entries. This constant is simply more than the
// lists that use it contain, so there the limit has no effect.
constexpr std::size_t kNoLimit = 1000000;
const std::string kList = "C:\\lists\\party.m3u";

std::vector<std::string> paths(const std::vector<M3uEntry>& entries) {
    std::vector<std::string> out;
    for (const M3uEntry& e : entries) out.push_back(e.path);
    return out;
}
std::vector<std::string> rows(const std::vector<M3uEntry>& entries) {
    std::vector<std::string> out;
    for (const M3uEntry& e : entries) out.push_back(e.row);
    return out;
}

TEST(M3u, ReadsEntriesPathsAndRows) {
    // CR, LF and CR LF each end one line, so "\r\n\r\n\n" after a name leaves two empty entries.
    // The row is what follows the last slash or backslash, and is empty when nothing does. Folders
    // are joined as text: "..\b.mp3" keeps its dots.
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> paths;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"CRLF", "D:\\a.mp3\r\nD:\\b.mod\r\n", {"D:\\a.mp3", "D:\\b.mod"}, {"a.mp3", "b.mod"}},
        {"CR alone", "D:\\a.mp3\rD:\\b.mod\r", {"D:\\a.mp3", "D:\\b.mod"}, {"a.mp3", "b.mod"}},
        {"LF alone", "D:\\a.mp3\nD:\\b.mod\n", {"D:\\a.mp3", "D:\\b.mod"}, {"a.mp3", "b.mod"}},
        {"mixed line ends",
         "D:\\a.mp3\r\nD:\\b.mod\nD:\\c.xm\rD:\\d.it",
         {"D:\\a.mp3", "D:\\b.mod", "D:\\c.xm", "D:\\d.it"},
         {"a.mp3", "b.mod", "c.xm", "d.it"}},
        {"no final line end", "D:\\a.mp3\r\nD:\\b.mod", {"D:\\a.mp3", "D:\\b.mod"}, {"a.mp3", "b.mod"}},
        {"# lines skipped",
         "#EXTM3U\r\n#EXTINF:123,Artist - Title\r\nD:\\a.mp3\r\n# note\r\n",
         {"D:\\a.mp3"},
         {"a.mp3"}},
        {"bare names take the playlist's folder",
         "song.mp3\r\ntune.xm\r\n",
         {"C:\\lists\\song.mp3", "C:\\lists\\tune.xm"},
         {"song.mp3", "tune.xm"}},
        {"slash paths kept",
         "D:/music/a.wav\r\n/srv/b.mid\r\n",
         {"D:/music/a.wav", "C:/srv/b.mid"},
         {"a.wav", "b.mid"}},
        {"server paths kept, root paths on the playlist's drive",
         "\\\\box\\share\\a.mp3\r\n\\music\\b.mp3\r\n",
         {"\\\\box\\share\\a.mp3", "C:\\music\\b.mp3"},
         {"a.mp3", "b.mp3"}},
        {"relative folders are the playlist's",
         "sub\\a.mod\r\n..\\b.mp3\r\nx/y.wav\r\n",
         {"C:\\lists\\sub\\a.mod", "C:\\lists\\..\\b.mp3", "C:\\lists\\x/y.wav"},
         {"a.mod", "b.mp3", "y.wav"}},
        {"a drive without a separator is a bare name", "E:song.mp3\r\n", {"C:\\lists\\E:song.mp3"}, {"E:song.mp3"}},
        {"empty lines are entries",
         "a.mp3\r\n\r\n\nb.mp3\r\n",
         {"C:\\lists\\a.mp3", "C:\\lists\\", "C:\\lists\\", "C:\\lists\\b.mp3"},
         {"a.mp3", "", "", "b.mp3"}},
        {"nothing trimmed", " a.mp3 \r\n", {"C:\\lists\\ a.mp3 "}, {" a.mp3 "}},
        {"a lone # is a comment, not a name", "#\r\nD:\\a.mp3\r\n#", {"D:\\a.mp3"}, {"a.mp3"}},
        {"empty file", "", {}, {}},
        {"only separators", "\\\r\n/\r\n\\\\//\r\n", {"C:\\", "C:/", "\\\\//"}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entries = readM3u(c.content, kList, kNoLimit);
        EXPECT_EQ(paths(entries), c.paths);
        EXPECT_EQ(rows(entries), c.rows);
    }
}

// A playlist on a server share: root paths go to the share, not to a drive letter.
TEST(M3u, RootPathsOfAPlaylistOnAShareStayOnTheShare) {
    const auto entries = readM3u("\\music\\a.mp3\r\nsub\\b.mod\r\n\\\\other\\s\\c.xm\r\n",
                                 "\\\\box\\share\\lists\\x.m3u", kNoLimit);
    // Here \\box\share takes the part a drive letter has elsewhere, and a path that names its own
    // server is left as it is.
    EXPECT_EQ(paths(entries), (std::vector<std::string>{"\\\\box\\share\\music\\a.mp3",
                                                        "\\\\box\\share\\lists\\sub\\b.mod",
                                                        "\\\\other\\s\\c.xm"}));
}

TEST(M3u, PlaylistWithoutFolderLeavesBareNamesBare) {
    // The playlist's path has no folder part, so there is nothing to put in front of the names.
    EXPECT_EQ(paths(readM3u("a.mp3\r\nsub\\b.mp3", "list.m3u", kNoLimit)),
              (std::vector<std::string>{"a.mp3", "sub\\b.mp3"}));
}

TEST(M3u, WritesEachPathWithCrLfAndNothingElse) {
    EXPECT_EQ(writeM3u({}), "");
    // An empty path still gets its line, so the file has as many entries as the list.
    EXPECT_EQ(writeM3u({"C:\\a.mp3", "", "D:\\b c.mod"}), "C:\\a.mp3\r\n\r\nD:\\b c.mod\r\n");
}

TEST(M3u, WrittenListReadsBackUnchanged) {
    std::vector<std::string> written;
    for (int i = 0; i < 1500; ++i) written.push_back("C:\\music\\" + std::to_string(i) + " track.mp3");
    written.push_back("D:/other/x.xm");
    // Read back as a playlist on another drive: the paths are already complete, so neither E: nor
    // its folder may appear in them.
    const auto entries = readM3u(writeM3u(written), "E:\\elsewhere\\back.m3u", kNoLimit);
    EXPECT_EQ(paths(entries), written);
    ASSERT_EQ(entries.size(), 1501u);
    EXPECT_EQ(entries[1499].row, "1499 track.mp3");
}

// The count tells how many entries a list past the player's limit leaves out: it must agree
// with what reading takes.
TEST(M3u, CountsTheEntriesReadingWouldTake) {
    // A # marks a comment only as the first character. With a space before it the line is an
    // entry, since nothing is trimmed.
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"", 0},
        {"#EXTM3U\r\n#EXTINF:1,x\r\na.mp3\r\n", 1},
        {"#\r\n#\n#", 0},
        {"a.mp3\r\n\r\n\nb.mp3", 4},
        {"a.mp3\rb.mp3\r\nc.mp3\n", 3},
        {" #not a comment\r\n", 1},
    };
    for (const auto& [content, count] : cases) {
        SCOPED_TRACE(std::string(content));
        EXPECT_EQ(countM3uEntries(content), count);
        EXPECT_EQ(readM3u(content, kList, kNoLimit).size(), count);
    }
}

TEST(M3u, ReadingStopsAtTheEntryLimit) {
    std::string content;
    // Each entry follows a # line, so the limit of 10 must count entries and not lines: the last
    // one taken is x9.mp3, on the twentieth line.
    for (int i = 0; i < 50; ++i) content += "#info\r\nx" + std::to_string(i) + ".mp3\r\n";
    const auto entries = readM3u(content, kList, 10);
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.back().row, "x9.mp3");
}

TEST(M3u, BadInputGivesBoundedResults) {
    // 50 MB of short lines: the limit bounds the work and the memory.
    std::string big;
    big.reserve(50u << 20);
    while (big.size() < (50u << 20)) big += "a\r\n";
    // At 3 bytes a line the text holds over 17 million entries, of which no more than the limit
    // may be built.
    EXPECT_EQ(readM3u(big, kList, 32767).size(), 32767u);

    // One line of 100,000 characters.
    const std::string longLine = "D:\\" + std::string(100000, 'x') + ".mp3";
    const auto one = readM3u(longLine, kList, kNoLimit);
    ASSERT_EQ(one.size(), 1u);
    // A long line is neither cut nor split.
    EXPECT_EQ(one[0].path, longLine);

    // Binary garbage, NULs included: whatever lines it has, none carries a line end.
    std::mt19937 gen(42);
    std::string garbage(1 << 20, '\0');
    for (char& c : garbage) c = static_cast<char>(gen());
    for (const M3uEntry& e : readM3u(garbage, kList, kNoLimit)) {
        EXPECT_EQ(e.path.find_first_of("\r\n"), std::string::npos);
        // The row must also be free of both separators, as it is the part after the last one.
        EXPECT_EQ(e.row.find_first_of("\r\n\\/"), std::string::npos);
    }
}

}  // namespace
}  // namespace orvel::player
