// Play, Pause, Stop, the seek bar, the one-second tick and the notices that end a track: the
// player's state machine over the current file's Playback.
#include "player.hpp"

#include "media.hpp"
#include "paths.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace orvel::player {
namespace {

const std::string kNothing;
const std::string kAliases[] = {std::string(kDeviceAlias), std::string(kSpareAlias)};

}  // namespace

std::string formatPlayTime(std::int64_t milliseconds) {
    const long long s = milliseconds > 0 ? milliseconds / 1000 : 0;
    // By hand, not printf: the C library's formatter, floating point and all, is a fifth of the .exe.
    std::string text;
    for (const long long part : {s / 3600, s / 60 % 60, s % 60}) {
        char digits[24];
        const auto end = std::to_chars(digits, std::end(digits), part).ptr;
        if (!text.empty()) text += ':';
        if (end - digits < 2) text += '0';
        text.append(digits, end);
    }
    return text;
}

const std::string& Player::currentFile() const { return playback_ ? playback_->file() : kNothing; }

void Player::setCurrent(const std::string& file) {
    if (prepared_ && prepared_->file() == file) {
        // Opened ahead: it plays where it was opened, and the device before it is the spare now.
        playback_ = std::move(prepared_);
        preparedRow_ = -1;
        mciAlias_ = spareAlias();
        spareOpen_ = true;
        adopted_ = true;
    } else {
        playback_ = playbackFor(file, ports_, state.engineHandle, mciAlias_);
        adopted_ = false;
    }
    playState_ = PlayState::Stopped;
    held_ = false;
    knownLengthMs_ = -1;
}

const std::string& Player::spareAlias() const { return mciAlias_ == kAliases[0] ? kAliases[1] : kAliases[0]; }

void Player::dropPrepared() {
    prepared_.reset();
    preparedRow_ = -1;
    if (std::exchange(spareOpen_, false)) mediaStop(ports_.mci, spareAlias());
}

void Player::stopMci() {
    mediaStop(ports_.mci, mciAlias_);
    dropPrepared();
}

Playback& Player::current() {
    if (!playback_) setCurrent({});
    return *playback_;
}

void Player::setTimeText(const std::string& text) {
    if (controls.timeText == text) return;
    controls.timeText = text;
    raise(kTimeText);
}

void Player::cannotPlay() {
    setTimeText(kCannotPlayText);
    messageTicks_ = kMessageTicks;
    failedFile_ = currentFile();
}

// Something plays: the message that nothing could goes at once.
void Player::endMessage() {
    if (messageTicks_ == 0) return;
    messageTicks_ = 0;
    failedFile_.clear();
    setTimeText(kInitialTime);
}

std::string Player::timeText(std::int64_t elapsedMs) {
    if (!remaining_) return formatPlayTime(elapsedMs);
    if (const auto told = playback_ ? playback_->lengthMs() : std::nullopt) knownLengthMs_ = *told;
    std::int64_t length = knownLengthMs_;
    const int row = list_.playingRow();
    if (length < 0 && row >= 0 && state.playlistPaths[static_cast<std::size_t>(row)] == currentFile())
        length = list_.entries()[static_cast<std::size_t>(row)].lengthMs;
    if (length < 0) return formatPlayTime(elapsedMs);  // nothing to count down from
    return "-" + formatPlayTime(std::max<std::int64_t>(0, length - elapsedMs));
}

void Player::timeClick() {
    remaining_ = !remaining_;
    if (messageTicks_ > 0 || currentFile().empty()) return;
    if (playState_ == PlayState::Paused || playState_ == PlayState::Playing) {
        if (const auto ms = playState_ == PlayState::Paused ? std::optional<std::int64_t>(playback_->placeMs())
                                                            : playback_->elapsedMs())
            setTimeText(timeText(*ms));
    }
}

std::string Player::trayText() const {
    if (messageTicks_ > 0 && !failedFile_.empty()) return std::string(kCannotPlayText) + ": " + pathFileName(failedFile_);
    return nowPlaying();
}

void Player::clearMeters() {
    state.levels.fill(0);
    state.levelsPosition = 0;
    pictureClear(controls.analyser);
    pictureClear(controls.out);
    raise(kMeters);
}

// The time display follows what is heard; it holds while paused and while a message shows.
void Player::showElapsed() {
    if (messageTicks_ > 0 || playState_ == PlayState::Paused || currentFile().empty()) return;
    if (const auto ms = playback_->elapsedMs()) setTimeText(timeText(*ms));
}

bool Player::soundsNow() { return !currentFile().empty() && playback_->sounds(); }

// The program moves the bar. Only a write that really changes the value arms the guard, and
// the change it raises consumes it at once; a write that changes nothing must not leave the
// guard armed for the user's next move.
void Player::setSeekBar(std::int64_t value) {
    if (value < 0 || value > 100 || value == controls.seekValue) return;
    programMovedBar_ = true;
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
    if (programMovedBar_) {
        programMovedBar_ = false;
        return;
    }
    if (currentFile().empty()) return;
    if (playState_ == PlayState::Paused) {
        playback_->seekPaused(controls.seekValue);
        return;
    }
    if (playback_->seek(controls.seekValue)) {
        // Whatever came before, the file now plays on from there, and its end advances.
        playState_ = PlayState::Playing;
        raise(kQueueNext);
    }
    showElapsed();
}

// The Play button: a row the user picked that is not the current file is played afresh.
void Player::play() {
    const int row = controls.selectedRow;
    if (row >= 0 && static_cast<std::size_t>(row) < state.playlistPaths.size() &&
        state.playlistPaths[static_cast<std::size_t>(row)] != currentFile())
        setCurrentRow(row);
    playCurrent();
}

void Player::listEnter() { play(); }

void Player::playPause() {
    if (playState_ != PlayState::Paused && !soundsNow()) play();
    else pause();
}

void Player::silenceBoth() {
    // A current file opened ahead keeps its device; the one before it, under the spare, goes.
    if (!std::exchange(adopted_, false)) mediaStop(ports_.mci, mciAlias_);
    dropPrepared();
    ports_.engine.stop(state.engineHandle);
    dropQueue();
}

void Player::dropQueue() {
    // Play and Stop clear the library's queue themselves.
    queuedFile_.clear();
    queuedRow_ = -1;
}

// Play writes nothing to the bar, so it leaves the guard alone.
bool Player::playCurrent() {
    if (playState_ == PlayState::Paused) return resume();
    Playback& file = current();
    silenceBoth();
    if (messageTicks_ == 0) setTimeText(kInitialTime);
    const bool started = file.start();
    // A file that could not start is not playing: nothing will end it, and nothing advances.
    playState_ = started ? PlayState::Playing : PlayState::Stopped;
    if (started) {
        endMessage();
        raise(kQueueNext);
    } else if (!file.file().empty()) {
        cannotPlay();
    }
    return started;
}

// The paused file goes on from where it was, on the back-end that played it.
bool Player::resume() {
    const bool started = current().resume();
    playState_ = started ? PlayState::Playing : PlayState::Stopped;
    if (started) {
        endMessage();
        raise(kQueueNext);
    }
    return started;
}

// Both back-ends fall silent, whichever played the file: a file Open started beside another
// must not sound on under the pause.
void Player::pause() {
    if (playState_ == PlayState::Paused) {
        resume();
        return;
    }
    Playback& file = current();
    file.pause();
    if (!file.usesMci()) mediaStop(ports_.mci, mciAlias_);
    dropPrepared();
    dropQueue();
    playState_ = PlayState::Paused;
}

void Player::stop() {
    playState_ = PlayState::Stopped;
    clearMeters();
    silenceBoth();
    if (messageTicks_ == 0) setTimeText(kInitialTime);
    if (playback_) setCurrent(playback_->file());  // the engine's own clock starts again too
}

void Player::tick() {
    if (messageTicks_ > 0 && --messageTicks_ == 0) {
        failedFile_.clear();
        setTimeText(kInitialTime);
        showElapsed();
    }
    if (currentFile().empty() || playState_ == PlayState::Paused) return;
    const Playback::Progress p = playback_->tick();
    if (p.percent) setSeekBar(*p.percent);
    if (p.elapsedMs && messageTicks_ == 0) setTimeText(timeText(*p.elapsedMs));
    if (p.fellSilent && playState_ == PlayState::Playing) trackEnded();
}

void Player::mciNotice(MciNotice notice, std::uint32_t device) {
    // Stop, Pause, a seek or another file end a play before its end: nothing to do then.
    if (notice == MciNotice::Superseded || notice == MciNotice::Aborted) return;
    if (playState_ != PlayState::Playing || !playback_ || !playback_->usesMci()) return;
    if (!playback_->endIsMine(device)) return;
    trackEnded();
}

void Player::engineNotice(EngineNotice notice) {
    if (playState_ != PlayState::Playing || !playback_ || playback_->usesMci()) return;
    if (notice == EngineNotice::Ended) {
        if (playback_->endIsMine(0)) trackEnded();
        return;
    }
    // The queued file is what sounds now: it becomes current as Forward would have made it.
    if (queuedFile_.empty()) return;
    const std::string file = std::move(queuedFile_);
    const int row = queuedRow_;
    dropQueue();
    if (row >= 0 && static_cast<std::size_t>(row) < state.playlistPaths.size() &&
        state.playlistPaths[static_cast<std::size_t>(row)] == file) {
        selectRow(row);
        list_.setPlaying(row);
    }
    playback_ = enginePlayback(file, ports_.engine, state.engineHandle);
    knownLengthMs_ = -1;
    playState_ = PlayState::Playing;
    endMessage();
    setTimeText(kInitialTime);
    raise(kQueueNext);
}

void Player::queueNext() {
    std::string next;
    int row = -1;
    if (playState_ == PlayState::Playing && playback_) {
        if (const std::optional<int> after = rowAfter(controls.selectedRow)) {
            row = *after;
            next = state.playlistPaths[static_cast<std::size_t>(row)];
        }
    }
    // An MCI file is opened ahead under the spare alias: at the end only its play is left.
    const bool mciNext = !next.empty() && isMciFormat(next);
    if (!mciNext) {
        if (prepared_) dropPrepared();
    } else if (!prepared_ || prepared_->file() != next || preparedRow_ != row) {
        dropPrepared();
        spareOpen_ = true;
        prepared_ = mciPlayback(next, ports_.mci, ports_.kernel, spareAlias());
        if (prepared_->prepare()) preparedRow_ = row;
        else dropPrepared();
    }
    // An engine file follows the current engine file in the same stream.
    if (mciNext || !playback_ || playback_->usesMci()) {
        next.clear();
        row = -1;
    }
    if (next == queuedFile_ && row == queuedRow_) return;  // the library holds it already
    // Asked only now: at start-up nothing is queued, and asking would bind the library before
    // the window's first paint is out.
    if (!ports_.engine.canQueue()) return;
    dropQueue();
    if (next.empty()) {
        ports_.engine.queue(state.engineHandle, {});
        return;
    }
    if (ports_.engine.queue(state.engineHandle, next).value_or(false)) {
        queuedFile_ = next;
        queuedRow_ = row;
    }
}

// On to the row that was made ready for it, else the row Forward takes.
void Player::trackEnded() {
    playState_ = PlayState::Ended;
    dropQueue();
    if (prepared_ && preparedRow_ >= 0) {
        playStepping(preparedRow_, controls.selectedRow < 0 ? preparedRow_ : controls.selectedRow);
        return;
    }
    forward();
}

}  // namespace orvel::player
