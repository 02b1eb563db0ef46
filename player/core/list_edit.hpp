// The list's edits and their undo: removing the selected rows, moving them up, down or to where
// they were dragged, and a new empty list. The playing entry is followed through every edit by
// identity, so a removed one plays on and the advance goes to the entry that followed it.
// Single-threaded, like the player.
#pragma once

#include "row_text.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace orvel::player {

class ListEdit {
public:
    using Id = std::uint64_t;  // an entry's identity for as long as it lives; 0 is none

    const std::vector<ListEntry>& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }
    Id idAt(int row) const;
    int rowOf(Id id) const;  // -1 when the entry is not in the list
    // The entry with `id`, to fill in what was learnt of it (its tags); null when it has gone.
    ListEntry* find(Id id);

    // Filling the list: not edits, nothing to undo. Replacing it forgets the undo steps, whose
    // rows no longer exist; appending keeps them (their rows stand before the new ones).
    Id append(ListEntry entry);
    void replace(std::vector<ListEntry> entries);

    // The selected rows, ascending; rows out of range and repeats are dropped.
    void select(std::vector<int> rows);
    const std::vector<int>& selection() const { return selection_; }

    // Each answers false, and changes nothing, when there is nothing to do.
    bool removeSelected();           // the row now at the first removed place is selected
    bool moveSelected(int step);     // -1 up, +1 down, the selection as a block; not past an end
    bool moveSelectedTo(int place);  // before the row at `place` (0..size) as it stands now
    bool newPlaylist();
    bool undo();  // the last removal, move or New; the selection as it was before it

    // What plays: the entry started from `row` (-1: nothing plays).
    void setPlaying(int row);
    int playingRow() const;       // -1 when nothing plays or its entry was removed
    bool playingRemoved() const;  // it plays on, its row gone
    // The row the advance goes to: the one after what plays (the first after the last row), or
    // where the removed playing entry's follower now stands; -1 when nothing plays or the list
    // is empty.
    int nextRow() const;

    static constexpr std::size_t kMostUndoSteps = 64;

private:
    enum class Kind { Remove, Move, New };
    struct Step {
        Kind kind;
        std::vector<int> selection;                      // before the edit
        std::vector<std::pair<int, ListEntry>> removed;  // Remove: place and entry, ascending
        std::vector<Id> removedIds;
        std::vector<int> from;       // Move: the old row of each new row
        std::vector<ListEntry> all;  // New: the whole list
        std::vector<Id> allIds;
    };
    void record(Step step);
    void reorder(const std::vector<int>& from);
    void afterRemoving(const std::vector<bool>& gone);
    void changed() { indexStale_ = true; }

    std::vector<ListEntry> entries_;
    std::vector<Id> ids_;
    std::vector<int> selection_;
    std::deque<Step> undo_;
    Id nextId_ = 1;
    Id playing_ = 0;
    Id follower_ = 0;  // what followed the playing entry when it was removed; 0: it was the last
    mutable std::unordered_map<Id, int> index_;
    mutable bool indexStale_ = true;
};

}  // namespace orvel::player
