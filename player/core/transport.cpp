// Play, Pause, Stop, the seek bar and the one-second tick, each on the back-end that the
// current file's extension chooses.
#include "player.hpp"

#include "media.hpp"
#include "paths.hpp"

#include <cmath>

namespace orvel::player {
namespace {

const std::string kAlias(kDeviceAlias);

}  // namespace

// The program moves the bar. Only a write that really changes the value arms the guard, and
// the change it raises consumes it at once; a write that changes nothing must not leave the
// guard armed for the user's next move.
void Player::setSeekBar(std::int64_t value) {
    if (value < 0 || value > 100) {
        handleError();
        return;
    }
    if (value == controls.seekValue) return;
    state.bIgnore = true;
    controls.seekValue = static_cast<int>(value);
    raise(kSeekBar);
    seekChanged();
}

void Player::userSeek(int value) {
    if (value < 0 || value > 100 || value == controls.seekValue) return;
    controls.seekValue = value;
    raise(kSeekBar);
    seekChanged();
}

void Player::seekChanged() {
    if (state.bIgnore) {
        state.bIgnore = false;
        return;
    }
    if (state.currentMp3.empty()) return;
    if (!isMciFormat(state.currentMp3)) {
        if (state.orvelIsPaused) {
            // The engine would sound again; the resume starts from here instead.
            if (!isMciFormat(state.pausedFile)) state.pausedPosition = controls.seekValue;
            return;
        }
        state.modPlaying = true;
        if (!ports_.engine.setPosition(state.bkgDevice, controls.seekValue)) handleError();
        return;
    }
    const std::int64_t length = mediaLength(ports_.mci, kAlias);
    mediaSeek(ports_.mci, static_cast<std::int32_t>(length * controls.seekValue / 100), kAlias);
    // Not re-armed here: a later tick that finds the bar unchanged would leave it set and
    // swallow the user's next move.
}

// Play writes nothing to the bar, so it leaves the guard alone.
void Player::play() {
    state.modPlaying = false;
    if (state.orvelIsPaused) {
        resume();
        return;
    }
    mediaStop(ports_.mci, kAlias);
    if (!ports_.engine.stop(state.bkgDevice)) handleError();
    if (!isMciFormat(state.currentMp3)) {
        state.modPlaying = true;
        if (!ports_.engine.play(state.bkgDevice, state.currentMp3, 1, 0)) handleError();
    } else {
        mediaPlayFile(ports_.mci, ports_.kernel, state.currentMp3, kAlias);
    }
}

// The paused file goes on from where it was, on the back-end that played it.
void Player::resume() {
    state.orvelIsPaused = false;
    if (isMciFormat(state.pausedFile)) {
        mediaPlayFile(ports_.mci, ports_.kernel, state.pausedFile, kAlias);
        mediaSeek(ports_.mci, state.pausedPosition, kAlias);
        return;
    }
    state.modPlaying = true;
    if (!ports_.engine.play(state.bkgDevice, state.pausedFile, 1, 0)) handleError();
    if (!ports_.engine.setPosition(state.bkgDevice, state.pausedPosition)) handleError();
}

void Player::pause() {
    if (state.orvelIsPaused) {
        resume();
        return;
    }
    state.pausedPosition = mediaPosition(ports_.mci, kAlias);
    if (!isMciFormat(state.currentMp3)) {
        // The engine has no pause of its own: remember where it was and silence it.
        if (const auto position = ports_.engine.getPosition(state.bkgDevice)) state.pausedPosition = *position;
        else handleError();
        state.modPlaying = false;
        if (!ports_.engine.stop(state.bkgDevice)) handleError();
    }
    state.pausedFile = state.currentMp3;
    mediaStop(ports_.mci, kAlias);
    state.orvelIsPaused = true;
}

void Player::stop() {
    state.orvelIsPaused = false;
    state.modPlaying = false;
    mediaStop(ports_.mci, kAlias);
    if (!ports_.engine.stop(state.bkgDevice)) handleError();
}

void Player::tick() {
    if (state.currentMp3.empty()) return;
    if (!isMciFormat(state.currentMp3)) {
        if (state.modTime < 32767) ++state.modTime;
        else handleError();
        if (state.orvelIsPaused) return;
        if (const auto position = ports_.engine.getPosition(state.bkgDevice)) setSeekBar(*position);
        else handleError();
        if (state.modPlaying) {
            const auto playing = ports_.engine.isPlaying(state.bkgDevice);
            if (playing && *playing == -1) return;
            forward();
        }
        return;
    }
    const std::int32_t length = mediaLength(ports_.mci, kAlias);
    const std::int32_t position = mediaPosition(ports_.mci, kAlias);
    if (length == 0) return;
    const double value = std::floor(100.0 * position / length);
    if (!(value >= 0.0 && value <= 100.0)) {
        handleError();
        return;
    }
    setSeekBar(static_cast<std::int64_t>(value));
}

void Player::playSong(const std::string& file) {
    state.currentMp3 = file;
    play();
}

void Player::stopMusic() { stop(); }

void Player::showPosition(std::int32_t percent) {
    setSeekBar(percent);
    if (percent == 100) forward();
}

void Player::showPlayTime(std::int32_t, const std::string& text) {
    controls.timeText = text;
    raise(kTimeText);
}

}  // namespace orvel::player
