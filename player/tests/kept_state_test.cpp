// The state kept between runs: written and read back, and damaged or foreign files refused.
#include "kept_state.hpp"

#include "fakes.hpp"
#include "m3u.hpp"

#include <gtest/gtest.h>

#include <random>

namespace orvel::player {
namespace {

using namespace std::string_literals;

// Checks the pair writeKeptState and readKeptState, which turn a KeptState into playlist text and
// back, and the pair saveKeptState and loadKeptState, which carry that text through a file.
// Reading gives nothing when the content is not recognised as kept state, but a recognised file
// with unusable values still loads, with defaults in their place. The read calls take this path
// along with the content, and a last argument that caps the number of entries. Several tests share
// sample(), so a change there shifts their expected values.
const std::string kStatePath = "C:\\Users\\u\\AppData\\Roaming\\orvel3\\orvel3-state.m3u8";

// The three entries differ in where their row text comes from: separate title and artist, a ready
// #EXTINF line, or nothing but the path.
KeptState sample() {
    KeptState s;
    s.entries = {{"C:\\m\\D\xC3\xA9j\xC3\xA0.mp3", "", "Title", "\xD0\x9F\xD0\xB5\xD1\x81", 183500},
                 {"D:\\mods\\tune.xm", "#EXTINF:61,Kept title", "", "", -1},
                 {"\\\\box\\share\\gone.ogg", "", "", "", -1}};
    s.currentRow = 1;
    s.positionMs = 42500;
    s.positionPercent = 23;
    s.shuffle = true;
    s.haveWindow = true;
    // A negative coordinate is an ordinary place, such as a monitor left of the primary one, so
    // reading has to accept the sign.
    s.windowX = -120;
    s.windowY = 80;
    return s;
}

TEST(KeptState, WrittenStateReadsBack) {
    const KeptState s = sample();
    const std::string file = writeKeptState(s);
    auto back = readKeptState(file, kStatePath, 1000);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentRow, 1);
    EXPECT_EQ(back->positionMs, 42500);
    EXPECT_EQ(back->positionPercent, 23);
    EXPECT_TRUE(back->shuffle);
    EXPECT_TRUE(back->haveWindow);
    EXPECT_EQ(back->windowX, -120);
    EXPECT_EQ(back->windowY, 80);
    ASSERT_EQ(back->entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back->entries[i].path, s.entries[i].path) << i;
        // Compared through rowText and extinfLine, not field by field: the file carries length,
        // artist and title in one #EXTINF line, so the separate fields need not come back as they
        // were.
        EXPECT_EQ(rowText(back->entries[i]), rowText(s.entries[i])) << "the row shows its title again: " << i;
        EXPECT_EQ(extinfLine(back->entries[i]), extinfLine(s.entries[i])) << "and saves the same line: " << i;
    }
    // Written again unchanged, byte for byte.
    EXPECT_EQ(writeKeptState(*back), file);
}

TEST(KeptState, IsAPlaylistOtherReadersTake) {
    const std::string file = writeKeptState(sample());
    // The state's own lines begin with #, so a plain playlist reader passes over them and finds
    // just the three entries.
    const auto entries = readM3u(file, kStatePath, 1000);
    ASSERT_EQ(entries.size(), 3u);
    // 183500 ms is 183.5 s, written as 184; the artist goes before the title.
    EXPECT_EQ(entries[0].info, "#EXTINF:184,\xD0\x9F\xD0\xB5\xD1\x81 - Title");
    EXPECT_EQ(entries[1].info, "#EXTINF:61,Kept title");
    EXPECT_EQ(entries[2].path, "\\\\box\\share\\gone.ogg");
}

TEST(KeptState, AnEmptyListAndNoWindowPlace) {
    KeptState s;
    auto back = readKeptState(writeKeptState(s), kStatePath, 1000);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->entries.empty());
    // With no entries there is no row that could be current, hence -1.
    EXPECT_EQ(back->currentRow, -1);
    EXPECT_FALSE(back->haveWindow);
    EXPECT_FALSE(back->shuffle);
}

TEST(KeptState, ForeignAndDamagedFilesAreRefused) {
    const std::string good = writeKeptState(sample());
    // The s suffix on the binary case keeps its NUL bytes, which a conversion from a plain literal
    // would cut off. Five bytes cannot hold the whole of #EXTM3U, so the last case has no header.
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"a plain m3u", "C:\\m\\a.mp3\r\n"},
        {"an extended m3u of another player", "#EXTM3U\r\n#EXTINF:5,T\r\nC:\\m\\a.mp3\r\n"},
        {"a later version", "#EXTM3U\r\n#ORVEL3-STATE:2\r\nC:\\a.mp3\r\n"},
        {"the state line after the first entry", "#EXTM3U\r\nC:\\a.mp3\r\n#ORVEL3-STATE:1\r\n"},
        {"binary", "\x89PNG\r\n\x1a\n\0\0\0"s},
        {"a NUL inside", good.substr(0, 30) + '\0' + good.substr(30)},
        {"cut inside the header", good.substr(0, 5)},
    };
    for (const auto& c : cases) EXPECT_FALSE(readKeptState(c.content, kStatePath, 1000)) << c.what;
}

TEST(KeptState, BadValuesFallBackToDefaults) {
    // The list below has three entries, so rows 0 to 2 are valid and 3 is the first one past it.
    // Losing the row also drops the position, even a good one such as 500, while a bad position
    // leaves the row standing.
    struct Case {
        const char* what;
        std::string lines;
        int current;
        std::int32_t position;
        bool window;
    } cases[] = {
        {"a current row past the list", "#ORVEL3-CURRENT:3\r\n#ORVEL3-POSITION:500\r\n", -1, 0, false},
        {"a negative position", "#ORVEL3-CURRENT:0\r\n#ORVEL3-POSITION:-5\r\n", 0, 0, false},
        {"words for numbers", "#ORVEL3-CURRENT:one\r\n#ORVEL3-POSITION:1e3\r\n", -1, 0, false},
        {"numbers too large", "#ORVEL3-CURRENT:99999999999\r\n#ORVEL3-POSITION:99999999999\r\n", -1, 0, false},
        {"a window place off the coordinates", "#ORVEL3-WINDOW:40000,5\r\n", -1, 0, false},
        {"half a window place", "#ORVEL3-WINDOW:40\r\n", -1, 0, false},
        {"good values", "#ORVEL3-CURRENT:2\r\n#ORVEL3-POSITION:1000\r\n#ORVEL3-WINDOW:1,2\r\n", 2, 1000, true},
        {"a percentage past 100", "#ORVEL3-CURRENT:0\r\n#ORVEL3-PERCENT:101\r\n", 0, 0, false},
        {"unknown lines ignored", "#ORVEL3-COLOUR:blue\r\n#ORVEL3-CURRENT:1\r\n", 1, 0, false},
    };
    for (const auto& c : cases) {
        // The file starts with a UTF-8 byte order mark, which reading must accept. The tested
        // lines stand between the state line and the first entry, the place where state lines
        // count.
        const std::string file =
            "\xEF\xBB\xBF#EXTM3U\r\n#ORVEL3-STATE:1\r\n" + c.lines + "C:\\a.mp3\r\nC:\\b.mp3\r\nC:\\c.mp3\r\n";
        auto s = readKeptState(file, kStatePath, 1000);
        ASSERT_TRUE(s) << c.what;
        EXPECT_EQ(s->currentRow, c.current) << c.what;
        EXPECT_EQ(s->positionMs, c.position) << c.what;
        EXPECT_EQ(s->haveWindow, c.window) << c.what;
        EXPECT_EQ(s->entries.size(), 3u) << c.what;
        // The table has no column for the percentage; a range check is enough to show that 101
        // does not come through.
        EXPECT_GE(s->positionPercent, 0) << c.what;
        EXPECT_LE(s->positionPercent, 100) << c.what;
    }
    // The cap cuts the list from three entries to two, and current row 1 is still inside it, so it
    // stays.
    auto capped = readKeptState(writeKeptState(sample()), kStatePath, 2);
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->entries.size(), 2u);
    EXPECT_EQ(capped->currentRow, 1);
}

// A file cut anywhere or with bytes changed: an answer or none, never a crash (the sanitizers
// watch), and never a current row outside the list it gives.
TEST(KeptState, CutOrChangedAnywhere) {
    const std::string good = writeKeptState(sample());
    // A fixed seed repeats the same cuts and changes on each run, so a failing n can be found
    // again.
    std::mt19937 rng(5);
    for (std::size_t n = 0; n <= good.size(); ++n) {
        std::string file = good.substr(0, n);
        // The test for n > 0 comes first because rng() % n would divide by zero on the empty file.
        if (n > 0 && rng() % 2) file[rng() % n] = static_cast<char>(rng());
        if (auto s = readKeptState(file, kStatePath, 1000)) {
            // The size is cast to int so that a current row of -1 compares as less; as an unsigned
            // value it would be huge.
            EXPECT_LT(s->currentRow, static_cast<int>(s->entries.size())) << n;
            EXPECT_GE(s->positionMs, 0) << n;
        }
    }
}

TEST(KeptState, SavedThroughATemporaryFileAndLoaded) {
    testing::FakeFiles files;
    ASSERT_TRUE(saveKeptState(files, kStatePath, sample()));
    EXPECT_EQ(files.files.size(), 1u) << "no temporary file left";
    auto back = loadKeptState(files, kStatePath, 1000);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->entries.size(), 3u);

    files.files[kStatePath] = "garbage";
    EXPECT_FALSE(loadKeptState(files, kStatePath, 1000)) << "a damaged file is ignored";
    ASSERT_TRUE(saveKeptState(files, kStatePath, sample())) << "and replaced";
    EXPECT_TRUE(loadKeptState(files, kStatePath, 1000));

    const std::string before = files.files[kStatePath];
    KeptState other;
    files.failReplace = true;
    EXPECT_FALSE(saveKeptState(files, kStatePath, other));
    EXPECT_EQ(files.files[kStatePath], before) << "a failed replace keeps the old file";
    EXPECT_EQ(files.files.size(), 1u) << "and removes its temporary file";
    // Replacing works again before writing is made to fail, so the next failure can come only from
    // the write.
    files.failReplace = false;
    files.failWrite = true;
    EXPECT_FALSE(saveKeptState(files, kStatePath, other));
    EXPECT_EQ(files.files[kStatePath], before);
    EXPECT_FALSE(loadKeptState(files, "C:\\missing.m3u8", 1000));
}

}  // namespace
}  // namespace orvel::player
