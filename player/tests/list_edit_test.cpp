// The list's edits and undo, the playing entry followed through them.
#include "list_edit.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace orvel::player {
namespace {

// A list of rows "a", "b", ... ; `rows` gives them back as one string to compare at a glance.
ListEdit listOf(std::string_view names) {
    ListEdit list;
    // Only the path is filled in. Each name becomes one letter plus .mp3, which lets rows() tell
    // the entries apart.
    for (char c : names) list.append({std::string(1, c) + ".mp3", "", "", "", -1});
    return list;
}

std::string rows(const ListEdit& list) {
    std::string out;
    // Takes the first character of the path, so it needs paths that are not empty and begin with
    // different letters.
    for (const auto& e : list.entries()) out += e.path[0];
    return out;
}

TEST(ListEdit, EditsThenUndoBringBackListAndSelection) {
    // A drag target is a gap counted in the list as it was before the move: 0 is above the first
    // row and 5 below the last. Dragging rows 0 and 4 to gap 3 takes one row from above the gap,
    // so the pair lands at 2 and 3. After a removal the selection is one row, the place of the
    // first removed row, or the new last row if that place is gone.
    struct Case {
        const char* what;
        std::vector<int> selected;
        bool (*edit)(ListEdit&);
        std::string after;
        std::vector<int> selectedAfter;
    } cases[] = {
        {"remove one", {2}, [](ListEdit& l) { return l.removeSelected(); }, "abde", {2}},
        {"remove several apart", {0, 2, 4}, [](ListEdit& l) { return l.removeSelected(); }, "bd", {0}},
        {"remove the last rows", {3, 4}, [](ListEdit& l) { return l.removeSelected(); }, "abc", {2}},
        {"remove all", {0, 1, 2, 3, 4}, [](ListEdit& l) { return l.removeSelected(); }, "", {}},
        {"move up", {2, 3}, [](ListEdit& l) { return l.moveSelected(-1); }, "acdbe", {1, 2}},
        {"move up apart", {1, 3}, [](ListEdit& l) { return l.moveSelected(-1); }, "badce", {0, 2}},
        {"move down", {1, 2}, [](ListEdit& l) { return l.moveSelected(1); }, "adbce", {2, 3}},
        {"move down apart", {0, 3}, [](ListEdit& l) { return l.moveSelected(1); }, "baced", {1, 4}},
        {"drag to the top", {3}, [](ListEdit& l) { return l.moveSelectedTo(0); }, "dabce", {0}},
        {"drag to the end", {0, 2}, [](ListEdit& l) { return l.moveSelectedTo(5); }, "bdeac", {3, 4}},
        {"drag into the middle", {0, 4}, [](ListEdit& l) { return l.moveSelectedTo(3); }, "bcaed", {2, 3}},
        {"new playlist", {1}, [](ListEdit& l) { return l.newPlaylist(); }, "", {}},
    };
    for (const auto& c : cases) {
        ListEdit list = listOf("abcde");
        list.select(c.selected);
        ASSERT_TRUE(c.edit(list)) << c.what;
        EXPECT_EQ(rows(list), c.after) << c.what;
        EXPECT_EQ(list.selection(), c.selectedAfter) << c.what;
        // One undo must reverse the whole edit, however many rows it touched, and bring back the
        // selection too; the second undo finds no step.
        ASSERT_TRUE(list.undo()) << c.what;
        EXPECT_EQ(rows(list), "abcde") << c.what << ": undone";
        EXPECT_EQ(list.selection(), c.selected) << c.what << ": selection undone";
        EXPECT_FALSE(list.undo()) << c.what << ": nothing more to undo";
    }
}

TEST(ListEdit, NothingToDoChangesNothingAndRecordsNothing) {
    // A move by one row is all or nothing: with rows 0 and 2 selected, row 0 cannot go up, so row
    // 2 stays as well. The gaps just above and just below a block both mean its present place.
    // With five rows, gaps run from 0 to 5.
    struct Case {
        const char* what;
        std::vector<int> selected;
        bool (*edit)(ListEdit&);
    } cases[] = {
        {"remove with no selection", {}, [](ListEdit& l) { return l.removeSelected(); }},
        {"up at the top", {0, 2}, [](ListEdit& l) { return l.moveSelected(-1); }},
        {"down at the end", {1, 4}, [](ListEdit& l) { return l.moveSelected(1); }},
        {"a step of two", {1}, [](ListEdit& l) { return l.moveSelected(2); }},
        {"drag onto itself", {1, 2}, [](ListEdit& l) { return l.moveSelectedTo(1); }},
        {"drag just after itself", {1, 2}, [](ListEdit& l) { return l.moveSelectedTo(3); }},
        {"drag past the end", {1}, [](ListEdit& l) { return l.moveSelectedTo(6); }},
        {"drag before the start", {1}, [](ListEdit& l) { return l.moveSelectedTo(-1); }},
    };
    for (const auto& c : cases) {
        ListEdit list = listOf("abcde");
        list.select(c.selected);
        EXPECT_FALSE(c.edit(list)) << c.what;
        EXPECT_EQ(rows(list), "abcde") << c.what;
        // A refused edit must not leave an undo step, or the user would press undo and see nothing
        // happen.
        EXPECT_FALSE(list.undo()) << c.what;
    }
    ListEdit empty;
    EXPECT_FALSE(empty.newPlaylist());
    ListEdit list = listOf("abc");
    list.select({5, -1, 1, 1});
    EXPECT_EQ(list.selection(), std::vector<int>{1}) << "rows out of range and repeats dropped";
}

TEST(ListEdit, UndoStepsComeBackInTurnAndAreBounded) {
    ListEdit list = listOf("abcdef");
    list.select({0});
    list.removeSelected();  // bcdef
    list.select({4});
    list.moveSelectedTo(0);  // fbcde
    list.newPlaylist();
    // Appending records no step of its own, so the next undo reverses newPlaylist and keeps x at
    // the end.
    list.append({"x.mp3", "", "", "", -1});
    ASSERT_TRUE(list.undo());
    EXPECT_EQ(rows(list), "fbcdex") << "a row added to the new list stays";
    ASSERT_TRUE(list.undo());
    EXPECT_EQ(rows(list), "bcdefx");
    ASSERT_TRUE(list.undo());
    EXPECT_EQ(rows(list), "abcdefx");

    ListEdit many = listOf("ab");
    for (std::size_t i = 0; i < ListEdit::kMostUndoSteps + 10; ++i) {
        // Even rounds move row 0 down and odd rounds move row 1 up, so each move succeeds and
        // records a step. Ten more are made than are kept, and the oldest ones drop out.
        many.select({static_cast<int>(i % 2)});
        many.moveSelected(i % 2 ? -1 : 1);
    }
    std::size_t undone = 0;
    while (many.undo()) ++undone;
    EXPECT_EQ(undone, ListEdit::kMostUndoSteps);

    ListEdit replaced = listOf("abc");
    replaced.select({0});
    replaced.removeSelected();
    // Replacing the list also clears its steps; undoing the removal here would otherwise put a row
    // of the old list into the new one.
    replaced.replace({{"z.mp3", "", "", "", -1}});
    EXPECT_FALSE(replaced.undo()) << "an opened playlist is not the list the steps were made on";
}

TEST(ListEdit, ThePlayingEntryIsFollowedThroughEdits) {
    ListEdit list = listOf("abcde");
    list.setPlaying(2);  // c
    list.select({0});
    list.moveSelectedTo(5);  // bcdea
    // The playing entry is followed by what it is, not by its row number: moving a below it shifts
    // c from 2 to 1.
    EXPECT_EQ(list.playingRow(), 1);
    EXPECT_EQ(list.nextRow(), 2);

    list.select({1});
    list.removeSelected();  // bdea, c plays on
    EXPECT_TRUE(list.playingRemoved());
    EXPECT_EQ(list.playingRow(), -1);
    EXPECT_EQ(list.nextRow(), 1) << "the advance goes to d, which followed c";

    list.select({1});
    list.removeSelected();  // bea: d went too
    // The place to go on from is kept up to date while c is gone. When d is removed as well, the
    // entry after it takes over.
    EXPECT_EQ(list.nextRow(), 1) << "then to e, which followed d";
    list.select({0});
    list.moveSelected(1);  // eba
    EXPECT_EQ(list.nextRow(), 0) << "wherever e now stands";

    list.undo();  // bea
    list.undo();  // bdea
    // The three undos reverse the move of b, the removal of d and the removal of c. The first drag
    // stays in force, so c is at row 1 and not 2.
    list.undo();  // bcdea: c is back
    EXPECT_FALSE(list.playingRemoved());
    EXPECT_EQ(list.playingRow(), 1);

    ListEdit last = listOf("abc");
    last.setPlaying(2);
    last.select({2});
    last.removeSelected();
    EXPECT_EQ(last.nextRow(), 0) << "the last row removed: the advance starts the list again";
    last.newPlaylist();
    EXPECT_EQ(last.nextRow(), -1) << "nothing left to go to";
    last.undo();
    // Undoing newPlaylist brings back a and b but not the removed c, so the advance again starts
    // at the top.
    EXPECT_EQ(last.nextRow(), 0);

    ListEdit idle = listOf("ab");
    // With nothing playing there is no next row, even though the list has entries. Once row 1 of
    // two plays, the next is row 0.
    EXPECT_EQ(idle.nextRow(), -1);
    idle.setPlaying(1);
    EXPECT_EQ(idle.nextRow(), 0);
}

// What the worker thread's answers need: an entry found by identity after the rows moved.
TEST(ListEdit, EntriesAreFoundByIdentityWhereverTheyMove) {
    ListEdit list = listOf("abcd");
    const ListEdit::Id c = list.idAt(2);
    list.select({2, 3});
    list.moveSelectedTo(0);  // cdab
    ASSERT_NE(list.find(c), nullptr);
    // The entry is looked up again after the move and changed through the returned pointer, as a
    // late answer for a moved row would be.
    list.find(c)->title = "Found";
    EXPECT_EQ(list.entries()[0].title, "Found");
    list.select({0});
    list.removeSelected();
    EXPECT_EQ(list.find(c), nullptr);
    EXPECT_EQ(list.rowOf(c), -1);
    list.undo();
    // Undo brings the entry back under the identity it had, so an identity taken before the
    // removal still finds it.
    EXPECT_EQ(list.rowOf(c), 0);
    // Identity 0 stands for no entry, which a row outside the list gives.
    EXPECT_EQ(list.idAt(-1), 0u);
    EXPECT_EQ(list.idAt(9), 0u);
}

// Random edits and undos against a plain copy of the list made before each edit.
TEST(ListEdit, RandomEditsAllUndoBackToTheStart) {
    std::mt19937 rng(23);
    for (int round = 0; round < 50; ++round) {
        ListEdit list = listOf("abcdefghij");
        // Holds the starting list and then one copy per edit that reported success, so it is
        // always one longer than the number of undo steps. A round makes at most 30 steps; with
        // more than kMostUndoSteps the start could no longer be reached.
        std::vector<std::string> seen{rows(list)};
        for (int i = 0; i < 30; ++i) {
            std::vector<int> chosen;
            for (int r = 0; r < list.size(); ++r) {
                if (rng() % 3 == 0) chosen.push_back(r);
            }
            list.select(chosen);
            bool edited = false;
            switch (rng() % 5) {
            case 0:
                edited = list.removeSelected();
                break;
            case 1:
                edited = list.moveSelected(-1);
                break;
            case 2:
                edited = list.moveSelected(1);
                break;
            case 3:
                // The extra 1 allows the gap after the last row and also avoids a remainder by
                // zero when the list is empty.
                edited = list.moveSelectedTo(static_cast<int>(rng() % static_cast<unsigned>(list.size() + 1)));
                break;
            default:
                // Tried in only a quarter of these draws, because nothing in the loop adds rows:
                // once emptied, the list stays empty for the rest of the round.
                edited = rng() % 4 == 0 && list.newPlaylist();
                break;
            }
            if (edited) seen.push_back(rows(list));
            std::string sorted = rows(list);
            std::sort(sorted.begin(), sorted.end());
            // After sorting, equal letters stand side by side, so unique returns the end only if
            // no letter occurs twice.
            EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "no entry doubled";
        }
        while (seen.size() > 1) {
            ASSERT_TRUE(list.undo());
            // The top copy is the list before this undo; once it is dropped, the new top is what
            // the undo must have restored.
            seen.pop_back();
            ASSERT_EQ(rows(list), seen.back());
        }
        EXPECT_FALSE(list.undo());
    }
}

}  // namespace
}  // namespace orvel::player
