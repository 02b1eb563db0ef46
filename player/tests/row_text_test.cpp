// Row texts from tags, playlist titles and file names; "#EXTINF" lines read and written.
#include "row_text.hpp"

#include "m3u.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

// Checks how a row gets its text and how its #EXTINF line is read and written. A tag title comes
// first, with the artist in front if there is one, then the title from the playlist's info line,
// then the file name. The tests run tables of entries through the functions one by one, and the
// last test chains them through the m3u writer and reader.
TEST(RowText, TagsThenPlaylistTitleThenFileName) {
    struct Case {
        const char* what;
        ListEntry entry;
        std::string want;
    } cases[] = {
        {"artist and title", {"C:\\m\\a.mp3", "#EXTINF:10,Old", "Title", "Artist"}, "Artist - Title"},
        {"title alone", {"C:\\m\\a.mp3", "#EXTINF:10,Old", "D\xC3\xA9j\xC3\xA0 vu", ""}, "D\xC3\xA9j\xC3\xA0 vu"},
        {"an artist alone is not enough", {"C:\\m\\a.mp3", "#EXTINF:10,From list", "", "Artist"}, "From list"},
        {"the playlist's title", {"C:\\m\\a.mp3", "#EXTINF:183,Band - Song", "", ""}, "Band - Song"},
        {"an info line without a title", {"C:\\m\\a.mp3", "#EXTINF:183", "", ""}, "a.mp3"},
        {"an info line with an empty title", {"C:\\m\\a.mp3", "#EXTINF:183,  ", "", ""}, "a.mp3"},
        {"no info, no tags", {"D:/music/tune.xm", "", "", ""}, "tune.xm"},
        {"a title with commas", {"a.mp3", "#EXTINF:5,One, two, three", "", ""}, "One, two, three"},
        {"attributes with a quoted comma", {"a.mp3", "#EXTINF:-1 tvg-name=\"x, y\",Shown", "", ""}, "Shown"},
    };
    for (const auto& c : cases) EXPECT_EQ(rowText(c.entry), c.want) << c.what;
    EXPECT_EQ(rowText(cases[0].entry, true), "a.mp3") << "the list switched to file names";
}

TEST(RowText, ExtinfSeconds) {
    struct Case {
        const char* line;
        // No value means an unknown length: a negative or missing number, or one too large for 32
        // bits such as 9999999999. A fraction is cut off, so 12.5 gives 12.
        std::optional<std::int32_t> want;
    } cases[] = {
        {"#EXTINF:183,T", 183},
        {"#EXTINF:0,T", 0},
        {"#EXTINF:-1,T", std::nullopt},
        {"#EXTINF:12.5,T", 12},
        {"#EXTINF:7", 7},
        {"#EXTINF:x,T", std::nullopt},
        {"#EXTINF:,T", std::nullopt},
        {"#EXTINF:9999999999,T", std::nullopt},
        {"#EXTINF:5 tvg-id=\"a\",T", 5},
        {"", std::nullopt},
        {"C:\\a.mp3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(extinfSeconds(c.line), c.want) << c.line;
}

TEST(RowText, ExtinfLineWritesLengthAndShownTitle) {
    struct Case {
        const char* what;
        // The fifth value is the length in milliseconds, rounded to whole seconds: 183500 gives
        // 184 and 400 gives 0. With -1 the length in the list's own line is used if it has one.
        // Each line-break character in a title becomes a space, since a real break would split the
        // entry.
        ListEntry entry;
        std::string want;
    } cases[] = {
        {"tags: rounded seconds", {"a.mp3", "", "T", "A", 183500}, "#EXTINF:184,A - T"},
        {"a short track", {"a.mp3", "", "T", "", 400}, "#EXTINF:0,T"},
        {"unknown length", {"C:\\m\\a.mod", "", "", "", -1}, "#EXTINF:-1,a.mod"},
        {"the list's own length kept", {"a.mp3", "#EXTINF:61,Old", "", "", -1}, "#EXTINF:61,Old"},
        {"tags win over the list's line", {"a.mp3", "#EXTINF:61,Old", "New", "", 2000}, "#EXTINF:2,New"},
        {"line breaks in a title", {"a.mp3", "", "One\r\nTwo", "", 1000}, "#EXTINF:1,One  Two"},
    };
    for (const auto& c : cases) EXPECT_EQ(extinfLine(c.entry), c.want) << c.what;
}

// What is saved reads back with the same rows, through the existing reader and writer.
TEST(RowText, SavedLinesReadBackAsTheSameRows) {
    // One entry of each kind: with tags, with nothing but a path, and with an info line from a
    // list.
    std::vector<ListEntry> entries = {{"C:\\m\\a.mp3", "", "\xCE\x9A\xCE\xB1", "\xD0\x9F", 5000},
                                      {"C:\\m\\b.mod", "", "", "", -1},
                                      {"C:\\m\\c.ogg", "#EXTINF:7,Kept, with comma", "", "", -1}};
    std::vector<std::string> paths, infos;
    for (const auto& e : entries) {
        paths.push_back(e.path);
        infos.push_back(extinfLine(e));
    }
    const std::string file = writeM3u(paths, infos);
    EXPECT_TRUE(file.starts_with("#EXTM3U\r\n#EXTINF:5,\xD0\x9F - \xCE\x9A\xCE\xB1\r\nC:\\m\\a.mp3\r\n"));
    const auto back = readM3u(file, "C:\\lists\\x.m3u8", 100);
    ASSERT_EQ(back.size(), entries.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].path, entries[i].path);
        // The entries read back carry no tags, so their text can only come from the info line that
        // was written.
        EXPECT_EQ(rowText({back[i].path, back[i].info, "", "", -1}), rowText(entries[i])) << i;
        EXPECT_EQ(extinfSeconds(back[i].info).value_or(-1), i == 0 ? 5 : i == 2 ? 7 : -1) << i;
    }
}

}  // namespace
}  // namespace orvel::player
