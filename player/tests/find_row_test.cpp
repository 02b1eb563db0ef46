// Finding rows by typed text, without regard to case in Latin, Greek and Cyrillic.
#include "find_row.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

// Two functions are checked here: foldCase, which brings UTF-8 text to lower case, and findRow,
// which gives the index of the first row containing the typed text, whatever its case. The folding
// table compares whole byte strings, script by script. The search table adds a start row to each
// text, and the last lines repeat a find from the row after the previous hit, as F3 does.
TEST(FindRow, FoldsCaseInTheCommonScripts) {
    // × (U+00D7) lies among the capitals U+00C0 to U+00DE, so shifting that whole range by 0x20
    // would turn it into ÷. Ÿ leaves its block for ÿ in Latin-1, and both Σ and ς must reach σ.
    struct Case {
        const char* what;
        std::string upper, lower;
    } cases[] = {
        {"ASCII", "ABC xyz 09", "abc xyz 09"},
        {"Latin-1", "D\xC3\x89J\xC3\x80 \xC3\x96\xC3\x98\xC3\x9E", "d\xC3\xa9j\xC3\xa0 \xC3\xb6\xC3\xb8\xC3\xbe"},
        {"times and sharp s stay", "\xC3\x97\xC3\x9F", "\xC3\x97\xC3\x9F"},
        {"Latin Extended-A, both parities", "\xC4\x80\xC5\x81\xC5\xB9\xC5\xB8",
         "\xC4\x81\xC5\x82\xC5\xBA\xC3\xBF"},                                    // ĀŁŹŸ
        {"Vietnamese", "\xE1\xBA\xA0\xE1\xBB\x86", "\xE1\xBA\xA1\xE1\xBB\x87"},  // ẠỆ
        {"Greek", "\xCE\x9A\xCE\x91\xCE\x9B\xCE\x97\xCE\x9C\xCE\x88\xCE\xA1\xCE\x91",
         "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1"},  // ΚΑΛΗΜΈΡΑ
        {"Greek final sigma", "\xCE\xA3\xCF\x82", "\xCF\x83\xCF\x83"},
        {"Greek with breathings", "\xE1\xBC\x88", "\xE1\xBC\x80"},  // Ἀ
        {"Cyrillic", "\xD0\x81\xD0\x96\xD0\x98\xD0\xAF \xD0\x84",
         "\xD1\x91\xD0\xB6\xD0\xB8\xD1\x8F \xD1\x94"},                  // ЁЖИЯ Є
        {"Cyrillic extended", "\xD2\x90\xD3\x98", "\xD2\x91\xD3\x99"},  // Ґ Ә
        {"Armenian", "\xD4\xB1", "\xD5\xA1"},
        {"full-width", "\xEF\xBC\xA1", "\xEF\xBD\x81"},
        {"outside the BMP, malformed bytes", "\xF0\x9D\x84\x9E\xFF", "\xF0\x9D\x84\x9E\xFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foldCase(c.upper), c.lower) << c.what;
        EXPECT_EQ(foldCase(c.lower), c.lower) << c.what << ": lower case stays";
    }
}

TEST(FindRow, FirstRowContainingWhatWasTyped) {
    const std::vector<std::string> rows = {
        "Artist - D\xC3\xA9j\xC3\xA0 vu",                                    // 0
        "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",  // 1 Καλημέρα
        "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F",                          // 2 Песня
        "tune.xm",                                                           // 3
        "another tune.mod",                                                  // 4
    };
    // A start outside the rows, 5 or -3 here, counts as 0. Empty text finds nothing, though a
    // plain substring search would match it in row 0.
    struct Case {
        std::string typed;
        int from, want;
    } cases[] = {
        {"D\xC3\x89J\xC3\x80", 0, 0},        // DÉJÀ
        {"\xCE\x9A\xCE\x91\xCE\x9B", 0, 1},  // ΚΑΛ
        {"\xD0\xBF\xD0\x95\xD0\xA1", 0, 2},  // пЕС
        {"TUNE", 0, 3},
        {"tune", 4, 4},
        {"tune", 5, 3},  // past the end: from the top
        {"Tune", -3, 3},
        {"artist", 1, 0},  // F3 past the last match goes round
        {"missing", 0, -1},
        {"", 0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(findRow(rows, c.typed, c.from), c.want) << c.typed << " from " << c.from;
    EXPECT_EQ(findRow({}, "a"), -1);
    // F3: each find from the row after the last one found.
    int at = findRow(rows, "TUNE");
    // The first find gave 3, so this one starts at 4; the last one starts at 5, past the end, and
    // comes round to 3.
    at = findRow(rows, "TUNE", at + 1);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(findRow(rows, "TUNE", at + 1), 3);
}

}  // namespace
}  // namespace orvel::player
