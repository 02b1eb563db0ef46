// The launcher's main sequence: what it asks, what it starts and in which order, what it answers.
#include "launcher.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace orvel::setup {
namespace {

struct FakeSystem : LauncherPort {
    bool answerYes = true;
    std::map<std::string, std::string> cannotStart;  // program -> reason
    std::vector<std::string> log;

    bool askYesNo(const std::string& text, const std::string& title) override {
        log.push_back("ask[" + title + "] " + text);
        return answerYes;
    }
    void tell(const std::string& text, const std::string& title, bool error) override {
        log.push_back(std::string(error ? "error" : "tell") + "[" + title + "] " + text);
    }
    std::optional<std::string> runAndWait(const std::string& program, const std::string& commandLine) override {
        log.push_back("run " + program + " | " + commandLine);
        if (auto it = cannotStart.find(program); it != cannotStart.end()) return it->second;
        return std::nullopt;
    }
};

constexpr const char* kFolder = "C:\\Media\\Disc";

TEST(Launcher, YesRunsBothInstallersFromTheLaunchersFolderInOrder) {
    FakeSystem sys;
    EXPECT_EQ(runSetup(sys, std::string("Demo Game\n"), kFolder), 0);
    EXPECT_EQ(sys.log, (std::vector<std::string>{
                           "ask[Install] Do you wish to install Demo Game?",
                           "run C:\\Media\\Disc\\runtime-setup.exe | \"C:\\Media\\Disc\\runtime-setup.exe\" /Q",
                           "run C:\\Media\\Disc\\phase2.exe | \"C:\\Media\\Disc\\phase2.exe\"",
                       }));
}

TEST(Launcher, NoStartsNothing) {
    FakeSystem sys;
    sys.answerYes = false;
    EXPECT_EQ(runSetup(sys, std::string("Demo Game"), kFolder), 0);
    EXPECT_EQ(sys.log, std::vector<std::string>{"ask[Install] Do you wish to install Demo Game?"});
}

TEST(Launcher, MissingSetupInfIsToldAndFails) {
    FakeSystem sys;
    EXPECT_EQ(runSetup(sys, std::nullopt, kFolder), 1);
    EXPECT_EQ(sys.log, std::vector<std::string>{"tell[Cannot install] Cannot open setup.inf"});
}

TEST(Launcher, FailedStartIsToldTheNextStepStillRunsAndTheRunFails) {
    const std::string runtime = "C:\\Media\\Disc\\runtime-setup.exe";
    const std::string phase2 = "C:\\Media\\Disc\\phase2.exe";
    const std::string reason = "The system cannot find the file specified";
    const std::string ask = "ask[Install] Do you wish to install X?";
    const std::string runRuntime = "run " + runtime + " | \"" + runtime + "\" /Q";
    const std::string runPhase2 = "run " + phase2 + " | \"" + phase2 + "\"";
    auto box = [&](const std::string& program) { return "error[Cannot install] Cannot start " + program + ":\n" + reason; };
    struct Case {
        std::string failing;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {runtime, {ask, runRuntime, box(runtime), runPhase2}},
        {phase2, {ask, runRuntime, runPhase2, box(phase2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        FakeSystem sys;
        sys.cannotStart[c.failing] = reason;
        EXPECT_EQ(runSetup(sys, std::string("X"), kFolder), 1);
        EXPECT_EQ(sys.log, c.log);
    }
}

TEST(Launcher, PathsJoinWithoutDoubledSeparators) {
    EXPECT_EQ(besideLauncher("C:\\", "phase2.exe"), "C:\\phase2.exe");
    EXPECT_EQ(besideLauncher("C:\\a", "phase2.exe"), "C:\\a\\phase2.exe");
    EXPECT_EQ(besideLauncher("\\\\srv\\share\\dir with space", "phase2.exe"), "\\\\srv\\share\\dir with space\\phase2.exe");
    EXPECT_EQ(quotedCommandLine("C:\\dir with space\\x.exe", " /Q"), "\"C:\\dir with space\\x.exe\" /Q");
}

}  // namespace
}  // namespace orvel::setup
