// The time display and the tray tip tell the truth: the cannot-play text only while nothing else
// plays, with the failing file named in the tip; the meters empty at Stop and New playlist; a
// click on the time switches between the time played and the time left.
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::Rig;

const std::string kGood = "C:\\music\\good.wav";  // 80 s
const std::string kBad = "C:\\music\\bad.wav";    // MCI cannot open it

struct SmallTruths : ::testing::Test {
    Rig rig;
    Player& player = rig.player;
    void SetUp() override {
        rig.mciFile(kGood, 80000);
        player.load();
        rig.playlist({kBad, kGood});
    }
    bool metersEmpty() const {
        const auto empty = [](const PixelBuffer& b) {
            PixelBuffer clear = b;
            pictureClear(clear);
            return b.pixels == clear.pixels;
        };
        return empty(player.controls.analyser) && empty(player.controls.out);
    }
};

TEST_F(SmallTruths, TheCannotPlayTextStaysOnlyWhileNothingElsePlaysAndTheTipNamesTheFile) {
    player.selectRow(0);
    player.play();
    EXPECT_EQ(player.controls.timeText, kCannotPlayText);
    EXPECT_EQ(player.trayText(), std::string(kCannotPlayText) + ": bad.wav");
    player.selectRow(1);
    player.play();
    EXPECT_EQ(player.controls.timeText, kInitialTime) << "the next file plays: its time shows at once";
    EXPECT_EQ(player.trayText(), "good.wav");

    player.selectRow(0);
    player.play();
    for (int i = 0; i < kMessageTicks; ++i) player.tick();
    EXPECT_EQ(player.controls.timeText, kInitialTime) << "and goes after a moment by itself";
    EXPECT_EQ(player.trayText(), "bad.wav") << "what is current, once the message has gone";
}

TEST_F(SmallTruths, TheMetersEmptyAtStopAndNewPlaylist) {
    for (const char* action : {"stop", "new"}) {
        SCOPED_TRACE(action);
        rig.playlist({kBad, kGood});
        player.selectRow(1);
        player.play();
        for (int level : {60, 90, 30}) player.showLevel(level);
        ASSERT_FALSE(metersEmpty());
        player.takeChanges();
        if (std::string(action) == "stop") player.stop();
        else player.newPlaylist();
        EXPECT_TRUE(metersEmpty());
        EXPECT_TRUE(player.takeChanges() & kMeters);
        player.showLevel(10);
        EXPECT_EQ(player.state.levels[0], 10) << "the ring starts afresh";
    }
}

TEST_F(SmallTruths, AClickOnTheTimeSwitchesBetweenPlayedAndLeft) {
    player.selectRow(1);
    player.play();
    rig.mci.advance(21000);
    player.tick();
    EXPECT_EQ(player.controls.timeText, "00:00:21");
    player.timeClick();
    EXPECT_TRUE(player.showsRemaining());
    EXPECT_EQ(player.controls.timeText, "-00:00:59");
    rig.mci.advance(1000);
    player.tick();
    EXPECT_EQ(player.controls.timeText, "-00:00:58");
    player.pause();
    player.timeClick();
    EXPECT_EQ(player.controls.timeText, "00:00:22") << "paused, at the kept place";
    player.timeClick();
    EXPECT_EQ(player.controls.timeText, "-00:00:58");

    // An engine file counts down from the length its tags gave; without one, the time played.
    rig.files.files["C:\\l\\e.m3u"] = "C:\\m\\tune.ogg\r\nC:\\m\\other.ogg\r\n";
    player.openWinampPlaylist("C:\\l\\e.m3u");
    bool forget = false;
    const auto asks = player.takeTagAsks(forget);
    player.tagsRead(asks[0].id, "Tune", "", 100000);
    rig.engine.positionMs = 0;
    player.startList(0);
    rig.engine.positionMs = 40000;
    player.tick();
    EXPECT_EQ(player.controls.timeText, "-00:01:00");
    player.forward();
    rig.engine.positionMs = 5000;
    player.tick();
    EXPECT_EQ(player.controls.timeText, "00:00:05");
}

}  // namespace
}  // namespace orvel::player
