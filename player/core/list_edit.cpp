// Edits of the list, each recorded as the least that undoes it.
#include "list_edit.hpp"

#include <algorithm>

namespace orvel::player {

ListEdit::Id ListEdit::idAt(int row) const {
    return row >= 0 && row < size() ? ids_[static_cast<std::size_t>(row)] : 0;
}

int ListEdit::rowOf(Id id) const {
    if (id == 0) return -1;
    if (indexStale_) {
        index_.clear();
        for (std::size_t i = 0; i < ids_.size(); ++i) index_[ids_[i]] = static_cast<int>(i);
        indexStale_ = false;
    }
    auto it = index_.find(id);
    return it == index_.end() ? -1 : it->second;
}

ListEntry* ListEdit::find(Id id) {
    const int row = rowOf(id);
    return row < 0 ? nullptr : &entries_[static_cast<std::size_t>(row)];
}

ListEdit::Id ListEdit::append(ListEntry entry) {
    entries_.push_back(std::move(entry));
    ids_.push_back(nextId_);
    if (!indexStale_) index_[nextId_] = size() - 1;
    return nextId_++;
}

void ListEdit::replace(std::vector<ListEntry> entries) {
    entries_ = std::move(entries);
    ids_.resize(entries_.size());
    for (Id& id : ids_) id = nextId_++;
    selection_.clear();
    undo_.clear();
    changed();
}

void ListEdit::select(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [&](int r) { return r < 0 || r >= size(); });
    selection_ = std::move(rows);
}

void ListEdit::record(Step step) {
    undo_.push_back(std::move(step));
    if (undo_.size() > kMostUndoSteps) undo_.pop_front();
}

// A removed playing entry is followed by the first entry after it that stays; if that one goes
// too, by the first after it that stays, and so on.
void ListEdit::afterRemoving(const std::vector<bool>& gone) {
    if (playing_ == 0) return;
    const int playingAt = rowOf(playing_);
    int from = playingAt;
    if (from < 0) from = rowOf(follower_);  // already removed: its follower is the one to keep
    if (from < 0 || !gone[static_cast<std::size_t>(from)]) return;
    follower_ = 0;
    for (std::size_t r = static_cast<std::size_t>(from) + 1; r < gone.size(); ++r) {
        if (!gone[r]) {
            follower_ = ids_[r];
            break;
        }
    }
}

bool ListEdit::removeSelected() {
    if (selection_.empty()) return false;
    std::vector<bool> gone(entries_.size(), false);
    for (int r : selection_) gone[static_cast<std::size_t>(r)] = true;
    afterRemoving(gone);
    Step step{Kind::Remove, selection_, {}, {}, {}, {}, {}};
    std::vector<ListEntry> kept;
    std::vector<Id> keptIds;
    kept.reserve(entries_.size() - selection_.size());
    keptIds.reserve(kept.capacity());
    for (std::size_t r = 0; r < entries_.size(); ++r) {
        if (gone[r]) {
            step.removed.emplace_back(static_cast<int>(r), std::move(entries_[r]));
            step.removedIds.push_back(ids_[r]);
        } else {
            kept.push_back(std::move(entries_[r]));
            keptIds.push_back(ids_[r]);
        }
    }
    const int first = selection_.front();
    entries_ = std::move(kept);
    ids_ = std::move(keptIds);
    changed();
    selection_.clear();
    if (size() > 0) selection_.push_back(std::min(first, size() - 1));
    record(std::move(step));
    return true;
}

void ListEdit::reorder(const std::vector<int>& from) {
    std::vector<ListEntry> moved;
    std::vector<Id> movedIds;
    moved.reserve(from.size());
    movedIds.reserve(from.size());
    for (int r : from) {
        moved.push_back(std::move(entries_[static_cast<std::size_t>(r)]));
        movedIds.push_back(ids_[static_cast<std::size_t>(r)]);
    }
    std::move(moved.begin(), moved.end(), entries_.begin());
    std::copy(movedIds.begin(), movedIds.end(), ids_.begin());
    changed();
}

bool ListEdit::moveSelected(int step) {
    if (selection_.empty() || (step != -1 && step != 1)) return false;
    if (step < 0 ? selection_.front() == 0 : selection_.back() == size() - 1) return false;
    std::vector<int> from(entries_.size());
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<int>(i);
    std::vector<int> now = selection_;
    // Each selected row trades places with its neighbour, nearest the moving end first.
    if (step < 0) {
        for (int& r : now) {
            std::swap(from[static_cast<std::size_t>(r)], from[static_cast<std::size_t>(r - 1)]);
            --r;
        }
    } else {
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
            std::swap(from[static_cast<std::size_t>(*it)], from[static_cast<std::size_t>(*it + 1)]);
            ++*it;
        }
    }
    Step undoStep{Kind::Move, selection_, {}, {}, from, {}, {}};
    reorder(from);
    selection_ = std::move(now);
    record(std::move(undoStep));
    return true;
}

bool ListEdit::moveSelectedTo(int place) {
    if (selection_.empty() || place < 0 || place > size()) return false;
    std::vector<bool> chosen(entries_.size(), false);
    for (int r : selection_) chosen[static_cast<std::size_t>(r)] = true;
    std::vector<int> from;
    from.reserve(entries_.size());
    for (int r = 0; r < place; ++r) {
        if (!chosen[static_cast<std::size_t>(r)]) from.push_back(r);
    }
    const int firstMoved = static_cast<int>(from.size());
    from.insert(from.end(), selection_.begin(), selection_.end());
    for (int r = place; r < size(); ++r) {
        if (!chosen[static_cast<std::size_t>(r)]) from.push_back(r);
    }
    bool same = true;
    for (std::size_t i = 0; i < from.size() && same; ++i) same = from[i] == static_cast<int>(i);
    if (same) return false;
    Step undoStep{Kind::Move, selection_, {}, {}, from, {}, {}};
    reorder(from);
    const int count = static_cast<int>(selection_.size());
    selection_.clear();
    for (int i = 0; i < count; ++i) selection_.push_back(firstMoved + i);
    record(std::move(undoStep));
    return true;
}

bool ListEdit::newPlaylist() {
    if (entries_.empty()) return false;
    std::vector<bool> gone(entries_.size(), true);
    afterRemoving(gone);
    Step step{Kind::New, selection_, {}, {}, {}, std::move(entries_), std::move(ids_)};
    entries_.clear();
    ids_.clear();
    selection_.clear();
    changed();
    record(std::move(step));
    return true;
}

bool ListEdit::undo() {
    if (undo_.empty()) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    switch (step.kind) {
    case Kind::Remove:
        for (std::size_t i = 0; i < step.removed.size(); ++i) {
            auto at = static_cast<std::size_t>(step.removed[i].first);
            entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(step.removed[i].second));
            ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(at), step.removedIds[i]);
        }
        break;
    case Kind::Move: {
        // Row i came from from[i]: put it back there. Rows appended since stay at the end.
        std::vector<int> back(step.from.size());
        for (std::size_t i = 0; i < step.from.size(); ++i)
            back[static_cast<std::size_t>(step.from[i])] = static_cast<int>(i);
        reorder(back);
        break;
    }
    case Kind::New: {
        // Rows added to the new list since stay, after the old ones.
        std::move(entries_.begin(), entries_.end(), std::back_inserter(step.all));
        step.allIds.insert(step.allIds.end(), ids_.begin(), ids_.end());
        entries_ = std::move(step.all);
        ids_ = std::move(step.allIds);
        break;
    }
    }
    changed();
    selection_ = std::move(step.selection);
    return true;
}

void ListEdit::setPlaying(int row) {
    playing_ = idAt(row);
    follower_ = 0;
}

int ListEdit::playingRow() const { return rowOf(playing_); }

bool ListEdit::playingRemoved() const { return playing_ != 0 && rowOf(playing_) < 0; }

int ListEdit::nextRow() const {
    if (playing_ == 0 || entries_.empty()) return -1;
    const int at = rowOf(playing_);
    if (at >= 0) return at + 1 < size() ? at + 1 : 0;
    const int follower = rowOf(follower_);
    return follower >= 0 ? follower : 0;
}

}  // namespace orvel::player
