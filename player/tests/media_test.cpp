// The MCI command strings, exactly as sent, and what each procedure makes of the answers.
#include "media.hpp"
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::FakeKernel;
using testing::FakeMci;
using testing::SentCommand;

// Answers from a table; a command not in it fails.
struct ScriptedMci : MciPort {
    // The key is the whole command text, alias included, so a test must spell a command exactly as
    // the code sends it to get an answer.
    std::map<std::string, std::string> answers;
    std::vector<std::string> sent;
    std::optional<std::string> send(const std::string& command, std::uint32_t) override {
        // Recorded before the lookup, so a command that fails still appears in sent.
        // StopClosesEvenWhenTheModeQueryFails depends on this.
        sent.push_back(command);
        const auto it = answers.find(command);
        if (it == answers.end()) return std::nullopt;
        return it->second;
    }
};

const std::string kAlias = "defDevice";

TEST(Media, PlayFileOpensTheFullQuotedNameAndTheShortOneOnlyWhereThatFails) {
    // The bytes above 127 are what allow the retry here: the path is far shorter than 260
    // characters, and a plain ASCII one of this size would get no second open.
    const std::string path = "C:\\My Music Folder\\\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3";
    const std::string shortName = "C:\\MYMUSI~1\\9F4C~1.MP3";
    struct Case {
        const char* name;
        std::optional<std::string> opens;      // the name MCI can open, if any
        std::optional<std::string> shortForm;  // std::nullopt: the volume keeps no short names
        bool played;
        std::vector<SentCommand> sent;
    };
    // The second number is the length of the return buffer passed with the command. It is compared
    // too, so "set", whose answer is not read, must go out with 0 and the others with 255.
    const SentCommand close{"close defDevice", 255}, openFull{"open \"" + path + "\" alias defDevice", 255},
        openShort{"open \"" + shortName + "\" alias defDevice", 255},
        setFormat{"set defDevice time format milliseconds", 0}, play{"play defDevice notify", 255};
    // Every row begins with a close, although nothing is open yet: the alias must be free before
    // it is opened again. The time format is set only after an open that worked, and before play.
    // In the last row the kernel returns the path itself as the short form, so a second open would
    // repeat the first and is not sent.
    const Case cases[] = {
        {"the full name opens", path, shortName, true, {close, openFull, setFormat, play}},
        {"only the short name opens", shortName, shortName, true, {close, openFull, openShort, setFormat, play}},
        {"neither opens", std::nullopt, shortName, false, {close, openFull, openShort}},
        {"no short name to fall back on", std::nullopt, std::nullopt, false, {close, openFull}},
        {"the short name is the full one", std::nullopt, path, false, {close, openFull}},
    };
    // A plain ASCII name that fails is not tried again by its short name: it would fail again.
    {
        FakeMci mci;
        FakeKernel kernel;
        // Both the short form and a file that opens under it are provided, so a retry would
        // succeed. The false result therefore shows that none was made.
        kernel.shortNames["C:\\Long Folder\\broken.mp3"] = "C:\\LONGFO~1\\broken.mp3";
        mci.files["C:\\LONGFO~1\\broken.mp3"] = 500;
        EXPECT_FALSE(mediaPlayFile(mci, kernel, "C:\\Long Folder\\broken.mp3", kAlias));
        EXPECT_EQ(mci.commands(), (std::vector<std::string>{"close defDevice",
                                                            "open \"C:\\Long Folder\\broken.mp3\" alias defDevice"}));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMci mci;
        FakeKernel kernel;
        if (c.shortForm) kernel.shortNames[path] = *c.shortForm;
        if (c.opens) mci.files[*c.opens] = 500;
        EXPECT_EQ(mediaPlayFile(mci, kernel, path, kAlias), c.played);
        EXPECT_EQ(mci.sent, c.sent);
        // A failed play must leave no device behind under the alias.
        EXPECT_EQ(mci.device() != nullptr, c.played);
        if (c.played) {
            EXPECT_EQ(mci.timeFormats[kAlias], "milliseconds");
        }
    }
}

// The short-name retry starts at 260 characters: up to 259 a plain ASCII name that failed would
// only fail again.
TEST(Media, TheShortNameIsTriedFromTwoHundredSixtyCharactersOn) {
    // Two lengths on each side of the limit, so a shift of one in the comparison is caught: 259
    // must fail and 260 must play.
    for (const std::size_t length : {std::size_t{258}, std::size_t{259}, std::size_t{260}, std::size_t{261}}) {
        SCOPED_TRACE(length);
        const std::string prefix = "C:\\", suffix = ".mp3";
        // The prefix takes 3 characters and the suffix 4, so a length of 260 is filled with 253
        // letters. The name stays plain ASCII, which leaves length as the sole reason for a retry.
        const std::string path = prefix + std::string(length - prefix.size() - suffix.size(), 'a') + suffix;
        ASSERT_EQ(path.size(), length);
        FakeMci mci;
        FakeKernel kernel;
        kernel.shortNames[path] = "C:\\AAAAAA~1.MP3";
        // Only the short form can be opened, so the result of mediaPlayFile tells directly whether
        // the retry took place.
        mci.files["C:\\AAAAAA~1.MP3"] = 500;
        const bool retried = length >= 260;
        EXPECT_EQ(mediaPlayFile(mci, kernel, path, kAlias), retried);
        const auto sent = mci.commands();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "open \"C:\\AAAAAA~1.MP3\" alias defDevice"), retried ? 1 : 0);
    }
}

TEST(Media, PlayFileFromAPlaceStartsThereInOneCommand) {
    struct Case {
        std::int32_t from;
        std::string play;
        std::int32_t position;
    };
    // The file is 800 milliseconds long: 300 lies inside and is used as it is, while 5000 is cut
    // to 800, the end.
    const Case cases[] = {{300, "play defDevice from 300 notify", 300}, {5000, "play defDevice from 800 notify", 800}};
    for (const bool wineMpeg : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.from);
            FakeMci mci;
            // With these set, "seek" fails and "stop" goes back to the start, so a start that
            // relied on a separate seek would land in the wrong place. Giving the place within
            // "play" works on both kinds of driver.
            mci.seekFails = mci.stopRewinds = wineMpeg;
            FakeKernel kernel;
            mci.files["C:\\a.mp3"] = 800;
            mediaPlayFile(mci, kernel, "C:\\a.mp3", kAlias, c.from);
            // The order matters: the length is asked after the time format is set, so that it
            // comes in milliseconds like the requested start, and before play, because the start
            // is clamped to it.
            EXPECT_EQ(mci.commands(), (std::vector<std::string>{"close defDevice", "open \"C:\\a.mp3\" alias defDevice",
                                                                "set defDevice time format milliseconds",
                                                                "status defDevice length", c.play}));
            EXPECT_EQ(mci.device()->position, c.position);
        }
    }
}

TEST(Media, StopSilencesAndClosesTheDeviceInAnyMode) {
    struct Case {
        const char* mode;  // nullptr: nothing open
        std::vector<std::string> sent;
    };
    // Only a device that reports "playing" is sent a stop first. The close follows in every mode,
    // even with nothing open, so callers need not know whether a device exists.
    const Case cases[] = {
        {"playing", {"status defDevice mode", "stop defDevice", "close defDevice"}},
        {"stopped", {"status defDevice mode", "close defDevice"}},
        {"paused", {"status defDevice mode", "close defDevice"}},
        {"seeking", {"status defDevice mode", "close defDevice"}},
        {"not ready", {"status defDevice mode", "close defDevice"}},
        {nullptr, {"status defDevice mode", "close defDevice"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "nothing open");
        FakeMci mci;
        if (c.mode) mci.devices[kAlias] = FakeMci::Device{"a.wav", 800, 10, c.mode};
        mediaStop(mci, kAlias);
        EXPECT_EQ(mci.commands(), c.sent);
        EXPECT_EQ(mci.device(), nullptr);
        for (const SentCommand& s : mci.sent) EXPECT_EQ(s.returnLength, 255u);
    }
}

TEST(Media, StopClosesEvenWhenTheModeQueryFails) {
    ScriptedMci mci;
    // The table is empty, so the mode query and the close both fail. A mode that cannot be read is
    // treated as not playing: no stop is sent, but the close still is.
    mediaStop(mci, kAlias);
    EXPECT_EQ(mci.sent, (std::vector<std::string>{"status defDevice mode", "close defDevice"}));
}

TEST(Media, SeekPlaysOnFromTheClampedPlaceOnEveryDriver) {
    struct Case {
        const char* name;
        std::optional<FakeMci::Device> device;
        std::int32_t position;
        std::vector<SentCommand> sent;
    };
    // The place is clamped between 0 and the length, so 5000 becomes 800 and -5 becomes 0. With
    // nothing open the length query fails and reads as 0, which turns 300 into 0; the play is sent
    // all the same. As in mediaStop, only a playing device is stopped first.
    const Case cases[] = {
        {"playing, inside",
         FakeMci::Device{"a.wav", 800, 10, "playing"},
         200,
         {{"status defDevice mode", 255},
          {"stop defDevice", 255},
          {"status defDevice length", 255},
          {"play defDevice from 200 notify", 255}}},
        {"stopped, beyond the end",
         FakeMci::Device{"a.wav", 800, 10, "stopped"},
         5000,
         {{"status defDevice mode", 255}, {"status defDevice length", 255}, {"play defDevice from 800 notify", 255}}},
        {"negative",
         FakeMci::Device{"a.wav", 800, 10, "stopped"},
         -5,
         {{"status defDevice mode", 255}, {"status defDevice length", 255}, {"play defDevice from 0 notify", 255}}},
        {"nothing open",
         std::nullopt,
         300,
         {{"status defDevice mode", 255}, {"status defDevice length", 255}, {"play defDevice from 0 notify", 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMci mci;
        if (c.device) mci.devices[kAlias] = *c.device;
        mediaSeek(mci, c.position, kAlias);
        EXPECT_EQ(mci.sent, c.sent);
    }
    // Where "seek" fails and "stop" rewinds, the device still lands where asked and plays.
    for (const bool wineMpeg : {false, true}) {
        SCOPED_TRACE(wineMpeg ? "MPEG driver as under Wine" : "plain driver");
        FakeMci mci;
        mci.seekFails = mci.stopRewinds = wineMpeg;
        mci.devices[kAlias] = FakeMci::Device{"a.mp3", 800, 10, "playing"};
        // The stop sent to a playing device may put it back at 0, so the place has to travel with
        // the play that follows. 600 is inside the 800, so no clamping hides a lost position.
        mediaSeek(mci, 600, kAlias);
        EXPECT_EQ(mci.device()->position, 600);
        EXPECT_EQ(mci.device()->mode, "playing");
    }
}

TEST(Media, LengthAndPositionReadDecimalAnswersElseZero) {
    struct Case {
        std::optional<std::string> answer;
        std::int32_t value;
    };
    // The whole answer must be a decimal number that fits 32 signed bits. 2147483647 is the
    // largest accepted; one more gives 0 instead of wrapping to a negative, and "12abc" gives 0,
    // not 12. An empty answer and a failed query also give 0.
    const Case cases[] = {
        {"800", 800}, {"0", 0},     {"-3", -3},      {"2147483647", 2147483647}, {"2147483648", 0},
        {"", 0},      {"12abc", 0}, {"00:01:02", 0}, {std::nullopt, 0},          {"99999999999999999999", 0},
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
    // Even the part of these 300 sevens that fits a 255-character buffer is far beyond the 32-bit
    // range, so the length reads as 0.
    mci.answers["status defDevice length"] = std::string(300, '7');
    EXPECT_EQ(mediaLength(mci, kAlias), 0);
}

TEST(Media, IsPlayingIsFalseOnlyForStopped) {
    // The answer is compared as a whole word, so "stop" still counts as playing. A failed query
    // does too: an error must not be taken for the end of a track.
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
    // The explicit length of 7 is needed, since a string built from the bare literal would already
    // end at the NUL and leave nothing to cut.
    EXPECT_EQ(mciReturnText(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(mciReturnText("abc"), "abc");
    EXPECT_EQ(mciReturnText(std::string(5, '\0')), "");
}

}  // namespace
}  // namespace orvel::player
