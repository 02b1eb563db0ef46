// Coming back: the state kept at every way out and brought back at a start without a file.
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::Rig;

// Runs the player twice over the same in-memory files to check what survives from one run to the
// next. A first run plays or selects something and ends by the close button or unload, and its
// files are copied into disk. A second run built from disk then restores the state, and its rows,
// selection, place and play state are compared. Further tests cover state files that cannot be
// used, an absent path and a failing write.
const std::string kState = "C:\\Users\\u\\AppData\\Roaming\\orvel3\\orvel3-state.m3u8";
const std::string kSong = "C:\\music\\song.mp3";
const std::string kTune = "C:\\music\\tune.ogg";
const std::string kGone = "C:\\music\\gone.mp3";

// One run of the player over files that outlive it.
struct PlayerRun {
    // The rig must be declared before the reference below, which binds to the player inside it.
    Rig rig;
    Player& player = rig.player;
    // The state path is set before anything loads. With engineNow false the engine is left
    // unloaded, so a test can restore the state first and call loadEngine later, as a start does
    // that shows its window early.
    explicit PlayerRun(const std::map<std::string, std::string>& disk, bool engineNow = true) {
        rig.files.files = disk;
        rig.mciFile(kSong, 80000);
        player.setKeptStatePath(kState);
        player.loadWindow();
        if (engineNow) player.loadEngine();
    }
};

struct ComingBack : ::testing::Test {
    // Three rows with different fates: a song the rig knows as an MCI file, an engine file with a
    // title of its own, and a file that is gone.
    std::map<std::string, std::string> disk{{"C:\\lists\\l.m3u", kSong + "\r\n#EXTINF:12,Kept\r\n" + kTune + "\r\n" + kGone + "\r\n"}};
};

TEST_F(ComingBack, TheCloseButtonKeepsWhatPlaysAndAStartBringsItBackPaused) {
    {
        // The inner block ends the first run before the second begins, so only what was copied
        // into disk can carry over.
        PlayerRun first(disk);
        first.player.openWinampPlaylist("C:\\lists\\l.m3u");
        first.player.randomSwitch(true);
        first.rig.window.place = std::pair{-40, 300};
        first.player.startList(0);
        first.rig.mci.advance(42000);
        first.player.tick();
        first.player.closeButton();
        EXPECT_TRUE(first.rig.window.ended);
        // Copied after the close button, since that is what writes the state.
        disk = first.rig.files.files;
    }
    ASSERT_TRUE(disk.count(kState));
    // The playlist and the state file make two; a temporary file left behind would make three.
    EXPECT_EQ(disk.size(), 2u) << "nothing left beside it";

    PlayerRun second(disk);
    ASSERT_TRUE(second.player.restoreKeptState());
    const Controls& k = second.player.controls;
    EXPECT_EQ(k.rows, (std::vector<std::string>{"song.mp3", "Kept", "gone.mp3"}));
    EXPECT_EQ(second.player.state.playlistPaths, (std::vector<std::string>{kSong, kTune, kGone}));
    EXPECT_EQ(k.selectedRow, 0);
    EXPECT_TRUE(k.randomChecked);
    EXPECT_TRUE(second.player.state.shuffle);
    EXPECT_EQ(second.rig.window.placed, (std::vector<std::pair<int, int>>{{-40, 300}}));
    EXPECT_TRUE(second.rig.paused());
    EXPECT_EQ(second.player.currentFile(), kSong);
    EXPECT_EQ(k.timeText, "00:00:42");
    // 42000 of 80000 ms is 52.5 percent, shown as the whole number 52.
    EXPECT_EQ(k.seekValue, 52);
    EXPECT_EQ(second.rig.device(), nullptr) << "nothing sounds before Play";

    second.player.play();
    ASSERT_NE(second.rig.device(), nullptr);
    EXPECT_EQ(second.rig.device()->mode, "playing");
    EXPECT_EQ(second.rig.device()->position, 42000) << "Play goes on from the kept place";
}

// The restored file is made current before an engine handle exists. loadEngine must then bind it
// anew to the handle and put back its paused state and held place, or Play would start it without
// them.
TEST_F(ComingBack, AnEngineFileHeldBeforeTheLibraryIsReadyGoesOnFromItsPlace) {
    {
        PlayerRun first(disk);
        first.player.openWinampPlaylist("C:\\lists\\l.m3u");
        first.player.selectRow(1);
        first.player.play();
        first.rig.engine.position = 37;
        first.player.tick();
        first.player.pause();
        first.player.unload();  // the tray's Exit and the end of the session
        disk = first.rig.files.files;
    }
    PlayerRun second(disk, false);
    ASSERT_TRUE(second.player.restoreKeptState());
    EXPECT_EQ(second.player.controls.selectedRow, 1);
    EXPECT_EQ(second.player.controls.seekValue, 37);
    second.player.loadEngine();
    // Cleared so that the comparison below sees only what Play itself asks of the engine: the
    // start on handle 7, then the move to the kept 37.
    second.rig.engine.calls.clear();
    second.player.play();
    EXPECT_EQ(second.rig.engine.calls, (std::vector<std::string>{"play 7 " + kTune + " 1 0", "setPosition 7 37"}));
    EXPECT_TRUE(second.rig.playing());
}

TEST_F(ComingBack, AStoppedListComesBackStoppedAndGoneFilesAreSteppedOver) {
    {
        PlayerRun first(disk);
        first.player.openWinampPlaylist("C:\\lists\\l.m3u");
        first.player.selectRow(2);
        first.player.closeButton();
        disk = first.rig.files.files;
    }
    PlayerRun second(disk);
    ASSERT_TRUE(second.player.restoreKeptState());
    EXPECT_EQ(second.player.controls.rows.size(), 3u) << "the gone file stays a row";
    EXPECT_EQ(second.player.controls.selectedRow, 2);
    EXPECT_EQ(second.player.playState(), PlayState::Stopped);
    EXPECT_EQ(second.player.controls.timeText, kInitialTime);
    // Row 2 is the missing file and also the last row, so the search for something playable has to
    // wrap round to row 0.
    second.player.startList(2);
    EXPECT_EQ(second.player.controls.selectedRow, 0) << "past the end and round to the first that plays";
    EXPECT_TRUE(second.rig.playing());
}

TEST_F(ComingBack, AForeignOrDamagedFileIsIgnoredAndReplacedAtTheEnd) {
    // In turn: an empty file, an ordinary playlist without the state line, a state with NUL bytes
    // in it, and a state numbered 9 instead of 1. The third is given an explicit length because a
    // plain literal would stop at its first NUL.
    const std::string cases[] = {
        "",
        "#EXTM3U\r\n#EXTINF:5,T\r\nC:\\m\\a.mp3\r\n",
        std::string("#EXTM3U\r\n#ORVEL3-STATE:1\r\nC:\\a.mp3\0\0\x01\r\n", 38),
        "#EXTM3U\r\n#ORVEL3-STATE:9\r\nC:\\m\\a.mp3\r\n",
    };
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad.substr(0, 30));
        disk[kState] = bad;
        PlayerRun run(disk);
        EXPECT_FALSE(run.player.restoreKeptState());
        EXPECT_TRUE(run.player.controls.rows.empty());
        EXPECT_TRUE(run.rig.dialogs.told.empty()) << "never a box at start";
        run.player.addFiles({kSong});
        run.player.closeButton();
        // The file written at the close is read back with the real reader, which shows that the
        // bad content was replaced by a usable state.
        const auto kept = readKeptState(run.rig.files.files[kState], kState, 100);
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->entries.size(), 1u);
        EXPECT_EQ(kept->entries[0].path, kSong);
    }
}

TEST_F(ComingBack, NothingKeptWithoutAPathOrWhenTheFileCannotBeWritten) {
    {
        PlayerRun run(disk);
        run.player.setKeptStatePath({});
        run.player.addFiles({kSong});
        run.player.closeButton();
        // With an empty path the files must be exactly those the run began with.
        EXPECT_EQ(run.rig.files.files, disk);
        EXPECT_TRUE(run.rig.window.ended);
    }
    PlayerRun run(disk);
    // A failed write must neither stop unload from ending the program nor leave a partial state
    // file.
    run.rig.files.failWrite = true;
    run.player.addFiles({kSong});
    run.player.unload();
    EXPECT_TRUE(run.rig.window.ended) << "the end is never held up";
    EXPECT_FALSE(run.rig.files.files.count(kState));
    EXPECT_FALSE(run.player.restoreKeptState()) << "a missing file: a fresh start";
}

}  // namespace
}  // namespace orvel::player
