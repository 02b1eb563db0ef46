// The file dialogs' texts in the system's forms: the filter going in, the chosen names coming back.
#include "dialogs.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

// Checks both directions of the dialog texts, which use NUL as separator. Each bar in a filter
// becomes one NUL and two more close the text, so "||" gives four.
TEST(Dialogs, FilterBecomesNulSeparatedTextsEndedByAnEmptyOne) {
    using namespace std::string_literals;
    EXPECT_EQ(dialogFilter("Winamp Playlist (*.m3u)|*.m3u|All files(*.*)|*.*"),
              "Winamp Playlist (*.m3u)\0*.m3u\0All files(*.*)\0*.*\0\0"s);
    EXPECT_EQ(dialogFilter(""), "\0\0"s);
    EXPECT_EQ(dialogFilter("||"), "\0\0\0\0"s);
}

TEST(Dialogs, ChosenFilesFromOneOrSeveral) {
    struct Case {
        const char* name;
        std::string buffer;
        std::vector<std::string> files;
    };
    // Lengths are explicit because the buffers contain NULs. A lone name is a whole path; with
    // several, the first is the folder and is joined to each that follows, with no second
    // backslash after a drive's root.
    const Case cases[] = {
        {"one file", std::string("C:\\a\\b.mp3\0\0", 12), {"C:\\a\\b.mp3"}},
        {"several", std::string("C:\\a\0x.mp3\0y.mod\0\0", 19), {"C:\\a\\x.mp3", "C:\\a\\y.mod"}},
        {"several at a drive's root", std::string("D:\\\0x.mp3\0y.mod\0\0", 18), {"D:\\x.mp3", "D:\\y.mod"}},
        {"a long path",
         "C:\\" + std::string(5000, 'n') + ".mp3" + std::string(3, '\0'),
         {"C:\\" + std::string(5000, 'n') + ".mp3"}},
        {"empty", std::string(10, '\0'), {}},
        {"no NUL at all", "C:\\x", {"C:\\x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chosenFiles(c.buffer), c.files);
    }
}

}  // namespace
}  // namespace orvel::player
