// What one engine handle is doing: loaded file, sounding or not, position and level. Not
// thread-safe: the library calls it under the handle's lock, from the caller's thread and
// from the output thread.
#pragma once

#include <cstdint>
#include <memory>

#include "decoder.hpp"

namespace dralvex {

// 0..100 of a track of `lengthMs`, clamped; 0 for an empty track.
int percentOf(int positionMs, int lengthMs);
// The point of a track of `lengthMs` at `percent`, which is clamped to 0..100 first.
int msAtPercent(int32_t percent, int lengthMs);
// Peak of interleaved 16-bit samples as 0..100.
int peakPercent(const int16_t* samples, int count);

class Voice {
public:
    enum class State {
        Empty,     // nothing loaded (never was, or the last Play failed)
        Stopped,   // loaded and silent
        Sounding,  // the output thread is rendering
        Draining,  // rendered to the end; the device still plays what it was given
        Ended,     // the track played to its end
    };

    State state() const { return state_; }
    bool sounding() const { return state_ == State::Sounding || state_ == State::Draining; }
    // Bumped by every change that makes audio already handed to the device wrong; the output
    // thread drops its queued buffers when it sees a new value.
    uint32_t epoch() const { return epoch_; }

    // Starts `decoder` from its start; a null decoder (the file could not be opened) empties the
    // voice. Either way what played before is gone.
    void load(std::unique_ptr<Decoder> decoder);
    void stop();
    // Plays the loaded track again from its start; false when nothing is loaded.
    bool restart();
    // Goes on from `percent` (clamped); a silent voice stays silent at the new point. False when
    // nothing is loaded.
    bool seek(int32_t percent);
    // Fills one buffer for the device while sounding; returns the frames of real sound (the rest
    // is silence). Reaching the end moves to Draining.
    int fill(int16_t* out, int frames);
    // The device has played `frames` of what fill gave it (since the last change).
    void played(int frames);
    // The device has played everything it was given.
    void drained();

    // 0..100 of what is being heard: the decoder runs ahead by what the device still holds.
    int position() const;
    // The same point in milliseconds: the track's length once ended, 0 when empty.
    int positionMs() const;
    // Peak of the buffer being heard (the oldest the device has not finished), 0 while silent.
    int level() const;
    // Frames per second the device must play the loaded track at.
    int sampleRate() const { return decoder_ ? decoder_->sampleRate() : kSampleRate; }

private:
    void changed() {
        ++epoch_;
        heardPeak_ = 0;
        queued_ = 0;
        peaks_ = {};
    }

    // One entry per buffer handed to the device and not yet played, oldest first. The device
    // holds a few buffers; past kPeaks the newest entry takes the rest in.
    struct Peaks {
        static constexpr int kPeaks = 8;
        struct Entry {
            int64_t frames;
            int peak;
        };
        Entry entries[kPeaks]{};
        int first = 0, count = 0;
        void push(int64_t frames, int peak);
        // Drops what the device has played; returns the peak of the last buffer finished.
        int consume(int64_t frames, int lastPeak);
    };

    std::unique_ptr<Decoder> decoder_;
    State state_ = State::Empty;
    uint32_t epoch_ = 0;
    int heardPeak_ = 0;   // of the last buffer played: held while the device waits for more
    int64_t queued_ = 0;  // frames handed to the device and not yet played
    Peaks peaks_;
};

}  // namespace dralvex
