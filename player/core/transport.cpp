// Play, Pause, Stop, the seek bar and the one-second tick, each on the back-end that the
// current file's extension chooses.
#include "player.hpp"

#include "media.hpp"
#include "paths.hpp"

#include <cmath>
#include <cstdio>

namespace orvel::player {
namespace {

const std::string kAlias(kDeviceAlias);

}  // namespace

std::string formatPlayTime(std::int64_t milliseconds) {
    const long long s = milliseconds > 0 ? milliseconds / 1000 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

void Player::setTimeText(const std::string& text) {
    if (controls.timeText == text) return;
    controls.timeText = text;
    raise(kTimeText);
}

void Player::cannotPlay() {
    setTimeText(kCannotPlayText);
    messageTicks_ = kMessageTicks;
}

// The time display follows what is heard; it holds while paused and while a message shows.
void Player::showElapsed() {
    if (messageTicks_ > 0 || state.orvelIsPaused || state.currentMp3.empty()) return;
    if (isMciFormat(state.currentMp3)) {
        if (mediaLength(ports_.mci, kAlias) == 0) return;  // nothing open
        setTimeText(formatPlayTime(mediaPosition(ports_.mci, kAlias)));
        return;
    }
    if (const auto ms = ports_.engine.getPositionMs(state.bkgDevice)) setTimeText(formatPlayTime(*ms));
    else setTimeText(formatPlayTime(std::int64_t{engineSeconds_} * 1000));
}

bool Player::soundsNow() {
    if (state.currentMp3.empty()) return false;
    if (isMciFormat(state.currentMp3)) return mediaLength(ports_.mci, kAlias) > 0 && mediaIsPlaying(ports_.mci, kAlias);
    return ports_.engine.isPlaying(state.bkgDevice).value_or(0) == -1;
}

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
        showElapsed();
        return;
    }
    const std::int64_t length = mediaLength(ports_.mci, kAlias);
    mediaSeek(ports_.mci, static_cast<std::int32_t>(length * controls.seekValue / 100), kAlias);
    if (length > 0) mciArmed_ = true;  // the seek plays on from there
    showElapsed();
    // Not re-armed here: a later tick that finds the bar unchanged would leave it set and
    // swallow the user's next move.
}

// The Play button: a row the user picked that is not the current file is played afresh.
void Player::play() {
    const int row = controls.selectedRow;
    if (row >= 0 && static_cast<std::size_t>(row) < state.playlistPaths.size() &&
        state.playlistPaths[static_cast<std::size_t>(row)] != state.currentMp3) {
        state.orvelIsPaused = false;
        state.modTime = 0;
        state.currentMp3 = state.playlistPaths[static_cast<std::size_t>(row)];
    }
    playCurrent();
}

void Player::listEnter() { play(); }

void Player::playPause() {
    if (!state.orvelIsPaused && !soundsNow()) play();
    else pause();
}

// Play writes nothing to the bar, so it leaves the guard alone.
bool Player::playCurrent() {
    state.modPlaying = false;
    mciArmed_ = false;
    if (state.orvelIsPaused) return resume();
    mediaStop(ports_.mci, kAlias);
    if (!ports_.engine.stop(state.bkgDevice)) handleError();
    engineSeconds_ = 0;
    if (messageTicks_ == 0) setTimeText(kInitialTime);
    bool started = false;
    if (!isMciFormat(state.currentMp3)) {
        const std::optional<bool> answer = ports_.engine.play(state.bkgDevice, state.currentMp3, 1, 0);
        if (!answer) handleError();
        started = answer.value_or(false);
        // A file the engine refused must not arm the advance: the tick would skip it as ended.
        state.modPlaying = started;
    } else {
        started = mediaPlayFile(ports_.mci, ports_.kernel, state.currentMp3, kAlias);
        mciArmed_ = started;
    }
    if (!started && !state.currentMp3.empty()) cannotPlay();
    return started;
}

// The paused file goes on from where it was, on the back-end that played it.
bool Player::resume() {
    state.orvelIsPaused = false;
    if (isMciFormat(state.pausedFile)) {
        // Opened and started at the saved place in one go: nothing is heard from the start first.
        const bool started = mediaPlayFile(ports_.mci, ports_.kernel, state.pausedFile, kAlias, state.pausedPosition);
        mciArmed_ = started;
        return started;
    }
    state.modPlaying = true;
    const std::optional<bool> answer = ports_.engine.play(state.bkgDevice, state.pausedFile, 1, 0);
    if (!answer) handleError();
    if (!ports_.engine.setPosition(state.bkgDevice, state.pausedPosition)) handleError();
    return answer.value_or(false);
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
    mciArmed_ = false;
    state.orvelIsPaused = true;
}

void Player::stop() {
    state.orvelIsPaused = false;
    state.modPlaying = false;
    mciArmed_ = false;
    mediaStop(ports_.mci, kAlias);
    if (!ports_.engine.stop(state.bkgDevice)) handleError();
    engineSeconds_ = 0;
    if (messageTicks_ == 0) setTimeText(kInitialTime);
}

void Player::tick() {
    if (messageTicks_ > 0 && --messageTicks_ == 0) {
        setTimeText(kInitialTime);
        showElapsed();
    }
    if (state.currentMp3.empty()) return;
    if (!isMciFormat(state.currentMp3)) {
        if (state.modTime < 32767) ++state.modTime;
        else handleError();
        if (state.orvelIsPaused) return;
        if (const auto position = ports_.engine.getPosition(state.bkgDevice)) setSeekBar(*position);
        else handleError();
        const auto playing = ports_.engine.isPlaying(state.bkgDevice);
        const bool sounding = playing && *playing == -1;
        if (sounding) {
            if (engineSeconds_ < INT32_MAX) ++engineSeconds_;
            showElapsed();
        }
        if (state.modPlaying && !sounding) forward();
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
    if (messageTicks_ == 0 && !state.orvelIsPaused) setTimeText(formatPlayTime(position));
    // A device we started that has stopped by itself has reached the file's end.
    if (mciArmed_ && !mediaIsPlaying(ports_.mci, kAlias)) forward();
}

void Player::playSong(const std::string& file) {
    state.currentMp3 = file;
    // The selection follows what plays, so that Play does not take it for another choice.
    for (std::size_t i = 0; i < state.playlistPaths.size(); ++i) {
        if (state.playlistPaths[i] != file) continue;
        selectRow(static_cast<int>(i));
        break;
    }
    playCurrent();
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
