// Editing the list through the player: removal, moves, a drag's drop, New playlist and undo, with
// the rows, paths and selection following, and what plays going on to the entry that followed it.
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::Rig;

// The four files share one folder, so a row's text is its path without "C:\m\", and a test can
// rebuild each path from its row.
const std::vector<std::string> kFiles = {"C:\\m\\a.ogg", "C:\\m\\b.ogg", "C:\\m\\c.ogg", "C:\\m\\d.ogg"};
// Windows virtual key codes, as editKey takes them.
constexpr int kDelete = 0x2E, kUp = 0x26, kDown = 0x28;

// Each test gets a fresh rig with the four files open. The player reference is bound to the rig's
// own player, so rig has to stay declared before it.
struct Editing : ::testing::Test {
    Rig rig;
    Player& player = rig.player;
    void SetUp() override {
        player.load();
        rig.playlist(kFiles);
    }
    std::vector<std::string> rows() const { return player.controls.rows; }
    using Rows = std::vector<std::string>;
};

// The steps form one chain: each starts from the list and selection the step before left, so none
// can be reordered or dropped alone. The Ctrl+Down at the end changes nothing and leaves nothing
// to undo, which is why three undos take back the three moves that did happen.
TEST_F(Editing, KeysRemoveMoveAndUndoWithRowsPathsAndSelectionTogether) {
    struct Step {
        std::vector<int> choose;  // empty: keep the selection
        int key;
        bool ctrl;
        Rows rows;
        int selected;
    } steps[] = {
        {{0, 2}, kDelete, false, {"b.ogg", "d.ogg"}, 0},
        {{}, 'Z', true, {"a.ogg", "b.ogg", "c.ogg", "d.ogg"}, 0},
        {{1}, kDown, true, {"a.ogg", "c.ogg", "b.ogg", "d.ogg"}, 2},
        {{}, kDown, true, {"a.ogg", "c.ogg", "d.ogg", "b.ogg"}, 3},
        {{}, kDown, true, {"a.ogg", "c.ogg", "d.ogg", "b.ogg"}, 3},  // not past the end
        {{2, 3}, kUp, true, {"a.ogg", "d.ogg", "b.ogg", "c.ogg"}, 1},
        {{}, 'Z', true, {"a.ogg", "c.ogg", "d.ogg", "b.ogg"}, 2},
        {{}, 'Z', true, {"a.ogg", "c.ogg", "b.ogg", "d.ogg"}, 2},
        {{}, 'Z', true, {"a.ogg", "b.ogg", "c.ogg", "d.ogg"}, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.rows[0] + " " + std::to_string(s.key));
        if (!s.choose.empty()) player.selectRows(s.choose, s.choose.front());
        player.takeChanges();
        // True means the key was taken as an edit key, even when the list stays as it was, as with
        // Ctrl+Down on the last row.
        EXPECT_TRUE(player.editKey(s.key, s.ctrl));
        EXPECT_EQ(rows(), s.rows);
        // Stops the test on a mismatch, since the loop below indexes the paths by row.
        ASSERT_EQ(player.state.playlistPaths.size(), s.rows.size());
        for (std::size_t i = 0; i < s.rows.size(); ++i)
            EXPECT_EQ(player.state.playlistPaths[i], "C:\\m\\" + s.rows[i]);
        // An undo also brings back the selection from before the edit: the last one returns b.ogg
        // to row 1, still selected.
        EXPECT_EQ(player.controls.selectedRow, s.selected);
    }
    // Z, X, C, V and B keep their actions: only Ctrl+Z is the edit's.
    EXPECT_FALSE(player.editKey('Z', false));
    EXPECT_FALSE(player.editKey('B', false));
    EXPECT_FALSE(player.editKey(kUp, false));
}

TEST_F(Editing, ADragDropsTheChosenRowsBeforeTheRowUnderThePointer) {
    player.selectRows({0, 1}, 1);
    // The target counts rows as they stand before the move, so 4 is the place after the last of
    // four rows.
    EXPECT_TRUE(player.moveSelectedTo(4));
    EXPECT_EQ(rows(), (Rows{"c.ogg", "d.ogg", "a.ogg", "b.ogg"}));
    EXPECT_EQ(player.list().selection(), (std::vector<int>{2, 3}));
    EXPECT_FALSE(player.moveSelectedTo(2)) << "dropped where they stand: no edit";
    // Row 9 lies past the end, so the drop is refused. Neither refused drop is recorded, and the
    // single undo below reverses the first one.
    EXPECT_FALSE(player.moveSelectedTo(9));
    EXPECT_TRUE(player.undo());
    EXPECT_EQ(rows(), (Rows{"a.ogg", "b.ogg", "c.ogg", "d.ogg"}));
}

TEST_F(Editing, TheRemovedPlayingRowPlaysOnAndTheAdvanceGoesToTheRowThatFollowedIt) {
    player.selectRow(1);
    player.play();
    ASSERT_EQ(rig.engine.file, "C:\\m\\b.ogg");
    // Forgets the calls that started b.ogg, so that the check below sees only what the removal
    // causes.
    rig.engine.calls.clear();
    player.selectRows({1, 2}, 1);
    EXPECT_TRUE(player.removeSelected());
    EXPECT_EQ(rows(), (Rows{"a.ogg", "d.ogg"}));
    EXPECT_TRUE(rig.playing());
    EXPECT_EQ(player.currentFile(), "C:\\m\\b.ogg");
    EXPECT_TRUE(rig.engine.calls.empty()) << "nothing stopped or restarted";
    player.selectRow(0);  // the selection moved away: the advance still follows what played
    // This engine queues nothing here, so its notice is Ended and the player itself has to start
    // d.ogg.
    rig.engineEnds();
    EXPECT_EQ(rig.engine.file, "C:\\m\\d.ogg");
    EXPECT_EQ(player.controls.selectedRow, 1);
}

TEST_F(Editing, EveryEditHandsTheEngineTheRowThatNowFollows) {
    rig.engine.queues = true;
    player.selectRow(1);
    player.play();
    player.queueNext();
    EXPECT_EQ(rig.engine.queued, "C:\\m\\c.ogg");
    player.selectRows({2}, 2);
    player.removeSelected();
    // The edit only flags that the queue is out of date; the test then calls queueNext itself to
    // hand over the new follower.
    EXPECT_TRUE(player.takeChanges() & kQueueNext);
    player.queueNext();
    EXPECT_EQ(rig.engine.queued, "C:\\m\\d.ogg");
    player.undo();
    EXPECT_TRUE(player.takeChanges() & kQueueNext);
    player.selectRow(1);
    player.queueNext();
    EXPECT_EQ(rig.engine.queued, "C:\\m\\c.ogg");
    // Moved, the queue follows the new order; the queued file takes over at its new row.
    player.selectRows({0}, 0);
    player.moveSelected(1);  // a and b trade places
    EXPECT_EQ(rows(), (Rows{"b.ogg", "a.ogg", "c.ogg", "d.ogg"}));
    player.queueNext();
    EXPECT_EQ(rig.engine.queued, "C:\\m\\a.ogg");
    // With a.ogg queued, the fake engine switches to it and reports NextStarted, so the player has
    // only to catch up its current file and row.
    rig.engineEnds();
    EXPECT_EQ(player.currentFile(), "C:\\m\\a.ogg");
    EXPECT_EQ(player.controls.selectedRow, 1);
}

TEST_F(Editing, NewPlaylistCanBeUndoneAndWhatPlaysGoesOn) {
    player.selectRow(2);
    player.play();
    player.newPlaylist();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(rig.playing());
    EXPECT_EQ(player.controls.selectedRow, -1);
    // Adding files is no undo step of its own: the next undo reverses New playlist and keeps
    // e.ogg, and a second finds nothing.
    player.addFiles({"C:\\m\\e.ogg"});
    EXPECT_TRUE(player.editKey('Z', true));
    EXPECT_EQ(rows(), (Rows{"a.ogg", "b.ogg", "c.ogg", "d.ogg", "e.ogg"})) << "rows added since stay after";
    EXPECT_EQ(player.controls.selectedRow, 2);
    EXPECT_FALSE(player.undo()) << "nothing more to undo";
    player.newPlaylist();
    rig.files.files["C:\\l\\x.m3u"] = "C:\\m\\x.ogg\r\n";
    player.openWinampPlaylist("C:\\l\\x.m3u");
    EXPECT_FALSE(player.undo()) << "a list opened over it is not an edit: the old one is gone";
    EXPECT_EQ(rows(), Rows{"x.ogg"});
}

}  // namespace
}  // namespace orvel::player
