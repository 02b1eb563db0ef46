// pathfinch: argument checks, which window opens where, and the variables set from its outcome.
#include <gtest/gtest.h>

#include "rig.hpp"

namespace orvel::plugin::testing {
namespace {

// Drives pathfinch through a Rig whose fake browser records which window was opened and hands back
// a preset BrowserOutcome. Each test sets that outcome or a failure, runs a script line, and
// compares the returned number with the recorded window, variables and messages. The second
// argument picks the multi or single window, the folder goes into element 0 of the named variable,
// chosen names follow from 1, and their number is the result.
TEST(Pathfinch, TheModeTextChoosesTheWindowInAnyCase) {
    struct Case {
        const char* mode;
        const char* opened;
    };
    for (const Case& c : {Case{"true", "multi C:\\Games\\Quest"}, Case{"TRUE", "multi C:\\Games\\Quest"},
                          Case{"tRuE", "multi C:\\Games\\Quest"}, Case{"false", "single C:\\Games\\Quest"},
                          Case{"False", "single C:\\Games\\Quest"}}) {
        SCOPED_TRACE(c.mode);
        // A new Rig for each case keeps `opened` and `messages` free of entries from the case
        // before.
        Rig rig;
        rig.browser.answer = {false, "C:\\Games\\Quest", {}};
        EXPECT_EQ(rig.run(std::string(R"(pathfinch("p", ")") + c.mode + "\")"), numeric(0));
        EXPECT_EQ(rig.browser.opened, std::vector<std::string>{c.opened});
        EXPECT_TRUE(rig.engine.messages.empty());
    }
}

TEST(Pathfinch, WrongArgumentsSendTheirMessageAndOpenNothing) {
    const std::string two = "Pathfinch() requires two data elements-- ";
    const std::string literal = "Pathfinch() requires a literal data element-- ";
    const std::string boolean = "Pathfinch() requires a Boolean data element-- ";
    struct Case {
        const char* line;
        std::string fixed;
    };
    // The count is judged first, then the types, then the mode text: ("p", 1) gets the literal
    // message, not the Boolean one. The mode is not trimmed, so " true" and "false " are refused.
    for (const Case& c : {
             Case{"pathfinch()", two},
             Case{R"(pathfinch("p"))", two},
             Case{R"(pathfinch("p", "true", "x"))", two},
             Case{R"(pathfinch(1, "true"))", literal},
             Case{R"(pathfinch("p", 1))", literal},
             Case{R"(pathfinch("p", "yes"))", boolean},
             Case{R"(pathfinch("p", "1"))", boolean},
             Case{R"(pathfinch("p", " true"))", boolean},
             Case{R"(pathfinch("p", "false "))", boolean},
             Case{R"(pathfinch("p", ""))", boolean},
         }) {
        SCOPED_TRACE(c.line);
        Rig rig;
        EXPECT_EQ(rig.run(c.line), kNumericZero);
        // The message is the fixed text followed by the whole script line as it was passed in.
        EXPECT_EQ(rig.engine.messages, std::vector<std::string>{c.fixed + c.line});
        EXPECT_TRUE(rig.browser.opened.empty());
        EXPECT_TRUE(rig.engine.variables.empty());
    }
}

TEST(Pathfinch, StoresTheFolderThenTheChosenNamesAsTheWindowListsThem) {
    Rig rig;
    // Stands for a leftover of an earlier, longer list. Three names fill p[1] to p[3] and p[4] is
    // not cleared, so a script has to go by the returned count.
    rig.engine.variables["p[4]"] = "earlier";
    rig.browser.answer = {false, "D:\\Музыка\\Saves", {"a.sav", "B.sav", "город.sav"}};
    EXPECT_EQ(rig.run(R"(pathfinch("p", "true"))"), numeric(3));
    EXPECT_EQ(rig.engine.variableLog,
              (std::vector<std::string>{"p[0]=D:\\Музыка\\Saves", "p[1]=a.sav", "p[2]=B.sav", "p[3]=город.sav"}));
    EXPECT_EQ(rig.engine.variables["p[4]"], "earlier");
}

// Mended like filelist: the counter is 32-bit.
TEST(Pathfinch, MoreThan32767ChosenFilesAreAllNumbered) {
    Rig rig;
    rig.browser.answer.folder = "C:\\Big";
    for (int i = 1; i <= 40000; ++i) rig.browser.answer.chosen.push_back("f" + std::to_string(i));
    EXPECT_EQ(rig.run(R"(pathfinch("s", "true"))"), numeric(40000));
    // 40000 names plus s[0] for the folder make 40001 variables. s[32768] is the first index that
    // a signed 16-bit counter could not hold.
    EXPECT_EQ(rig.engine.variables.size(), 40001u);
    EXPECT_EQ(rig.engine.variables["s[32768]"], "f32768");
    EXPECT_EQ(rig.engine.variables["s[40000]"], "f40000");
}

// A game at a drive's root opens at that root, not in the drive's current folder.
TEST(Pathfinch, StartsInTheGameFolderAndAtTheRootOfADrive) {
    struct Case {
        const char* pluginFolder;
        const char* opened;
        const char* folderAfterTitleBarClose;
    };
    // gameFolder cuts "X:\plugin" down to "X:", which needs its backslash back to mean the root.
    // "x:\PlugIn\" shows that case and a trailing separator do not matter, and "X:\Quest" stays
    // whole because its last component is not "plugin".
    for (const Case& c : {Case{"C:\\Games\\Quest\\plugin", "single C:\\Games\\Quest", "C:\\Games\\Quest"},
                          Case{"X:\\plugin", "single X:\\", "X:\\"}, Case{"x:\\PlugIn\\", "single x:\\", "x:\\"},
                          Case{"X:\\Quest", "single X:\\Quest", "X:\\Quest"},
                          Case{"\\\\srv\\share\\plugin", "single \\\\srv\\share", "\\\\srv\\share"}}) {
        SCOPED_TRACE(c.pluginFolder);
        Rig rig;
        rig.ports.pluginFolder = c.pluginFolder;
        // The leading true marks a title-bar close. The outcome's own folder is empty, so the
        // value of s[0] has to come from the start folder.
        rig.browser.answer = {true, "", {}};
        EXPECT_EQ(rig.run(R"(pathfinch("s", "false"))"), numeric(0));
        EXPECT_EQ(rig.browser.opened, std::vector<std::string>{c.opened});
        EXPECT_EQ(rig.engine.variableLog, std::vector<std::string>{std::string("s[0]=") + c.folderAfterTitleBarClose});
    }
}

TEST(Pathfinch, NothingChosenOrClosedThroughTheTitleBarGivesZero) {
    struct Case {
        const char* name;
        BrowserOutcome outcome;
        std::vector<std::string> set;
    };
    for (const Case& c : {
             Case{"button, nothing chosen", {false, "C:\\Games", {}}, {"s[0]=C:\\Games"}},
             // The window's lists are gone; it had started in the game folder.
             Case{"title bar", {true, "C:\\Elsewhere", {"x.txt"}}, {"s[0]=C:\\Games\\Quest"}},
         }) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.browser.answer = c.outcome;
        // Zero holds for the title bar even though that outcome carries x.txt: its chosen names
        // are ignored along with its folder.
        EXPECT_EQ(rig.run(R"(pathfinch("s", "false"))"), numeric(0));
        EXPECT_EQ(rig.engine.variableLog, c.set);
    }
}

TEST(Pathfinch, NeverFailsTowardsTheEngine) {
    {
        Rig rig;
        // When the window cannot open, not even s[0] is set, and the command still returns 0
        // instead of throwing.
        rig.browser.cannotOpen = true;
        EXPECT_EQ(rig.run(R"(pathfinch("s", "true"))"), numeric(0));
        EXPECT_TRUE(rig.engine.variables.empty());
    }
    {
        Rig rig;
        rig.ports.browser = nullptr;
        EXPECT_EQ(rig.run(R"(pathfinch("s", "true"))"), numeric(0));
    }
    {
        // A failing variable is skipped; the rest are set and counted.
        Rig rig;
        rig.browser.answer = {false, "C:\\G", {"a", "b", "c"}};
        // Calls are numbered from 1, so call 1 is s[0] and call 3 is s[2]. That leaves s[1] and
        // s[3] in the log, while the result still counts all three names.
        rig.engine.failOn("CBSetString", 1);
        rig.engine.failOn("CBSetString", 3);
        EXPECT_EQ(rig.run(R"(pathfinch("s", "true"))"), numeric(3));
        EXPECT_EQ(rig.engine.variableLog, (std::vector<std::string>{"s[1]=a", "s[3]=c"}));
    }
    {
        // A failed parse leaves no elements: the count message, no window.
        Rig rig;
        rig.engine.failOn("CBGetBrackets");
        EXPECT_EQ(rig.run(R"(pathfinch("s", "true"))"), kNumericZero);
        EXPECT_EQ(rig.engine.messages,
                  std::vector<std::string>{R"(Pathfinch() requires two data elements-- pathfinch("s", "true"))"});
        EXPECT_TRUE(rig.browser.opened.empty());
    }
    {
        Rig rig;
        // The mode "maybe" is refused and its message cannot be delivered either; the second error
        // is dropped and the zero result stands.
        rig.engine.failOn("CBDebugMessage");
        EXPECT_EQ(rig.run(R"(pathfinch("s", "maybe"))"), kNumericZero);
    }
}

}  // namespace
}  // namespace orvel::plugin::testing
