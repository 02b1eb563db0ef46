// The file and colour dialogs: the records they are shown with and what comes back.
#include "dialogs.hpp"
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::FakeDialogs;

TEST(Dialogs, FilterBecomesNulSeparatedTextsEndedByAnEmptyOne) {
    using namespace std::string_literals;
    EXPECT_EQ(dialogFilter("Winamp Playlist (*.m3u)|*.m3u|All files(*.*)|*.*"),
              "Winamp Playlist (*.m3u)\0*.m3u\0All files(*.*)\0*.*\0\0"s);
    EXPECT_EQ(dialogFilter(""), "\0\0"s);
    EXPECT_EQ(dialogFilter("||"), "\0\0\0\0"s);
}

TEST(Dialogs, RecordCarriesTheRequestAndTheFixedValues) {
    const FileDialogRequest request{"Pick", "A|*.a", "mp3", "C:\\start", "ignored", "ignored", 0, 255, {}};
    const OpenFileNameRecord r = openFileNameRecord(request);
    EXPECT_EQ(r.filterIndex, 1u);
    EXPECT_EQ(r.fileBufferSize, 255u);
    EXPECT_EQ(r.fileTitleBufferSize, 255u);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.title, "Pick");
    EXPECT_EQ(r.defaultExt, "mp3");
    EXPECT_EQ(r.initialDir, "C:\\start");
    EXPECT_EQ(r.filter, std::string("A\0*.a\0\0", 7));
}

TEST(Dialogs, FileDialogResults) {
    struct Case {
        const char* name;
        FileDialogAnswer answer;
        bool result;
        const char* fileName;
        const char* fileTitle;
    };
    const Case cases[] = {
        {"confirmed",
         {true, std::string("C:\\a\\b.mp3\0\0\0", 13), std::string("b.mp3\0junk", 10)},
         true,
         "C:\\a\\b.mp3",
         "b.mp3"},
        {"cancelled", {false, std::string(256, '\0'), std::string(256, '\0')}, false, "", ""},
        {"failed with text left behind", {false, "C:\\x", "x"}, false, "C:\\x", "x"},
        {"buffer without NUL", {true, std::string(256, 'a'), "t"}, true, "", "t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool save : {false, true}) {
            FakeDialogs dialogs;
            dialogs.answers.push_back(c.answer);
            FileDialogRequest request{"T", "F|*", "", "", "old", "old", 0, 255, {}};
            EXPECT_EQ(save ? saveFileDialog(dialogs, request) : openFileDialog(dialogs, request), c.result);
            const std::string expectedName =
                std::string(c.name) == "buffer without NUL" ? std::string(256, 'a') : c.fileName;
            EXPECT_EQ(request.fileName, expectedName);
            EXPECT_EQ(request.fileTitle, c.fileTitle);
        }
    }
}

TEST(Dialogs, ChosenFilesFromOneOrSeveral) {
    struct Case {
        const char* name;
        std::string buffer;
        std::vector<std::string> files;
    };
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
        FakeDialogs dialogs;
        dialogs.answers.push_back({true, c.buffer, ""});
        FileDialogRequest request{"T", "F|*", "", "", "", "", 0, 255, {}};
        openFileDialog(dialogs, request);
        EXPECT_EQ(request.fileNames, c.files);
    }
}

}  // namespace
}  // namespace orvel::player
