// The MCI command strings, exactly as sent, and what each procedure makes of the answers.
#include "fakes.hpp"
#include "media.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::FakeKernel;
using testing::FakeMci;
using testing::SentCommand;

// Answers from a table; a command not in it fails.
struct ScriptedMci : MciPort {
    std::map<std::string, std::string> answers;
    std::vector<std::string> sent;
    std::optional<std::string> send(const std::string& command, std::uint32_t) override {
        sent.push_back(command);
        const auto it = answers.find(command);
        if (it == answers.end()) return std::nullopt;
        return it->second;
    }
};

const std::string kAlias = "defDevice";

TEST(Media, PlayFileSendsCloseOpenPlayWithTheQuotedShortName) {
    FakeMci mci;
    FakeKernel kernel;
    kernel.shortNames["C:\\My Music Folder\\a b.mp3"] = "C:\\MYMUSI~1\\AB~1.MP3";
    mci.files["C:\\MYMUSI~1\\AB~1.MP3"] = 500;
    EXPECT_TRUE(mediaPlayFile(mci, kernel, "C:\\My Music Folder\\a b.mp3", kAlias));
    EXPECT_EQ(mci.sent, (std::vector<SentCommand>{{"close defDevice", 255},
                                                  {"open \"C:\\MYMUSI~1\\AB~1.MP3\" alias defDevice", 255},
                                                  {"set defDevice time format milliseconds", 0},
                                                  {"play defDevice", 255}}));
    EXPECT_EQ(mci.timeFormats[kAlias], "milliseconds");
}

TEST(Media, PlayFileThatCannotBeOpenedOrPlayedSaysSo) {
    FakeMci mci;
    FakeKernel kernel;
    kernel.shortNames["C:\\gone.wav"] = "C:\\gone.wav";
    EXPECT_FALSE(mediaPlayFile(mci, kernel, "C:\\gone.wav", kAlias));
    EXPECT_EQ(mci.sent.back().command, "open \"C:\\gone.wav\" alias defDevice");
    EXPECT_EQ(mci.device(), nullptr);
}

TEST(Media, PlayFileNameChoice) {
    struct Case {
        const char* name;
        std::optional<std::string> shortName;  // std::nullopt: the file does not exist
        std::string opened;
    };
    const std::string path = "C:\\Long Folder\\x.wav";
    const Case cases[] = {
        {"short form used", std::string("C:\\LONGFO~1\\x.wav"), "C:\\LONGFO~1\\x.wav"},
        {"same length", path, path},
        {"short form longer than the path is not used", std::string("C:\\Long Folder Name~1\\x.wav"), path},
        {"missing file opens an empty name", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMci mci;
        FakeKernel kernel;
        if (c.shortName) kernel.shortNames[path] = *c.shortName;
        mediaPlayFile(mci, kernel, path, kAlias);
        ASSERT_EQ(mci.sent.size(), 2u);  // nothing opens in the simulator: no set, no play
        EXPECT_EQ(mci.sent[1].command, "open \"" + c.opened + "\" alias defDevice");
    }
}

TEST(Media, StopClosesOnlyADeviceThatEndsUpStopped) {
    struct Case {
        const char* mode;  // nullptr: nothing open
        std::vector<std::string> sent;
        bool stillOpen;
    };
    const Case cases[] = {
        {"playing",
         {"status defDevice mode", "stop defDevice", "status defDevice mode", "close defDevice"},
         false},
        {"stopped", {"status defDevice mode", "status defDevice mode", "close defDevice"}, false},
        {"paused", {"status defDevice mode", "status defDevice mode"}, true},
        {"seeking", {"status defDevice mode", "status defDevice mode"}, true},
        {nullptr, {"status defDevice mode", "status defDevice mode"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "nothing open");
        FakeMci mci;
        if (c.mode) mci.devices[kAlias] = FakeMci::Device{"a.wav", 800, 10, c.mode};
        mediaStop(mci, kAlias);
        EXPECT_EQ(mci.commands(), c.sent);
        EXPECT_EQ(mci.device() != nullptr, c.stillOpen);
        for (const SentCommand& s : mci.sent) EXPECT_EQ(s.returnLength, 255u);
    }
}

TEST(Media, StopDoesNotCloseWhenTheSecondModeQueryFails) {
    // The buffer is filled with spaces between the queries, so the first answer cannot count.
    struct SequenceMci : MciPort {
        std::deque<std::optional<std::string>> answers{"stopped", std::nullopt};
        std::vector<std::string> sent;
        std::optional<std::string> send(const std::string& command, std::uint32_t) override {
            sent.push_back(command);
            auto a = answers.empty() ? std::optional<std::string>("") : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
        }
    } mci;
    mediaStop(mci, kAlias);
    EXPECT_EQ(mci.sent, (std::vector<std::string>{"status defDevice mode", "status defDevice mode"}));
}

TEST(Media, SeekClampsToTheLengthStopsAPlayingDeviceAndPlaysAfter) {
    struct Case {
        const char* name;
        std::optional<FakeMci::Device> device;
        std::int32_t position;
        std::vector<SentCommand> sent;
    };
    const Case cases[] = {
        {"playing, inside",
         FakeMci::Device{"a.wav", 800, 10, "playing"},
         200,
         {{"status defDevice length", 255},
          {"status defDevice mode", 255},
          {"stop defDevice", 255},
          {"seek defDevice to 200", 0},
          {"play defDevice", 255}}},
        {"stopped, beyond the end",
         FakeMci::Device{"a.wav", 800, 10, "stopped"},
         5000,
         {{"status defDevice length", 255},
          {"status defDevice mode", 255},
          {"seek defDevice to 800", 0},
          {"play defDevice", 255}}},
        {"negative",
         FakeMci::Device{"a.wav", 800, 10, "stopped"},
         -5,
         {{"status defDevice length", 255},
          {"status defDevice mode", 255},
          {"seek defDevice to -5", 0},
          {"play defDevice", 255}}},
        {"nothing open",
         std::nullopt,
         300,
         {{"status defDevice length", 255},
          {"status defDevice mode", 255},
          {"seek defDevice to 0", 0},
          {"play defDevice", 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMci mci;
        if (c.device) mci.devices[kAlias] = *c.device;
        mediaSeek(mci, c.position, kAlias);
        EXPECT_EQ(mci.sent, c.sent);
    }
    FakeMci mci;
    mci.devices[kAlias] = FakeMci::Device{"a.wav", 800, 10, "playing"};
    mediaSeek(mci, 200, kAlias);
    EXPECT_EQ(mci.device()->position, 200);
    EXPECT_EQ(mci.device()->mode, "playing");
}

TEST(Media, LengthAndPositionReadDecimalAnswersElseZero) {
    struct Case {
        std::optional<std::string> answer;
        std::int32_t value;
    };
    const Case cases[] = {
        {"800", 800},           {"0", 0},        {"-3", -3},        {"2147483647", 2147483647},
        {"2147483648", 0},      {"", 0},         {"12abc", 0},      {"00:01:02", 0},
        {std::nullopt, 0},      {"99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(error)"));
        ScriptedMci mci;
        if (c.answer) {
            mci.answers["status defDevice length"] = *c.answer;
            mci.answers["status defDevice position"] = *c.answer;
        }
        EXPECT_EQ(mediaLength(mci, kAlias), c.value);
        EXPECT_EQ(mediaPosition(mci, kAlias), c.value);
        EXPECT_EQ(mci.sent, (std::vector<std::string>{"status defDevice length", "status defDevice position"}));
    }
}

TEST(Media, LongAnswersAreCutToTheReturnBuffer) {
    ScriptedMci mci;
    mci.answers["status defDevice length"] = std::string(300, '7');
    EXPECT_EQ(mediaLength(mci, kAlias), 0);
}

TEST(Media, IsPlayingIsFalseOnlyForStopped) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"stopped", false}, {"playing", true}, {"paused", true}, {std::nullopt, true}, {"stop", true}};
    for (const auto& [answer, playing] : cases) {
        SCOPED_TRACE(answer.value_or("(error)"));
        ScriptedMci mci;
        if (answer) mci.answers["status defDevice mode"] = *answer;
        EXPECT_EQ(mediaIsPlaying(mci, kAlias), playing);
    }
}

TEST(Media, ReturnTextStopsAtTheFirstNul) {
    EXPECT_EQ(mciReturnText(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(mciReturnText("abc"), "abc");
    EXPECT_EQ(mciReturnText(std::string(5, '\0')), "");
}

}  // namespace
}  // namespace orvel::player
