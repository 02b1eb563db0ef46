// Titles: what the tag reader learnt of each entry, shown in its row as the row text rule has it.
#include "player.hpp"

#include "find_row.hpp"
#include "paths.hpp"

#include <algorithm>

namespace orvel::player {

// Hands tag requests out, takes the answers back in and keeps the row texts in step with them.
// Taking the asks empties them and clears the forget flag in one go. An answer is stored in its
// entry, and the row's text is rewritten only where it differs. Changed row numbers gather in
// changedRows_ until they are taken, with kRowsChanged raised to tell of them. The searches below
// work on the same rows.
std::vector<Player::TagAsk> Player::takeTagAsks(bool& forget) {
    forget = std::exchange(tagsForget_, false);
    return std::exchange(tagAsks_, {});
}

// The answer finds its entry by id, not by row, so one whose entry has left the list is dropped.
void Player::tagsRead(ListEdit::Id id, std::string title, std::string artist, std::int32_t lengthMs) {
    ListEntry* entry = list_.find(id);
    if (!entry) return;
    entry->title = std::move(title);
    entry->artist = std::move(artist);
    entry->lengthMs = lengthMs < 0 ? -1 : lengthMs;
    const int row = list_.rowOf(id);
    std::string text = rowText(*entry, fileNames_);
    std::string& shown = controls.rows[static_cast<std::size_t>(row)];
    if (shown == text) return;
    shown = std::move(text);
    changedRows_.push_back(row);
    raise(kRowsChanged);
}

std::vector<int> Player::takeChangedRows() {
    std::vector<int> rows = std::exchange(changedRows_, {});
    // A row can be noted several times before this call, and unique removes only neighbours, so
    // the sort must come first: 5, 2, 5 becomes 2, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void Player::showFileNames(bool names) {
    if (names == fileNames_) return;
    fileNames_ = names;
    for (int row = 0; row < list_.size(); ++row) {
        std::string text = rowText(list_.entries()[static_cast<std::size_t>(row)], fileNames_);
        std::string& shown = controls.rows[static_cast<std::size_t>(row)];
        if (shown == text) continue;
        shown = std::move(text);
        changedRows_.push_back(row);
    }
    raise(kRowsChanged);
}

int Player::findRow(const std::string& typed, bool next) {
    // After a hit at row 4, a next search starts at row 5. A miss leaves foundRow_ as it was.
    const int from = next && foundRow_ >= 0 ? foundRow_ + 1 : 0;
    const int row = orvel::player::findRow(controls.rows, typed, from);
    if (row < 0) return -1;
    foundRow_ = row;
    selectRow(row);
    return row;
}

int Player::playingRow() const {
    if (playState_ != PlayState::Playing && playState_ != PlayState::Paused) return -1;
    const int row = list_.playingRow();
    // The list's playing row counts only while its path is still that of the current file.
    if (row < 0 || state.playlistPaths[static_cast<std::size_t>(row)] != currentFile()) return -1;
    return row;
}

std::string Player::nowPlaying() const {
    const std::string& file = currentFile();
    if (file.empty()) return {};
    const int row = list_.playingRow();
    if (row >= 0 && state.playlistPaths[static_cast<std::size_t>(row)] == file)
        return controls.rows[static_cast<std::size_t>(row)];
    return pathFileName(file);
}

}  // namespace orvel::player
