// The level meter: a ring of the last 76 levels drawn as 13 mirrored bars and a 76-column graph.
#include "player.hpp"


namespace orvel::player {
namespace {

constexpr int kRing = 76;
constexpr int kBase = PixelBuffer::kHeight - 1;
constexpr int kBarOrder[] = {5, 10, 15, 20, 25, 30, 35, 30, 25, 20, 15, 10, 5};

// A value that does not fit 16 bits cannot be converted and counts as 0.
int historyValue(std::int32_t level) { return level >= -32768 && level <= 32767 ? level : 0; }

}  // namespace

void Player::showLevel(std::int32_t level) {
    if (state.levelsPosition < 0 || state.levelsPosition >= kRing) state.levelsPosition = 0;
    const int at = state.levelsPosition;
    state.levels[static_cast<std::size_t>(at)] = level;

    int h[kRing];
    int k = 0;
    for (int s = at; s < kRing; ++s) h[k++] = historyValue(state.levels[static_cast<std::size_t>(s)]);
    for (int s = 0; s < at; ++s) h[k++] = historyValue(state.levels[static_cast<std::size_t>(s)]);

    // Rows while y <= h / 4 with fractions; nothing above the top row can show.
    pictureClear(controls.analyser);
    int x = 0;
    for (const int i : kBarOrder) {
        for (int y = 0; 4 * y <= h[i] && y <= kBase; ++y)
            pictureLine(controls.analyser, x, kBase - y, x + 5, kBase - y, rgb(20 * y, 0, 255 - 10 * y));
        x += 6;
    }
    pictureClear(controls.out);
    for (int col = 0; col < kRing; ++col) {
        for (int y = 0; 4 * y <= h[col] && y <= kBase; ++y)
            pictureSetPixel(controls.out, col, kBase - y, rgb(20 * y, 20 * y, 255 - 10 * y));
    }

    state.levelsPosition = static_cast<std::int16_t>(at + 1 > kRing - 1 ? 0 : at + 1);
    raise(kMeters);
}

void Player::meterTick() {
    if (currentFile().empty() || playback_->usesMci()) return;
    if (const auto level = ports_.engine.getLevel(state.engineHandle)) showLevel(*level);
}

bool Player::wantsLevelFeed() {
    const std::int32_t handle = state.engineHandle;
    const bool enginePlays = playState_ == PlayState::Playing && playback_ && !playback_->usesMci();
    return handle != 0 && ports_.engine.hasLevel() &&
           (enginePlays || ports_.engine.isPlaying(handle).value_or(0) == -1);
}

}  // namespace orvel::player
