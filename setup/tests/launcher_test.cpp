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

// Runs the launcher's sequence against an in-memory LauncherPort, so no file is read, no box
// appears and no program starts. A test fills files, runs and answerYes, calls runSetup with
// kFolder as the launcher's folder, then compares calls, logged and the exit code with what it
// expects. Reads, boxes and starts share the one list calls, so comparing it checks their order as
// well as their texts. Both lists only grow, so each run needs a new FakeSystem.
struct FakeSystem : LauncherPort {
    bool answerYes = true;
    std::map<std::string, FileHead> files;  // path -> what reading it gives; others are absent
    std::map<std::string, Started> runs;    // program -> outcome; others run and exit 0
    Lines calls;                            // boxes and starts, in order
    Lines logged;

    bool askYesNo(const std::string& text, const std::string& title) override {
        calls.push_back("ask[" + title + "] " + text);
        return answerYes;
    }
    void tell(const std::string& text, const std::string& title, BoxIcon icon) override {
        // The icon becomes the prefix of the entry, so a test also sees which one was asked for;
        // "tell" stands for a box with neither of the two icons.
        const char* kind = icon == BoxIcon::Error ? "error" : icon == BoxIcon::Information ? "info" : "tell";
        calls.push_back(std::string(kind) + "[" + title + "] " + text);
    }
    Started runAndWait(const std::string& program, const std::string& commandLine) override {
        calls.push_back("run " + commandLine);
        // Looked up by the program's bare path, while calls records the quoted command line with
        // its arguments.
        if (auto it = runs.find(program); it != runs.end()) return it->second;
        return {true, 0, {}};
    }
    FileHead readHead(const std::string& path, std::size_t limit) override {
        calls.push_back("read " + path);
        auto it = files.find(path);
        // Paths are compared as plain text, so "setup.inf" and the full path beside the launcher
        // are two separate files here.
        if (it == files.end()) return {FileHead::Status::Absent, {}, "not found"};
        FileHead head = it->second;
        if (head.bytes.size() > limit) head.bytes.resize(limit);
        return head;
    }
    std::string fromAnsi(std::string_view bytes) override {
        std::string out;  // Latin-1 stands in for the ANSI code page
        for (char c : bytes) {
            // Plain char may be signed; 0xE9 would then be negative and pass for ASCII in the test
            // below.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x80) {
                out += c;
            } else {
                // Two bytes are enough for the values up to 0xFF: 0xE9 gives 0xC0 | 3 = 0xC3 and
                // 0x80 | 0x29 = 0xA9, the UTF-8 form of "é".
                out += static_cast<char>(0xC0 | (u >> 6));
                out += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        return out;
    }
    void log(const std::string& line) override { logged.push_back(line); }
};

constexpr const char* kFolder = "C:\\Media\\Disc";
const std::string kRuntime = "C:\\Media\\Disc\\runtime-setup.exe";
const std::string kPhase2 = "C:\\Media\\Disc\\phase2.exe";
// The run-time installer is expected to get /Q in asking and quiet runs alike; phase 2 gets no
// argument in either.
const std::string kRunRuntime = "run \"" + kRuntime + "\" /Q";
const std::string kRunPhase2 = "run \"" + kPhase2 + "\"";
const std::string kBesideInf = "C:\\Media\\Disc\\setup.inf";

FileHead readable(std::string bytes) { return {FileHead::Status::Read, std::move(bytes), {}}; }

// Puts the file under its bare name, the path runSetup tries first, so a test built on this
// expects no read beside the launcher.
FakeSystem withInf(std::string bytes) {
    FakeSystem sys;
    sys.files["setup.inf"] = readable(std::move(bytes));
    return sys;
}

// Neither the CR LF nor the second line of setup.inf may reach the question.
TEST(Launcher, YesRunsBothInstallersFromTheLaunchersFolderInOrder) {
    FakeSystem sys = withInf("Demo Game\r\nignored\r\n");
    EXPECT_EQ(runSetup(sys, {}, kFolder), 0u);
    EXPECT_EQ(sys.calls,
              (Lines{"read setup.inf", "ask[Install] Do you wish to install Demo Game?", kRunRuntime, kRunPhase2}));
}

// Declining is not a failure: the exit code is 0, and it is still logged as the last line.
TEST(Launcher, NoStartsNothing) {
    FakeSystem sys = withInf("Demo Game");
    sys.answerYes = false;
    EXPECT_EQ(runSetup(sys, {}, kFolder), 0u);
    EXPECT_EQ(sys.calls, (Lines{"read setup.inf", "ask[Install] Do you wish to install Demo Game?"}));
    EXPECT_EQ(sys.logged.back(), "Exit code 0");
}

// The first installer asks for a restart with 3010, but the second cannot be started, which counts
// as 1 and outweighs the restart. The question is still logged, with the answer that quiet gives
// it.
TEST(Launcher, QuietAsksNothingAndLogsEveryStep) {
    FakeSystem sys = withInf("Demo Game\n");
    sys.runs[kRuntime] = {true, 3010, {}};
    sys.runs[kPhase2] = {false, 0, "The system cannot find the file specified"};
    Switches quiet;
    quiet.quiet = true;
    EXPECT_EQ(runSetup(sys, quiet, kFolder), 1u);
    EXPECT_EQ(sys.calls, (Lines{"read setup.inf", kRunRuntime, kRunPhase2}));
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

// The search moves on to the launcher's folder only when the current folder has no setup.inf. One
// that is there but cannot be read ends the run with 1, so a product other than the one at hand is
// not offered by mistake.
TEST(Launcher, SetupInfFromTheCurrentFolderElseBesideTheLauncher) {
    struct Case {
        const char* what;
        std::map<std::string, FileHead> files;
        Lines calls;
        std::uint32_t exitCode;
    };
    const FileHead locked{FileHead::Status::Failed, {}, "Access denied"};
    const std::string ask = "ask[Install] Do you wish to install Here?";
    const std::string askBeside = "ask[Install] Do you wish to install Beside?";
    const std::string cannot = "tell[Cannot install] Cannot open setup.inf";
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

// With both files absent, the log names the second path tried and its reason, whereas the box of
// an asking run says just "setup.inf".
TEST(Launcher, UnreadableSetupInfIsLoggedWithItsReasonAndQuietShowsNoBox) {
    FakeSystem sys;
    Switches quiet;
    quiet.quiet = true;
    EXPECT_EQ(runSetup(sys, quiet, kFolder), 1u);
    EXPECT_EQ(sys.calls, (Lines{"read setup.inf", "read " + kBesideInf}));
    EXPECT_EQ(sys.logged, (Lines{"Setup started from C:\\Media\\Disc, quiet",
                                 "Cannot open " + kBesideInf + ": not found", "Exit code 1"}));
}

// The UTF-16 texts are given with their lengths, 14 and 12 bytes, because a string made from the
// pointer alone would end at the first zero byte.
TEST(Launcher, SetupInfEncodings) {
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
             std::string s;
             // Each "é" takes two bytes, so the expected name has 254 characters but 508 bytes.
             for (int i = 0; i < 254; ++i) s += "é";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem sys = withInf(c.bytes);
        // Answering No ends the run after the question, which leaves exactly two calls: the read
        // and the box.
        sys.answerYes = false;
        runSetup(sys, {}, kFolder);
        // Has to stop the test on a mismatch, as the next line indexes the second call.
        ASSERT_EQ(sys.calls.size(), 2u);
        EXPECT_EQ(sys.calls[1], "ask[Install] Do you wish to install " + c.name + "?");
    }
}

// The first installer that fails decides the exit code, with 1 standing for one that cannot be
// started. Without a failure, a restart wanted by either gives 3010, and otherwise the result is
// 0. So {3010, 5} gives 5, {5, 7} gives 5 with a box for each, and {cannotStart, 5} gives 1. An
// installer's 1641 is answered as 3010, and 1638 counts as success.
TEST(Launcher, ExitCodesFromTheInstallers) {
    // Left empty on purpose: outcome turns an empty value into a failed start with the reason "not
    // there".
    const std::optional<std::uint32_t> cannotStart;
    struct Case {
        std::optional<std::uint32_t> runtime, phase2;  // nothing: cannot be started
        std::uint32_t exitCode;
        Lines boxes;
    };
    const std::string runtimeFailed = "error[Cannot install] " + kRuntime + " failed with exit code 5.";
    const std::string phase2Failed = "error[Cannot install] " + kPhase2 + " failed with exit code 5.";
    const std::string runtimeMissing = "error[Cannot install] Cannot start " + kRuntime + ":\nnot there";
    const std::string phase2Missing = "error[Cannot install] Cannot start " + kPhase2 + ":\nnot there";
    const Case cases[] = {
        {0, 0, 0, {}},
        {3010, 0, 3010, {}},
        {0, 3010, 3010, {}},
        {1641, 0, 3010, {}},
        {1638, 0, 0, {}},
        {0, 1638, 0, {}},
        {1638, 3010, 3010, {}},
        {5, 0, 5, {runtimeFailed}},
        {0, 5, 5, {phase2Failed}},
        {3010, 5, 5, {phase2Failed}},
        {5, 7, 5, {runtimeFailed, "error[Cannot install] " + kPhase2 + " failed with exit code 7."}},
        {1, 0, 1, {"error[Cannot install] " + kRuntime + " failed with exit code 1."}},
        {0xC0000005u, 0, 0xC0000005u, {"error[Cannot install] " + kRuntime + " failed with exit code 3221225477."}},
        {cannotStart, 0, 1, {runtimeMissing}},
        {cannotStart, 5, 1, {runtimeMissing, phase2Failed}},
        {5, cannotStart, 5, {runtimeFailed, phase2Missing}},
        {3010, cannotStart, 1, {phase2Missing}},
        {cannotStart, cannotStart, 1, {runtimeMissing, phase2Missing}},
    };
    auto outcome = [](std::optional<std::uint32_t> code) {
        return code ? Started{true, *code, {}} : Started{false, 0, "not there"};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.runtime ? decimal(*c.runtime) : "missing") << ", "
                                        << (c.phase2 ? decimal(*c.phase2) : "missing"));
        // Quiet may change the boxes but neither the exit code nor the starts, so each row is
        // checked in both modes.
        for (bool quiet : {false, true}) {
            FakeSystem sys = withInf("X");
            sys.runs[kRuntime] = outcome(c.runtime);
            sys.runs[kPhase2] = outcome(c.phase2);
            Switches switches;
            switches.quiet = quiet;
            EXPECT_EQ(runSetup(sys, switches, kFolder), c.exitCode);
            Lines boxes;
            // Drops reads, starts and the question, which leaves the boxes shown through tell; the
            // question would otherwise differ between the two modes.
            for (const auto& call : sys.calls)
                if (!call.starts_with("run ") && !call.starts_with("read ") && !call.starts_with("ask"))
                    boxes.push_back(call);
            EXPECT_EQ(boxes, quiet ? Lines{} : c.boxes);
            EXPECT_EQ(sys.logged.back(), "Exit code " + decimal(c.exitCode));
            // Phase 2 always gets its turn, after the run-time installer.
            Lines runs;
            for (const auto& call : sys.calls)
                if (call.starts_with("run ")) runs.push_back(call);
            EXPECT_EQ(runs, (Lines{kRunRuntime, kRunPhase2}));
        }
    }
}

// Help outweighs quiet: the usage box appears even then, and setup.inf is not read although it is
// there.
TEST(Launcher, HelpShowsTheUsageAndDoesNothingElse) {
    for (bool quiet : {false, true}) {
        FakeSystem sys = withInf("X");
        Switches help;
        help.help = true;
        help.quiet = quiet;
        EXPECT_EQ(runSetup(sys, help, kFolder), 0u);
        EXPECT_EQ(sys.calls, Lines{"info[Setup] " + std::string(kUsageText)});
    }
}

// A drive's root already ends in a separator and gets no second one. An empty folder must leave
// the bare name, since "\setup.inf" would mean the root of the current drive.
TEST(Launcher, PathsJoinWithoutDoubledSeparators) {
    EXPECT_EQ(besideLauncher("C:\\", "phase2.exe"), "C:\\phase2.exe");
    EXPECT_EQ(besideLauncher("C:\\a", "phase2.exe"), "C:\\a\\phase2.exe");
    EXPECT_EQ(besideLauncher("\\\\srv\\share\\dir with space", "phase2.exe"),
              "\\\\srv\\share\\dir with space\\phase2.exe");
    EXPECT_EQ(besideLauncher("", "setup.inf"), "setup.inf");
    // The arguments bring their own leading space; only the program's path is quoted, so its
    // blanks do not split it.
    EXPECT_EQ(quotedCommandLine("C:\\dir with space\\x.exe", " /Q"), "\"C:\\dir with space\\x.exe\" /Q");
}

TEST(Launcher, Decimal) {
    EXPECT_EQ(decimal(0), "0");
    EXPECT_EQ(decimal(3010), "3010");
    // The largest 32-bit value: exit codes are unsigned, so 0xC0000005 has to read 3221225477 and
    // not a negative number.
    EXPECT_EQ(decimal(4294967295u), "4294967295");
}

}  // namespace
}  // namespace orvel::setup
