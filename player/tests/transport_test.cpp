// Play, Pause, Stop, the seek bar and the tick, against the MCI simulator and the fake engine.
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::Rig;

const std::string kSong = "C:\\music\\song.mp3";  // 800 units long in every test

// The references bind to the player inside rig, so rig must stay declared before them: members are
// initialised in the order of declaration.
struct Transport : ::testing::Test {
    Rig rig;
    Player& player = rig.player;
    PlayerState& state = rig.player.state;

    void SetUp() override {
        rig.mciFile(kSong, 800);
        player.load();
    }
    // A mark in the log of MCI commands, to be handed to sentSince later. It holds only as long as
    // the log is not cleared in between.
    std::size_t sentSoFar() const { return rig.mci.sent.size(); }
    std::vector<std::string> sentSince(std::size_t from) const {
        // Kept in a local so that both iterators below come from the same vector.
        const auto all = rig.mci.commands();
        return {all.begin() + static_cast<long>(from), all.end()};
    }
};

// Only what follows the last dot of the file name counts, and it must match whole: ".midi" is not
// ".mid", and the dot in the folder "x.mp3" gives "noext" no extension. What MCI does not take
// goes to the engine.
TEST_F(Transport, BackEndFollowsTheUpperCasedExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"C:\\a.Mp3", true},
        {"C:\\a.wav", true},
        {"C:\\a.MID", true},
        {"C:\\a.midi", false},
        {"C:\\a.mp2", false},
        {"C:\\a.ogg", false},
        {"C:\\x.mp3\\noext", false},
        {"C:\\a.mod", false},
    };
    for (const auto& [file, mci] : cases) {
        SCOPED_TRACE(file);
        rig.mciFile(file, 100);  // MCI could open any of them: the extension alone decides
        // Both logs are emptied so that their last entries belong to this file and not to the one
        // before.
        rig.engine.calls.clear();
        rig.mci.sent.clear();
        rig.playFile(file);
        // The last command decides, not whether MCI was sent something: a start silences both back
        // ends first, whichever of them plays the file.
        const bool openedByMci = !rig.mci.sent.empty() && rig.mci.sent.back().command == "play defDevice notify";
        EXPECT_EQ(openedByMci, mci);
        EXPECT_EQ(rig.engine.calls.back() == "play 7 " + std::string(file) + " 1 0", !mci);
        EXPECT_TRUE(rig.playing());
    }
}

// The old device is closed before the open because MCI refuses an alias that is in use. The time
// format is set between open and play, so that lengths and positions are in milliseconds from the
// start. The notify flag makes the end of the file arrive as a notice, on which the advance
// depends. The engine is stopped but not asked to play.
TEST_F(Transport, PlaySilencesBothBackEndsThenStartsTheFile) {
    rig.playFile(kSong);
    EXPECT_EQ(rig.mci.commands(),
              (std::vector<std::string>{"status defDevice mode", "close defDevice", "close defDevice",
                                        "open \"" + kSong + "\" alias defDevice",
                                        "set defDevice time format milliseconds", "play defDevice notify"}));
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"init", "createHandle", "stop 7"}));
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->mode, "playing");
}

// With no file there is no extension to match, so the start goes to the engine, with nothing
// between the two spaces of its play command. Since that starts no sound, the tick must leave the
// engine alone.
TEST_F(Transport, PlayWithNothingCurrentSilencesBothAndTheTickDoesNothing) {
    player.play();
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"init", "createHandle", "stop 7", "play 7  1 0"}));
    const auto before = rig.engine.calls.size();
    player.tick();
    EXPECT_EQ(rig.engine.calls.size(), before);
}

// Position 200 of 800 is 200 * 100 / 800 = 25 on the bar. The player writes the bar itself here,
// and that write must not be taken for a move by the user, or each tick would restart the sound at
// a rounded place.
TEST_F(Transport, TickMovesTheBarWithoutSeeking) {
    rig.playFile(kSong);
    rig.mci.advance(200);
    const auto from = sentSoFar();
    player.tick();
    EXPECT_EQ(player.controls.seekValue, 25);
    // The end comes as a notice: the tick asks for no mode.
    EXPECT_EQ(sentSince(from), (std::vector<std::string>{"status defDevice length", "status defDevice position"}));
    EXPECT_EQ(rig.device()->position, 200);
}

// The place is length * value / 100, so 1 on a file of 800 is 8. Each value differs from the one
// the bar shows before it, which makes every call a real move.
TEST_F(Transport, UserSeekGoesToTheShareOfTheLength) {
    const std::pair<int, std::int32_t> cases[] = {{25, 200}, {100, 800}, {1, 8}, {0, 0}};
    rig.playFile(kSong);
    player.userSeek(50);
    for (const auto& [value, position] : cases) {
        SCOPED_TRACE(value);
        const auto from = sentSoFar();
        player.userSeek(value);
        const auto sent = sentSince(from);
        ASSERT_FALSE(sent.empty());
        // Looked for among all commands sent, since others may surround it. The restarted play
        // carries notify again; without it the end of the file would bring no notice after a seek.
        EXPECT_NE(std::find(sent.begin(), sent.end(), "play defDevice from " + std::to_string(position) + " notify"), sent.end());
        EXPECT_EQ(rig.device()->position, position);
    }
}

// A tick that writes the value the bar already shows raises no change; the user's next move
// must still seek.
TEST_F(Transport, UnchangedBarWriteDoesNotSwallowTheNextUserSeek) {
    // A guard armed by the tick's write, waiting for a change that never comes, would eat the seek
    // that follows. Hence a seek straight after each such tick: 25 must reach 200, and 50 must
    // reach 400.
    rig.playFile(kSong);
    player.tick();  // position 0, the bar already shows 0
    player.userSeek(25);
    EXPECT_EQ(rig.device()->position, 200);

    player.tick();  // 25 again
    player.userSeek(50);
    EXPECT_EQ(rig.device()->position, 400);
}

// The engine gives its position as a share from 0 to 100, so -1 and 101 are just outside. Such a
// value must neither move the bar nor leave anything behind that would hold back the next seek.
TEST_F(Transport, OutOfRangeEnginePositionLeavesTheBarAndTheGuardAlone) {
    rig.playFile("C:\\m\\a.mod");
    player.userSeek(30);
    for (const std::int32_t bad : {-1, 101, 1 << 20}) {
        rig.engine.position = bad;
        player.tick();
        EXPECT_EQ(player.controls.seekValue, 30);
        }
    player.userSeek(60);
    EXPECT_EQ(rig.engine.calls.back(), "setPosition 7 60");
}

// Pause closes the MCI device and keeps only the place; resuming opens the file anew and plays
// from there. That is why no device exists while paused.
TEST_F(Transport, PauseAndResumeAnMciFileAtTheSavedPosition) {
    rig.playFile(kSong);
    rig.mci.advance(300);
    player.pause();
    EXPECT_TRUE(rig.paused());
    EXPECT_EQ(rig.device(), nullptr);

    player.tick();  // nothing open: the bar stays
    // Still 0 and not 37, because no tick ran between the advance and the pause.
    EXPECT_EQ(player.controls.seekValue, 0);

    // The mark is set after the pause, so only the commands of the resume are compared.
    const auto from = sentSoFar();
    player.pause();
    EXPECT_FALSE(rig.paused());
    // Started at the saved place at once: nothing of the file's start is heard first.
    EXPECT_EQ(sentSince(from), (std::vector<std::string>{"close defDevice", "open \"" + kSong + "\" alias defDevice",
                                                         "set defDevice time format milliseconds",
                                                         "status defDevice length", "play defDevice from 300 notify"}));
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->position, 300);
    EXPECT_EQ(rig.device()->mode, "playing");
}

TEST_F(Transport, PlayWhilePausedResumesThePausedFile) {
    rig.playFile(kSong);
    rig.mci.advance(100);
    player.pause();
    rig.mci.advance(100);  // nothing plays: the place holds
    player.play();
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->file, kSong);
    // 100 and not 200: the second advance found no open device to move.
    EXPECT_EQ(rig.device()->position, 100);
}

// The engine is stopped for a pause and started again for the resume, so the place has to be kept
// by the player. Both Pause and Play must lead back to it.
TEST_F(Transport, PausingAnEngineFileSilencesItAndResumesWhereItWas) {
    rig.playFile("C:\\m\\a.mod");
    rig.engine.position = 40;
    player.pause();
    EXPECT_FALSE(rig.engine.sounding);
    EXPECT_FALSE(rig.playing());

    // While paused the tick neither moves the bar nor advances.
    const auto calls = rig.engine.calls.size();
    player.tick();
    player.tick();
    EXPECT_EQ(player.controls.seekValue, 0);
    EXPECT_EQ(rig.engine.calls.size(), calls);

    // The first pass ends the pause made above; the second has to make its own, as the file is
    // sounding again by then.
    for (const char* how : {"pause", "play"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "play") {
            rig.engine.position = 40;
            player.pause();
        }
        rig.engine.calls.clear();
        std::string(how) == "pause" ? player.pause() : player.play();
        EXPECT_FALSE(rig.paused());
        // The order is fixed: play begins the file at its start, and only then can the position be
        // set.
        EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"play 7 C:\\m\\a.mod 1 0", "setPosition 7 40"}));
        EXPECT_TRUE(rig.engine.sounding);
        EXPECT_TRUE(rig.playing());
    }
}

// A seek during the pause replaces the kept place, 10 by 70, without a call to the engine; a call
// would risk sound while paused. The new place shows only at the resume.
TEST_F(Transport, SeekWhileAnEngineFileIsPausedMovesTheResumePointOnly) {
    rig.playFile("C:\\m\\a.mod");
    rig.engine.position = 10;
    player.pause();
    rig.engine.calls.clear();
    player.userSeek(70);
    EXPECT_TRUE(rig.engine.calls.empty());
    EXPECT_FALSE(rig.engine.sounding);
    player.pause();
    EXPECT_EQ(rig.engine.calls.back(), "setPosition 7 70");
}

// Stop is tried from three states: a paused MCI file, a playing engine file and a playing MCI
// file. The first must also drop the pause, or a later Play would resume instead of starting
// afresh.
TEST_F(Transport, StopClearsTheFlagsAndSilencesBoth) {
    rig.playFile(kSong);
    player.pause();
    player.stop();
    EXPECT_FALSE(rig.paused());
    rig.playFile("C:\\m\\a.mod");
    player.stop();
    EXPECT_FALSE(rig.playing());
    EXPECT_FALSE(rig.engine.sounding);
    EXPECT_EQ(rig.engine.calls.back(), "stop 7");

    rig.playFile(kSong);
    player.stop();
    EXPECT_EQ(rig.device(), nullptr);
}

// At 400 of 800 there is no notice to deliver, so the row stays. After the end two things are kept
// apart: the tick, which must not advance an MCI file, and the notice, which must. If both did,
// one end would skip a row.
TEST_F(Transport, AnMciFileThatEndsAdvancesToTheNextEntry) {
    rig.mciFile("C:\\music\\next.wav", 100);
    rig.playlist({kSong, "C:\\music\\next.wav"});
    player.selectRow(0);
    player.listDoubleClick();
    rig.mci.advance(400);
    rig.deliverNotices();  // still playing: no advance
    EXPECT_EQ(player.controls.selectedRow, 0);
    rig.mci.advance(5000);
    player.tick();  // the tick alone does not advance: the notice does
    EXPECT_EQ(player.controls.selectedRow, 0);
    rig.deliverNotices();
    EXPECT_EQ(player.controls.selectedRow, 1);
    EXPECT_EQ(player.currentFile(), "C:\\music\\next.wav");
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->file, "C:\\music\\next.wav");
    EXPECT_EQ(rig.device()->mode, "playing");

    // In random order too; the last row wraps to the first.
    player.randomSwitch(true);
    rig.mci.advance(5000);
    rig.deliverNotices();
    EXPECT_EQ(player.controls.selectedRow, 0);
    EXPECT_EQ(rig.device()->mode, "playing");
}

// Closing a device that plays can bring a notice too, so the player has to tell an end from a play
// cut short. Time running on afterwards and a tick must not move the selection either.
TEST_F(Transport, AStoppedOrPausedMciFileDoesNotAdvance) {
    rig.mciFile("C:\\music\\next.wav", 100);
    rig.playlist({kSong, "C:\\music\\next.wav"});
    player.selectRow(0);
    player.listDoubleClick();
    for (const char* how : {"stop", "pause"}) {
        SCOPED_TRACE(how);
        std::string(how) == "stop" ? player.stop() : player.pause();
        rig.mci.advance(5000);
        rig.deliverNotices();  // the aborted play's notice changes nothing
        player.tick();
        EXPECT_EQ(player.controls.selectedRow, 0);
    }
}

// The engine sends no notice, so here the tick finds out that the track has ended, unlike with MCI
// files.
TEST_F(Transport, TheTickAdvancesPastAnEngineTrackThatEnded) {
    rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.xm"});
    player.selectRow(0);
    player.listDoubleClick();
    rig.engine.position = 55;
    player.tick();
    EXPECT_EQ(player.controls.seekValue, 55);
    EXPECT_EQ(player.currentFile(), "C:\\m\\a.mod");

    rig.engine.finish();
    player.tick();
    // The tick that sees the end puts the bar at 100 and starts the next track; the bar follows
    // the new track from the next tick on.
    EXPECT_EQ(player.controls.seekValue, 100);
    EXPECT_EQ(player.controls.selectedRow, 1);
    EXPECT_EQ(player.currentFile(), "C:\\m\\b.xm");
    EXPECT_EQ(rig.engine.file, "C:\\m\\b.xm");
}

// A start that failed is not a track that ended, though in both cases the engine is silent;
// otherwise the tick would run through the list by itself. Forward passes b.xm at row 1 and lands
// on row 2, and further ticks must leave that MCI file alone while the engine is missing.
TEST_F(Transport, WithoutTheEngineForwardStepsOverEngineRowsToTheNextMciFile) {
    rig.engine.missing = true;
    rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.xm", kSong, "C:\\m\\d.mod"});
    player.selectRow(0);
    player.listDoubleClick();  // cannot play: shown, and the tick does not take it as ended
    EXPECT_EQ(player.controls.timeText, kCannotPlayText);
    player.tick();
    EXPECT_EQ(player.controls.selectedRow, 0);
    player.forward();
    EXPECT_EQ(player.controls.selectedRow, 2);
    EXPECT_EQ(rig.device()->mode, "playing");
    player.tick();
    player.tick();
    EXPECT_EQ(player.controls.selectedRow, 2);
}

// After Stop the silent engine is not an end, so the tick keeps the row. The seek marks the file
// as playing again, and from then on its end counts.
TEST_F(Transport, AnEngineSeekAfterStopArmsTheAdvance) {
    rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.xm"});
    player.selectRow(0);
    player.listDoubleClick();
    player.stop();
    player.tick();
    EXPECT_EQ(player.controls.selectedRow, 0);

    player.userSeek(30);
    EXPECT_TRUE(rig.playing());
    EXPECT_EQ(rig.engine.calls.back(), "setPosition 7 30");
    rig.engine.finish();
    player.tick();
    EXPECT_EQ(player.controls.selectedRow, 1);
}

// Parts of a second are dropped, so 999 is still 0, and a negative time shows as 0. Hours are not
// cut to two digits: INT32_MAX is 2147483 whole seconds, which is 596 hours, 31 minutes and 23
// seconds.
TEST(PlayTime, FormatsHoursMinutesSeconds) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"},          {999, "00:00:00"},        {1000, "00:00:01"},    {59999, "00:00:59"},
        {60000, "00:01:00"},      {3599999, "00:59:59"},    {3600000, "01:00:00"}, {-5, "00:00:00"},
        {360000000, "100:00:00"}, {INT32_MAX, "596:31:23"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(formatPlayTime(ms), text) << ms;
}

// The time display: counts while sound plays, holds while paused, jumps with a seek, returns
// to 00:00:00 at Stop; MCI files give their time themselves, in milliseconds.
TEST_F(Transport, TimeOfAnMciFile) {
    rig.mciFile("C:\\music\\long.wav", 200000);
    rig.playFile("C:\\music\\long.wav");
    EXPECT_EQ(player.controls.timeText, "00:00:00");
    rig.mci.advance(2500);
    player.tick();
    EXPECT_EQ(player.controls.timeText, "00:00:02");
    player.pause();
    player.tick();
    EXPECT_EQ(player.controls.timeText, "00:00:02");
    player.pause();
    rig.mci.advance(1000);
    player.tick();
    EXPECT_EQ(player.controls.timeText, "00:00:03");
    // Earlier ticks have raised the same flag, so it is cleared to show that the seek raises it.
    player.takeChanges();
    player.userSeek(50);
    // Half of 200000 ms is 100 seconds. The display follows the seek at once, with no tick in
    // between.
    EXPECT_EQ(player.controls.timeText, "00:01:40");
    EXPECT_TRUE(player.takeChanges() & kTimeText);
    player.stop();
    EXPECT_EQ(player.controls.timeText, "00:00:00");
    player.tick();
    EXPECT_EQ(player.controls.timeText, "00:00:00");
}

// When the library tells the time, it is shown as given; when it cannot, each tick counts as one
// second. Three ticks must read the same either way.
TEST_F(Transport, TimeOfAnEngineFile) {
    for (const bool exported : {true, false}) {
        SCOPED_TRACE(exported ? "the library tells the time" : "the library cannot tell the time");
        // Emptied before each start, so that the second pass does not inherit a time from the
        // first.
        rig.engine.positionMs.reset();
        rig.playFile("C:\\m\\a.mod");
        if (exported) rig.engine.positionMs = 0;
        for (int second = 1; second <= 3; ++second) {
            if (exported) *rig.engine.positionMs += 1000;
            player.tick();
            EXPECT_EQ(player.controls.timeText, "00:00:0" + std::to_string(second));
        }
        if (exported) {
            rig.engine.positionMs = 65000;  // where the library says the seek went
            player.userSeek(40);
            // The time is the library's 65000 ms and not worked out from the 40 on the bar.
            EXPECT_EQ(player.controls.timeText, "00:01:05");
        }
        player.pause();
        const std::string held = player.controls.timeText;
        player.tick();
        EXPECT_EQ(player.controls.timeText, held);
        player.pause();
        player.stop();
        EXPECT_EQ(player.controls.timeText, "00:00:00");
        player.tick();
        EXPECT_EQ(player.controls.timeText, "00:00:00");
    }
}

// Has one file that fails in each back end: bad1 is known by name but MCI has nothing to open, and
// bad2 is refused by the engine. The good file plays through MCI.
struct Unplayable : Transport {
    const std::string bad1 = "C:\\music\\missing.wav", good = "C:\\music\\good.wav", bad2 = "C:\\m\\broken.xm";
    void SetUp() override {
        // Called by name because this override replaces the base one; without it the player would
        // not be loaded.
        Transport::SetUp();
        rig.mciFile(good, 3000);
        rig.kernel.shortNames[bad1] = bad1;  // it is named, but MCI cannot open it
        rig.engine.unplayable.insert(bad2);
    }
    // Counts attempts to start a file, successful or not, by the exact command in either log. It
    // reads the logs from their beginning, so a test that runs in passes must clear them or expect
    // a running total.
    int starts(const std::string& file) const {
        int n = 0;
        for (const std::string& c : rig.mci.commands()) n += c == "open \"" + file + "\" alias defDevice";
        for (const std::string& c : rig.engine.calls) n += c == "play 7 " + file + " 1 0";
        return n;
    }
};

TEST_F(Unplayable, PlayingOneShowsItForAMomentAndStaysThere) {
    rig.playlist({bad1, good});
    for (const std::string& file : {bad1, bad2}) {
        SCOPED_TRACE(file);
        rig.playFile(file);
        EXPECT_EQ(player.controls.timeText, kCannotPlayText);
        EXPECT_FALSE(rig.playing());
        // Counts from 1, so it makes one tick fewer than kMessageTicks: the text must still be
        // there, and the single tick after the loop takes it away.
        for (int i = 1; i < kMessageTicks; ++i) player.tick();
        EXPECT_EQ(player.controls.timeText, kCannotPlayText);
        player.tick();
        EXPECT_EQ(player.controls.timeText, "00:00:00");
        EXPECT_EQ(player.currentFile(), file);
    }
    EXPECT_EQ(player.controls.selectedRow, 2);  // the row of the last one tried, bad2 added after good
}

// The walk starts after row 1, tries row 2, wraps to row 0 and stops on reaching row 1 again. The
// good file is not started a second time, though it could play: one pass is the limit, and without
// it a list with nothing else to play would go round for ever.
TEST_F(Unplayable, TheAdvanceStepsOverThemAndStopsAfterOnePass) {
    rig.playlist({bad1, good, bad2});
    player.selectRow(1);
    player.listDoubleClick();
    EXPECT_EQ(starts(good), 1);
    rig.mci.advance(5000);
    rig.deliverNotices();  // the end of the good file: bad2, bad1, then back where it began
    EXPECT_EQ(starts(bad2), 1);
    EXPECT_EQ(starts(bad1), 1);
    EXPECT_EQ(starts(good), 1);
    EXPECT_EQ(player.controls.selectedRow, 1);
    EXPECT_EQ(player.currentFile(), good);
    EXPECT_EQ(player.controls.timeText, kCannotPlayText);
    // The ticks that follow must not take the failed starts for ended tracks and try again; the
    // total stays at three. They are also enough for the message to go.
    for (int i = 0; i < 10; ++i) player.tick();
    EXPECT_EQ(starts(good) + starts(bad1) + starts(bad2), 3);
    EXPECT_EQ(player.controls.timeText, "00:00:00");
    EXPECT_EQ(rig.device(), nullptr);
}

TEST_F(Unplayable, ForwardOverAListWhereNothingPlaysTriesEachOnce) {
    std::vector<std::string> list;
    // Names alternate between the two back ends: even numbers end in .it for the engine, odd ones
    // in .mp3 for MCI.
    for (int i = 0; i < 5; ++i) list.push_back("C:\\m\\gone" + std::to_string(i) + (i % 2 ? ".mp3" : ".it"));
    for (const std::string& f : list) {
        rig.engine.unplayable.insert(f);
        rig.kernel.shortNames[f] = f;
    }
    rig.playlist(list);
    for (const bool random : {false, true}) {
        SCOPED_TRACE(random ? "random" : "in order");
        // starts reads the whole logs, so the second pass would otherwise count the first one's
        // attempts as well.
        rig.engine.calls.clear();
        rig.mci.sent.clear();
        player.randomSwitch(random);
        player.selectRow(2);
        player.forward();
        int tried = 0;
        for (const std::string& f : list) {
            EXPECT_LE(starts(f), 1) << f;
            tried += starts(f);
        }
        // In order: the four others. At random the walk goes on in order from the row picked.
        if (!random) EXPECT_EQ(tried, 4);
        // How many are tried at random depends on the row picked, so only the bounds hold: at
        // least one attempt, and no file twice.
        EXPECT_GE(tried, 1);
        EXPECT_EQ(player.controls.selectedRow, 2);
        EXPECT_FALSE(rig.playing());
    }
}

TEST_F(Unplayable, StartingAListBeginsAtTheFirstThatPlays) {
    rig.playlist({bad1, bad2, good});
    player.startList(0);
    EXPECT_EQ(player.controls.selectedRow, 2);
    EXPECT_EQ(rig.device()->file, good);

    rig.playlist({bad1, bad2});
    // Begins at bad2, wraps to bad1 and gives up back at row 1. The logs were not cleared, so bad1
    // stands at two: one try from the first list and one from this.
    player.startList(1);
    EXPECT_EQ(starts(bad1), 2);  // once in each list
    EXPECT_EQ(player.controls.selectedRow, 1);
    EXPECT_EQ(player.controls.timeText, kCannotPlayText);
    player.startList(5);  // no such row: nothing happens
    EXPECT_EQ(starts(bad1), 2);
}

TEST_F(Unplayable, ForwardFindsTheNextThatPlays) {
    rig.mciFile("C:\\music\\two.wav", 3000);
    rig.playlist({good, bad1, bad2, "C:\\music\\two.wav"});
    // Row 0 is selected but not started: Forward counts from the selection.
    player.selectRow(0);
    player.forward();
    EXPECT_EQ(player.controls.selectedRow, 3);
    EXPECT_EQ(rig.device()->file, "C:\\music\\two.wav");
    // What was stepped over is not told while another file plays: the display gives its time.
    EXPECT_EQ(player.controls.timeText, kInitialTime);
    EXPECT_EQ(player.trayText(), "two.wav");
}

// Play compares the selected row with the current file. If they are the same, it resumes when
// paused and otherwise starts again from 0; if they differ, the selected row starts afresh and the
// old pause is dropped. Enter in the list follows the same rule.
TEST_F(Transport, PlayTakesTheSelectedRowWhenItIsNotTheCurrentFile) {
    rig.mciFile("C:\\music\\b.wav", 3000);
    rig.playlist({kSong, "C:\\music\\b.wav", "C:\\m\\c.mod"});
    player.selectRow(0);
    player.listDoubleClick();
    rig.mci.advance(300);

    player.play();  // the selected row is the current file: started again
    EXPECT_EQ(rig.device()->file, kSong);
    EXPECT_EQ(rig.device()->position, 0);

    player.pause();
    player.selectRow(1);
    player.play();  // another row: a fresh start, not the resume of the paused file
    EXPECT_FALSE(rig.paused());
    EXPECT_EQ(player.currentFile(), "C:\\music\\b.wav");
    EXPECT_EQ(rig.device()->file, "C:\\music\\b.wav");

    player.selectRow(2);
    player.listEnter();
    EXPECT_EQ(rig.engine.file, "C:\\m\\c.mod");
    // Starting an engine file closes the MCI device, so that two files do not sound at once.
    EXPECT_EQ(rig.device(), nullptr);

    player.pause();
    player.listEnter();  // the same row while paused: resumed where it was
    // Setting the position is what tells a resume from a fresh start, whose last call would be the
    // play itself.
    EXPECT_EQ(rig.engine.calls.back(), "setPosition 7 0");
}

// A file already in the list is selected where it stands. Open appends its file as row 2 and
// selects it; addFiles appends two, as rows 3 and 4, and plays the first of them.
TEST_F(Transport, TheSelectionFollowsWhatPlays) {
    rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.mod"});
    rig.playFile("C:\\m\\b.mod");
    EXPECT_EQ(player.controls.selectedRow, 1);
    rig.dialogs.choose("C:\\m\\new.mod");
    player.open();
    EXPECT_EQ(player.controls.selectedRow, 2);
    player.addFiles({"C:\\x\\one.mod", "C:\\x\\two.mod"});
    EXPECT_EQ(player.controls.selectedRow, 3);
    EXPECT_EQ(rig.engine.file, "C:\\x\\one.mod");
    EXPECT_EQ(player.controls.rows.back(), "two.mod");
}

// One button goes through three states: stopped starts the selected row, playing pauses, and
// paused resumes at the kept place. The second half does the same with an engine file, where
// sounding takes the place of the device.
TEST_F(Transport, PlayPauseToggles) {
    rig.playlist({kSong});
    player.selectRow(0);
    player.playPause();  // stopped: plays
    EXPECT_EQ(rig.device()->mode, "playing");
    rig.mci.advance(100);
    player.playPause();
    EXPECT_TRUE(rig.paused());
    EXPECT_EQ(rig.device(), nullptr);
    player.playPause();
    EXPECT_FALSE(rig.paused());
    EXPECT_EQ(rig.device()->position, 100);

    rig.playFile("C:\\m\\a.mod");
    player.playPause();
    EXPECT_TRUE(rig.paused());
    EXPECT_FALSE(rig.engine.sounding);
    player.playPause();
    EXPECT_TRUE(rig.engine.sounding);
}

// Lengths that are not multiples of 100, and files shorter than 100 units: the tick's share
// and the seek's place both round down.
TEST(TransportArithmetic, TickAndSeekRoundDownOnAnyLength) {
    struct TickCase {
        std::int32_t length, position;
        int value;
    };
    // The share is position * 100 / length in whole numbers: 3 of 7 is 300 / 7 = 42, and 98 of 99
    // is 98, so the bar does not reach 100 before the file is at its end.
    const TickCase ticks[] = {{7, 3, 42},   {7, 7, 100}, {50, 1, 2}, {1234, 617, 50},
                              {99, 98, 98}, {333, 1, 0}, {1, 0, 0}};
    for (const TickCase& c : ticks) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.length));
        // A new Rig for each case, so that no bar value or kept place carries over.
        Rig rig;
        rig.player.load();
        rig.mciFile("C:\\m\\n.wav", c.length);
        rig.playFile("C:\\m\\n.wav");
        // The position is written straight into the device, which gives exact values without
        // running time on.
        rig.mci.devices["defDevice"].position = c.position;
        rig.player.tick();
        EXPECT_EQ(rig.player.controls.seekValue, c.value);
    }
    struct SeekCase {
        std::int32_t length;
        int value;
        std::int32_t position;
    };
    // The place is length * value / 100, multiplied first: 7 * 99 = 693 gives 6, whereas 7 / 100
    // alone would already be 0. Likewise 1234 at 33 gives 407, and 250 at 3 gives 7 from 7.5.
    const SeekCase seeks[] = {{7, 50, 3}, {7, 99, 6},  {7, 100, 7}, {1234, 33, 407},
                              {99, 1, 0}, {250, 3, 7}, {3, 67, 2}};
    for (const SeekCase& c : seeks) {
        SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.length));
        Rig rig;
        rig.player.load();
        rig.mciFile("C:\\m\\n.mp3", c.length);
        rig.mci.seekFails = rig.mci.stopRewinds = true;  // as Wine's MPEG driver
        rig.playFile("C:\\m\\n.mp3");
        rig.player.userSeek(c.value);
        ASSERT_NE(rig.device(), nullptr);
        EXPECT_EQ(rig.device()->position, c.position);
    }
}

// With a device that fails to seek and goes back to the start when stopped, a separate seek before
// play would land at 0. Playing from the place itself gets to 300 after the pause, and to 600 for
// 75 percent of 800.
TEST_F(Transport, ResumeAndSeekLandWhereAskedWhereSeekFailsAndStopRewinds) {
    rig.mci.seekFails = rig.mci.stopRewinds = true;
    rig.playFile(kSong);
    rig.mci.advance(300);
    player.pause();
    player.pause();
    EXPECT_EQ(rig.device()->position, 300);
    EXPECT_EQ(rig.device()->mode, "playing");
    player.userSeek(75);
    EXPECT_EQ(rig.device()->position, 600);
    EXPECT_EQ(rig.device()->mode, "playing");
}

// After Pause on an MP3, Open of a module: the tick, a seek and the end of the module act on
// the module, not on the old pause.
TEST_F(Transport, OpenAfterPausingAnMciFileActsOnWhatNowPlays) {
    rig.playlist({kSong});
    player.selectRow(0);
    player.play();
    rig.mci.advance(300);
    player.pause();
    rig.dialogs.choose("C:\\m\\a.mod");
    player.open();
    EXPECT_FALSE(rig.paused());
    EXPECT_TRUE(rig.engine.sounding);
    EXPECT_EQ(rig.device(), nullptr);

    rig.engine.position = 30;
    player.tick();
    EXPECT_EQ(player.controls.seekValue, 30) << "the bar follows the module";
    // If the old pause were still set, this seek would only move the kept place and make no call
    // to the engine.
    player.userSeek(60);
    EXPECT_EQ(rig.engine.calls.back(), "setPosition 7 60") << "the seek reaches the module";

    // The module was added as row 1, the last one, so its end wraps to the song at row 0. The 300
    // kept at the pause must be gone by then.
    rig.engine.finish();
    player.tick();
    EXPECT_EQ(player.controls.selectedRow, 0) << "its end advances (wrapping to the first row)";
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->file, kSong);
    EXPECT_EQ(rig.device()->position, 0) << "a fresh start, not the old resume";
}

// After Pause on a module, Open of an MP3, then Play: only the MP3 sounds.
TEST_F(Transport, OpenAfterPausingAnEngineFileLeavesNothingToResume) {
    // The kept place of 40 and the pause itself belong to the module; opening another file must
    // drop both, or the next Play would bring the module back.
    rig.playFile("C:\\m\\a.mod");
    rig.engine.position = 40;
    player.pause();
    rig.dialogs.choose(kSong);
    player.open();
    EXPECT_FALSE(rig.paused());
    player.play();
    EXPECT_FALSE(rig.engine.sounding);
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->file, kSong);
    EXPECT_EQ(rig.device()->mode, "playing");
    // A second pause and resume, now on the song, shows that the place kept is its own 100 and
    // that the engine stays silent.
    rig.mci.advance(100);
    player.pause();
    player.pause();
    EXPECT_FALSE(rig.engine.sounding) << "the resume is the MP3's";
    EXPECT_EQ(rig.device()->position, 100);
}

// Stop must close the device without first asking whether it is playing: a device that is seeking
// or not ready could otherwise stay open and sound later.
TEST_F(Transport, StopSilencesTheDeviceWhateverItsMode) {
    for (const char* mode : {"paused", "seeking", "not ready", "playing"}) {
        SCOPED_TRACE(mode);
        rig.playFile(kSong);
        // The mode is forced on the open device, so that each answer MCI may give is met by the
        // same call.
        rig.mci.devices["defDevice"].mode = mode;
        player.stop();
        EXPECT_EQ(rig.device(), nullptr);
    }
}

}  // namespace
}  // namespace orvel::player
