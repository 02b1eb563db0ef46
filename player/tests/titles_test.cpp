// Titles: the tag reader's answers shown in the rows, file names on demand, what plays named,
// and the titles saved with the list.
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::Rig;

// Each test starts with a freshly opened list of three entries whose asks have not been taken yet.
// Opening it replaces the list, so the first call of asks reports that earlier ones are to be
// forgotten.
struct Titles : ::testing::Test {
    Rig rig;
    Player& player = rig.player;
    void SetUp() override {
        player.load();
        // Only the first entry brings a length and a title of its own; the other two are shown by
        // file name until an answer comes.
        rig.files.files["C:\\l\\list.m3u"] = "#EXTINF:7,From the list\r\nC:\\m\\a.ogg\r\nC:\\m\\b.ogg\r\nC:\\m\\c.ogg\r\n";
        player.openWinampPlaylist("C:\\l\\list.m3u");
    }
    // Taking the asks empties the queue, so a second call returns only what was added since. The
    // flag starts as false here, so a true can only come from the player.
    std::vector<Player::TagAsk> asks(bool* forgot = nullptr) {
        bool forget = false;
        auto out = player.takeTagAsks(forget);
        if (forgot) *forgot = forget;
        return out;
    }
};

TEST_F(Titles, EachEntryIsAskedForOnceAndItsAnswerFillsItsRow) {
    bool forgot = false;
    const auto first = asks(&forgot);
    EXPECT_TRUE(forgot) << "the list was replaced";
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2].path, "C:\\m\\c.ogg");
    EXPECT_TRUE(asks().empty()) << "asked once";
    EXPECT_EQ(player.controls.rows, (std::vector<std::string>{"From the list", "b.ogg", "c.ogg"}));
    // Drops the changes raised by opening the list, so that the flags read below belong to the
    // answers alone.
    player.takeChanges();

    // The cases run in order on one list. Entry 2 is answered twice: the later answer has no
    // title, so the row falls back to c.ogg, and that counts as a change only because the row
    // showed "Only a title" before.
    struct Case {
        std::size_t entry;
        const char *title, *artist;
        std::string row;
        bool changes;
    } cases[] = {
        {1, "Déjà vu (radio edit)", "Ночь", "Ночь - Déjà vu (radio edit)", true},
        {2, "Only a title", "", "Only a title", true},
        {0, "", "", "From the list", false},  // nothing read: the list's own title stays
        {2, "", "An artist alone", "c.ogg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        player.tagsRead(first[c.entry].id, c.title, c.artist, 1000);
        EXPECT_EQ(player.controls.rows[c.entry], c.row);
        const bool changed = (player.takeChanges() & kRowsChanged) != 0;
        EXPECT_EQ(changed, c.changes);
        // An answer reports just its own row, and none at all when the text stays as it was, so
        // only what differs needs drawing.
        EXPECT_EQ(player.takeChangedRows(), changed ? std::vector<int>{static_cast<int>(c.entry)} : std::vector<int>{});
    }
}

// An id must not be used again after the list is replaced: if x.ogg had the id of an old entry, a
// late answer would put "Stale" in its row.
TEST_F(Titles, AnAnswerForAListReplacedSinceChangesNothing) {
    const auto old = asks();
    rig.files.files["C:\\l\\other.m3u"] = "C:\\m\\x.ogg\r\n";
    player.openWinampPlaylist("C:\\l\\other.m3u");
    bool forgot = false;
    const auto now = asks(&forgot);
    EXPECT_TRUE(forgot);
    ASSERT_EQ(now.size(), 1u);
    player.takeChanges();
    for (const auto& a : old) player.tagsRead(a.id, "Stale", "", 5000);
    EXPECT_EQ(player.controls.rows, std::vector<std::string>{"x.ogg"});
    EXPECT_EQ(player.takeChanges() & kRowsChanged, 0u);
    // Adding keeps the old rows, so their asks stay valid and only the new file is asked for;
    // x.ogg is not asked for twice.
    player.addFiles({"C:\\m\\y.ogg"});
    const auto added = asks(&forgot);
    EXPECT_FALSE(forgot) << "rows added to the list: the earlier asks still stand";
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].path, "C:\\m\\y.ogg");
}

TEST_F(Titles, FileNamesOnDemandAndWhatPlaysIsNamedAsItsRowShowsIt) {
    const auto a = asks();
    player.tagsRead(a[1].id, "Song", "Band", 61499);
    player.selectRow(1);
    player.play();
    EXPECT_EQ(player.nowPlaying(), "Band - Song");

    player.takeChanges();
    player.showFileNames(true);
    EXPECT_TRUE(player.showsFileNames());
    EXPECT_EQ(player.controls.rows, (std::vector<std::string>{"a.ogg", "b.ogg", "c.ogg"}));
    EXPECT_TRUE(player.takeChanges() & kRowsChanged);
    // Row 2 is missing because it had no title yet: it showed c.ogg before the switch and shows it
    // after.
    EXPECT_EQ(player.takeChangedRows(), (std::vector<int>{0, 1}));
    EXPECT_EQ(player.nowPlaying(), "b.ogg");
    // The answer is kept though the row does not change; "Late" appears below, once titles are
    // shown again.
    player.tagsRead(a[2].id, "Late", "", -1);
    EXPECT_EQ(player.controls.rows[2], "c.ogg") << "names stay names while they are asked for";
    player.showFileNames(false);
    EXPECT_EQ(player.controls.rows, (std::vector<std::string>{"From the list", "Band - Song", "Late"}));
    player.stop();
    EXPECT_EQ(player.nowPlaying(), "Band - Song") << "stopped, it is still the current file";
}

TEST_F(Titles, SaveAndTheKeptStateWriteEachRowsLengthAndShownTitle) {
    const auto a = asks();
    player.tagsRead(a[1].id, "Song", "Band", 61499);
    player.showFileNames(true);  // a way of showing, not of saving
    ASSERT_TRUE(player.saveWinampPlaylist("C:\\l\\saved.m3u8"));
    // The text is compared byte for byte, line ends included. 61499 ms is written as 61 seconds,
    // and an entry with no answer gets -1 and its file name.
    EXPECT_EQ(rig.files.files["C:\\l\\saved.m3u8"],
              "#EXTM3U\r\n#EXTINF:7,From the list\r\nC:\\m\\a.ogg\r\n#EXTINF:61,Band - Song\r\nC:\\m\\b.ogg\r\n"
              "#EXTINF:-1,c.ogg\r\nC:\\m\\c.ogg\r\n");
    const KeptState kept = player.keptState();
    ASSERT_EQ(kept.entries.size(), 3u);
    EXPECT_EQ(extinfLine(kept.entries[1]), "#EXTINF:61,Band - Song");
    player.showFileNames(false);
    // A round trip through text: the kept state is written, read back and restored, so a title
    // lost in either direction shows up in the rows.
    player.restore(*readKeptState(writeKeptState(kept), "C:\\s.m3u8", 10));
    EXPECT_EQ(player.controls.rows, (std::vector<std::string>{"From the list", "Band - Song", "c.ogg"}))
        << "titles come back with the list before any tag is read again";
}

}  // namespace
}  // namespace orvel::player

namespace orvel::player {
namespace {

// Case is ignored beyond ASCII too: "ночь" finds "Ночь" and "ж" finds "ДЕЖА". Without next the
// search takes the first match from the top, so a space typed while row 2 is selected gives row 0.
// With next it goes on after the selected row and wraps: 0, then 1, then 0 again, as row 2 has no
// space. Empty text finds nothing.
TEST_F(Titles, FindingSelectsTheFirstRowThatShowsWhatWasTypedAndF3TheNext) {
    const auto a = asks();
    player.tagsRead(a[1].id, "Déjà vu", "Ночь", -1);
    player.tagsRead(a[2].id, "ДЕЖА", "", -1);
    // Rows: "From the list", "Ночь - Déjà vu", "ДЕЖА".
    struct Step {
        const char* typed;
        bool next;
        int row;
    } steps[] = {
        {"f", false, 0}, {"ночь", false, 1}, {"DÉJÀ", false, 1}, {"", false, -1},
        {"ж", false, 2}, {" ", false, 0},    {" ", true, 1},      {" ", true, 0},   {"xyz", false, -1},
    };
    // Each step starts from the selection the last one left, so the order of the steps is part of
    // the test.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        EXPECT_EQ(player.findRow(s.typed, s.next), s.row);
        if (s.row >= 0) EXPECT_EQ(player.controls.selectedRow, s.row);
    }
    EXPECT_EQ(player.controls.selectedRow, 0) << "nothing found leaves the selection";
}

}  // namespace
}  // namespace orvel::player
