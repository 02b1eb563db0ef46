// The launcher's main sequence: where setup.inf comes from, what it asks, what it starts and in
// which order, what it tells and logs, and the exit code it answers.
#include "launcher.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvel::setup {
namespace {

using Lines = std::vector<std::string>;

// The word that opens a box's entry in FakeSystem::calls. An icon other than the three named gives
// "tell".
const char* kindOf(BoxIcon icon) {
    return icon == BoxIcon::Error         ? "error"
           : icon == BoxIcon::Warning     ? "warning"
           : icon == BoxIcon::Information ? "info"
                                          : "tell";
}

// Plays the system for runSetup() and writes down what it is asked to do. Boxes, reads and starts
// share one list, so comparing `calls` checks their order and also that nothing else happened; log
// lines and opened logs are kept apart so that they do not disturb it.
struct FakeSystem : LauncherPort {
    bool answerYes = true;          // to the question
    bool answerContinue = true;     // to "Continue with ... anyway?"
    std::map<std::string, FileHead> files;  // path -> what reading it gives; others are absent
    std::map<std::string, Started> runs;    // program -> outcome; others run and exit 0
    std::optional<LogOpened> logFails;      // what opening any log gives; nothing: it opens
    Lines calls;                            // boxes and starts, in order
    Lines logged;                           // every line given, whether or not a log is open
    Lines logsOpened;

    bool askYesNo(const std::string& text, const std::string& title, BoxIcon icon) override {
        // The icon alone tells the two questions apart: without one it is the question about
        // installing, written "ask[...]" and answered by `answerYes`; with one it is
        // "ask-warning[...]" or the like, answered by `answerContinue`.
        calls.push_back((icon == BoxIcon::None ? std::string("ask") : std::string("ask-") + kindOf(icon)) + "[" + title +
                        "] " + text);
        return icon == BoxIcon::None ? answerYes : answerContinue;
    }
    void tell(const std::string& text, const std::string& title, BoxIcon icon) override {
        calls.push_back(std::string(kindOf(icon)) + "[" + title + "] " + text);
    }
    // Ends with a separator, which the expected default log paths must not double.
    std::string tempFolder() override { return "C:\\Users\\Ann\\Temp\\"; }
    LogOpened openLog(const std::string& path) override {
        // Noted before the outcome is chosen, so an attempt that fails is listed as well.
        logsOpened.push_back(path);
        return logFails ? *logFails : LogOpened{true, 0, {}};
    }
    Started runAndWait(const std::string& program, const std::string& commandLine) override {
        // The entry holds the whole command line, while the outcome is looked up by the program's
        // path alone. Tests can therefore change arguments without touching `runs`.
        calls.push_back("run " + commandLine);
        if (auto it = runs.find(program); it != runs.end()) return it->second;
        return {true, 0, {}};
    }
    FileHead readHead(const std::string& path, std::size_t limit) override {
        calls.push_back("read " + path);
        auto it = files.find(path);
        // Absent is kept distinct from Failed: after the first the launcher looks beside itself,
        // after the second it gives up.
        if (it == files.end()) return {FileHead::Status::Absent, {}, "not found"};
        // Cutting a copy leaves the stored file whole for a later read.
        FileHead head = it->second;
        if (head.bytes.size() > limit) head.bytes.resize(limit);
        return head;
    }
    std::string fromAnsi(std::string_view bytes) override {
        std::string out;  // Latin-1 stands in for the ANSI code page
        for (char c : bytes) {
            // Unsigned, so that bytes from 0x80 up compare and shift as 128 to 255.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x80) {
                out += c;
            } else {
                // Two UTF-8 bytes carry the eight bits: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29
                // = 0xA9, which is "é".
                out += static_cast<char>(0xC0 | (u >> 6));
                out += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        return out;
    }
    void log(const std::string& line) override { logged.push_back(line); }
};

constexpr const char* kFolder = "C:\\Media\\Disc";
// These strings are built from one another in this order; kRunRuntime and kRunPhase2 need the two
// paths to exist already.
const std::string kRuntime = "C:\\Media\\Disc\\runtime-setup.exe";
const std::string kPhase2 = "C:\\Media\\Disc\\phase2.exe";
const std::string kRunRuntime = "run \"" + kRuntime + "\" /Q";
const std::string kRunPhase2 = "run \"" + kPhase2 + "\"";
const std::string kBesideInf = "C:\\Media\\Disc\\setup.inf";

FileHead readable(std::string bytes) { return {FileHead::Status::Read, std::move(bytes), {}}; }

// Stored under the bare name, which is how the launcher asks for the file in the current folder.
FakeSystem withInf(std::string bytes) {
    FakeSystem sys;
    sys.files["setup.inf"] = readable(std::move(bytes));
    return sys;
}

TEST(Launcher, YesRunsBothInstallersFromTheLaunchersFolderInOrder) {
    // The second line has no "=", so it is a remark and changes no command line.
    FakeSystem sys = withInf("Demo Game\r\nignored\r\n");
    EXPECT_EQ(runSetup(sys, {}, kFolder), 0u);
    // The inner parentheses are for the macro: the preprocessor would split the braced list at its
    // commas.
    EXPECT_EQ(sys.calls,
              (Lines{"read setup.inf", "ask[Install] Do you wish to install Demo Game?", kRunRuntime, kRunPhase2}));
}

TEST(Launcher, NoStartsNothing) {
    FakeSystem sys = withInf("Demo Game");
    sys.answerYes = false;
    // Declining is not a failure, so the code is 0 and the log still closes with its exit line.
    EXPECT_EQ(runSetup(sys, {}, kFolder), 0u);
    EXPECT_EQ(sys.calls, (Lines{"read setup.inf", "ask[Install] Do you wish to install Demo Game?"}));
    EXPECT_EQ(sys.logged.back(), "Exit code 0");
}

TEST(Launcher, QuietAsksNothingAndLogsEveryStep) {
    FakeSystem sys = withInf("Demo Game\n");
    // An outcome is whether the program started, its exit code and the system's text. 3010 alone
    // would be the final answer, but phase2.exe not starting is a failure and turns it into 1.
    sys.runs[kRuntime] = {true, 3010, {}};
    sys.runs[kPhase2] = {false, 0, "The system cannot find the file specified"};
    Switches quiet;
    quiet.quiet = true;
    EXPECT_EQ(runSetup(sys, quiet, kFolder), 1u);
    EXPECT_EQ(sys.calls, (Lines{"read setup.inf", kRunRuntime, kRunPhase2}));
    // The whole log is compared, so the order counts too: each start is logged before its outcome,
    // and the question appears with its automatic answer although no box was shown.
    EXPECT_EQ(sys.logged, (Lines{
                              "Setup started from C:\\Media\\Disc, quiet",
                              "Product from setup.inf: Demo Game",
                              "Do you wish to install Demo Game? Yes (quiet)",
                              "Starting \"" + kRuntime + "\" /Q",
                              "Exit code 3010 from " + kRuntime,
                              "Starting \"" + kPhase2 + "\"",
                              "Cannot start " + kPhase2 + ": The system cannot find the file specified",
                              "Exit code 1",
                          }));
}

TEST(Launcher, SetupInfFromTheCurrentFolderElseBesideTheLauncher) {
    struct Case {
        const char* what;
        std::map<std::string, FileHead> files;
        Lines calls;
        std::uint32_t exitCode;
    };
    // The file exists but cannot be read, unlike one that is absent.
    const FileHead locked{FileHead::Status::Failed, {}, "Access denied"};
    const std::string ask = "ask[Install] Do you wish to install Here?";
    const std::string askBeside = "ask[Install] Do you wish to install Beside?";
    const std::string cannot = "tell[Cannot install] Cannot open setup.inf";
    // The lists of calls show which files were tried. Where the current folder's file is found or
    // locked there is no second "read", so the one beside the launcher was not even looked at.
    const Case cases[] = {
        {"both: the current folder's",
         {{"setup.inf", readable("Here")}, {kBesideInf, readable("Beside")}},
         {"read setup.inf", ask, kRunRuntime, kRunPhase2},
         0},
        {"only beside the launcher",
         {{kBesideInf, readable("Beside")}},
         {"read setup.inf", "read " + kBesideInf, askBeside, kRunRuntime, kRunPhase2},
         0},
        {"neither", {}, {"read setup.inf", "read " + kBesideInf, cannot}, 1},
        {"the current folder's cannot be read: no other is taken",
         {{"setup.inf", locked}, {kBesideInf, readable("Beside")}},
         {"read setup.inf", cannot},
         1},
        {"the one beside cannot be read", {{kBesideInf, locked}}, {"read setup.inf", "read " + kBesideInf, cannot}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem sys;
        sys.files = c.files;
        EXPECT_EQ(runSetup(sys, {}, kFolder), c.exitCode);
        EXPECT_EQ(sys.calls, c.calls);
    }
}

TEST(Launcher, UnreadableSetupInfIsLoggedWithItsReasonAndQuietShowsNoBox) {
    FakeSystem sys;
    Switches quiet;
    quiet.quiet = true;
    EXPECT_EQ(runSetup(sys, quiet, kFolder), 1u);
    EXPECT_EQ(sys.calls, (Lines{"read setup.inf", "read " + kBesideInf}));
    // The reason logged belongs to the last place tried, beside the launcher.
    EXPECT_EQ(sys.logged, (Lines{"Setup started from C:\\Media\\Disc, quiet",
                                 "Cannot open " + kBesideInf + ": not found", "Exit code 1"}));
}

TEST(Launcher, SetupInfEncodings) {
    // The UTF-16 texts hold zero bytes, so their lengths are given: 2 for the mark and 2 for each
    // of 6 units make 14, and with 5 units 12. The split after "\xFF\xFE" keeps the letter C from
    // being read as another hex digit.
    struct Case {
        const char* what;
        std::string bytes;
        std::string name;
    } const cases[] = {
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9 \xD0\x94\xD0\xB8\xD1\x81\xD0\xBA \xCE\xA9\r\n",
         "Café Диск Ω"},
        {"UTF-16LE with its mark",
         std::string("\xFF\xFE"
                     "C\0a\0f\0\xE9\0\r\0\n\0",
                     14),
         "Café"},
        {"UTF-16BE with its mark", std::string("\xFE\xFF\0C\0a\0f\0\xE9\0\n", 12), "Café"},
        {"ANSI without a mark", "Caf\xE9\r\n", "Café"},
        {"ANSI, 254 characters of a longer line", std::string(300, '\xE9'),
         [] {
             // 0xE9 bytes in a row are not UTF-8, so they are taken as ANSI and become "é", two
             // bytes each. The expected name has 254 characters but 508 bytes: the limit counts
             // characters.
             std::string s;
             for (int i = 0; i < 254; ++i) s += "é";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem sys = withInf(c.bytes);
        // Answering No leaves just the read and the question in `calls`.
        sys.answerYes = false;
        runSetup(sys, {}, kFolder);
        // ASSERT rather than EXPECT, because the next line indexes the second entry and must not
        // run without it.
        ASSERT_EQ(sys.calls.size(), 2u);
        EXPECT_EQ(sys.calls[1], "ask[Install] Do you wish to install " + c.name + "?");
    }
}

TEST(Launcher, ChainAndExitCodes) {
    using Code = std::optional<std::uint32_t>;  // nothing: the installer cannot be started
    const Code missing;
    // One row: the mode, what each installer returns, the user's answer, then the expected exit
    // code, whether phase2.exe is run and which boxes appear besides the first question.
    struct Case {
        bool quiet;
        Code runtime, phase2;
        bool goOn;  // the answer to "Continue ... anyway?" when it is asked
        std::uint32_t exitCode;
        bool phase2Runs;
        Lines boxes;
    };
    // The box for a run-time installer that ran and failed. One that could not be started gets an
    // error box without a question instead, and phase 2 follows.
    auto askGoOn = [](std::uint32_t code) {
        return "ask-warning[Cannot install] " + kRuntime + " failed with exit code " + decimal(code) +
               ".\n\nContinue with X anyway?";
    };
    const std::string phase2Failed = "error[Cannot install] " + kPhase2 + " failed with exit code 5.";
    const std::string runtimeMissing = "error[Cannot install] Cannot start " + kRuntime + ":\nnot there";
    const std::string phase2Missing = "error[Cannot install] Cannot start " + kPhase2 + ":\nnot there";
    // Ranking seen in the rows: the first failure beats everything, so a missing run-time
    // installer followed by 1641 gives 1; 1641 beats 3010; 3010 beats 0. 1638 counts as success
    // and leaves no trace in the code. 0xC0000005 does not fit a signed 32-bit number, so it shows
    // that codes stay unsigned.
    const Case cases[] = {
        // Quiet: no box ever; a failed run-time install ends the run with its code.
        {true, 0, 0, true, 0, true, {}},
        {true, 3010, 0, true, 3010, true, {}},
        {true, 0, 3010, true, 3010, true, {}},
        {true, 1638, 3010, true, 3010, true, {}},
        {true, 0, 1638, true, 0, true, {}},
        {true, 1641, 0, true, 1641, false, {}},
        {true, 3010, 1641, true, 1641, true, {}},
        {true, 1603, 0, true, 1603, false, {}},
        {true, 1602, 0, true, 1602, false, {}},
        {true, 1, 0, true, 1, false, {}},
        {true, 0xC0000005u, 0, true, 0xC0000005u, false, {}},
        {true, 0, 5, true, 5, true, {}},
        {true, missing, 0, true, 1, true, {}},
        {true, missing, 1641, true, 1, true, {}},
        {true, 3010, missing, true, 1, true, {}},
        // Interactive: the user decides whether phase 2 still runs; the first failure's code stays.
        {false, 0, 0, true, 0, true, {}},
        {false, 3010, 0, true, 3010, true, {}},
        {false, 1641, 0, true, 1641, false, {}},
        {false, 0, 1641, true, 1641, true, {}},
        {false, 1603, 0, true, 1603, true, {askGoOn(1603)}},
        {false, 1603, 0, false, 1603, false, {askGoOn(1603)}},
        {false, 1602, 5, true, 1602, true, {askGoOn(1602), phase2Failed}},
        {false, 1603, 3010, true, 1603, true, {askGoOn(1603)}},
        {false, 0xC0000005u, 0, false, 0xC0000005u, false, {askGoOn(0xC0000005u)}},
        {false, 0, 5, true, 5, true, {phase2Failed}},
        {false, 3010, 5, true, 5, true, {phase2Failed}},
        {false, missing, 5, true, 1, true, {runtimeMissing, phase2Failed}},
        {false, 5, missing, true, 5, true, {askGoOn(5), phase2Missing}},
        {false, missing, missing, true, 1, true, {runtimeMissing, phase2Missing}},
    };
    auto outcome = [](Code code) { return code ? Started{true, *code, {}} : Started{false, 0, "not there"}; };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the rows carry no title of their own.
        SCOPED_TRACE(testing::Message() << (c.quiet ? "quiet " : "interactive ")
                                        << (c.runtime ? decimal(*c.runtime) : "missing") << ", "
                                        << (c.phase2 ? decimal(*c.phase2) : "missing") << (c.goOn ? "" : ", No"));
        FakeSystem sys = withInf("X");
        sys.runs[kRuntime] = outcome(c.runtime);
        sys.runs[kPhase2] = outcome(c.phase2);
        sys.answerContinue = c.goOn;
        Switches switches;
        switches.quiet = c.quiet;
        EXPECT_EQ(runSetup(sys, switches, kFolder), c.exitCode);
        // Sorted by prefix: "run " entries are starts, reads and the first question are dropped,
        // and the rest are boxes. The bracket in "ask[" matters, as "ask-warning[" has to stay
        // among the boxes.
        Lines boxes, runs;
        for (const auto& call : sys.calls) {
            if (call.starts_with("run "))
                runs.push_back(call);
            else if (!call.starts_with("read ") && !call.starts_with("ask["))
                boxes.push_back(call);
        }
        EXPECT_EQ(boxes, c.boxes);
        // phase2.exe counts as run even when its start fails, because the fake notes the attempt
        // first.
        EXPECT_EQ(runs, c.phase2Runs ? (Lines{kRunRuntime, kRunPhase2}) : Lines{kRunRuntime});
        EXPECT_EQ(sys.logged.back(), "Exit code " + decimal(c.exitCode));
    }
}

TEST(Launcher, WhyPhase2DidNotStartIsLogged) {
    FakeSystem sys = withInf("X");
    sys.runs[kRuntime] = {true, 1603, {}};
    Switches quiet;
    quiet.quiet = true;
    runSetup(sys, quiet, kFolder);
    // The last line is always the exit code here, so the reason is the one before it.
    EXPECT_EQ(sys.logged[sys.logged.size() - 2], "phase2.exe is not started after that failure");

    // Interactive this time: a restart under way ends the sequence without asking whether to go
    // on.
    FakeSystem restarting = withInf("X");
    restarting.runs[kRuntime] = {true, 1641, {}};
    runSetup(restarting, {}, kFolder);
    EXPECT_EQ(restarting.logged[restarting.logged.size() - 2],
              kRuntime + " has started a restart: nothing more is started");

    FakeSystem declined = withInf("X");
    declined.runs[kRuntime] = {true, 1602, {}};
    // The refusal itself is the logged reason, written as the question followed by "No".
    declined.answerContinue = false;
    runSetup(declined, {}, kFolder);
    EXPECT_EQ(declined.logged[declined.logged.size() - 2], "Continue with X anyway? No");
}

TEST(Launcher, ArgumentsFromSetupInfAndTheCommandLine) {
    // `runtime` and `phase2` include the space that separates them from the quoted path, so an
    // empty string means that nothing follows it. In the UTF-16 row 34 is 2 bytes of mark and 16
    // units; its literal is split before "2" because "\02" would be a single octal escape.
    struct Case {
        const char* what;
        std::string inf;
        bool quiet;
        std::vector<std::string> extra;
        std::string runtime, phase2;  // the command lines after the program's quoted path
    } const cases[] = {
        {"one line: as ever", "Game\r\n", false, {}, " /Q", ""},
        {"one line, quiet: as ever", "Game", true, {}, " /Q", ""},
        {"plain keys in both modes", "Game\nphase2-args=/lang en\nruntime-args=/passive\n", false, {}, " /passive",
         " /lang en"},
        {"plain keys stand in for missing quiet ones", "Game\nphase2-args=/lang en\nruntime-args=/passive\n", true, {},
         " /passive", " /lang en"},
        {"quiet keys only in quiet mode",
         "Game\r\nphase2-args = /a \r\nphase2-quiet-args=/S /D=C:\\Games\r\nruntime-quiet-args=/quiet /norestart\r\n",
         false, {}, " /Q", " /a"},
        {"quiet keys in quiet mode",
         "Game\r\nphase2-args = /a \r\nphase2-quiet-args=/S /D=C:\\Games\r\nruntime-quiet-args=/quiet /norestart\r\n",
         true, {}, " /quiet /norestart", " /S /D=C:\\Games"},
        {"an empty value is given: no arguments at all", "Game\nruntime-args=\nphase2-quiet-args=\nphase2-args=/x\n",
         true, {}, "", ""},
        {"keys in any case, the last one wins, remarks skipped",
         "Game\n; phase2-args=/remark\n# runtime-args=/remark\nPHASE2-ARGS=/one\nPhase2-Args=/two\nnot a setting\n", false,
         {}, " /Q", " /two"},
        {"after --, requoted", "Game\nphase2-args=/S\n", true,
         {"/dir", "C:\\Program Files\\Game", "", "say \"hi\"", "C:\\end slash\\"}, " /Q",
         " /S /dir \"C:\\Program Files\\Game\" \"\" \"say \\\"hi\\\"\" \"C:\\end slash\\\\\""},
        {"after -- without keys", "Game", false, {"/x"}, " /Q", " /x"},
        {"UTF-16 settings", std::string("\xFF\xFEG\0\n\0p\0h\0a\0s\0e\0" "2\0-\0a\0r\0g\0s\0=\0\xE9\0\n\0", 34), false, {},
         " /Q", " é"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem sys = withInf(c.inf);
        Switches switches;
        switches.quiet = c.quiet;
        // These come after the arguments from setup.inf and are quoted again one by one: an empty
        // one becomes "" and the backslash at the end of "C:\end slash\" is doubled before the
        // closing quote.
        switches.phase2Extra = c.extra;
        EXPECT_EQ(runSetup(sys, switches, kFolder), 0u);
        Lines runs;
        for (const auto& call : sys.calls)
            if (call.starts_with("run ")) runs.push_back(call);
        // Both command lines are compared in full, so a setting that reached the wrong installer
        // would show.
        EXPECT_EQ(runs, (Lines{"run \"" + kRuntime + "\"" + c.runtime, "run \"" + kPhase2 + "\"" + c.phase2}));
    }
}

TEST(Launcher, UsageErrorsStartNothing) {
    // All four combinations of quiet and /log are run, since the first decides about the box and
    // both decide about the log.
    for (bool quiet : {false, true}) {
        for (bool withLog : {false, true}) {
            SCOPED_TRACE(testing::Message() << (quiet ? "quiet" : "interactive") << (withLog ? ", /log" : ""));
            FakeSystem sys = withInf("Demo Game\n");
            Switches s;
            s.quiet = quiet;
            s.usageError = "Unknown switch /quite";
            if (withLog) s.logFile = "C:\\logs\\a.log";
            EXPECT_EQ(runSetup(sys, s, kFolder), 87u);
            // setup.inf is read even though nothing will be installed: the default log of a quiet
            // run is named after the product.
            Lines expected{"read setup.inf"};
            if (!quiet) expected.push_back("error[Setup] Unknown switch /quite\n\n" + std::string(kUsageText));
            EXPECT_EQ(sys.calls, expected);
            // An explicit file wins in both modes; without one a quiet run uses the temporary
            // folder and an interactive run opens no log.
            EXPECT_EQ(sys.logsOpened, withLog  ? Lines{"C:\\logs\\a.log"}
                                      : quiet ? Lines{"C:\\Users\\Ann\\Temp\\Demo Game-setup.log"}
                                              : Lines{});
            // Index 0 is the line saying that the setup started.
            EXPECT_EQ(sys.logged[1], "Usage error: Unknown switch /quite");
            EXPECT_EQ(sys.logged.back(), "Exit code 87");
        }
    }
    // A fault of the command line wins over /?.
    FakeSystem sys = withInf("X");
    // Both fields are set by hand, as parseSwitches() can leave them when a command line holds /?
    // and a faulty /log.
    Switches s;
    s.help = true;
    s.usageError = "/log needs a file name after it";
    EXPECT_EQ(runSetup(sys, s, kFolder), 87u);
    EXPECT_EQ(sys.calls.back(), "error[Setup] /log needs a file name after it\n\n" + std::string(kUsageText));
}

TEST(Launcher, TheLogItsDefaultAndItsFailure) {
    // `opened` lists the logs that were tried, including those that fail. `exitCode` is the
    // system's error code 5 when a quiet run cannot open its log; an interactive run shows a
    // warning and carries on to 0.
    struct Case {
        const char* what;
        bool quiet;
        std::optional<std::string> logFile;
        std::optional<std::string> inf;  // nothing: no setup.inf
        bool opens;
        std::uint32_t exitCode;
        Lines opened;
        Lines calls;
    };
    const std::string denied = "warning[Cannot install] Cannot open the log ";
    // In the awkward name each forbidden character becomes one underscore and spaces stay: the
    // five characters after D, which are > ? * | and \, give five underscores.
    const Case cases[] = {
        {"interactive without /log: none", false, {}, "Game", true, 0, {}, {"read setup.inf", "ask[Install] Do you wish to install Game?", kRunRuntime, kRunPhase2}},
        {"quiet without /log: in the temporary folder", true, {}, "Game", true, 0,
         {"C:\\Users\\Ann\\Temp\\Game-setup.log"}, {"read setup.inf", kRunRuntime, kRunPhase2}},
        {"quiet, a name no file may carry", true, {}, "A/B: \"C\" <D>?*|\\", true, 0,
         {"C:\\Users\\Ann\\Temp\\A_B_ _C_ _D_____-setup.log"}, {"read setup.inf", kRunRuntime, kRunPhase2}},
        {"quiet without a setup.inf", true, {}, {}, true, 1, {"C:\\Users\\Ann\\Temp\\setup.log"},
         {"read setup.inf", "read " + kBesideInf}},
        {"/log wins", true, "D:\\x.log", "Game", true, 0, {"D:\\x.log"}, {"read setup.inf", kRunRuntime, kRunPhase2}},
        {"quiet, the log cannot be opened: its code, nothing started", true, "D:\\x.log", "Game", false, 5, {"D:\\x.log"},
         {"read setup.inf"}},
        {"quiet default log cannot be opened", true, {}, "Game", false, 5, {"C:\\Users\\Ann\\Temp\\Game-setup.log"},
         {"read setup.inf"}},
        {"interactive, the log cannot be opened: told, then as ever", false, "D:\\x.log", "Game", false, 0, {"D:\\x.log"},
         {"read setup.inf", denied + "D:\\x.log:\nAccess to D:\\x.log is denied", "ask[Install] Do you wish to install Game?", kRunRuntime, kRunPhase2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem sys;
        if (c.inf) sys.files["setup.inf"] = readable(*c.inf);
        // The system's text has a "%1" in it, which the warning must show replaced by the log's
        // path.
        if (!c.opens) sys.logFails = LogOpened{false, 5, "Access to %1 is denied"};
        Switches s;
        s.quiet = c.quiet;
        s.logFile = c.logFile;
        EXPECT_EQ(runSetup(sys, s, kFolder), c.exitCode);
        EXPECT_EQ(sys.logsOpened, c.opened);
        EXPECT_EQ(sys.calls, c.calls);
        if (!c.opens && c.quiet) {
            // The fake keeps lines even when no log is open, so an empty list means that the run
            // ended before it logged anything, its exit code included.
            EXPECT_EQ(sys.logged, Lines{});
        }
    }
}

TEST(Launcher, SystemTextsGetTheFileName) {
    FakeSystem sys = withInf("X");
    // System messages can carry "%1" for the file concerned; the launcher has to fill in the
    // program's path.
    sys.runs[kPhase2] = {false, 0, "%1 is not a valid Win32 application"};
    EXPECT_EQ(runSetup(sys, {}, kFolder), 1u);
    EXPECT_EQ(sys.calls.back(),
              "error[Cannot install] Cannot start " + kPhase2 + ":\n" + kPhase2 + " is not a valid Win32 application");
    // Same text as in the box, but after a space instead of a line break, so that the log keeps
    // one line for each event.
    EXPECT_EQ(sys.logged[sys.logged.size() - 2],
              "Cannot start " + kPhase2 + ": " + kPhase2 + " is not a valid Win32 application");

    // "%1" takes the name, with or without a "!s!" format behind it; other numbers become nothing
    // and "%%" one percent sign. "%10" is read as number ten, not as "%1" and a zero, so it
    // vanishes. A "%" before anything else stays.
    struct Case {
        const char* text;
        const char* filled;
    } const cases[] = {
        {"%1 is not a valid Win32 application", "F is not a valid Win32 application"},
        {"The file %1!s! and %2 are 100%% here", "The file F and  are 100% here"},
        {"No inserts", "No inserts"},
        {"A lone % sign, %x and a last %", "A lone % sign, %x and a last %"},
        {"%10 is not %1", " is not F"},
    };
    for (const Case& c : cases) EXPECT_EQ(fillInserts(c.text, "F"), c.filled) << c.text;
}

TEST(Launcher, ProductNameInAFileName) {
    EXPECT_EQ(safeFileName("Café Диск Ω"), "Café Диск Ω");
    // The tab, 0x01 and 0x7F each become an underscore. The literal is split because "\x01c" would
    // be one longer hex escape.
    EXPECT_EQ(safeFileName("a\tb\x01" "c\x7F"), "a_b_c_");
    // Each "é" takes two bytes, so this shows that the limit counts characters and that the cut
    // does not fall inside one.
    std::string long_;
    for (int i = 0; i < 150; ++i) long_ += "é";
    std::string hundred;
    for (std::size_t i = 0; i < kSafeNameLimit; ++i) hundred += "é";
    EXPECT_EQ(safeFileName(long_), hundred);
    // The two folders differ in their last separator, yet both paths have exactly one. An empty
    // product name also drops the hyphen, leaving "setup.log".
    EXPECT_EQ(defaultLogPath("C:\\Temp\\", "G:1"), "C:\\Temp\\G_1-setup.log");
    EXPECT_EQ(defaultLogPath("C:\\Temp", ""), "C:\\Temp\\setup.log");
}

TEST(Launcher, FirstLineWithoutAMarkAndEmptyNames) {
    // Without a mark the whole file decides between UTF-8 and ANSI. One stray 0xE9 in the settings
    // makes even the well-formed name on the first line ANSI, so its bytes C3 A9 come out as the
    // two characters "Ã" and "©".
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> name;  // nothing: no name, told as an unreadable setup.inf
    } const cases[] = {
        {"UTF-8 without a mark", "Caf\xC3\xA9 \xCE\xA9\r\n", "Café Ω"},
        {"not UTF-8: the ANSI code page", "Caf\xE9\r\n", "Café"},
        {"UTF-8 name, ANSI further on: all ANSI", "Caf\xC3\xA9\nphase2-args=\xE9\n", "CafÃ©"},
        {"blanks trimmed", "  \t Demo Game \t \r\n", "Demo Game"},
        {"inner blanks stay", "Demo  Game", "Demo  Game"},
        {"empty first line", "\r\nphase2-args=/S\r\n", {}},
        {"blanks only", "   \t\n", {}},
        {"empty file", "", {}},
        {"UTF-8 mark only", "\xEF\xBB\xBF", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool quiet : {false, true}) {
            FakeSystem sys = withInf(c.bytes);
            // Matters only in the interactive runs; a quiet one does not ask and goes on to the
            // installers, which is why its calls are not compared when there is a name.
            sys.answerYes = false;
            Switches s;
            s.quiet = quiet;
            const std::uint32_t code = runSetup(sys, s, kFolder);
            if (c.name) {
                if (!quiet) {
                    EXPECT_EQ(sys.calls[1], "ask[Install] Do you wish to install " + *c.name + "?");
                }
                EXPECT_EQ(sys.logged[1], "Product from setup.inf: " + *c.name);
            } else {
                EXPECT_EQ(code, 1u);
                // The file beside the launcher is not tried: setup.inf was found and read, it just
                // names nothing. The box is the same as for a file that cannot be opened; only the
                // log tells them apart.
                EXPECT_EQ(sys.calls, quiet ? Lines{"read setup.inf"}
                                           : (Lines{"read setup.inf", "tell[Cannot install] Cannot open setup.inf"}));
                EXPECT_EQ(sys.logged[1], "No product name on the first line of setup.inf");
            }
        }
    }
}

TEST(Launcher, LongSetupInfReadsUpToItsLimit) {
    // A setting cut at the limit is not taken in part; the settings before it are.
    std::string inf = "Game\nphase2-args=/first\n";
    // The filler is one long remark that brings the text to 20 bytes below the limit. The line
    // feed and "phase2-args=/second" fill exactly those 20, so the cut leaves a line that looks
    // complete. Taking it would replace "/first" by "/second".
    inf += std::string(kInfBytes - inf.size() - 20, ';') + "\nphase2-args=/second-and-cut-off\n";
    FakeSystem sys = withInf(inf);
    EXPECT_EQ(runSetup(sys, {}, kFolder), 0u);
    EXPECT_EQ(sys.calls.back(), "run \"" + kPhase2 + "\" /first");
}

TEST(Launcher, QuoteArgumentRoundTrips) {
    struct Case {
        const char* in;
        const char* out;
    } const cases[] = {
        {"plain", "plain"},          {"", "\"\""},
        {"two words", "\"two words\""}, {"a\\b", "a\\b"},
        {"a\\\"b", "\"a\\\\\\\"b\""}, {"tail\\ ", "\"tail\\ \""},
        {"tail \\", "\"tail \\\\\""}, {"tab\there", "\"tab\there\""},
    };
    for (const Case& c : cases) EXPECT_EQ(quoteArgument(c.in), c.out) << c.in;
}

TEST(Launcher, HelpShowsTheUsageAndDoesNothingElse) {
    // Help was asked for explicitly, so its box appears in a quiet run as well.
    for (bool quiet : {false, true}) {
        FakeSystem sys = withInf("X");
        Switches help;
        help.help = true;
        help.quiet = quiet;
        EXPECT_EQ(runSetup(sys, help, kFolder), 0u);
        // The box is the only entry: setup.inf is not read, so a missing or broken one cannot get
        // in the way of the help.
        EXPECT_EQ(sys.calls, Lines{"info[Setup] " + std::string(kUsageText)});
    }
}

TEST(Launcher, PathsJoinWithoutDoubledSeparators) {
    // A drive's root already ends in a separator and must not get a second one, while an empty
    // folder must get none, or "setup.inf" would point to the root.
    EXPECT_EQ(besideLauncher("C:\\", "phase2.exe"), "C:\\phase2.exe");
    EXPECT_EQ(besideLauncher("C:\\a", "phase2.exe"), "C:\\a\\phase2.exe");
    EXPECT_EQ(besideLauncher("\\\\srv\\share\\dir with space", "phase2.exe"),
              "\\\\srv\\share\\dir with space\\phase2.exe");
    EXPECT_EQ(besideLauncher("", "setup.inf"), "setup.inf");
    // The program's path is quoted whether or not it has spaces, and empty arguments leave no
    // trailing space.
    EXPECT_EQ(quotedCommandLine("C:\\dir with space\\x.exe", "/Q"), "\"C:\\dir with space\\x.exe\" /Q");
    EXPECT_EQ(quotedCommandLine("C:\\x.exe", ""), "\"C:\\x.exe\"");
}

TEST(Launcher, Decimal) {
    EXPECT_EQ(decimal(0), "0");
    EXPECT_EQ(decimal(3010), "3010");
    // The largest 32-bit value; a conversion through a signed type would print -1.
    EXPECT_EQ(decimal(4294967295u), "4294967295");
}

}  // namespace
}  // namespace orvel::setup
