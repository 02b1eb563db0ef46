// Handle state transitions and the arithmetic of positions and levels.
#include "voice.hpp"

#include "rate_converter.hpp"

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
    current_ = {std::move(decoder), 0};
    following_ = {};
    next_.reset();
    state_ = current_.decoder ? State::Sounding : State::Empty;
    changed();
}

void Voice::stop() {
    next_.reset();
    if (state_ == State::Empty) return;
    if (sounding()) {
        // The decoder ran ahead by what the device held, which is dropped: it goes back to what
        // was heard, where the stopped track shows its place.
        int heard = positionMs();
        bool ranAhead = current_.inDevice > 0 || following_.decoder;
        following_ = {};
        state_ = State::Stopped;
        if (ranAhead) current_.decoder->seek(heard);
    }
    changed();
}

bool Voice::restart() {
    if (!current_.decoder) return false;
    following_ = {};
    next_.reset();
    current_.decoder->seek(0);
    state_ = State::Sounding;
    changed();
    return true;
}

bool Voice::seek(int32_t percent) {
    if (!current_.decoder) return false;
    current_.decoder->seek(msAtPercent(percent, current_.decoder->lengthMs()));
    // A following track not heard yet is still the queued one: it waits again from its start.
    if (following_.decoder) {
        following_.decoder->seek(0);
        next_ = std::move(following_.decoder);
        following_ = {};
    }
    if (state_ == State::Draining) state_ = State::Sounding;
    // An ended track moved back from its end is a stopped one, so that its position shows.
    if (state_ == State::Ended) state_ = State::Stopped;
    changed();
    return true;
}

bool Voice::queue(std::unique_ptr<Decoder> decoder) {
    if (!current_.decoder) {
        next_.reset();
        return !decoder;
    }
    if (following_.decoder) dropFollowing();
    next_ = atRate(std::move(decoder), current_.decoder->sampleRate());
    // The last track was rendered to its end, but the device still plays: the queued one goes on
    // after what it holds.
    if (next_ && state_ == State::Draining) state_ = State::Sounding;
    return true;
}

void Voice::dropFollowing() {
    int heard = positionMs();
    following_ = {};
    current_.decoder->seek(heard);
    state_ = State::Sounding;
    changed();
}

void Voice::takeOver() {
    current_ = std::move(following_);
    following_ = {};
    ++takeovers_;
}

int Voice::fill(int16_t* out, int frames) {
    int made = 0;
    while (state_ == State::Sounding && made < frames) {
        Track& rendering = following_.decoder ? following_ : current_;
        int n = std::clamp(rendering.decoder->render(out + size_t(made) * kChannels, frames - made), 0, frames - made);
        rendering.inDevice += n;
        made += n;
        if (made == frames) break;
        if (!next_) {
            state_ = State::Draining;
            break;
        }
        following_ = {std::move(next_), 0};
    }
    std::memset(out + made * kChannels, 0, sizeof(int16_t) * (frames - made) * kChannels);
    if (made > 0) peaks_.push(made, peakPercent(out, made * kChannels));
    // Nothing of the ended track is left in the device: its last frame has been heard.
    if (following_.decoder && current_.inDevice == 0) takeOver();
    return made;
}

void Voice::played(int frames) {
    frames = std::max(frames, 0);
    // Frames still in the device belong to the track that made them, oldest first.
    int64_t current = std::min<int64_t>(frames, current_.inDevice);
    current_.inDevice -= current;
    following_.inDevice = std::max<int64_t>(0, following_.inDevice - (frames - current));
    heardPeak_ = peaks_.consume(frames, heardPeak_);
    if (following_.decoder && current_.inDevice == 0) takeOver();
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
        if (following_.decoder) takeOver();
        current_.inDevice = 0;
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
        return current_.decoder->lengthMs();
    default: {
        const Decoder& d = *current_.decoder;
        int64_t heard = d.positionMs() - current_.inDevice * 1000 / d.sampleRate();
        return static_cast<int>(std::clamp<int64_t>(heard, 0, d.lengthMs()));
    }
    }
}

int Voice::position() const {
    return state_ == State::Ended ? 100
                                  : percentOf(positionMs(), state_ == State::Empty ? 0 : current_.decoder->lengthMs());
}

}  // namespace dralvex
