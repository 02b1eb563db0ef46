// Handle state transitions and the arithmetic of positions and levels.
#include "voice.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace dralvex {

int percentOf(int positionMs, int lengthMs) {
    if (lengthMs <= 0 || positionMs <= 0) return 0;
    if (positionMs >= lengthMs) return 100;
    return static_cast<int>(int64_t{positionMs} * 100 / lengthMs);
}

int msAtPercent(int32_t percent, int lengthMs) {
    if (lengthMs <= 0) return 0;
    percent = std::clamp<int32_t>(percent, 0, 100);
    return static_cast<int>(int64_t{lengthMs} * percent / 100);
}

// Runs over every sample the device gets, which costs as much as decoding a cheap format:
// written as a lowest and highest value so that the compiler can take many samples a step,
// which it does only when optimising for speed.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("O3")))
#endif
int peakPercent(const int16_t* samples, int count) {
    int16_t lowest = 0, highest = 0;
    for (int i = 0; i < count; ++i) {
        lowest = std::min(lowest, samples[i]);
        highest = std::max(highest, samples[i]);
    }
    int peak = std::max(int{highest}, -int{lowest});
    return std::min(100, (peak * 100 + 32766) / 32767);
}

void Voice::load(std::unique_ptr<Decoder> decoder) {
    decoder_ = std::move(decoder);
    state_ = decoder_ ? State::Sounding : State::Empty;
    changed();
}

void Voice::stop() {
    if (state_ == State::Empty) return;
    if (sounding()) {
        // The decoder ran ahead by what the device held, which is dropped: it goes back to what
        // was heard, where the stopped track shows its place.
        int heard = positionMs();
        state_ = State::Stopped;
        if (queued_ > 0) decoder_->seek(heard);
    }
    changed();
}

bool Voice::restart() {
    if (!decoder_) return false;
    decoder_->seek(0);
    state_ = State::Sounding;
    changed();
    return true;
}

bool Voice::seek(int32_t percent) {
    if (!decoder_) return false;
    decoder_->seek(msAtPercent(percent, decoder_->lengthMs()));
    if (state_ == State::Draining) state_ = State::Sounding;
    // An ended track moved back from its end is a stopped one, so that its position shows.
    if (state_ == State::Ended) state_ = State::Stopped;
    changed();
    return true;
}

int Voice::fill(int16_t* out, int frames) {
    int made = 0;
    if (state_ == State::Sounding) {
        made = std::clamp(decoder_->render(out, frames), 0, frames);
        if (made < frames) state_ = State::Draining;
    }
    std::memset(out + made * kChannels, 0, sizeof(int16_t) * (frames - made) * kChannels);
    if (made > 0) peaks_.push(made, peakPercent(out, made * kChannels));
    queued_ += made;
    return made;
}

void Voice::played(int frames) {
    frames = std::max(frames, 0);
    queued_ = std::max<int64_t>(0, queued_ - frames);
    heardPeak_ = peaks_.consume(frames, heardPeak_);
}

int Voice::level() const {
    if (!sounding()) return 0;
    return peaks_.count > 0 ? peaks_.entries[peaks_.first].peak : heardPeak_;
}

void Voice::Peaks::push(int64_t frames, int peak) {
    if (count == kPeaks) {
        Entry& newest = entries[(first + count - 1) % kPeaks];
        newest.frames += frames;
        newest.peak = std::max(newest.peak, peak);
        return;
    }
    entries[(first + count) % kPeaks] = {frames, peak};
    ++count;
}

int Voice::Peaks::consume(int64_t frames, int lastPeak) {
    while (frames > 0 && count > 0) {
        Entry& oldest = entries[first];
        int64_t used = std::min(frames, oldest.frames);
        oldest.frames -= used;
        frames -= used;
        if (oldest.frames > 0) break;
        lastPeak = oldest.peak;
        first = (first + 1) % kPeaks;
        --count;
    }
    return lastPeak;
}

void Voice::drained() {
    if (state_ == State::Draining) {
        state_ = State::Ended;
        heardPeak_ = 0;
        peaks_ = {};
    }
}

int Voice::positionMs() const {
    switch (state_) {
    case State::Empty:
        return 0;
    case State::Ended:
        return decoder_->lengthMs();
    default: {
        int64_t heard = decoder_->positionMs() - queued_ * 1000 / decoder_->sampleRate();
        return static_cast<int>(std::clamp<int64_t>(heard, 0, decoder_->lengthMs()));
    }
    }
}

int Voice::position() const {
    return state_ == State::Ended ? 100 : percentOf(positionMs(), state_ == State::Empty ? 0 : decoder_->lengthMs());
}

}  // namespace dralvex
