// fileexist, direxist, getfilename and gamepath driven through executeCommand.
#include <gtest/gtest.h>

#include "rig.hpp"

namespace orvel::plugin::testing {
namespace {

// Runs the file commands against a fake file system and checks each answer together with the path
// the command handed down. The fixture fills that file system before every test, and tests that
// inspect its call log clear it before each script line, so an entry belongs to one command.
// Relative texts must land under C:\Games\Quest, while rooted ones keep their own root and only
// have their slashes turned into backslashes. Wrong arguments, parse failures and file system
// failures have tests of their own.
struct FileQueries : ::testing::Test {
    Rig rig;
    FileQueries() {
        rig.fs.addFile("C:\\Games\\Quest\\data\\x.txt");
        // The same relative name exists under the game folder and under C:\, so a wrong root could
        // still answer 1; only the recorded path tells them apart. The read-only attribute must
        // not hide the file.
        rig.fs.addFile("C:\\data\\x.txt", kAttrReadOnly);
        rig.fs.addFolder("C:\\Games\\Quest\\maps");
        rig.fs.addFile("C:\\Games\\Quest\\Карта\\город.map");
        // Mirrors the server file below under the game folder, so that a server path wrongly
        // joined to that folder could find something and has to be caught by its path.
        rig.fs.addFile("C:\\Games\\Quest\\srv\\share\\x.txt");
        rig.fs.addFile("\\\\srv\\share\\x.txt");
        rig.fs.addFile("D:\\Sounds\\boom.wav");
        rig.fs.addFile("\\\\srv\\share\\music\\song.mid");
        rig.fs.addFile("C:\\Games\\other\\y.txt");
    }
};

TEST_F(FileQueries, ExistenceTestsByThePathRule) {
    struct Case {
        const char* line;
        const char* pathTested;
        double answer;
    };
    // "\data\x.txt" has one leading separator, so isRootedPath says no and scriptPath adds its own
    // backslash, giving the doubled one in the expected path. "C:x.txt" is not rooted either,
    // because its third character is no separator.
    for (const Case& c : {
             Case{R"(fileexist("C:\data\x.txt"))", R"(C:\data\x.txt)", 1},
             Case{R"(fileexist("data\x.txt"))", R"(C:\Games\Quest\data\x.txt)", 1},
             Case{R"(FileExist("c:\nothing.txt"))", R"(c:\nothing.txt)", 0},
             // A server path names its own root; a drive-relative name stays under the game folder.
             Case{R"(fileexist("\\srv\share\x.txt"))", R"(\\srv\share\x.txt)", 1},
             Case{R"(fileexist("C:x.txt"))", R"(C:\Games\Quest\C:x.txt)", 0},
             Case{R"(fileexist("\data\x.txt"))", R"(C:\Games\Quest\\data\x.txt)", 1},
             Case{R"(fileexist("maps"))", R"(C:\Games\Quest\maps)", 0},
             Case{R"(direxist("maps"))", R"(C:\Games\Quest\maps)", 1},
             Case{R"(direxist("data\x.txt"))", R"(C:\Games\Quest\data\x.txt)", 0},
             Case{R"(direxist("C:\data"))", R"(C:\data)", 1},
             Case{R"(fileexist("Карта\город.map"))", R"(C:\Games\Quest\Карта\город.map)", 1},
             Case{R"(direxist("Карта"))", R"(C:\Games\Quest\Карта)", 1},
         }) {
        SCOPED_TRACE(c.line);
        rig.fs.calls.clear();
        EXPECT_EQ(rig.run(c.line), numeric(c.answer));
        // Exactly one call: the answer comes from a single test of one path, with no second lookup
        // elsewhere.
        ASSERT_EQ(rig.fs.calls.size(), 1u);
        const std::string& call = rig.fs.calls[0];
        // Cutting after the first "(" drops the member's name, so one check serves both fileExists
        // and folderExists.
        EXPECT_EQ(call.substr(call.find('(') + 1), std::string(c.pathTested) + ")");
        EXPECT_TRUE(rig.engine.messages.empty());
    }
}

// One rule for every command: a drive with "\" or "/", a server share either way round and a
// "\\?\" path are taken where they are; anything else is under the game folder.
TEST_F(FileQueries, PathFormsAgreeAcrossTheFourCommands) {
    struct Case {
        const char* folderText;
        char separator;  // between the folder text and the name in the file's text
        const char* name;
        const char* folderTested;
    };
    // "//srv/share/music" is rooted by its two leading separators, and scriptPath then turns each
    // "/" into "\". The "\\?\" forms pass the same two-separator test. "..\other" is joined as it
    // stands, with the ".." still in the path.
    for (const Case& c : {
             Case{R"(D:\Sounds)", '\\', "boom.wav", R"(D:\Sounds)"},
             Case{R"(D:/Sounds)", '/', "boom.wav", R"(D:\Sounds)"},
             Case{R"(D:\Sounds)", '/', "boom.wav", R"(D:\Sounds)"},
             Case{R"(\\srv\share\music)", '\\', "song.mid", R"(\\srv\share\music)"},
             Case{R"(//srv/share/music)", '/', "song.mid", R"(\\srv\share\music)"},
             Case{R"(\\?\D:\Sounds)", '\\', "boom.wav", R"(\\?\D:\Sounds)"},
             Case{R"(\\?\UNC\srv\share\music)", '\\', "song.mid", R"(\\?\UNC\srv\share\music)"},
             Case{"data", '\\', "x.txt", R"(C:\Games\Quest\data)"},
             Case{"data", '/', "x.txt", R"(C:\Games\Quest\data)"},
             Case{R"(..\other)", '\\', "y.txt", R"(C:\Games\Quest\..\other)"},
             Case{"../other", '/', "y.txt", R"(C:\Games\Quest\..\other)"},
         }) {
        const std::string fileText = std::string(c.folderText) + c.separator + c.name;
        // The expected path joins with a backslash whichever separator the script text used, since
        // scriptPath converts them all.
        const std::string fileTested = std::string(c.folderTested) + "\\" + c.name;
        SCOPED_TRACE(fileText);
        struct Expect {
            std::string line;
            Returned result;
            std::string firstCall;
        };
        for (const Expect& e : {
                 Expect{"fileexist(\"" + fileText + "\")", numeric(1), "fileExists(" + fileTested + ")"},
                 Expect{"direxist(\"" + std::string(c.folderText) + "\")", numeric(1),
                        "folderExists(" + std::string(c.folderTested) + ")"},
                 Expect{"getfilename(\"" + fileText + "\")", literal(c.name), "absolutePathName(" + fileTested + ")"},
                 Expect{"filelist(\"v\", \"" + std::string(c.folderText) + "\")", numeric(1),
                        "folderExists(" + std::string(c.folderTested) + ")"},
             }) {
            SCOPED_TRACE(e.line);
            rig.fs.calls.clear();
            // The filelist line runs last, so the v[1] read after this loop is its work; clearing
            // here keeps a name from the previous path form from passing for it.
            rig.engine.variables.clear();
            EXPECT_EQ(rig.run(e.line), e.result);
            ASSERT_FALSE(rig.fs.calls.empty());
            // Only the first call is compared, because a command may go on to others: getfilename
            // asks for fileName after absolutePathName.
            EXPECT_EQ(rig.fs.calls[0], e.firstCall);
            EXPECT_TRUE(rig.engine.messages.empty());
        }
        EXPECT_EQ(rig.engine.variables["v[1]"], c.name);
    }
}

TEST_F(FileQueries, GetFilenameAnswersTheLastComponentOfTheNormalisedPath) {
    struct Case {
        const char* line;
        const char* name;
    };
    // "a\.\b\..\c.txt" normalises to a\c.txt and so answers c.txt, and the trailing separator of
    // "maps\" is ignored. maps\town.map was never added to the fixture: the answer rests on the
    // path text, not on a file being there.
    for (const Case& c : {
             Case{R"(getfilename("maps\town.map"))", "town.map"},
             Case{R"(getfilename("..\other\x.txt"))", "x.txt"},
             Case{R"(GetFilename("a\.\b\..\c.txt"))", "c.txt"},
             Case{R"(getfilename("Карта\город.map"))", "город.map"},
             Case{R"(getfilename("maps\"))", "maps"},
             // Absolute texts and server paths answer their own last component.
             Case{R"(getfilename("D:\music\song.mid"))", "song.mid"},
             Case{R"(getfilename("\\srv\share\deep\x.txt"))", "x.txt"},
             Case{R"(getfilename("D:\music\..\y.txt"))", "y.txt"},
         }) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(rig.run(c.line), literal(c.name));
        EXPECT_TRUE(rig.engine.messages.empty());
    }
}

// A relative text is normalised under the game folder; an absolute or server path on its own,
// so that no second root ever reaches the normaliser.
TEST_F(FileQueries, GetFilenameNormalisesUnderTheGameFolderUnlessRootedElsewhere) {
    struct Case {
        const char* text;
        const char* handedOn;
    };
    for (const Case& c :
         {Case{R"(..\other\x.txt)", R"(C:\Games\Quest\..\other\x.txt)"},
          Case{R"(C:x.txt)", R"(C:\Games\Quest\C:x.txt)"}, Case{R"(D:\music\song.mid)", R"(D:\music\song.mid)"},
          Case{R"(\\srv\share\x.txt)", R"(\\srv\share\x.txt)"}}) {
        SCOPED_TRACE(c.text);
        rig.fs.calls.clear();
        rig.run(std::string("getfilename(\"") + c.text + "\")");
        // Two calls make the whole command: the joined path is normalised, then the last component
        // is taken from a path. The rfind at position 0 is a starts-with test, as the argument of
        // that second call is not pinned here.
        ASSERT_EQ(rig.fs.calls.size(), 2u);
        EXPECT_EQ(rig.fs.calls[0], std::string("absolutePathName(") + c.handedOn + ")");
        EXPECT_EQ(rig.fs.calls[1].rfind("fileName(", 0), 0u);
    }
}

TEST_F(FileQueries, WrongArgumentsSendTheirMessageAndReturnNumericZero) {
    struct Case {
        const char* line;
        const char* message;
    };
    // fileexist and direxist use their ONE-element message for a wrong type as well as a wrong
    // count, whereas getfilename(3) gets a separate literal message.
    for (const Case& c : {
             Case{"getfilename()", "GetFilename() requires ONE data element-- "},
             Case{R"(getfilename("a", "b"))", "GetFilename() requires ONE data element-- "},
             Case{"getfilename(3)", "GetFilename() requires a literal data element-- "},
             Case{"fileexist()", "FileExist() requires ONE data element-- "},
             Case{R"(fileexist("a", "b"))", "FileExist() requires ONE data element-- "},
             Case{"direxist()", "DirExist() requires ONE data element-- "},
             Case{R"(direxist(1, 2, 3, 4))", "DirExist() requires ONE data element-- "},
             // A number names no file (it would have tested the game folder itself).
             Case{"fileexist(5)", "FileExist() requires ONE data element-- "},
             Case{"direxist(5)", "DirExist() requires ONE data element-- "},
             Case{"DirExist(0)", "DirExist() requires ONE data element-- "},
             Case{"gamepath(1)", "GamePath() requires no data elements-- "},
             Case{R"(GamePath("x"))", "GamePath() requires no data elements-- "},
         }) {
        SCOPED_TRACE(c.line);
        rig.engine.messages.clear();
        rig.fs.calls.clear();
        EXPECT_EQ(rig.run(c.line), kNumericZero);
        EXPECT_EQ(rig.engine.messages, std::vector<std::string>{std::string(c.message) + c.line});
        EXPECT_TRUE(rig.engine.variables.empty());
        // Refusal comes before any path is tested, so a bad line never reaches the file system.
        EXPECT_TRUE(rig.fs.calls.empty());
    }
}

TEST_F(FileQueries, GamePathAnswersTheGameFolder) {
    EXPECT_EQ(rig.run("gamepath()"), literal("C:\\Games\\Quest"));
    // Changing the folder between two runs shows that it is read anew each time. The last
    // component is not "plugin", so the folder is kept whole.
    rig.ports.pluginFolder = "D:\\Квест";
    EXPECT_EQ(rig.run("gamepath()"), literal("D:\\Квест"));
}

// gamepath never fails towards the engine: a failed parse leaves no elements, a failed
// message is dropped.
TEST_F(FileQueries, GamePathContinuesOnError) {
    for (const char* failing : {"CBGetBrackets", "CBCountBracketElements"}) {
        Rig r;
        r.engine.failOn(failing);
        // The 1 would normally be refused, but a failed parse leaves no arguments, which is just
        // what gamepath accepts, so it answers the game folder.
        EXPECT_EQ(r.run("gamepath(1)"), literal(Rig::kGame)) << failing;
    }
    Rig r;
    // Here the parse succeeds and the argument is refused; losing the message does not change the
    // zero result.
    r.engine.failOn("CBDebugMessage");
    EXPECT_EQ(r.run("gamepath(1)"), kNumericZero);
}

TEST_F(FileQueries, FileSystemFailuresFailTheCommand) {
    struct Case {
        const char* line;
        const char* member;
    };
    // getfilename appears twice because it depends on two members, and a failure of either one has
    // to reach the caller.
    for (const Case& c : {Case{R"(fileexist("a"))", "fileExists"}, Case{R"(direxist("a"))", "folderExists"},
                          Case{R"(getfilename("a"))", "absolutePathName"}, Case{R"(getfilename("a"))", "fileName"}}) {
        SCOPED_TRACE(c.member);
        Rig r;
        r.fs.failing = c.member;
        // The results are written through reference arguments, so starting from a marker value
        // shows that a command which throws leaves all three as they were.
        Returned out = kUntouched;
        EXPECT_THROW(executeCommand(r.ports, c.line, out.dataType, out.lit, out.num, true), ScriptError);
        EXPECT_EQ(out, kUntouched);
    }
}

}  // namespace
}  // namespace orvel::plugin::testing
