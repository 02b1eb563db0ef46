// Series of actions, as a listener makes them: after each step the player's state, the current
// file and row, and exactly what the engine was told during the step.
#include "fakes.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace orvel::player {
namespace {

using testing::Rig;

const std::string kA = "C:\\m\\a.mod", kC = "C:\\m\\c.xm", kB = "C:\\m\\b.mp3", kD = "C:\\m\\d.wav",
                  kE = "C:\\x\\e.mod";

struct Step {
    const char* action;
    PlayState state;
    std::string current;
    int row;
    std::vector<std::string> engine;  // the engine's calls during the step, in order
};

class Series : public ::testing::Test {
protected:
    Rig rig;
    Player& player = rig.player;

    void SetUp() override {
        rig.mciFile(kB, 800);
        rig.mciFile(kD, 500);
        player.load();
        rig.playlist({kA, kC, kB, kD});
    }

    // One action by its name; the number after a space is its argument.
    void act(const std::string& action) {
        const std::size_t space = action.find(' ');
        const std::string verb = action.substr(0, space);
        const std::string arg = space == std::string::npos ? "" : action.substr(space + 1);
        const std::map<std::string, std::function<void()>> verbs = {
            {"select", [&] { player.selectRow(std::stoi(arg)); }},
            {"play", [&] { player.play(); }},
            {"pause", [&] { player.pause(); }},
            {"stop", [&] { player.stop(); }},
            {"forward", [&] { player.forward(); }},
            {"back", [&] { player.back(); }},
            {"double-click", [&] { player.listDoubleClick(); }},
            {"seek", [&] { player.userSeek(std::stoi(arg)); }},
            {"tick", [&] { player.tick(); }},
            {"queue", [&] { player.queueNext(); }},
            {"shuffle", [&] { player.randomSwitch(arg == "on"); }},
            {"drop", [&] { player.dropFiles({arg}); }},
            {"hand-over", [&] { player.openHandedOver(arg); }},
            {"command-line", [&] { player.openFromCommandLine(arg); }},
            // MCI plays to the end of its file and posts its notice.
            {"mci-end",
             [&] {
                 rig.mci.advance(1 << 30);
                 rig.deliverNotices();
             }},
            {"mci-notices", [&] { rig.deliverNotices(); }},
            // The engine's track ends, heard: a queued one takes over, else the end notice.
            {"engine-end", [&] { rig.engineEnds(); }},
            // The same for a library without notices: the tick finds it silent.
            {"engine-falls-silent",
             [&] {
                 rig.engine.finish();
                 player.tick();
             }},
            {"engine-end-notice", [&] { player.engineNotice(EngineNotice::Ended); }},
            {"engine-next-notice", [&] { player.engineNotice(EngineNotice::NextStarted); }},
        };
        const auto it = verbs.find(verb);
        ASSERT_NE(it, verbs.end()) << verb;
        it->second();
    }

    void run(const std::vector<Step>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + s.action);
            rig.engine.calls.clear();
            act(s.action);
            EXPECT_EQ(player.playState(), s.state);
            EXPECT_EQ(player.currentFile(), s.current);
            EXPECT_EQ(player.controls.selectedRow, s.row);
            EXPECT_EQ(rig.engine.calls, s.engine);
        }
    }
};

constexpr PlayState kStopped = PlayState::Stopped, kPlaying = PlayState::Playing, kPaused = PlayState::Paused;

// A file from outside while paused starts afresh: the paused track is not resumed under its row.
struct OutsideFile : Series, ::testing::WithParamInterface<const char*> {};

TEST_P(OutsideFile, EndsAPause) {
    const std::string how = GetParam();
    {
        run({
            {"select 0", kStopped, "", 0, {}},
            {"play", kPlaying, kA, 0, {"stop 7", "play 7 " + kA + " 1 0"}},
            {"pause", kPaused, kA, 0, {"stop 7"}},
            {(how + " " + kE).c_str(), kPlaying, kE, 4, {"stop 7", "play 7 " + kE + " 1 0"}},
            {"tick", kPlaying, kE, 4, {}},
            {"pause", kPaused, kE, 4, {"stop 7"}},
            {"pause", kPlaying, kE, 4, {"play 7 " + kE + " 1 0", "setPosition 7 0"}},
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Series, OutsideFile, ::testing::Values("drop", "hand-over", "command-line"));

TEST_F(Series, BackAndForwardFromAPauseStartTheirRowAfresh) {
    run({
        {"select 0", kStopped, "", 0, {}},
        {"play", kPlaying, kA, 0, {"stop 7", "play 7 " + kA + " 1 0"}},
        {"pause", kPaused, kA, 0, {"stop 7"}},
        {"forward", kPlaying, kC, 1, {"stop 7", "play 7 " + kC + " 1 0"}},
        {"pause", kPaused, kC, 1, {"stop 7"}},
        {"back", kPlaying, kA, 0, {"stop 7", "play 7 " + kA + " 1 0"}},
        // The double-click keeps a pause: the paused file goes on, not the clicked row.
        {"pause", kPaused, kA, 0, {"stop 7"}},
        {"select 1", kPaused, kA, 1, {}},
        {"double-click", kPlaying, kA, 1, {"play 7 " + kA + " 1 0", "setPosition 7 0"}},
    });
}

// MCI ends by its notice only; a notice of a play that was cut short, or of a device closed
// since, changes nothing.
TEST_F(Series, MciEndsByItsNoticeAndOldNoticesAreIgnored) {
    run({
        {"select 2", kStopped, "", 2, {}},
        {"play", kPlaying, kB, 2, {"stop 7"}},
        {"seek 50", kPlaying, kB, 2, {}},
        {"mci-notices", kPlaying, kB, 2, {}},  // the seek superseded the first play
        {"pause", kPaused, kB, 2, {}},
        {"mci-notices", kPaused, kB, 2, {}},  // aborted by the pause
        {"pause", kPlaying, kB, 2, {}},
        {"mci-end", kPlaying, kD, 3, {"stop 7"}},
        {"mci-end", kPlaying, kA, 0, {"stop 7", "play 7 " + kA + " 1 0"}},
    });
    // A successful notice of the device a file before opened does not end what plays now.
    player.selectRow(2);
    player.play();
    const std::uint32_t first = rig.mci.device()->id;
    player.forward();
    player.selectRow(2);
    player.play();
    ASSERT_NE(rig.mci.device()->id, first);
    player.mciNotice(MciNotice::Successful, first);
    EXPECT_EQ(player.currentFile(), kB);
    EXPECT_EQ(rig.mci.device()->mode, "playing");
}

// A driver that signs its end with device 0 and still says "playing" there: its end counts, and
// such a notice arriving while the next file plays from its start does not.
TEST_F(Series, AnMciEndSignedWithNoDeviceCountsAtTheFilesEndOnly) {
    rig.mci.anonymousEnd = true;
    run({
        {"select 2", kStopped, "", 2, {}},
        {"play", kPlaying, kB, 2, {"stop 7"}},
        {"mci-end", kPlaying, kD, 3, {"stop 7"}},
    });
    player.mciNotice(MciNotice::Successful, 0);
    EXPECT_EQ(player.currentFile(), kD);
    EXPECT_EQ(player.controls.selectedRow, 3);
}

// The MP3's unsigned end arriving just after the WAV after it opened, before that device says
// "playing": the WAV's driver signs its own notices, so it is not the WAV's end.
TEST_F(Series, AnUnsignedNoticeIsNotTheEndOfAFileWhoseDriverSignsItsOwn) {
    rig.mci.anonymousEnd = true;
    player.selectRow(3);
    player.play();
    ASSERT_EQ(player.currentFile(), kD);
    rig.mci.devices["defDevice"].mode = "seeking";
    player.mciNotice(MciNotice::Successful, 0);
    EXPECT_EQ(player.currentFile(), kD);
    EXPECT_EQ(player.controls.selectedRow, 3);
    EXPECT_TRUE(rig.playing());
}

TEST_F(Series, AnEngineEndNoticeWhileTheHandleSoundsIsAnOldOne) {
    run({
        {"select 0", kStopped, "", 0, {}},
        {"play", kPlaying, kA, 0, {"stop 7", "play 7 " + kA + " 1 0"}},
        {"engine-end-notice", kPlaying, kA, 0, {}},
        {"engine-next-notice", kPlaying, kA, 0, {}},  // nothing was queued
        {"engine-end", kPlaying, kC, 1, {"stop 7", "play 7 " + kC + " 1 0"}},
        {"stop", PlayState::Stopped, kC, 1, {"stop 7"}},
        {"engine-end-notice", kStopped, kC, 1, {}},
    });
}

// With a library that queues, the row Forward would take follows without a gap; an MCI row, a
// file that cannot play, a new selection or Stop change what is queued.
TEST_F(Series, TheNextEngineRowIsQueuedAndTakesOverWithoutAPlay) {
    rig.engine.queues = true;
    rig.engine.unplayable.insert(kE);
    run({
        {"select 0", kStopped, "", 0, {}},
        {"play", kPlaying, kA, 0, {"stop 7", "play 7 " + kA + " 1 0"}},
        {"queue", kPlaying, kA, 0, {"queue 7 " + kC}},
        {"queue", kPlaying, kA, 0, {}},  // already held
        {"engine-end", kPlaying, kC, 1, {}},
        {"queue", kPlaying, kC, 1, {}},  // next is an MCI row: it starts on its own at the end
        {"engine-end", kPlaying, kB, 2, {"stop 7"}},
        {"mci-end", kPlaying, kD, 3, {"stop 7"}},
        {"mci-end", kPlaying, kA, 0, {"stop 7", "play 7 " + kA + " 1 0"}},
        {"queue", kPlaying, kA, 0, {"queue 7 " + kC}},
        {"select 3", kPlaying, kA, 3, {}},
        {"queue", kPlaying, kA, 3, {"queue 7 " + kA}},  // Forward goes on from the selected row
        {"select 2", kPlaying, kA, 2, {}},
        {"queue", kPlaying, kA, 2, {"queue 7 "}},  // an MCI row follows: the queue is cleared
        {"select 0", kPlaying, kA, 0, {}},
        {"queue", kPlaying, kA, 0, {"queue 7 " + kC}},
        {"stop", kStopped, kA, 0, {"stop 7"}},
        {"queue", kStopped, kA, 0, {}},
        {"engine-next-notice", kStopped, kA, 0, {}},  // Stop cleared the queue
    });
}

TEST_F(Series, AQueuedFileThatCannotPlayIsNotQueuedAndTheEndStepsOverIt) {
    rig.engine.queues = true;
    rig.engine.unplayable.insert(kC);
    rig.kernel.shortNames.erase(kB);
    rig.mci.files.erase(kB);  // b.mp3 cannot be opened either
    run({
        {"select 0", kStopped, "", 0, {}},
        {"play", kPlaying, kA, 0, {"stop 7", "play 7 " + kA + " 1 0"}},
        {"queue", kPlaying, kA, 0, {"queue 7 " + kC}},
        {"engine-end", kPlaying, kD, 3, {"stop 7", "play 7 " + kC + " 1 0", "stop 7", "stop 7"}},
    });
}

TEST_F(Series, AtRandomTheQueuedRowIsTheOneThatBecomesCurrent) {
    rig.engine.queues = true;
    std::vector<std::string> list;
    for (int i = 0; i < 12; ++i) list.push_back("C:\\r\\" + std::to_string(i) + ".mod");
    rig.playlist(list);
    player.randomSwitch(true);
    player.selectRow(0);
    player.play();
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        player.queueNext();
        ASSERT_FALSE(rig.engine.queued.empty());
        const std::string queued = rig.engine.queued;
        rig.engineEnds();
        EXPECT_EQ(player.currentFile(), queued);
        ASSERT_GE(player.controls.selectedRow, 0);
        EXPECT_EQ(player.state.playlistPaths[static_cast<std::size_t>(player.controls.selectedRow)], queued);
        EXPECT_EQ(rig.engine.file, queued);
    }
}

// The next MCI file is opened ahead under the spare alias: at the end of the current one only its
// play is left. A change of the next row closes it again.
TEST_F(Series, TheNextMciFileIsOpenedAheadAndOnlyPlayedAtTheEnd) {
    rig.playlist({kB, kD, kA});
    player.selectRow(0);
    player.play();
    std::size_t from = rig.mci.sent.size();
    player.queueNext();
    auto since = [&] {
        const auto all = rig.mci.commands();
        return std::vector<std::string>(all.begin() + static_cast<long>(from), all.end());
    };
    EXPECT_EQ(since(), (std::vector<std::string>{"close defNext", "open \"" + kD + "\" alias defNext",
                                                 "set defNext time format milliseconds"}));
    ASSERT_NE(rig.mci.device("defNext"), nullptr);
    EXPECT_EQ(rig.mci.device("defNext")->mode, "stopped") << "opened ahead, silent";

    rig.mci.advance(800);
    from = rig.mci.sent.size();
    rig.deliverNotices();
    EXPECT_EQ(player.currentFile(), kD);
    EXPECT_EQ(player.controls.selectedRow, 1);
    const auto atTheEnd = since();
    EXPECT_EQ(std::count(atTheEnd.begin(), atTheEnd.end(), "play defNext notify"), 1);
    for (const std::string& c : atTheEnd) EXPECT_NE(c.rfind("open ", 0), 0u) << "nothing opened at the change: " << c;
    EXPECT_EQ(rig.mci.device("defDevice"), nullptr) << "the file before is closed";
    EXPECT_EQ(rig.mci.device("defNext")->mode, "playing");

    // Its end, a pause and a seek act on the alias it plays under.
    rig.mci.advance(100);
    player.pause();
    EXPECT_EQ(rig.mci.device("defNext"), nullptr);
    player.pause();
    ASSERT_NE(rig.mci.device("defNext"), nullptr);
    EXPECT_EQ(rig.mci.device("defNext")->position, 100);
    player.userSeek(50);
    EXPECT_EQ(rig.mci.device("defNext")->position, 250);
    // Next after it is an engine row: nothing is opened ahead, and at its end the engine plays.
    player.queueNext();
    EXPECT_EQ(rig.mci.device("defDevice"), nullptr);
    rig.mci.advance(500);
    rig.deliverNotices();
    EXPECT_EQ(player.currentFile(), kA);
    EXPECT_EQ(rig.engine.file, kA);
    EXPECT_EQ(rig.mci.device("defNext"), nullptr);

    // Stop closes a device opened ahead.
    rig.playlist({kB, kD});
    player.selectRow(0);
    player.play();
    player.queueNext();
    ASSERT_NE(rig.mci.device("defNext"), nullptr);
    player.stop();
    EXPECT_EQ(rig.mci.device("defNext"), nullptr);
    EXPECT_EQ(rig.mci.device("defDevice"), nullptr);
}

// A library without the time export: the clock counts the ticks of each track from its start,
// also across a change that no Stop came before.
TEST_F(Series, TheCountedClockStartsAgainWithEachTrack) {
    rig.playlist({kA, kC, kE});
    player.selectRow(0);
    player.play();
    for (int i = 0; i < 3; ++i) player.tick();
    EXPECT_EQ(player.controls.timeText, "00:00:03");
    act("engine-falls-silent");
    EXPECT_EQ(player.currentFile(), kC);
    player.tick();
    EXPECT_EQ(player.controls.timeText, "00:00:01");
    // And after a gapless change.
    rig.engine.queues = true;
    player.queueNext();
    player.tick();
    rig.engineEnds();
    EXPECT_EQ(player.controls.timeText, kInitialTime);
    player.tick();
    EXPECT_EQ(player.controls.timeText, "00:00:01");
}

// The changes a core event raises that ask the shell to queue again.
TEST_F(Series, WhatCanChangeTheNextRowAsksForTheQueueAgain) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"play", [&] { player.play(); }},
        {"select", [&] { player.selectRow(1); }},
        {"shuffle", [&] { player.randomSwitch(true); }},
        {"new list", [&] { player.newPlaylist(); }},
        {"drop", [&] { player.dropFiles({kE}); }},
        {"seek", [&] { player.userSeek(30); }},
    };
    for (const auto& [name, event] : cases) {
        SCOPED_TRACE(name);
        player.selectRow(0);
        player.play();
        player.takeChanges();
        event();
        EXPECT_TRUE(player.takeChanges() & kQueueNext);
    }
}

}  // namespace
}  // namespace orvel::player
