// The name rules and the folder listing rule.
#include <gtest/gtest.h>

#include "core/script_error.hpp"
#include "fakes/memory_file_system.hpp"

namespace orvel::plugin::testing {
namespace {

// The last component ends at a backslash, a slash or a drive's colon, and one trailing separator
// is ignored, so "C:\a\dir\" gives "dir" while a bare root gives nothing. The extension is what
// follows the last dot of that component alone: the dot in "C:\a.b\Makefile" does not count, and
// ".profile" is all extension.
TEST(NameRules, LastComponentAndExtension) {
    struct Case {
        const char* path;
        const char* last;
        const char* extension;
    };
    for (const Case& c : {
             Case{"C:\\a\\readme.txt", "readme.txt", "txt"},
             Case{"C:\\a\\README.TXT", "README.TXT", "TXT"},
             Case{"archive.tar.gz", "archive.tar.gz", "gz"},
             Case{"C:\\a.b\\Makefile", "Makefile", ""},
             Case{"C:\\a\\dir\\", "dir", ""},
             Case{"C:\\", "", ""},
             Case{"C:x.txt", "x.txt", "txt"},
             Case{"\\\\srv\\share\\x.ini", "x.ini", "ini"},
             Case{"a/b/c.md", "c.md", "md"},
             Case{"C:\\a\\trailing.", "trailing.", ""},
             Case{"C:\\a\\.profile", ".profile", "profile"},
             Case{"D:\\Музыка\\песня.mid", "песня.mid", "mid"},
             Case{"", "", ""},
         }) {
        EXPECT_EQ(lastComponent(c.path), c.last) << c.path;
        EXPECT_EQ(extensionOf(c.path), c.extension) << c.path;
    }
}

TEST(NameRules, SameNameIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case& c : {
             Case{"txt", "TXT", true},
             Case{"TxT", "tXt", true},
             Case{"txt", "txt ", false},
             Case{"txt", "tx", false},
             Case{"", "", true},
             Case{"", "a", false},
             Case{"mp3", "MP3", true},
             Case{"ärger", "ÄRGER", true},
             Case{"крт", "КРТ", true},
             Case{"ΑΒΓ", "αβγ", true},
             Case{"a", "à", false},
             Case{"\xff", "\xff", true},
             Case{"\xff", "\xfe", false},
             // An overlong spelling is broken bytes, not the character it spells.
             Case{"a\xC0\xAF" "b", "a/b", false},
             Case{"\xE0\x81\x81", "A", false},
         }) {
        EXPECT_EQ(sameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(sameNameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

TEST(FolderListing, FilesOnlyNeitherHiddenNorSystemSortedWithoutRegardToCase) {
    MemoryFileSystem fs;
    fs.addFile("C:\\d\\b.txt");
    // Read-only alone does not hide a file; only the hidden and system bits do.
    fs.addFile("C:\\d\\C.txt", kAttrReadOnly);
    fs.addFile("C:\\d\\a.txt", kAttrArchive);
    fs.addFile("C:\\d\\hidden.txt", kAttrHidden);
    fs.addFile("C:\\d\\system.txt", kAttrSystem);
    fs.addFile("C:\\d\\both.txt", kAttrHidden | kAttrSystem);
    fs.addFolder("C:\\d\\A folder");
    fs.addFolder("C:\\d\\.");  // a name the port might pass on
    fs.addFile("C:\\d\\Ω.txt");
    fs.addFile("C:\\d\\Z.txt");
    // Created as b, C, a, so creation order would fail here, and so would plain byte order, which
    // puts "C.txt" first.
    EXPECT_EQ(folderListing(fs, "C:\\d"), (std::vector<std::string>{"a.txt", "b.txt", "C.txt", "Z.txt", "Ω.txt"}));
}

TEST(FolderListing, PortFailurePropagates) {
    MemoryFileSystem fs;
    // The folder was never added. The error has to reach the caller, because the browser window's
    // file list catches ScriptError itself and then stays empty.
    EXPECT_THROW(folderListing(fs, "C:\\missing"), ScriptError);
}

TEST(SortListing, NamesEqualButForCaseKeepTheirOrder) {
    std::vector<std::string> names{"b", "Readme", "A", "README", "a", "readme"};
    sortListing(names);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "Readme", "README", "readme"}));
}

// Enough names that a sort which does not keep equal names in order shows it: an unstable sort
// leaves small inputs alone (they are sorted by insertion) but reorders large runs of ties.
TEST(SortListing, KeepsTheOrderOfEqualNamesInALargeFolder) {
    const std::vector<std::string> stems{"delta", "Alpha", "charlie", "Bravo", "echo"};
    std::vector<std::string> names;
    // Since 7 and 5 share no factor, the stems take turns (delta, charlie, echo, Alpha, Bravo) and
    // each gets 80 names scattered through the input.
    for (int i = 0; i < 400; ++i) {
        // Every spelling of one stem differs from the others only in the case of its letters.
        std::string name = stems[static_cast<std::size_t>((i * 7) % 5)];
        // Bit n of i flips the case of letter n, as 0x20 is the ASCII case bit: i = 3 picks
        // "Alpha" and gives "aLpha". Bits past the stem's end are dropped, so spellings repeat.
        for (std::size_t bit = 0; bit < name.size(); ++bit) {
            if ((i >> bit) & 1) name[bit] = static_cast<char>(name[bit] ^ 0x20);
        }
        names.push_back(name + ".dat");
    }
    // Built without sortListing: stems in alphabetical order, each with its names as first met,
    // which is what a stable sort yields. This must come before names is sorted in place.
    std::vector<std::string> expected;
    for (const char* stem : {"alpha", "bravo", "charlie", "delta", "echo"}) {
        for (const std::string& n : names) {
            // Drops the four characters of ".dat" so that only the stem is compared.
            if (sameNameIgnoringCase(n.substr(0, n.size() - 4), stem)) expected.push_back(n);
        }
    }
    // Shows that every name matched exactly one stem; otherwise the final comparison could fail
    // for a reason other than the sort.
    ASSERT_EQ(expected.size(), names.size());
    sortListing(names);
    EXPECT_EQ(names, expected);
}

// Capitals compare as small letters, so "_" (between the two in ASCII) sorts before both.
TEST(SortListing, FoldsBeforeComparing) {
    std::vector<std::string> names{"_x", "b", "A_", "Ab"};
    sortListing(names);
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "A_", "Ab", "b"}));
}

// The order is by folded code point, not by any language's alphabet, hence "Äpfel" after "Zebra".
TEST(SortListing, FoldsLatinGreekAndCyrillicCapitals) {
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    for (const Case& c : {
             Case{{"Zebra", "ärger", "Äpfel", "apfel"}, {"apfel", "Zebra", "Äpfel", "ärger"}},
             Case{{"бета", "Альфа", "Вера", "атом"}, {"Альфа", "атом", "бета", "Вера"}},
             Case{{"Ёж", "ель", "ёлка"}, {"ель", "Ёж", "ёлка"}},  // ё sorts after е by code point
             Case{{"ящик", "Яблоко", "юла", "Ааа"}, {"Ааа", "юла", "Яблоко", "ящик"}},  // the alphabet's ends
             Case{{"Ωmega", "αλφα", "Βήτα"}, {"αλφα", "Βήτα", "Ωmega"}},
             Case{{"Żaba", "źrebię", "Łódź", "łania"}, {"łania", "Łódź", "źrebię", "Żaba"}},
             Case{{"Б", "б", "Б"}, {"Б", "б", "Б"}},  // equal but for case: kept as read
             // Broken UTF-8 neither crashes nor overtakes valid names.
             Case{{"\xC3", "\xFF\xFE", "ü", "\xE2\x82"}, {"ü", "\xC3", "\xE2\x82", "\xFF\xFE"}},
         }) {
        std::vector<std::string> names = c.in;
        sortListing(names);
        EXPECT_EQ(names, c.out);
    }
}

// ".." removes the component before it but stops at the root, and a trailing separator survives
// only on a drive root.
TEST(MemoryFileSystem, NormalisesLikeTheWindowsPathRules) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c :
         {Case{"C:\\a\\.\\b\\..\\c", "C:\\a\\c"}, Case{"C:\\a\\\\b\\", "C:\\a\\b"}, Case{"C:\\..\\..\\x", "C:\\x"},
          Case{"C:\\", "C:\\"}, Case{"\\\\srv\\share\\a\\..\\b", "\\\\srv\\share\\b"}}) {
        EXPECT_EQ(normaliseWindowsPath(c.in), c.out) << c.in;
    }
}

}  // namespace
}  // namespace orvel::plugin::testing
