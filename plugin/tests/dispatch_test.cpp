// Command names, the dispatcher's write-back, the game folder and the class's plain members.
#include <gtest/gtest.h>

#include "core/misc.hpp"
#include "rig.hpp"

namespace orvel::plugin::testing {
namespace {

// Checks the layer above the single commands: recognising a name, routing it, and writing type,
// text and number back to the caller. Names must match in full apart from case, without trimming.
// Most tests send a line through the rig and compare the result or the engine's call log. The
// error tests call executeCommand directly with outputs preset to a marker value, so that any
// write before the throw shows. The last tests check gameFolder and the fixed plug-in members,
// which need no rig.
TEST(IsPluginCommand, MatchesTheSixNamesInAnyCase) {
    struct Case {
        const char* name;
        bool owned;
    };
    for (const Case& c :
         {Case{"filelist", true}, Case{"FileList", true}, Case{"FILELIST", true}, Case{"pathfinch", true},
          Case{"PathFinch", true}, Case{"fileexist", true}, Case{"DirExist", true}, Case{"gamepath", true},
          Case{"GetFileName", true}, Case{"filelist2", false}, Case{"file list", false}, Case{"filelist ", false},
          Case{" filelist", false}, Case{"", false}, Case{"file", false}, Case{"getfilenames", false}}) {
        EXPECT_EQ(isPluginCommand(c.name), c.owned) << '"' << c.name << '"';
    }
}

// A name that belongs to no command still produces a result, whichever way the return-data flag is
// set.
TEST(ExecuteCommand, UnknownNameWritesNumericZeroOverWhatWasThere) {
    for (bool usingReturnData : {true, false}) {
        Rig rig;
        EXPECT_EQ(rig.run(R"(playsound("x.wav"))", usingReturnData), kNumericZero);
        // The name comes from the engine and nothing else is asked or told.
        EXPECT_EQ(rig.engine.calls, std::vector<std::string>{R"(CBGetCommandName(playsound("x.wav")))"});
    }
}

TEST(ExecuteCommand, RoutesByTheEnginesNameInAnyCase) {
    Rig rig;
    // The scripted answer holds one file, which is what the count of 1 below reflects.
    rig.browser.answer = {false, Rig::kGame, {"a.txt"}};
    EXPECT_EQ(rig.run(R"(PathFinch("v", "true"))"), numeric(1));
    // "true" as the second element opens the browser for multiple selection, starting in the game
    // folder.
    EXPECT_EQ(rig.browser.opened, std::vector<std::string>{"multi C:\\Games\\Quest"});
    EXPECT_EQ(rig.run("GAMEPATH()"), literal(Rig::kGame));
}

// The whole conversation with the engine for one command: name, arguments, then the work.
TEST(ExecuteCommand, TalksToTheEngineInTheDocumentedOrder) {
    Rig rig;
    rig.fs.addFile("C:\\Games\\Quest\\maps\\b.map");
    rig.fs.addFile("C:\\Games\\Quest\\maps\\A.map");
    EXPECT_EQ(rig.run(R"(FileList("m", "maps"))"), numeric(2));
    // The log joins a call's arguments with commas, so CBGetBracketElement("m", "maps", 1) is the
    // bracket text followed by element number 1. Each element takes three calls: fetch, type,
    // value. The elements still carry their quotes until the value is read. All arguments are read
    // before the first variable is set, and A.map comes first although b.map was added earlier.
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{
                                    R"(CBGetCommandName(FileList("m", "maps")))",
                                    R"(CBGetBrackets(FileList("m", "maps")))",
                                    R"(CBCountBracketElements("m", "maps"))",
                                    R"(CBGetBracketElement("m", "maps", 1))",
                                    R"(CBGetElementType("m"))",
                                    R"(CBGetStringElementValue("m"))",
                                    R"(CBGetBracketElement("m", "maps", 2))",
                                    R"(CBGetElementType("maps"))",
                                    R"(CBGetStringElementValue("maps"))",
                                    "CBSetString(m[1], A.map)",
                                    "CBSetString(m[2], b.map)",
                                }));
}

TEST(ExecuteCommand, UsingReturnDataDoesNotChangeTheWriteBack) {
    Rig rig;
    EXPECT_EQ(rig.run("gamepath()", false), literal(Rig::kGame));
    // gamepath takes no elements, so the extra one turns the literal answer into numeric zero.
    EXPECT_EQ(rig.run("gamepath(1)", false), kNumericZero);
}

TEST(ExecuteCommand, AnEscapingErrorLeavesTheEnginesVariablesUntouched) {
    // The getfilename row with two elements fails while reporting its wrong argument count, so
    // even an error message that cannot be sent reaches the caller as an error. filelist differs:
    // it absorbs the same engine failures and returns zero.
    struct Case {
        const char* line;
        const char* failing;
    };
    // The engine failing to name the command, and handlers that do not absorb engine errors.
    for (const Case& c :
         {Case{"gamepath()", "CBGetCommandName"}, Case{R"(fileexist("a.txt"))", "CBGetBrackets"},
          Case{R"(direxist("a"))", "CBGetStringElementValue"}, Case{R"(getfilename("a", "b"))", "CBDebugMessage"},
          Case{R"(getfilename(1))", "CBGetNumElementValue"}}) {
        SCOPED_TRACE(c.line);
        Rig rig;
        rig.engine.failOn(c.failing);
        // The outputs start at the marker value and are compared after the throw, which proves
        // that the write-back happens only once the handler has finished.
        Returned r = kUntouched;
        EXPECT_THROW(executeCommand(rig.ports, c.line, r.dataType, r.lit, r.num, true), ScriptError);
        EXPECT_EQ(r, kUntouched);
    }
}

TEST(ExecuteCommand, WithoutCallbacksFailsAndTouchesNothing) {
    Rig rig;
    rig.ports.callbacks = nullptr;
    Returned r = kUntouched;
    // A plain try block is used because the error number matters as well as the type; the failure
    // after the call catches the case where nothing is thrown.
    try {
        executeCommand(rig.ports, "gamepath()", r.dataType, r.lit, r.num, true);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.number, kErrObjectNotSet);
    }
    EXPECT_EQ(r, kUntouched);
}

TEST(ExecuteCommand, AFileSystemThatCannotBeMadeFailsTheFileQueries) {
    // These three commands cannot answer without a file system, so they raise an error and do not
    // report "not found" as if they had looked.
    for (const char* line : {R"(fileexist("a"))", R"(direxist("a"))", R"(getfilename("a"))"}) {
        SCOPED_TRACE(line);
        Rig rig;
        rig.ports.fileSystem = nullptr;
        Returned r = kUntouched;
        try {
            executeCommand(rig.ports, line, r.dataType, r.lit, r.num, true);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.number, kErrCannotCreateObject);
        }
        EXPECT_EQ(r, kUntouched);
    }
}

TEST(GameFolder, TheFolderAboveAPluginFolderOtherwiseTheLibrarysOwn) {
    struct Case {
        const char* libraryFolder;
        const char* game;
    };
    // For plugin\x64 two levels are removed, but x64 is dropped only when plugin is directly above
    // it. The check runs once, from the end: plugin\x64\plugin loses just its last part and keeps
    // plugin\x64. "C:\plugin" gives "C:" without a separator because callers add their own. A bare
    // "plugin" has nothing above it, so the result is empty. Separators inside the remaining path
    // stay as they were written.
    for (const Case& c : {
             Case{"C:\\Games\\Quest\\plugin", "C:\\Games\\Quest"},
             Case{"C:\\Games\\Quest\\PlugIn", "C:\\Games\\Quest"},
             Case{"C:\\Games\\Quest\\PLUGIN\\", "C:\\Games\\Quest"},
             Case{"C:\\plugin", "C:"},
             Case{"\\\\srv\\share\\quest\\plugin", "\\\\srv\\share\\quest"},
             // Not named "plugin": the library's own folder, without "-" or a trailing separator.
             Case{"C:\\Games\\Quest\\plugins", "C:\\Games\\Quest\\plugins"},
             Case{"C:\\Games\\Quest", "C:\\Games\\Quest"},
             Case{"C:\\Games\\Quest\\", "C:\\Games\\Quest"},
             // A "\plugin-" inside the path is part of a name and stays.
             Case{"C:\\plugin-kit\\Quest", "C:\\plugin-kit\\Quest"},
             Case{"C:\\plugin-kit\\plugin", "C:\\plugin-kit"},
             Case{"C:\\Spiele\\Квест\\plugin", "C:\\Spiele\\Квест"},
             // The 64-bit library in plugin\x64 serves the same game; x64 elsewhere is a folder.
             Case{"C:\\Games\\Quest\\plugin\\x64", "C:\\Games\\Quest"},
             Case{"C:\\Games\\Quest\\PlugIn\\X64\\", "C:\\Games\\Quest"},
             Case{"C:/Games/Quest/plugin/x64", "C:/Games/Quest"},
             Case{"C:\\plugin\\x64", "C:"},
             Case{"C:\\Games\\Quest\\x64", "C:\\Games\\Quest\\x64"},
             Case{"C:\\Games\\Quest\\plugin\\x86", "C:\\Games\\Quest\\plugin\\x86"},
             Case{"C:\\Games\\Quest\\plugin\\x64\\plugin", "C:\\Games\\Quest\\plugin\\x64"},
             Case{"x64", "x64"},
             // Never a trailing separator, doubled ones included; "/" separates as "\\" does.
             Case{"C:\\Games\\Quest\\\\plugin", "C:\\Games\\Quest"},
             Case{"C:\\Games\\Quest\\plugin\\\\", "C:\\Games\\Quest"},
             Case{"C:/Games/Quest/plugin", "C:/Games/Quest"},
             Case{"C:\\Games/Quest/Plugin/", "C:\\Games/Quest"},
             Case{"C:/plugin", "C:"},
             Case{"C:\\", "C:"},
             Case{"\\\\srv\\share\\", "\\\\srv\\share"},
             Case{"C:\\Games\\myplugin", "C:\\Games\\myplugin"},
             Case{"plugin", ""},
             Case{"\\", ""},
             Case{"", ""},
         }) {
        EXPECT_EQ(gameFolder(c.libraryFolder), c.game) << c.libraryFolder;
    }
}

TEST(PluginMembers, IdentityAndKind) {
    EXPECT_EQ(pluginVersion(), "1.0.0");
    EXPECT_EQ(pluginDescription(), "GetOpenFilename");
    // 0x10001 has 1 in its low 16 bits, so it would be accepted if the request were cut to 16 bits
    // before the comparison.
    for (std::int32_t request : {0, 2, 3, 4, -1, 5, 0x10001}) EXPECT_FALSE(supportsPluginType(request)) << request;
    EXPECT_TRUE(supportsPluginType(1));
    // The arguments are arbitrary non-zero values, showing that the hooks answer 0 whatever they
    // are given.
    EXPECT_EQ(menuHook(1), 0);
    EXPECT_EQ(fightHook(3, 2, "bg.png", 1), 0);
    EXPECT_EQ(fightInformHook(1, 2, 3, 4, 5, 6, 7, 8, "hit", 9), 0);
}

}  // namespace
}  // namespace orvel::plugin::testing
