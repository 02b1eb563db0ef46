// Path splitting and the kernel folder questions.
#include "paths.hpp"
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

struct SplitCase {
    const char* path;
    const char* folder;
    const char* trimmed;
    const char* fileName;
    const char* extension;
};

TEST(Paths, SplitsFolderFileNameAndExtension) {
    // The folder keeps its last separator and the trimmed form drops exactly one, so a run of
    // separators loses just its final character. Both slashes separate, but a colon does not:
    // "C:song.xm" is all file name. The extension is sought in the file name alone, so the dot in
    // "music.old" gives none.
    const SplitCase cases[] = {
        {"C:\\music\\song.mp3", "C:\\music\\", "C:\\music", "song.mp3", "mp3"},
        {"song.mp3", "", "", "song.mp3", "mp3"},
        {"a/b\\c.mp3", "a/b\\", "a/b", "c.mp3", "mp3"},
        {"a\\b/c.MP3", "a\\b/", "a\\b", "c.MP3", "MP3"},
        {"C:\\", "C:\\", "C:", "", ""},
        {"", "", "", "", ""},
        {"song.", "", "", "song.", ""},
        {"C:\\music.old\\song", "C:\\music.old\\", "C:\\music.old", "song", ""},
        {"C:\\my.dir\\readme", "C:\\my.dir\\", "C:\\my.dir", "readme", ""},
        {"archive.tar.gz", "", "", "archive.tar.gz", "gz"},
        {".mid", "", "", ".mid", "mid"},
        {"\\song.wav", "\\", "", "song.wav", "wav"},
        {"\\\\/", "\\\\/", "\\\\", "", ""},
        {"C:song.xm", "", "", "C:song.xm", "xm"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        // In every row the folder and the file name joined give back the path, so nothing is lost
        // in the split.
        EXPECT_EQ(pathFolder(c.path), c.folder);
        EXPECT_EQ(pathFolderTrimmed(c.path), c.trimmed);
        EXPECT_EQ(pathFileName(c.path), c.fileName);
        EXPECT_EQ(pathExtension(c.path), c.extension);
    }
}

}  // namespace
}  // namespace orvel::player

namespace orvel::player {
namespace {

TEST(Paths, RootedPaths) {
    // A leading separator of either kind or a drive letter with its colon is enough, so "c:a"
    // counts as rooted without a slash.
    const std::pair<const char*, bool> cases[] = {
        {"C:\\a", true}, {"c:a", true},    {"\\a", true}, {"/a", true}, {"\\\\srv\\s", true},
        {"a\\b", false}, {"..\\b", false}, {"", false},   {"a", false},
    };
    for (const auto& [path, rooted] : cases) EXPECT_EQ(isRooted(path), rooted) << path;
}

}  // namespace
}  // namespace orvel::player
