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
    // Counts the times a queued track has taken over: the device has played the last frame of
    // the track before it.
    uint32_t takeovers() const { return takeovers_; }

    // Starts `decoder` from its start; a null decoder (the file could not be opened) empties the
    // voice. Either way what played before, and what was queued, is gone.
    void load(std::unique_ptr<Decoder> decoder);
    // Silences; the queue is cleared.
    void stop();
    // Plays the loaded track again from its start, the queue cleared; false when nothing is loaded.
    bool restart();
    // Goes on from `percent` (clamped) of the track being heard; a silent voice stays silent at
    // the new point. The queue stays. False when nothing is loaded.
    bool seek(int32_t percent);
    // `decoder` follows the track being rendered in the same stream, converted to its rate,
    // replacing what was queued; null clears the queue. A queued track whose rendering began
    // but that is not heard yet is replaced too (the current track is rendered again from
    // what is heard). False, with the queue cleared, when nothing is loaded.
    bool queue(std::unique_ptr<Decoder> decoder);
    bool queued() const { return next_ || following_.decoder; }
    // Fills one buffer for the device while sounding; returns the frames of real sound (the rest
    // is silence). A track that ends goes on with the queued one in the same buffer; the end
    // of the last moves to Draining.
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
    int sampleRate() const { return current_.decoder ? current_.decoder->sampleRate() : kSampleRate; }

private:
    void changed() {
        ++epoch_;
        heardPeak_ = 0;
        current_.inDevice = following_.inDevice = 0;
        peaks_ = {};
    }
    // Drops a following track, whose frames the device holds, by rendering the current one
    // again from what was heard.
    void dropFollowing();
    // The current track has been heard to its end: the following one is heard from now on.
    void takeOver();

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

    // A track and the frames of it handed to the device and not yet played.
    struct Track {
        std::unique_ptr<Decoder> decoder;
        int64_t inDevice = 0;
    };
    Track current_;                  // being heard (and rendered, while nothing follows)
    Track following_;                // rendering began after the current track ended; not heard yet
    std::unique_ptr<Decoder> next_;  // queued; at most one of it and following_
    State state_ = State::Empty;
    uint32_t epoch_ = 0;
    uint32_t takeovers_ = 0;
    int heardPeak_ = 0;  // of the last buffer played: held while the device waits for more
    Peaks peaks_;
};

}  // namespace dralvex
