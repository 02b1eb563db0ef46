// Play, Pause, Stop, the seek bar and the tick, against the MCI simulator and the fake engine.
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::Rig;

const std::string kSong = "C:\\music\\song.mp3";  // 800 units long in every test

struct Transport : ::testing::Test {
    Rig rig;
    Player& player = rig.player;
    PlayerState& state = rig.player.state;

    void SetUp() override {
        rig.mciFile(kSong, 800);
        player.load();
    }
    std::size_t sentSoFar() const { return rig.mci.sent.size(); }
    std::vector<std::string> sentSince(std::size_t from) const {
        const auto all = rig.mci.commands();
        return {all.begin() + static_cast<long>(from), all.end()};
    }
};

TEST_F(Transport, BackEndFollowsTheUpperCasedExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"a.Mp3", true}, {"a.wav", true}, {"a.MID", true}, {"a.midi", false}, {"a.mp2", false},
        {"a.ogg", false}, {"C:\\x.mp3\\noext", false}, {"a.mod", false},
    };
    for (const auto& [file, mci] : cases) {
        SCOPED_TRACE(file);
        rig.engine.calls.clear();
        rig.mci.sent.clear();
        player.playSong(file);
        const bool openedByMci = !rig.mci.sent.empty() && rig.mci.sent.back().command == "play defDevice";
        EXPECT_EQ(openedByMci, mci);
        EXPECT_EQ(rig.engine.calls.back() == "play 7 " + std::string(file) + " 1 0", !mci);
        EXPECT_EQ(state.modPlaying, !mci);
    }
}

TEST_F(Transport, PlaySilencesBothBackEndsThenStartsTheFile) {
    player.playSong(kSong);
    EXPECT_EQ(rig.mci.commands(), (std::vector<std::string>{"status defDevice mode", "status defDevice mode",
                                                            "close defDevice", "open \"" + kSong + "\" alias defDevice",
                                                            "play defDevice"}));
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"init", "createHandle", "stop 7"}));
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->mode, "playing");
}

TEST_F(Transport, PlayWithNothingCurrentSilencesBothAndTheTickDoesNothing) {
    player.play();
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"init", "createHandle", "stop 7", "play 7  1 0"}));
    const auto before = rig.engine.calls.size();
    player.tick();
    EXPECT_EQ(rig.engine.calls.size(), before);
    EXPECT_EQ(state.modTime, 0);
}

TEST_F(Transport, TickMovesTheBarWithoutSeeking) {
    player.playSong(kSong);
    rig.mci.advance(200);
    const auto from = sentSoFar();
    player.tick();
    EXPECT_EQ(player.controls.seekValue, 25);
    EXPECT_FALSE(state.bIgnore);
    EXPECT_EQ(sentSince(from), (std::vector<std::string>{"status defDevice length", "status defDevice position"}));
    EXPECT_EQ(rig.device()->position, 200);
}

TEST_F(Transport, UserSeekGoesToTheShareOfTheLength) {
    const std::pair<int, std::int32_t> cases[] = {{25, 200}, {100, 800}, {1, 8}, {0, 0}};
    player.playSong(kSong);
    player.userSeek(50);
    for (const auto& [value, position] : cases) {
        SCOPED_TRACE(value);
        const auto from = sentSoFar();
        player.userSeek(value);
        const auto sent = sentSince(from);
        ASSERT_FALSE(sent.empty());
        EXPECT_NE(std::find(sent.begin(), sent.end(), "seek defDevice to " + std::to_string(position)), sent.end());
        EXPECT_EQ(rig.device()->position, position);
    }
}

// A tick that writes the value the bar already shows raises no change; the user's next move
// must still seek.
TEST_F(Transport, UnchangedBarWriteDoesNotSwallowTheNextUserSeek) {
    player.playSong(kSong);
    player.tick();  // position 0, the bar already shows 0
    EXPECT_FALSE(state.bIgnore);
    player.userSeek(25);
    EXPECT_EQ(rig.device()->position, 200);

    player.tick();  // 25 again
    player.userSeek(50);
    EXPECT_EQ(rig.device()->position, 400);
}

TEST_F(Transport, OutOfRangeEnginePositionLeavesTheBarAndTheGuardAlone) {
    player.playSong("C:\\m\\a.mod");
    player.userSeek(30);
    for (const std::int32_t bad : {-1, 101, 1 << 20}) {
        rig.engine.position = bad;
        player.tick();
        EXPECT_EQ(player.controls.seekValue, 30);
        EXPECT_FALSE(state.bIgnore);
    }
    player.userSeek(60);
    EXPECT_EQ(rig.engine.calls.back(), "setPosition 7 60");
}

TEST_F(Transport, PauseAndResumeAnMciFileAtTheSavedPosition) {
    player.playSong(kSong);
    rig.mci.advance(300);
    player.pause();
    EXPECT_TRUE(state.orvelIsPaused);
    EXPECT_EQ(state.pausedPosition, 300);
    EXPECT_EQ(state.pausedFile, kSong);
    EXPECT_EQ(rig.device(), nullptr);

    player.tick();  // nothing open: the bar stays
    EXPECT_EQ(player.controls.seekValue, 0);

    const auto from = sentSoFar();
    player.pause();
    EXPECT_FALSE(state.orvelIsPaused);
    EXPECT_EQ(sentSince(from), (std::vector<std::string>{"close defDevice", "open \"" + kSong + "\" alias defDevice",
                                                         "play defDevice", "status defDevice length",
                                                         "status defDevice mode", "stop defDevice",
                                                         "seek defDevice to 300", "play defDevice"}));
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->position, 300);
    EXPECT_EQ(rig.device()->mode, "playing");
}

TEST_F(Transport, PlayWhilePausedResumesThePausedFile) {
    player.playSong(kSong);
    rig.mci.advance(100);
    player.pause();
    rig.mciFile("C:\\music\\other.wav", 50);
    state.currentMp3 = "C:\\music\\other.wav";
    player.play();
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->file, kSong);
    EXPECT_EQ(rig.device()->position, 100);
}

TEST_F(Transport, PausingAnEngineFileSilencesItAndResumesWhereItWas) {
    player.playSong("C:\\m\\a.mod");
    rig.engine.position = 40;
    player.pause();
    EXPECT_FALSE(rig.engine.sounding);
    EXPECT_EQ(state.pausedPosition, 40);
    EXPECT_FALSE(state.modPlaying);

    // While paused the tick neither moves the bar nor advances.
    const auto calls = rig.engine.calls.size();
    player.tick();
    player.tick();
    EXPECT_EQ(player.controls.seekValue, 0);
    EXPECT_EQ(rig.engine.calls.size(), calls);
    EXPECT_EQ(state.modTime, 2);

    for (const char* how : {"pause", "play"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "play") {
            rig.engine.position = 40;
            player.pause();
        }
        rig.engine.calls.clear();
        std::string(how) == "pause" ? player.pause() : player.play();
        EXPECT_FALSE(state.orvelIsPaused);
        EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"play 7 C:\\m\\a.mod 1 0", "setPosition 7 40"}));
        EXPECT_TRUE(rig.engine.sounding);
        EXPECT_TRUE(state.modPlaying);
    }
}

TEST_F(Transport, SeekWhileAnEngineFileIsPausedMovesTheResumePointOnly) {
    player.playSong("C:\\m\\a.mod");
    rig.engine.position = 10;
    player.pause();
    rig.engine.calls.clear();
    player.userSeek(70);
    EXPECT_TRUE(rig.engine.calls.empty());
    EXPECT_FALSE(rig.engine.sounding);
    player.pause();
    EXPECT_EQ(rig.engine.calls.back(), "setPosition 7 70");
}

TEST_F(Transport, StopClearsTheFlagsAndSilencesBoth) {
    player.playSong(kSong);
    player.pause();
    player.stop();
    EXPECT_FALSE(state.orvelIsPaused);
    player.playSong("C:\\m\\a.mod");
    player.stop();
    EXPECT_FALSE(state.modPlaying);
    EXPECT_FALSE(rig.engine.sounding);
    EXPECT_EQ(rig.engine.calls.back(), "stop 7");

    player.playSong(kSong);
    player.stopMusic();
    EXPECT_EQ(rig.device(), nullptr);
}

TEST_F(Transport, AnMciFileThatEndsLeavesTheBarAt100AndDoesNotAdvance) {
    rig.mciFile("C:\\music\\next.mp3", 100);
    rig.playlist({kSong, "C:\\music\\next.mp3"});
    player.selectRow(0);
    player.listDoubleClick();
    rig.mci.advance(5000);
    player.tick();
    player.tick();
    EXPECT_EQ(player.controls.seekValue, 100);
    EXPECT_EQ(player.controls.selectedRow, 0);
    EXPECT_EQ(state.currentMp3, kSong);
    EXPECT_EQ(rig.device()->mode, "stopped");
}

TEST_F(Transport, TheTickAdvancesPastAnEngineTrackThatEnded) {
    rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.xm"});
    player.selectRow(0);
    player.listDoubleClick();
    rig.engine.position = 55;
    player.tick();
    EXPECT_EQ(player.controls.seekValue, 55);
    EXPECT_EQ(state.currentMp3, "C:\\m\\a.mod");

    rig.engine.finish();
    player.tick();
    EXPECT_EQ(player.controls.seekValue, 100);
    EXPECT_EQ(player.controls.selectedRow, 1);
    EXPECT_EQ(state.currentMp3, "C:\\m\\b.xm");
    EXPECT_EQ(rig.engine.file, "C:\\m\\b.xm");
}

TEST_F(Transport, WithoutTheEngineTheTickWalksToTheNextMciFile) {
    rig.engine.missing = true;
    rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.xm", kSong, "C:\\m\\d.mod"});
    player.selectRow(0);
    player.listDoubleClick();
    player.tick();
    EXPECT_EQ(player.controls.selectedRow, 1);
    player.tick();
    EXPECT_EQ(player.controls.selectedRow, 2);
    EXPECT_EQ(rig.device()->mode, "playing");
    player.tick();
    player.tick();
    EXPECT_EQ(player.controls.selectedRow, 2);
}

TEST_F(Transport, AnEngineSeekAfterStopArmsTheAdvance) {
    rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.xm"});
    player.selectRow(0);
    player.listDoubleClick();
    player.stop();
    player.tick();
    EXPECT_EQ(player.controls.selectedRow, 0);

    player.userSeek(30);
    EXPECT_TRUE(state.modPlaying);
    EXPECT_EQ(rig.engine.calls.back(), "setPosition 7 30");
    rig.engine.finish();
    player.tick();
    EXPECT_EQ(player.controls.selectedRow, 1);
}

TEST_F(Transport, ModTimeCountsEngineTicksOnlyAndStopsAt32767) {
    player.playSong(kSong);
    player.tick();
    EXPECT_EQ(state.modTime, 0);
    player.playSong("C:\\m\\a.mod");
    player.stop();
    player.tick();
    player.tick();
    EXPECT_EQ(state.modTime, 2);
    state.modTime = 32766;
    player.tick();
    player.tick();
    EXPECT_EQ(state.modTime, 32767);
}

TEST_F(Transport, ShowPositionMovesTheBarAndAdvancesAt100) {
    rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.xm"});
    player.selectRow(0);
    player.showPosition(50);
    EXPECT_EQ(player.controls.seekValue, 50);
    EXPECT_EQ(player.controls.selectedRow, 0);
    EXPECT_FALSE(state.bIgnore);
    player.showPosition(100);
    EXPECT_EQ(player.controls.seekValue, 100);
    EXPECT_EQ(player.controls.selectedRow, 1);
    player.showPosition(250);
    EXPECT_EQ(player.controls.seekValue, 100);

    player.takeChanges();
    player.showPlayTime(12345, "00:01:05");
    EXPECT_EQ(player.controls.timeText, "00:01:05");
    EXPECT_EQ(player.takeChanges(), unsigned{kTimeText});
}

}  // namespace
}  // namespace orvel::player
