// Coming back: what the player keeps at its end and brings back at a start without a file.
#include "player.hpp"

#include "paths.hpp"

namespace orvel::player {

// Gathers the list, the current row, the place in the file, shuffle and the window's place,
// without changing the player.
KeptState Player::keptState() {
    KeptState kept;
    const std::size_t n = state.playlistPaths.size();
    kept.entries = list_.entries();
    // The current file's row; the selected one where nothing was current or its row is gone.
    const int selected = controls.selectedRow;
    int row = selected;
    const std::string& file = currentFile();
    // The selected row is tried first because a file may be listed twice: in rows 2 and 5 with 5
    // selected, the search alone would give 2.
    if (!file.empty() && !(selected >= 0 && static_cast<std::size_t>(selected) < n &&
                           state.playlistPaths[static_cast<std::size_t>(selected)] == file)) {
        for (std::size_t i = 0; i < n; ++i) {
            if (state.playlistPaths[i] == file) {
                row = static_cast<int>(i);
                break;
            }
        }
    }
    kept.currentRow = row >= 0 && static_cast<std::size_t>(row) < n ? row : -1;
    const bool placed = playState_ == PlayState::Playing || playState_ == PlayState::Paused;
    // The row may be a selected one that holds another file, and the place of what plays must not
    // be kept for that.
    if (kept.currentRow >= 0 && placed && state.playlistPaths[static_cast<std::size_t>(kept.currentRow)] == file) {
        const std::int64_t ms = playback_->placeMs();
        // A place that does not fit 32 bits is kept as 0; the percentage beside it still tells
        // roughly where it was.
        kept.positionMs = ms > 0 && ms <= INT32_MAX ? static_cast<std::int32_t>(ms) : 0;
        kept.positionPercent = controls.seekValue;
    }
    kept.shuffle = state.shuffle;
    if (const auto place = ports_.window.windowPlace()) {
        kept.haveWindow = true;
        kept.windowX = place->first;
        kept.windowY = place->second;
    }
    return kept;
}

bool Player::keepState() {
    if (keptPath_.empty()) return false;
    return saveKeptState(ports_.files, keptPath_, keptState());
}

bool Player::restoreKeptState() {
    if (keptPath_.empty()) return false;
    const std::optional<KeptState> kept = loadKeptState(ports_.files, keptPath_, kMaxPlaylistEntries);
    if (!kept) return false;
    restore(*kept);
    return true;
}

void Player::restore(const KeptState& kept) {
    std::vector<ListEntry> entries = kept.entries;
    if (entries.size() > kMaxPlaylistEntries) entries.resize(kMaxPlaylistEntries);
    // Taken now, because the next line moves the entries away.
    const std::size_t n = entries.size();
    replaceList(std::move(entries));
    shortenedSource_.clear();
    randomSwitch(kept.shuffle);
    if (kept.haveWindow) ports_.window.placeWindow(kept.windowX, kept.windowY);
    const int row = kept.currentRow;
    // Without a valid row the list, shuffle and window are still brought back, but nothing becomes
    // current.
    if (row < 0 || static_cast<std::size_t>(row) >= n) return;
    selectRow(row);
    setCurrentRow(row);
    // Either value is enough, since keptState can store 0 ms beside a real percentage.
    if (kept.positionMs <= 0 && kept.positionPercent <= 0) return;
    held_ = true;
    heldMs_ = kept.positionMs;
    heldPercent_ = kept.positionPercent;
    playback_->holdAt(heldMs_, heldPercent_);
    // Paused also lets the next keptState keep a place if the player ends before playing on.
    playState_ = PlayState::Paused;
    setSeekBar(heldPercent_);
    setTimeText(timeText(heldMs_));
}

}  // namespace orvel::player
