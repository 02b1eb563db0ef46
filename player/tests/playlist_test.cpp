// Playlist navigation, Open, New, loading and saving m3u files through the player.
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::Rig;

// Drives a Player through fakes for the mod engine, MCI, the dialogs, the file store and the
// current folder, and checks the list it keeps. A test fills the list through the rig or a
// playlist file, acts through the player's public calls, then compares the shown rows, the stored
// paths, the selection and the current file with what the fake back-ends were told to play. Rows
// and paths run in parallel, so many tests check both. The fixture loads the player before each of
// its tests, while the tests without the fixture build what they need themselves.
struct Playlist : ::testing::Test {
    Rig rig;
    // Both references point into rig. Members are initialised in the order they are declared, so
    // rig has to stay above them.
    Player& player = rig.player;
    PlayerState& state = rig.player.state;

    void SetUp() override { player.load(); }
    // All three are mod files, which play through rig.engine. An mp3 goes through MCI instead and
    // shows up in rig.device().
    void three() { rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.mod", "C:\\m\\c.mod"}); }
};

TEST_F(Playlist, WithNoRowSelectedBackAndForwardOnlyClearThePause) {
    three();
    for (const char* action : {"back", "forward"}) {
        SCOPED_TRACE(action);
        player.pause();
        ASSERT_TRUE(rig.paused());
        // Emptied after the pause, so the check below counts only what back or forward sends to
        // the engine.
        rig.engine.calls.clear();
        // The std::string makes this compare text; == between two const char pointers would
        // compare addresses.
        std::string(action) == "back" ? player.back() : player.forward();
        EXPECT_FALSE(rig.paused());
        EXPECT_EQ(player.controls.selectedRow, -1);
        EXPECT_TRUE(rig.engine.calls.empty());
        EXPECT_EQ(player.currentFile(), "");
    }
}

TEST_F(Playlist, StepsSelectAndPlayTheRow) {
    three();
    struct Step {
        const char* action;
        int row;
    };
    player.selectRow(1);
    // Starting on row 1 of three: forward gives 2, forward again wraps to 0, back on row 0 stays
    // at 0 and does not wrap to 2, forward gives 1, back gives 0.
    const Step steps[] = {{"forward", 2}, {"forward", 0}, {"back", 0}, {"forward", 1}, {"back", 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        std::string(s.action) == "back" ? player.back() : player.forward();
        EXPECT_EQ(player.controls.selectedRow, s.row);
        // The selected row is also the index into playlistPaths, which is how a row finds its
        // file.
        EXPECT_EQ(player.currentFile(), state.playlistPaths[static_cast<std::size_t>(s.row)]);
        EXPECT_EQ(rig.engine.file, player.currentFile());
    }
}

// With one row, row 0 is both the first and the last: forward wraps onto it and back stays on it.
// Either way the file must start again rather than be left running.
TEST_F(Playlist, OneRowReplaysItselfInEitherDirectionAndInRandomMode) {
    rig.playlist({"C:\\m\\only.mod"});
    player.selectRow(0);
    player.randomSwitch(true);
    for (int i = 0; i < 3; ++i) {
        // Moved away from the start, so that the 0 expected after the step can only come from a
        // restart.
        rig.engine.position = 50;
        // Forward on passes 0 and 2, back on pass 1.
        i % 2 ? player.back() : player.forward();
        EXPECT_EQ(player.controls.selectedRow, 0);
        EXPECT_EQ(rig.engine.position, 0);  // started again from the top
        EXPECT_EQ(rig.engine.calls.back(), "play 7 C:\\m\\only.mod 1 0");
    }
}

// The wrap from the last row comes before any random pick. The first number of the series is about
// 0.885, which in a list of three would pick row 2, so landing on row 0 shows that no number was
// used.
TEST_F(Playlist, RandomModeStillWrapsFromTheLastRow) {
    three();
    player.randomSwitch(true);
    player.selectRow(2);
    player.forward();
    EXPECT_EQ(player.controls.selectedRow, 0);
}

// Each forward takes one number and scales it by the row count, cutting off the fraction. The
// first number, 14849828 / 16777216, is about 0.885; times 40 that is 35.4, so row 35. A draw
// taken anywhere else in the player would shift all the rows after it.
TEST_F(Playlist, RandomModeFollowsTheFixedSeries) {
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) many.push_back("C:\\m\\" + std::to_string(i) + ".mod");
    // The rows of the series' first twenty numbers in a list of forty.
    const std::vector<int> expected{35, 22, 4, 23, 14, 14, 12, 34, 14, 23, 35, 15, 14, 26, 25, 32, 22, 9, 10, 22};

    std::vector<int> seen;
    rig.playlist(many);
    player.randomSwitch(true);
    EXPECT_TRUE(player.controls.randomChecked);
    player.selectRow(0);
    for (int i = 0; i < 20; ++i) {
        if (player.controls.selectedRow == 39) player.selectRow(0);  // keep the wrap out of the series
        player.forward();
        seen.push_back(player.controls.selectedRow);
    }
    EXPECT_EQ(seen, expected);
    player.randomSwitch(false);
    EXPECT_FALSE(state.shuffle);
}

// Clearing the list drops the rows, paths and selection but not the current file, which keeps
// sounding. When that file ends there is no row left to go on to.
TEST_F(Playlist, NewPlaylistWhilePlayingLeavesTheSoundAndForwardDoesNothing) {
    three();
    player.selectRow(0);
    player.listDoubleClick();
    player.newPlaylist();
    EXPECT_TRUE(player.controls.rows.empty());
    EXPECT_TRUE(state.playlistPaths.empty());
    EXPECT_EQ(static_cast<int>(player.controls.rows.size()), 0);
    EXPECT_EQ(player.controls.selectedRow, -1);
    EXPECT_TRUE(rig.engine.sounding);
    EXPECT_EQ(player.currentFile(), "C:\\m\\a.mod");

    rig.engine.finish();
    // Counted after the file has ended, so a single further engine call during tick, such as
    // starting a next file, would make the numbers differ.
    const auto calls = rig.engine.calls.size();
    player.tick();
    EXPECT_EQ(rig.engine.calls.size(), calls);
}

TEST_F(Playlist, DoubleClickPlaysTheSelectedRow) {
    three();
    player.selectRow(2);
    player.listDoubleClick();
    EXPECT_EQ(rig.engine.file, "C:\\m\\c.mod");

    // No selection: the current file plays again.
    player.selectRow(-1);
    player.listDoubleClick();
    // Clearing the selection did not clear the current file, so c.mod is sent to the engine again.
    EXPECT_EQ(rig.engine.calls.back(), "play 7 C:\\m\\c.mod 1 0");
}

// Resuming wins over the selection: while something is paused, a double click continues that file
// even though another row is now selected.
TEST_F(Playlist, DoubleClickWhilePausedResumesThePausedFile) {
    rig.mciFile("C:\\m\\x.mp3", 800);
    rig.mciFile("C:\\m\\y.mp3", 800);
    rig.playlist({"C:\\m\\x.mp3", "C:\\m\\y.mp3"});
    player.selectRow(0);
    player.listDoubleClick();
    // Gives x.mp3 a position other than 0. The 120 expected at the end then tells a resume from a
    // fresh start.
    rig.mci.advance(120);
    player.pause();
    // Only moves the selection; x.mp3 stays the current file and stays paused.
    player.selectRow(1);
    player.listDoubleClick();
    EXPECT_FALSE(rig.paused());
    EXPECT_EQ(player.currentFile(), "C:\\m\\x.mp3");  // what plays is current
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->file, "C:\\m\\x.mp3");
    EXPECT_EQ(rig.device()->position, 120);
}

// Rows and paths must grow together with no fixed size, and stepping, playing and saving must all
// reach the entries near the end.
TEST_F(Playlist, RowsAndPathsStayTogetherPastOneThousandAndOneEntries) {
    std::vector<std::string> many;
    for (int i = 0; i < 1500; ++i) many.push_back("C:\\m\\" + std::to_string(i) + ".mod");
    rig.playlist(many);
    EXPECT_EQ(static_cast<int>(player.controls.rows.size()), 1500);
    ASSERT_EQ(player.controls.rows.size(), 1500u);
    ASSERT_EQ(state.playlistPaths.size(), 1500u);
    player.selectRow(1400);
    player.listDoubleClick();
    EXPECT_EQ(rig.engine.file, "C:\\m\\1400.mod");
    player.forward();
    EXPECT_EQ(rig.engine.file, "C:\\m\\1401.mod");

    ASSERT_TRUE(player.saveWinampPlaylist("C:\\lists\\all.m3u"));
    const std::string& saved = rig.files.files["C:\\lists\\all.m3u"];
    // 1 header line plus 2 lines for each of 1500 entries makes 3001 line ends.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 3001) << "a header, then a title line and a path each";
    // The last entry is looked for with its line ends, so a list cut short or a title paired with
    // the wrong path fails here. The -1 stands for a length that is not known.
    EXPECT_NE(saved.find("#EXTINF:-1,1499.mod\r\nC:\\m\\1499.mod\r\n"), std::string::npos);
}

TEST_F(Playlist, FortyThousandEntriesAreAllKept) {
    std::string m3u;
    // Bare paths without a header or info lines, so the text saved later differs from the text
    // loaded.
    for (int i = 0; i < 40000; ++i) m3u += "C:\\m\\" + std::to_string(i) + ".mod\r\n";
    rig.files.files["C:\\lists\\big.m3u"] = m3u;
    player.openWinampPlaylist("C:\\lists\\big.m3u");
    EXPECT_EQ(static_cast<int>(player.controls.rows.size()), 40000);
    ASSERT_EQ(player.controls.rows.size(), 40000u);
    EXPECT_EQ(state.playlistPaths.back(), "C:\\m\\39999.mod");
    EXPECT_TRUE(rig.dialogs.told.empty());
    player.selectRow(39999);
    player.listDoubleClick();
    EXPECT_EQ(rig.engine.file, "C:\\m\\39999.mod");

    // Saved over itself without a question, and every entry is still there.
    ASSERT_TRUE(player.saveWinampPlaylist("C:\\lists\\big.m3u"));
    // The expected file is built in full: the writer adds the header and an info line for each
    // entry, with the file name as its title.
    std::string extended = "#EXTM3U\r\n";
    for (int i = 0; i < 40000; ++i)
        extended += "#EXTINF:-1," + std::to_string(i) + ".mod\r\nC:\\m\\" + std::to_string(i) + ".mod\r\n";
    // Compared inside EXPECT_TRUE, because a failing EXPECT_EQ would print both texts of 40000
    // entries.
    EXPECT_TRUE(rig.files.files["C:\\lists\\big.m3u"] == extended);
    EXPECT_TRUE(rig.dialogs.told.empty());
}

TEST_F(Playlist, PastTheLimitTheUserIsToldAndSaveAsksBeforeShorteningTheSource) {
    std::string big;
    // Ten entries more than the list may hold, which is where the 10 in both messages comes from.
    for (std::size_t i = 0; i < kMaxPlaylistEntries + 10; ++i) big += "x.mod\n";
    rig.files.files["C:\\lists\\big.m3u"] = big;
    player.openWinampPlaylist("C:\\lists\\big.m3u");
    EXPECT_EQ(player.controls.rows.size(), kMaxPlaylistEntries);
    EXPECT_EQ(player.controls.rows.size(), kMaxPlaylistEntries);
    // The load itself gives one message, naming the file and the number left out; the count grows
    // from here as saves ask.
    ASSERT_EQ(rig.dialogs.told.size(), 1u);
    EXPECT_NE(rig.dialogs.told[0].find("C:\\lists\\big.m3u"), std::string::npos);
    EXPECT_NE(rig.dialogs.told[0].find("10 were left out"), std::string::npos) << rig.dialogs.told[0];

    // Over the file it came from: only with a Yes. Anywhere else: no question.
    EXPECT_FALSE(player.saveWinampPlaylist("c:\\LISTS\\big.m3u"));
    // The save was refused, as no Yes was waiting in the replies, and the source is byte for byte
    // what it was. The name was given in other letter case, so the player must compare the two
    // paths without regard to case.
    EXPECT_EQ(rig.files.files["C:\\lists\\big.m3u"], big);
    ASSERT_EQ(rig.dialogs.told.size(), 2u);
    EXPECT_NE(rig.dialogs.told[1].find("10 of its entries"), std::string::npos) << rig.dialogs.told[1];
    EXPECT_TRUE(player.saveWinampPlaylist("C:\\lists\\part.m3u"));
    // Still 2: writing the shortened list to another file loses nothing, so nothing is asked.
    EXPECT_EQ(rig.dialogs.told.size(), 2u);
    // Queues a Yes for the next question. Saving to part.m3u did not lift the guard on the source,
    // so the save below still needs this answer.
    rig.dialogs.replies.push_back(true);
    EXPECT_TRUE(player.saveWinampPlaylist("C:\\lists\\big.m3u"));
    EXPECT_NE(rig.files.files["C:\\lists\\big.m3u"], big);

    // A full list takes no more rows, and says so; the chosen file still plays.
    rig.dialogs.choose("C:\\m\\one more.mod");
    player.open();
    // The new file gets no row, yet it becomes the current file. What plays therefore need not be
    // in the list.
    EXPECT_EQ(player.controls.rows.size(), kMaxPlaylistEntries);
    EXPECT_NE(rig.dialogs.told.back().find("1 of the files were not added"), std::string::npos);
    EXPECT_EQ(player.currentFile(), "C:\\m\\one more.mod");
}

TEST_F(Playlist, LoadingReplacesTheListAndTouchesNothingElse) {
    three();
    player.selectRow(1);
    player.listDoubleClick();
    // Mixes line ends on purpose: CR LF, a lone LF, and no line end after the last entry. The
    // first two entries are relative and resolve against the playlist's folder D:\sets; the third
    // has its own drive and is kept as it is.
    rig.files.files["D:\\sets\\mix.m3u"] = "#EXTM3U\r\nsong.mp3\r\nsub\\b.mod\nE:\\x.xm";
    // Takes the flags raised by the steps so far, so that the last check sees only those of the
    // load.
    player.takeChanges();
    player.openWinampPlaylist("D:\\sets\\mix.m3u");
    EXPECT_EQ(player.controls.rows, (std::vector<std::string>{"song.mp3", "b.mod", "x.xm"}));
    EXPECT_EQ(state.playlistPaths,
              (std::vector<std::string>{"D:\\sets\\song.mp3", "D:\\sets\\sub\\b.mod", "E:\\x.xm"}));
    EXPECT_EQ(static_cast<int>(player.controls.rows.size()), 3);
    EXPECT_EQ(player.controls.selectedRow, -1);
    EXPECT_EQ(player.currentFile(), "C:\\m\\b.mod");
    EXPECT_TRUE(rig.engine.sounding);
    // Compared for equality and not bit by bit, so an extra flag fails the test just as a missing
    // one does.
    EXPECT_EQ(player.takeChanges(), unsigned{kRowsReset | kRowsAdded | kSelection | kQueueNext});
}

// A failed read must be noticed before the old list is cleared. The rows, the paths and the
// selection on row 1 all have to survive each of the three failures.
TEST_F(Playlist, APlaylistThatCannotBeReadLeavesTheListAndSaysWhy) {
    three();
    player.selectRow(1);
    rig.files.files["C:\\lists\\locked.m3u"] = "a.mp3\r\n";
    rig.files.locked.insert("C:\\lists\\locked.m3u");
    // One byte over the limit, the smallest size that has to be refused.
    rig.files.files["C:\\lists\\huge.m3u"] = std::string(kMaxPlaylistFileBytes + 1, 'a');
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\lists\\missing.m3u", "does not exist"},
        {"C:\\lists\\locked.m3u", "in use"},
        {"C:\\lists\\huge.m3u", "too large"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        // Emptied for each case, so the single message counted below belongs to this file.
        rig.dialogs.told.clear();
        player.openWinampPlaylist(file);
        EXPECT_EQ(player.controls.rows, (std::vector<std::string>{"a.mod", "b.mod", "c.mod"}));
        EXPECT_EQ(state.playlistPaths.size(), 3u);
        EXPECT_EQ(static_cast<int>(player.controls.rows.size()), 3);
        EXPECT_EQ(player.controls.selectedRow, 1);
        ASSERT_EQ(rig.dialogs.told.size(), 1u);
        EXPECT_NE(rig.dialogs.told[0].find(file), std::string::npos) << rig.dialogs.told[0];
        EXPECT_NE(rig.dialogs.told[0].find(reason), std::string::npos) << rig.dialogs.told[0];
        // The limit is handed to the file reader with the request, even for a file that turns out
        // to be missing or in use.
        EXPECT_EQ(rig.files.readLimits.back(), kMaxPlaylistFileBytes);
    }
    rig.files.files.erase("C:\\lists\\huge.m3u");
}

// An mp3 opened while a mod sounds starts on MCI, and a module opened after that starts on the
// engine. Neither start stops the other back-end.
TEST_F(Playlist, OpenAddsASoundFileAndStartsItOnItsOwnBackEnd) {
    rig.mciFile("C:\\m\\new.mp3", 800);
    three();
    player.selectRow(0);
    player.listDoubleClick();  // a.mod sounds, advance armed
    rig.dialogs.choose("C:\\m\\new.mp3");
    rig.mci.sent.clear();
    player.open();
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.dialogs.shown[0].title, "Select Filename");
    EXPECT_EQ(rig.dialogs.shown[0].defaultExt, "mp3");
    // The first 18 characters are enough to show which filter is used; the full text is compared
    // in TheOpenFilterIsTheSoundFilterWithM3u8BesideM3u.
    EXPECT_EQ(rig.dialogs.shown[0].filter.substr(0, 18), "Sound Files|*.m3u;");
    EXPECT_EQ(player.controls.rows.back(), "new.mp3");
    EXPECT_EQ(state.playlistPaths.back(), "C:\\m\\new.mp3");
    EXPECT_EQ(static_cast<int>(player.controls.rows.size()), 4);
    // Rows 0 to 2 were there before, so the file added at the end is row 3.
    EXPECT_EQ(player.controls.selectedRow, 3);  // the selection follows what plays
    EXPECT_EQ(player.currentFile(), "C:\\m\\new.mp3");
    EXPECT_EQ(rig.device()->mode, "playing");
    EXPECT_TRUE(rig.engine.sounding);  // the other back-end is left playing
    EXPECT_TRUE(rig.playing());

    rig.dialogs.choose("C:\\m\\tune.xm");
    player.open();
    EXPECT_EQ(rig.engine.calls.back(), "play 7 C:\\m\\tune.xm 1 0");
    EXPECT_EQ(rig.device()->mode, "playing");
}

// The upper-case extension must still be taken for a playlist. Otherwise the file would be added
// as a row and sent to a back-end.
TEST_F(Playlist, OpenOnAPlaylistLoadsItWithoutTouchingPlayback) {
    rig.files.files["C:\\lists\\SET.M3U"] = "a.mod\r\n";
    three();
    player.selectRow(2);
    player.listDoubleClick();
    rig.dialogs.choose("C:\\lists\\SET.M3U");
    // A copy of the whole call log, so the comparison below covers the content of the calls as
    // well as their number.
    const auto calls = rig.engine.calls;
    player.open();
    EXPECT_EQ(player.controls.rows, std::vector<std::string>{"a.mod"});
    EXPECT_EQ(player.currentFile(), "C:\\m\\c.mod");
    EXPECT_EQ(rig.engine.calls, calls);
}

// No file is chosen in the rig beforehand, so both dialogs come back as cancelled.
TEST_F(Playlist, CancelledDialogsChangeNothing) {
    three();
    player.open();
    player.savePlaylist();
    EXPECT_EQ(player.controls.rows.size(), 3u);
    // The store holds one file without any save here; a second one would mean that the cancelled
    // dialog still wrote something.
    EXPECT_EQ(rig.files.files.size(), 1u);
}

TEST_F(Playlist, SaveWritesTheStoredPathsThroughTheSaveDialog) {
    three();
    rig.dialogs.choose("C:\\out\\saved.m3u");
    player.savePlaylist();
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    // Recorded only for save dialogs, which shows that the request did not go through the open
    // dialog.
    EXPECT_EQ(rig.dialogs.saveShown, std::vector<std::string>{"Select Filename"});
    const FileDialogRequest& shown = rig.dialogs.shown[0];
    EXPECT_EQ(shown.defaultExt, "m3u");
    EXPECT_EQ(shown.filter, "Winamp Playlist (*.m3u, *.m3u8)|*.m3u;*.m3u8|All files(*.*)|*.*");
    EXPECT_FALSE(shown.several);
    // Each row with its length (-1: unknown) and the title it shows.
    EXPECT_EQ(rig.files.files["C:\\out\\saved.m3u"],
              "#EXTM3U\r\n#EXTINF:-1,a.mod\r\nC:\\m\\a.mod\r\n#EXTINF:-1,b.mod\r\nC:\\m\\b.mod\r\n"
              "#EXTINF:-1,c.mod\r\nC:\\m\\c.mod\r\n");

    player.newPlaylist();
    ASSERT_TRUE(player.saveWinampPlaylist("C:\\out\\saved.m3u"));
    // An empty list is written as an empty file, without even the #EXTM3U header, and replaces the
    // three entries saved before.
    EXPECT_EQ(rig.files.files["C:\\out\\saved.m3u"], "");
}

// A save has two steps that can fail: writing the new content, and putting it in place of the old
// file. Whichever fails, the old content must remain and the temporary file must be gone.
TEST_F(Playlist, AFailedSaveLeavesTheOldFileAndNoTemporaryBehind) {
    three();
    for (const char* failure : {"write", "replace"}) {
        SCOPED_TRACE(failure);
        rig.files.files["C:\\out\\keep.m3u"] = "old\r\n";
        // Both switches are set on each pass, so the write failure of the first pass is off again
        // when the replace failure is tried.
        rig.files.failWrite = std::string(failure) == "write";
        rig.files.failReplace = std::string(failure) == "replace";
        EXPECT_FALSE(player.saveWinampPlaylist("C:\\out\\keep.m3u"));
        EXPECT_EQ(rig.files.files["C:\\out\\keep.m3u"], "old\r\n");
        // Looks through the whole store, so a temporary file is found in whatever folder it was
        // left.
        for (const auto& [name, content] : rig.files.files) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

// The two files lie on different drives and the playlist on a third, so the paths come back only
// if they are written in full.
TEST_F(Playlist, SaveAndLoadGiveBackTheSameRowsAndPaths) {
    rig.dialogs.choose("C:\\m\\one.mp3");
    player.open();
    rig.dialogs.choose("D:\\other place\\two.mod");
    player.open();
    // Copies, since the list is emptied before it is loaded again.
    const auto rows = player.controls.rows;
    const auto paths = state.playlistPaths;
    ASSERT_TRUE(player.saveWinampPlaylist("E:\\back.m3u"));
    player.newPlaylist();
    player.openWinampPlaylist("E:\\back.m3u");
    EXPECT_EQ(player.controls.rows, rows);
    EXPECT_EQ(state.playlistPaths, paths);
}

TEST_F(Playlist, BadPlaylistFilesGiveABoundedList) {
    struct Case {
        const char* name;
        std::string content;
        std::size_t rows;
    };
    std::string garbage(1u << 20, '\0');
    // The bytes are computed from the index, so each run tests the same content. For i = 1 the
    // shifted product is 324027, and the cast keeps its low byte, 187.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    const Case cases[] = {
        {"a 100,000-character line", "D:\\" + std::string(100000, 'y') + ".mod", 1},
        {"only separators", "\\\r\n//\r\n\\/\\", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.files.files["C:\\lists\\bad.m3u"] = c.content;
        player.openWinampPlaylist("C:\\lists\\bad.m3u");
        EXPECT_EQ(player.controls.rows.size(), c.rows);
        EXPECT_EQ(state.playlistPaths.size(), c.rows);
        EXPECT_EQ(player.controls.rows.size(), c.rows);
        // Selects the last row, so that the forward below wraps. With a single row this is row 0
        // itself.
        player.selectRow(static_cast<int>(c.rows) - 1);
        player.forward();  // wraps to row 0 and plays it, whatever it holds
        EXPECT_EQ(player.controls.selectedRow, 0);
    }

    rig.files.files["C:\\lists\\bad.m3u"] = garbage;
    player.openWinampPlaylist("C:\\lists\\bad.m3u");
    // No exact count is expected from such content. What must hold is that each row has a path,
    // here and after the list has been saved and read again.
    EXPECT_EQ(player.controls.rows.size(), state.playlistPaths.size());
    ASSERT_TRUE(player.saveWinampPlaylist("C:\\lists\\again.m3u"));
    player.openWinampPlaylist("C:\\lists\\again.m3u");
    EXPECT_EQ(player.controls.rows.size(), state.playlistPaths.size());

    // Longer than the limit: treated as a file that cannot be read, and the list stays.
    const auto before = player.controls.rows;
    rig.files.files["C:\\lists\\bad.m3u"] = std::string(kMaxPlaylistFileBytes + 1, 'a');
    player.openWinampPlaylist("C:\\lists\\bad.m3u");
    EXPECT_EQ(player.controls.rows, before);
    rig.files.files.erase("C:\\lists\\bad.m3u");
}

// A file given on the command line or handed over by a second start, to a player whose list
// holds a.mod, b.mod and c.mod with b.mod playing.
TEST(FileFromOutside, IsAddedAndPlayedAPlaylistReplacesTheList) {
    // handedOver picks which of the two entry calls gets the file. currentMp3 is the file that
    // must be current afterwards, whatever its type.
    struct Case {
        const char* file;
        bool handedOver;
        std::vector<std::string> rows;
        int selectedRow;
        const char* currentMp3;
    };
    const std::vector<std::string> before{"a.mod", "b.mod", "c.mod"}, mix{"e.mod", "f.mod"};
    // An empty name changes nothing by either way. A sound file is appended as row 3 and played,
    // while a playlist replaces all the rows.
    const Case cases[] = {
        {"", false, before, 1, "C:\\m\\b.mod"},
        {"", true, before, 1, "C:\\m\\b.mod"},
        {"D:\\x.mod", false, {"a.mod", "b.mod", "c.mod", "x.mod"}, 3, "D:\\x.mod"},
        {"D:\\x.mod", true, {"a.mod", "b.mod", "c.mod", "x.mod"}, 3, "D:\\x.mod"},
        // From the command line a playlist starts at its first row; handed over, nothing starts.
        {"D:\\sets\\mix.m3u", false, mix, 0, "D:\\sets\\e.mod"},
        {"D:\\sets\\mix.m3u", true, mix, -1, "C:\\m\\b.mod"},
        {"D:\\sets\\MIX.M3U8", false, mix, 0, "D:\\sets\\e.mod"},
        {"D:\\sets\\MIX.M3U8", true, mix, -1, "C:\\m\\b.mod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.handedOver ? " handed over" : " on the command line"));
        // A new rig for each case, as each one changes the list and what plays. There is no
        // fixture here, so load has to be called by hand.
        Rig rig;
        rig.player.load();
        rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.mod", "C:\\m\\c.mod"});
        rig.files.files["D:\\sets\\mix.m3u"] = rig.files.files["D:\\sets\\MIX.M3U8"] = "e.mod\r\nf.mod\r\n";
        rig.player.selectRow(1);
        rig.player.listDoubleClick();
        c.handedOver ? rig.player.openHandedOver(c.file) : rig.player.openFromCommandLine(c.file);
        EXPECT_EQ(rig.player.controls.rows, c.rows);
        EXPECT_EQ(rig.player.controls.selectedRow, c.selectedRow);
        EXPECT_EQ(rig.player.currentFile(), c.currentMp3);
        // For a playlist handed over this is still b.mod: its row is gone from the list, but the
        // engine keeps playing it.
        EXPECT_EQ(rig.engine.file, c.currentMp3);
        EXPECT_TRUE(rig.engine.sounding);
        EXPECT_TRUE(rig.dialogs.told.empty());
    }
}

// The extension has to match as a whole and belong to the last part of the path. Neither a.mp nor
// a.mp33 counts, nor does dir.mp3\x, where the dot is in the folder's name.
TEST(SoundFiles, TheOpenDialogsSoundExtensionsInAnyCase) {
    const std::pair<const char*, bool> cases[] = {
        {"a.mp3", true},       {"A.WAV", true}, {"x.Mid", true},     {"x.midi", true},     {"t.xm", true},
        {"t.669", true},       {"t.wow", true}, {"list.m3u", false}, {"notes.txt", false}, {"noext", false},
        {"dir.mp3\\x", false}, {"a.mp", false}, {"a.mp33", false},
    };
    for (const auto& [name, sound] : cases) EXPECT_EQ(isSoundFile(name), sound) << name;
}

TEST_F(Playlist, DroppedFilesFoldersAndPlaylistsAreAddedAndTheFirstPlayed) {
    three();
    player.selectRow(0);
    player.listDoubleClick();
    // Listed out of order and with entries that must be skipped. Of these five only the two sound
    // files are added, sorted without regard to case, so A.mod comes before b.WAV. A playlist
    // found inside a folder is not opened.
    rig.files.folders["D:\\drop"] = {"b.WAV", "notes.txt", "A.mod", "c.m3u", "sub"};
    rig.files.folders["D:\\empty\\"] = {};
    rig.files.files["D:\\lists\\set.m3u"] = "#EXTM3U\r\nx.xm\r\nE:\\y.it\r\n";
    // The dropped items are handled in the order given: a playlist dropped directly is replaced by
    // its entries, and the empty folder and the missing playlist add nothing.
    player.dropFiles({"D:\\drop", "D:\\empty\\", "D:\\lists\\set.m3u", "D:\\z\\last.mp2", "D:\\missing.m3u"});
    EXPECT_EQ(std::vector<std::string>(state.playlistPaths.begin() + 3, state.playlistPaths.end()),
              (std::vector<std::string>{"D:\\drop\\A.mod", "D:\\drop\\b.WAV", "D:\\lists\\x.xm", "E:\\y.it",
                                        "D:\\z\\last.mp2"}));
    EXPECT_EQ(player.controls.rows.back(), "last.mp2");
    // Row 3 is the first one added after the original three, and it is the one that plays.
    EXPECT_EQ(player.controls.selectedRow, 3);
    EXPECT_EQ(player.currentFile(), "D:\\drop\\A.mod");
    EXPECT_EQ(rig.engine.file, "D:\\drop\\A.mod");

    // Nothing playable dropped: nothing changes.
    const auto calls = rig.engine.calls.size();
    player.dropFiles({"D:\\empty\\", "D:\\missing.m3u"});
    // 3 rows from the start plus the 5 added by the first drop.
    EXPECT_EQ(player.controls.rows.size(), 8u);
    EXPECT_EQ(rig.engine.calls.size(), calls);
}

TEST_F(Playlist, ALongPathPlaysThroughMciInOneCommand) {
    const std::string path = "D:\\" + std::string(100000, 'z') + ".mp3";
    rig.mciFile(path, 10);
    rig.playFile(path);
    ASSERT_NE(rig.device(), nullptr);
    // The whole path is compared, so a command cut off at some buffer size would fail here.
    EXPECT_EQ(rig.device()->file, path);
}

TEST_F(Playlist, TheOpenFilterIsTheSoundFilterWithM3u8BesideM3u) {
    rig.dialogs.choose("C:\\m\\a.mod");
    player.open();
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    // The literals join into one string of name and pattern pairs separated by bars: all sound
    // types first, then the single types, then all files. Adding an extension means changing the
    // joint pattern as well as its own entry.
    const std::string expected =
        "Sound Files|*.m3u;*.m3u8;*.mid;*.midi;*.wav;*.mod;*.s3m;*.it;*.xm;*.mp3;*.mp1;*.mp2;*.669;*.amf;*.ams;"
        "*.dbm;*.dsm;*.far;*.med;*.mdl;*.mtm;*.nst;*.okt;*.ptm;*.stm;*.ult;*.umx;*.wow;*.ogg;*.oga;*.opus;*.flac|"
        "Winamp Playlist (*.m3u, "
        "*.m3u8)|*.m3u;*.m3u8|MIDI Sequence (*.mid)|*.mid;*.midi|MPEG (*.mp3, *.mp2, *.mp1)|*.mp1;*.mp2;*.mp3|WAV "
        "Waveform Audio(*.wav)|*.wav|ProTracker Module (*.mod)|*.mod|UNIS 669 Composer (*.669)|*.669|Asylum/DSMI "
        "(*.amf)|*.amf|Velvet Studio (*.ams)|*.ams|DigiBooster Pro (*.dbm)|*.dbm|DSIK Internal (*.dsm)|*.dsm|"
        "Farandole Composer (*.far)|*.far|Impulse Tracker (*.it)|*.it|OctaMed (*.med)|*.med|DigiTracker 1.x "
        "(*.mdl)|*.mdl|MultiTracker (*.mtm)|*.mtm|NoiseTracker (*.nst)|*.nst|OktaLyser (*.okt)|*.okt|PolyTracker "
        "(*.ptm)|*.ptm|ScreamTracker III (*.s3m)|*.s3m|ScreamTracker II (*.stm)|*.stm|UltraTracker (*.ult)|*.ult|"
        "Unreal Music (*.umx)|*.umx|Grave Composer (*.wow)|*.wow|FastTracker (*.xm)|*.xm|"
        "Ogg Vorbis (*.ogg, *.oga)|*.ogg;*.oga|Opus (*.opus)|*.opus|FLAC (*.flac)|*.flac|All files(*.*)|*.*";
    EXPECT_EQ(rig.dialogs.shown[0].filter, expected);
    EXPECT_TRUE(rig.dialogs.shown[0].several);
    // The filter offers playlists under Sound Files, yet isSoundFile must refuse them, since they
    // are read for their entries and not played.
    EXPECT_FALSE(isSoundFile("list.m3u8"));
    EXPECT_TRUE(isPlaylistFile("LIST.M3U8"));
}

TEST_F(Playlist, OpenWithSeveralFilesAddsAllInOrderAndPlaysTheFirst) {
    three();
    // Makes b.mp3 playable on the fake MCI, so the missing device below means that it was never
    // started, not that it failed to open.
    rig.mciFile("D:\\new\\b.mp3", 500);
    rig.files.files["D:\\new\\set.m3u8"] = "x.xm\r\n";
    // A playlist among the chosen files is replaced in place by its entries, so set.m3u8 becomes
    // D:\new\x.xm.
    rig.dialogs.chooseSeveral("D:\\new", {"c.mod", "b.mp3", "set.m3u8"});
    player.open();
    EXPECT_EQ(std::vector<std::string>(state.playlistPaths.begin() + 3, state.playlistPaths.end()),
              (std::vector<std::string>{"D:\\new\\c.mod", "D:\\new\\b.mp3", "D:\\new\\x.xm"}));
    EXPECT_EQ(std::vector<std::string>(player.controls.rows.begin() + 3, player.controls.rows.end()),
              (std::vector<std::string>{"c.mod", "b.mp3", "x.xm"}));
    EXPECT_EQ(player.controls.selectedRow, 3);
    EXPECT_EQ(player.currentFile(), "D:\\new\\c.mod");
    EXPECT_EQ(rig.engine.file, "D:\\new\\c.mod");
    EXPECT_EQ(rig.device(), nullptr) << "only the first plays";

    // One file chosen in a folder at the root of a drive.
    rig.dialogs.chooseSeveral("E:\\", {"solo.mod", "duo.mod"});
    player.open();
    EXPECT_EQ(state.playlistPaths[6], "E:\\solo.mod");
    EXPECT_EQ(state.playlistPaths[7], "E:\\duo.mod");
}

TEST_F(Playlist, ExtendedInfoAndNamesInAnyScriptSurviveSaveAndLoad) {
    const std::string cyr = "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0";  // a Cyrillic folder name
    const std::string jp = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.wav";           // a Japanese file name
    // Three kinds of entry: an absolute path with a length and title, a bare name with no info
    // line, and a relative path with a title but no known length. An info line belongs only to the
    // entry after it, so the second row shows its file name.
    const std::string utf8List = "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:210,Artist - \xC3\x89t\xC3\xA9\r\nC:\\" + cyr +
                                 "\\song.mp3\r\n" + jp + "\r\n#EXTINF:-1,Module\r\nsub\\tune.xm\r\n";
    rig.files.files["D:\\lists\\mix.m3u"] = utf8List;
    player.openWinampPlaylist("D:\\lists\\mix.m3u");
    // A row shows the list's own title for its entry where it gives one.
    const std::vector<std::string> shown{"Artist - \xC3\x89t\xC3\xA9", jp, "Module"};
    EXPECT_EQ(player.controls.rows, shown);
    EXPECT_EQ(state.playlistPaths,
              (std::vector<std::string>{"C:\\" + cyr + "\\song.mp3", "D:\\lists\\" + jp, "D:\\lists\\sub\\tune.xm"}));

    // What a save must write from that list: full paths, the given lengths and titles kept, and an
    // info line added for the entry that had none.
    const std::string text = "#EXTM3U\r\n#EXTINF:210,Artist - \xC3\x89t\xC3\xA9\r\nC:\\" + cyr +
                             "\\song.mp3\r\n#EXTINF:-1," + jp + "\r\nD:\\lists\\" + jp +
                             "\r\n#EXTINF:-1,Module\r\nD:\\lists\\sub\\tune.xm\r\n";
    struct Case {
        const char* path;
        std::string bytes;
    };
    const Case cases[] = {
        {"E:\\out\\mix.m3u8", text},                  // UTF-8, no mark
        {"E:\\out\\mix.m3u", "\xEF\xBB\xBF" + text},  // beyond the code page: UTF-8 behind a mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(player.saveWinampPlaylist(c.path));
        EXPECT_EQ(rig.files.files[c.path], c.bytes);
        // Copied before the list is cleared. The second case saves what the first one loaded, so a
        // loss in one round would carry into the next.
        const auto paths = state.playlistPaths;
        player.newPlaylist();
        player.openWinampPlaylist(c.path);
        EXPECT_EQ(state.playlistPaths, paths);
        EXPECT_EQ(player.controls.rows, shown);
    }

    // Names that fit the code page go out in it, and read back through it.
    rig.files.files["D:\\lists\\latin.m3u"] = "#EXTINF:5,Caf\xE9\r\nC:\\caf\xE9\\a.mp3\r\n";
    player.openWinampPlaylist("D:\\lists\\latin.m3u");
    // The single byte E9 of the file becomes the two bytes C3 A9, as paths are held in UTF-8.
    EXPECT_EQ(state.playlistPaths, std::vector<std::string>{"C:\\caf\xC3\xA9\\a.mp3"});
    ASSERT_TRUE(player.saveWinampPlaylist("D:\\lists\\latin2.m3u"));
    // Back to the single byte and without a mark, as all the names fit the code page. The length 5
    // from the list is kept too.
    EXPECT_EQ(rig.files.files["D:\\lists\\latin2.m3u"], "#EXTM3U\r\n#EXTINF:5,Caf\xE9\r\nC:\\caf\xE9\\a.mp3\r\n");
}

TEST_F(Playlist, ARelativePlaylistSavedAndReopenedFromElsewhereKeepsItsEntries) {
    // The second folder name begins with #. An entry written relative to the current folder, such
    // as #lists\a.mp3, would be skipped as a comment when the list is read again.
    for (const std::string folder : {"lists", "#lists"}) {
        SCOPED_TRACE(folder);
        rig.kernel.currentFolder = "C:\\home\\";
        // Covers four kinds of line: a plain name, a subfolder, a line starting with #, which
        // gives no entry, and a path from the root, which takes the playlist's drive and becomes
        // C:\top\d.wav.
        rig.files.files["C:\\home\\" + folder + "\\party.m3u"] = "a.mp3\r\nsub\\b.mod\r\n#c.mod\r\n\\top\\d.wav\r\n";
        player.openWinampPlaylist(folder + "\\party.m3u");
        const std::vector<std::string> expected{"C:\\home\\" + folder + "\\a.mp3",
                                                "C:\\home\\" + folder + "\\sub\\b.mod", "C:\\top\\d.wav"};
        EXPECT_EQ(state.playlistPaths, expected);
        ASSERT_TRUE(player.saveWinampPlaylist(folder + "\\party.m3u"));
        ASSERT_TRUE(player.saveWinampPlaylist("C:\\home\\copy.m3u"));

        // From here on anything still tied to the old current folder would resolve under
        // D:\elsewhere and miss the expected paths.
        rig.kernel.currentFolder = "D:\\elsewhere\\";
        player.newPlaylist();
        player.openWinampPlaylist("C:\\home\\" + folder + "\\party.m3u");
        EXPECT_EQ(state.playlistPaths, expected);
        // The same bytes placed in another folder: the entries must not follow the playlist there,
        // which holds only if they were saved as full paths.
        rig.files.files["D:\\elsewhere\\moved.m3u"] = rig.files.files["C:\\home\\copy.m3u"];
        player.openWinampPlaylist("moved.m3u");
        EXPECT_EQ(state.playlistPaths, expected);
    }
}

TEST_F(Playlist, FilesGivenByRelativePathsEnterTheListAbsolute) {
    rig.kernel.currentFolder = "C:\\home\\";
    rig.mciFile("C:\\home\\music\\a.mp3", 500);
    // The path is completed from the current folder before it is stored and played, so the list
    // stays valid if that folder changes later.
    player.addFiles({"music\\a.mp3"});  // as from the command line
    EXPECT_EQ(state.playlistPaths, std::vector<std::string>{"C:\\home\\music\\a.mp3"});
    EXPECT_EQ(player.controls.rows, std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(player.controls.selectedRow, 0);
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->mode, "playing");

    rig.files.folders["C:\\home\\drop"] = {"x.mod"};
    player.dropFiles({"drop", "..\\up.mod"});
    EXPECT_EQ(state.playlistPaths,
              (std::vector<std::string>{"C:\\home\\music\\a.mp3", "C:\\home\\drop\\x.mod", "C:\\home\\..\\up.mod"}));
}

}  // namespace
}  // namespace orvel::player
