// Editing the list: the chosen rows removed or moved, New playlist, and undo, all through ListEdit,
// which follows what plays by identity.
#include "player.hpp"

#include <algorithm>

namespace orvel::player {
namespace {

constexpr int kDeleteKey = 0x2E, kUpKey = 0x26, kDownKey = 0x28;

}  // namespace

void Player::mirrorList() {
    controls.rows.clear();
    state.playlistPaths.clear();
    controls.rows.reserve(static_cast<std::size_t>(list_.size()));
    state.playlistPaths.reserve(static_cast<std::size_t>(list_.size()));
    for (const ListEntry& e : list_.entries()) {
        controls.rows.push_back(rowText(e, fileNames_));
        state.playlistPaths.push_back(e.path);
    }
    const std::vector<int>& chosen = list_.selection();
    controls.selectedRow = chosen.empty() ? -1 : chosen.front();
    changedRows_.clear();  // every row is drawn afresh
    advanceFromPlaying_ = true;
    raise(kRowsReset | kSelection | kQueueNext | (controls.rows.empty() ? 0u : kRowsAdded));
}

void Player::selectRows(std::vector<int> rows, int focus) {
    list_.select(std::move(rows));
    const std::vector<int>& chosen = list_.selection();
    if (focus < 0 || focus >= list_.size() || !std::binary_search(chosen.begin(), chosen.end(), focus))
        focus = chosen.empty() ? -1 : chosen.front();
    controls.selectedRow = focus;
    advanceFromPlaying_ = false;
    raise(kQueueNext);  // Forward goes on from the selected row
}

bool Player::removeSelected() {
    if (!list_.removeSelected()) return false;
    mirrorList();
    return true;
}

bool Player::moveSelected(int step) {
    if (!list_.moveSelected(step)) return false;
    mirrorList();
    return true;
}

bool Player::moveSelectedTo(int place) {
    if (!list_.moveSelectedTo(place)) return false;
    mirrorList();
    return true;
}

bool Player::undo() {
    if (!list_.undo()) return false;
    shortenedSource_.clear();  // the list is no longer the one a shortened file gave
    mirrorList();
    return true;
}

// A key of these is the edit's even when there is nothing to do, so it never falls through to
// the letter's own action (Ctrl+Z is not Back).
bool Player::editKey(int keyCode, bool ctrl) {
    if (keyCode == kDeleteKey && !ctrl) removeSelected();
    else if (ctrl && keyCode == kUpKey) moveSelected(-1);
    else if (ctrl && keyCode == kDownKey) moveSelected(1);
    else if (ctrl && (keyCode == 'Z' || keyCode == 'z')) undo();
    else return false;
    return true;
}

}  // namespace orvel::player
