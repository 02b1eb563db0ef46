// The two back-ends behind one interface: MCI command strings under the player's alias, and the
// engine library's handle.
#include "playback.hpp"

#include "media.hpp"
#include "paths.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvel::player {
namespace {

class MciPlayback final : public Playback {
public:
    MciPlayback(std::string file, MciPort& mci, KernelPort& kernel, std::string alias)
        : Playback(std::move(file)), mci_(mci), kernel_(kernel), alias_(std::move(alias)) {}

    bool usesMci() const override { return true; }

    bool start() override {
        // Opened ahead: only the play is left, and nothing of the open's time is heard.
        if (std::exchange(prepared_, false) && mci_.send("play " + alias_ + " notify", 255)) return true;
        return opened(mediaPlayFile(mci_, kernel_, file(), alias_));
    }
    bool prepare() override {
        prepared_ = opened(mediaOpenFile(mci_, kernel_, file(), alias_));
        return prepared_;
    }
    void pause() override {
        pausedAt_ = mediaPosition(mci_, alias_);
        mediaStop(mci_, alias_);
    }
    // Opened and started at the kept place in one go: nothing is heard from the start first.
    bool resume() override { return opened(mediaPlayFile(mci_, kernel_, file(), alias_, pausedAt_)); }
    bool seek(int percent) override {
        const std::int64_t length = mediaLength(mci_, alias_);
        mediaSeek(mci_, static_cast<std::int32_t>(length * percent / 100), alias_);
        return length > 0;
    }
    // The device is closed while paused: there is nothing to move, and the resume keeps its place.
    void seekPaused(int) override {}
    std::int64_t placeMs() override { return mediaLength(mci_, alias_) > 0 ? mediaPosition(mci_, alias_) : pausedAt_; }
    void holdAt(std::int32_t ms, int) override { pausedAt_ = ms; }

    // Its end comes as a notice.
    Progress tick() override { return reading(); }
    std::optional<std::int64_t> elapsedMs() override { return reading().elapsedMs; }
    std::optional<std::int64_t> lengthMs() override {
        const std::int32_t length = mediaLength(mci_, alias_);
        if (length <= 0) return std::nullopt;
        return length;
    }
    bool sounds() override { return mediaLength(mci_, alias_) > 0 && mediaIsPlaying(mci_, alias_); }
    // A notice of a device closed since is not this file's end, nor one of a file that plays
    // on well before its end. Some drivers sign their notice with device 0, and some still
    // answer "playing" when they report the end.
    bool endIsMine(std::uint32_t device) override {
        if (device != device_ && device != 0) return false;
        // Only the MPEG driver signs its end with device 0; the WAV and MIDI drivers sign theirs. An
        // unsigned notice while one of those has just opened (not yet "playing") is an MP3's before it.
        if (device == 0 && device_ != 0 && !signsAnonymously()) return false;
        if (!mediaIsPlaying(mci_, alias_)) return true;
        const std::int32_t length = mediaLength(mci_, alias_);
        return mediaPosition(mci_, alias_) >= length - std::min(kEndSlackMs, length / 2);
    }

private:
    // One length and one position; nothing open (length 0) leaves the bar and the time as they are.
    Progress reading() {
        const std::int32_t length = mediaLength(mci_, alias_);
        if (length == 0) return {};
        const std::int32_t position = mediaPosition(mci_, alias_);
        const double value = std::floor(100.0 * position / length);
        if (!(value >= 0.0 && value <= 100.0)) return {};
        return {static_cast<std::int64_t>(value), position, false};
    }
    bool signsAnonymously() const {
        std::string ext = pathExtension(file());
        for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return ext == "MP3";
    }
    bool opened(bool started) {
        device_ = started ? mci_.deviceId(alias_) : 0;
        return started;
    }

    // How far before its length a driver may report the end of a file.
    static constexpr std::int32_t kEndSlackMs = 1000;

    MciPort& mci_;
    KernelPort& kernel_;
    const std::string alias_;
    bool prepared_ = false;      // open and silent, at its start
    std::int32_t pausedAt_ = 0;  // milliseconds
    std::uint32_t device_ = 0;   // the id MCI gave the device this file opened
};

class EnginePlayback final : public Playback {
public:
    EnginePlayback(std::string file, EnginePort& engine, std::int32_t handle)
        : Playback(std::move(file)), engine_(engine), handle_(handle) {}

    bool usesMci() const override { return false; }

    bool start() override {
        seconds_ = 0;
        return engine_.play(handle_, file(), 1, 0).value_or(false);
    }
    // The library has no pause of its own: the place is kept here and the handle silenced.
    void pause() override {
        resumeAt_ = engine_.getPosition(handle_).value_or(resumeAt_);
        pausedMs_ = elapsedMs().value_or(pausedMs_);
        engine_.stop(handle_);
    }
    bool resume() override {
        const bool started = engine_.play(handle_, file(), 1, 0).value_or(false);
        engine_.setPosition(handle_, resumeAt_);
        return started;
    }
    // The library plays on from the new place, even from a stop: the end then advances.
    bool seek(int percent) override {
        engine_.setPosition(handle_, percent);
        return true;
    }
    void seekPaused(int percent) override { resumeAt_ = percent; }
    std::int64_t placeMs() override { return sounds() ? elapsedMs().value_or(0) : pausedMs_; }
    void holdAt(std::int32_t ms, int percent) override {
        pausedMs_ = ms;
        resumeAt_ = percent;
    }

    // The clock moves only while the handle sounds; a library that cannot tell the time is
    // counted here, a second a tick. A library that posts no notice ends as it falls silent.
    Progress tick() override {
        const bool sounding = sounds();
        if (sounding && seconds_ < INT32_MAX) ++seconds_;
        Progress p;
        if (const auto position = engine_.getPosition(handle_)) p.percent = *position;
        if (sounding) p.elapsedMs = elapsedMs();
        p.fellSilent = !sounding;
        return p;
    }
    std::optional<std::int64_t> elapsedMs() override {
        if (const auto ms = engine_.getPositionMs(handle_)) return *ms;
        return std::int64_t{seconds_} * 1000;
    }
    bool sounds() override { return engine_.isPlaying(handle_).value_or(0) == -1; }
    bool endIsMine(std::uint32_t) override { return !sounds(); }

private:
    EnginePort& engine_;
    std::int32_t handle_;
    std::int32_t resumeAt_ = 0;  // 0..100
    std::int64_t pausedMs_ = 0;
    std::int32_t seconds_ = 0;
};

}  // namespace

std::unique_ptr<Playback> mciPlayback(std::string file, MciPort& mci, KernelPort& kernel, std::string alias) {
    return std::make_unique<MciPlayback>(std::move(file), mci, kernel, std::move(alias));
}

std::unique_ptr<Playback> enginePlayback(std::string file, EnginePort& engine, std::int32_t handle) {
    return std::make_unique<EnginePlayback>(std::move(file), engine, handle);
}

std::unique_ptr<Playback> playbackFor(std::string file, const Ports& ports, std::int32_t engineHandle,
                                      const std::string& mciAlias) {
    if (isMciFormat(file)) return mciPlayback(std::move(file), ports.mci, ports.kernel, mciAlias);
    return enginePlayback(std::move(file), ports.engine, engineHandle);
}

}  // namespace orvel::player
