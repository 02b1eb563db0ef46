// filelist: numbered variables from a folder listing, its filter, messages and continue-on-error.
#include <gtest/gtest.h>

#include "rig.hpp"

namespace orvel::plugin::testing {
namespace {

// Runs whole filelist command lines through a rig of fakes and compares the returned count, the
// variables set, the messages sent and the file system calls. Most tests share the folder tree
// built in the constructor, while those that need a clean log or a failing port build their own
// rig per row. The order of writes is read from the engine's variable log, and final values from
// its variable map. The tests pin down which files are listed, how the filter matches, how folder
// text is resolved and how failures are absorbed.
struct FileList : ::testing::Test {
    Rig rig;
    // Ten files in maps should be listed: the nine named here plus locked.txt. The other entries
    // each give the listing a reason to leave something out.
    FileList() {
        // Created out of order: the listing's order is the core's, not the file system's.
        for (const char* name : {"zeta.txt", "readme.txt", "NOTES.TXT", "notes.text", "Makefile", "archive.tar.gz",
                                 "Alpha.txt", "город.txt", "Ärger.txt"}) {
            rig.fs.addFile(std::string("C:\\Games\\Quest\\maps\\") + name);
        }
        // Read-only and archive attributes do not keep a file out, so this one is expected in
        // every full listing.
        rig.fs.addFile("C:\\Games\\Quest\\maps\\locked.txt", kAttrReadOnly | kAttrArchive);
        rig.fs.addFile("C:\\Games\\Quest\\maps\\secret.txt", kAttrHidden);
        // The system attribute is what excludes this file, because locked.txt is read-only too and
        // is still listed.
        rig.fs.addFile("C:\\Games\\Quest\\maps\\boot.txt", kAttrSystem | kAttrReadOnly);
        // A folder whose name ends in .txt catches a listing that counts folders, and the file
        // inside it catches one that descends into subfolders.
        rig.fs.addFolder("C:\\Games\\Quest\\maps\\sub.txt");
        rig.fs.addFile("C:\\Games\\Quest\\maps\\sub.txt\\inner.txt");
        rig.fs.addFolder("C:\\Games\\Quest\\empty");
    }
    // The variables set, in the order they were set.
    std::vector<std::string> setInOrder() const { return rig.engine.variableLog; }
};

// The expected order ignores ASCII case: notes.text precedes NOTES.TXT because "e" sorts before
// "x", not because of the capitals. Names starting with non-ASCII letters come after zeta.txt.
// Numbers start at 1, so m[0] must not exist.
TEST_F(FileList, StoresEveryListedFileNumberedFromOneInListingOrder) {
    EXPECT_EQ(rig.run(R"(filelist("m", "maps"))"), numeric(10));
    EXPECT_EQ(setInOrder(),
              (std::vector<std::string>{"m[1]=Alpha.txt", "m[2]=archive.tar.gz", "m[3]=locked.txt", "m[4]=Makefile",
                                        "m[5]=notes.text", "m[6]=NOTES.TXT", "m[7]=readme.txt", "m[8]=zeta.txt",
                                        "m[9]=Ärger.txt", "m[10]=город.txt"}));
    EXPECT_TRUE(rig.engine.messages.empty());
    EXPECT_EQ(rig.engine.variables.count("m[0]"), 0u);
}

// The file system ignores case, and so does the filter; it is still a whole extension, written
// bare or as wildcards write it.
TEST_F(FileList, FilterComparesTheExtensionWithoutRegardToCase) {
    struct Case {
        const char* filter;  // nullptr: no third element
        std::vector<std::string> stored;
    };
    // Both lists are in listing order, since the rows below compare the numbered variables one by
    // one.
    const std::vector<std::string> all{"Alpha.txt", "archive.tar.gz", "locked.txt", "Makefile",  "notes.text",
                                       "NOTES.TXT", "readme.txt",     "zeta.txt",   "Ärger.txt", "город.txt"};
    // notes.text is absent because its extension is text, and a filter of txt must not match part
    // of a longer or different extension.
    const std::vector<std::string> txt{"Alpha.txt", "locked.txt", "NOTES.TXT", "readme.txt",
                                       "zeta.txt",  "Ärger.txt",  "город.txt"};
    // One leading "." or "*." is accepted before the extension, so ".txt" and "*.txt" equal "txt",
    // while "..txt" and "**.txt" match nothing. Only the last extension counts: archive.tar.gz is
    // found by "gz" but not by "tar.gz". "*.*" lists everything, even Makefile, which has no
    // extension. A trailing blank inside the quotes is kept, so "txt " finds nothing.
    for (const Case& c : {
             Case{nullptr, all},
             Case{"", all},
             Case{"txt", txt},
             Case{"TXT", txt},
             Case{"tXt", txt},
             Case{".txt", txt},
             Case{"*.txt", txt},
             Case{"*.TXT", txt},
             Case{"*.gz", {"archive.tar.gz"}},
             Case{".tar.gz", {}},
             Case{"*.tar.gz", {}},
             Case{"*", all},
             Case{"*.*", all},
             Case{"..txt", {}},
             Case{"**.txt", {}},
             Case{"txt*", {}},
             Case{"*txt", {}},
             Case{"txt ", {}},
             Case{"gz", {"archive.tar.gz"}},
             Case{"GZ", {"archive.tar.gz"}},
             Case{"TEXT", {"notes.text"}},
             Case{"tar.gz", {}},
             Case{"text", {"notes.text"}},
         }) {
        const std::string line = c.filter ? std::string(R"(filelist("f", "maps", ")") + c.filter + "\")"
                                          : std::string(R"(filelist("f", "maps"))");
        SCOPED_TRACE(line);
        // The rig is shared by all rows, so the log is emptied first; otherwise the writes of
        // earlier rows would show up in the comparison.
        rig.engine.variableLog.clear();
        EXPECT_EQ(rig.run(line), numeric(static_cast<double>(c.stored.size())));
        std::vector<std::string> expected;
        // Numbers count matches, not files looked at: with "gz" the second file of the folder
        // becomes f[1].
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            expected.push_back("f[" + std::to_string(i + 1) + "]=" + c.stored[i]);
        }
        EXPECT_EQ(setInOrder(), expected);
    }
}

TEST_F(FileList, ASecondCallWithFewerMatchesLeavesHigherVariablesAlone) {
    // This value is overwritten by the first call, which stores ten names, so v[9] ends as the
    // ninth file and not as the script's text.
    rig.engine.variables["v[9]"] = "set by the script";
    EXPECT_EQ(rig.run(R"(filelist("v", "maps"))"), numeric(10));
    // Only v[1] is written here. v[2] to v[10] keep what the first call stored, so a script must
    // use the returned count and not probe for the first unset variable.
    EXPECT_EQ(rig.run(R"(filelist("v", "maps", "gz"))"), numeric(1));
    EXPECT_EQ(rig.engine.variables["v[1]"], "archive.tar.gz");
    EXPECT_EQ(rig.engine.variables["v[2]"], "archive.tar.gz");  // from the first call
    EXPECT_EQ(rig.engine.variables["v[10]"], "город.txt");
    EXPECT_EQ(rig.engine.variables["v[9]"], "Ärger.txt");
}

// A rooted folder is listed where it is, a relative one under the game folder; the message for
// a missing folder keeps its words, which scripts may match.
TEST_F(FileList, RootedFoldersAreListedWhereTheyAreOthersBelowTheGameFolder) {
    struct Case {
        const char* line;
        Returned result;
        std::vector<std::string> messages;
    };
    // Forward slashes become backslashes before the folder is looked up, which is why "E:/nothing"
    // is reported as E:\nothing. "\\?\D:\Sounds" counts as rooted because it starts with two
    // separators. "D:Sounds" has no separator after the colon, so it is appended to the game
    // folder.
    for (const Case& c : {
             Case{R"(filelist("v", "empty"))", numeric(0), {}},
             Case{R"(filelist("v", "empty", "txt"))", numeric(0), {}},
             Case{R"(filelist("v", "nowhere"))",
                  kNumericZero,
                  {"Directory: C:\\Games\\Quest\\nowhere does not exist! Program ending"}},
             Case{R"(filelist("v", "maps\sub.txt"))", numeric(1), {}},
             Case{R"(filelist("v", "maps/sub.txt"))", numeric(1), {}},
             Case{R"(filelist("v", "C:\Games\Quest\maps\sub.txt"))", numeric(1), {}},
             Case{R"(filelist("g", "D:\Sounds", "wav"))", numeric(2), {}},
             Case{R"(filelist("g", "D:/Sounds/", "WAV"))", numeric(2), {}},
             Case{R"(filelist("g", "\\srv\share\music"))", numeric(3), {}},
             Case{R"(filelist("g", "//srv/share/music", "mid"))", numeric(1), {}},
             Case{R"(filelist("g", "\\?\D:\Sounds"))", numeric(3), {}},
             Case{R"(filelist("v", "E:\nothing"))",
                  kNumericZero,
                  {"Directory: E:\\nothing does not exist! Program ending"}},
             Case{R"(filelist("v", "E:/nothing"))",
                  kNumericZero,
                  {"Directory: E:\\nothing does not exist! Program ending"}},
             // Drive-relative: not rooted, so below the game folder as before.
             Case{R"(filelist("v", "D:Sounds"))",
                  kNumericZero,
                  {"Directory: C:\\Games\\Quest\\D:Sounds does not exist! Program ending"}},
         }) {
        SCOPED_TRACE(c.line);
        // A fresh rig per row lets the last check compare the number of variables with the result
        // of this one command.
        Rig r;
        r.fs.addFolder("C:\\Games\\Quest\\empty");
        r.fs.addFile("C:\\Games\\Quest\\maps\\sub.txt\\inner.txt");
        for (const char* name : {"boom.wav", "CRASH.WAV", "notes.txt"})
            r.fs.addFile(std::string("D:\\Sounds\\") + name);
        for (const char* name : {"a.mid", "b.ogg", "c.xm"}) r.fs.addFile(std::string("\\\\srv\\share\\music\\") + name);
        // The folder more.wav matches the filter by name, yet the wav rows still expect 2:
        // boom.wav and CRASH.WAV.
        r.fs.addFolder("D:\\Sounds\\more.wav");
        EXPECT_EQ(r.run(c.line), c.result);
        EXPECT_EQ(r.engine.messages, c.messages);
        EXPECT_EQ(r.engine.variables.size(), static_cast<std::size_t>(c.result.num));
    }
}

TEST_F(FileList, AnEmptyFolderTextListsTheGameFolderItself) {
    rig.fs.addFile("C:\\Games\\Quest\\game.ini");
    rig.fs.addFile("C:\\Games\\Quest\\Quest.exe");
    // Only the two files directly in the game folder count; maps and empty are folders. game.ini
    // comes before Quest.exe because case is ignored, whereas a plain byte comparison would put
    // the capital first.
    EXPECT_EQ(rig.run(R"(filelist("g", ""))"), numeric(2));
    EXPECT_EQ(setInOrder(), (std::vector<std::string>{"g[1]=game.ini", "g[2]=Quest.exe"}));
    // Joining the game folder, a backslash and no further text leaves the trailing separator seen
    // in this call.
    EXPECT_EQ(rig.fs.calls[0], "folderExists(C:\\Games\\Quest\\)");
}

TEST_F(FileList, WrongArgumentsSendTheFirstFailingMessage) {
    const std::string count = "FileList() requires two or three data elements-- ";
    const std::string literal = "FileList() requires a literal data element-- ";
    struct Case {
        const char* line;
        std::string fixed;
    };
    // The count is checked before the types: the last row has five numeric elements and still gets
    // the count message. Each message ends with the command line exactly as it was written.
    for (const Case& c : {
             Case{"filelist()", count},
             Case{R"(filelist("v"))", count},
             Case{R"(filelist("v", "maps", "txt", "x"))", count},
             Case{R"(filelist(1, "maps"))", literal},
             Case{R"(filelist("v", 2))", literal},
             Case{R"(filelist("v", "maps", 3))", literal},
             Case{R"(filelist(1, 2, 3, 4, 5))", count},
         }) {
        SCOPED_TRACE(c.line);
        Rig r;
        r.fs.addFolder("C:\\Games\\Quest\\maps");
        EXPECT_EQ(r.run(c.line), kNumericZero);
        EXPECT_EQ(r.engine.messages, std::vector<std::string>{c.fixed + c.line});
        EXPECT_TRUE(r.engine.variables.empty());
        // Arguments are rejected before the file system is touched, even though the maps folder
        // exists here.
        EXPECT_TRUE(r.fs.calls.empty());
    }
}

// A failing variable is skipped, its number is not reused, and the count still covers it.
TEST_F(FileList, AFailingVariableIsSkippedAndTheLoopGoesOn) {
    // The fake counts CBSetString calls over its whole life. The first command makes call 1, so
    // call 2 is the first write of the second command, and w[1] for Alpha.txt is the one lost.
    rig.engine.failOn("CBSetString", 2);
    EXPECT_EQ(rig.run(R"(filelist("v", "maps", "gz"))"), numeric(1));
    rig.engine.variableLog.clear();
    EXPECT_EQ(rig.run(R"(filelist("w", "maps", "txt"))"), numeric(7));
    EXPECT_EQ(setInOrder(), (std::vector<std::string>{"w[2]=locked.txt", "w[3]=NOTES.TXT", "w[4]=readme.txt",
                                                      "w[5]=zeta.txt", "w[6]=Ärger.txt", "w[7]=город.txt"}));
}

TEST_F(FileList, NeverFailsTowardsTheEngine) {
    const char* plain = R"(filelist("v", "maps"))";
    struct Case {
        const char* line;
        const char* engineFailing;
        const char* fsFailing;
        Returned result;
    };
    // Each row breaks one member of the engine or the file system. A failing folderExists does not
    // stop the listing, so both files are still stored, while a failing listFolder or
    // extensionName ends with a count of 0.
    for (const Case& c : {
             // A failed parse leaves no elements, so the count message goes out.
             Case{plain, "CBGetBracketElement", "", kNumericZero},
             Case{plain, "CBCountBracketElements", "", kNumericZero},
             Case{R"(filelist("v"))", "CBDebugMessage", "", kNumericZero},
             Case{R"(filelist("v", "nowhere"))", "CBDebugMessage", "", kNumericZero},
             Case{plain, "", "listFolder", numeric(0)},
             Case{R"(filelist("v", "maps", "txt"))", "", "extensionName", numeric(0)},
             Case{plain, "", "folderExists", numeric(2)},
         }) {
        SCOPED_TRACE(std::string(c.line) + " " + c.engineFailing + c.fsFailing);
        Rig r;
        for (const char* name : {"a.txt", "b.txt"}) r.fs.addFile(std::string("C:\\Games\\Quest\\maps\\") + name);
        if (*c.engineFailing) r.engine.failOn(c.engineFailing);
        r.fs.failing = c.fsFailing;
        Returned out;
        EXPECT_NO_THROW(out = r.run(c.line));
        EXPECT_EQ(out, c.result);
    }
    // A missing file system also gives a count of 0 here, unlike fileexist, direxist and
    // getfilename, which raise an error in that case.
    Rig r;
    r.ports.fileSystem = nullptr;
    EXPECT_EQ(r.run(plain), numeric(0));
}

// Mended: the counter is 32-bit, so a large folder is numbered in full.
TEST(FileListLarge, FortyThousandFilesGiveFortyThousandVariables) {
    Rig rig;
    for (int i = 1; i <= 40000; ++i) {
        char name[32];
        // Zero padding to five digits makes name order equal number order, so variable i must hold
        // file i. The longest path takes 29 characters and a terminator, which fits the 32-byte
        // buffer.
        std::snprintf(name, sizeof name, "C:\\Games\\Quest\\big\\f%05d.dat", i);
        rig.fs.addFile(name);
    }
    EXPECT_EQ(rig.run(R"(filelist("b", "big"))"), numeric(40000));
    EXPECT_EQ(rig.engine.variables.size(), 40000u);
    // 32768 is one more than a signed 16-bit counter can hold, so this is the first variable such
    // a counter would miss.
    EXPECT_EQ(rig.engine.variables["b[32768]"], "f32768.dat");
    EXPECT_EQ(rig.engine.variables["b[40000]"], "f40000.dat");
}

}  // namespace
}  // namespace orvel::plugin::testing
