// The port through which a handle reads sound: one opened file, rendered as 16-bit stereo at
// the decoder's own rate (the device is opened at it, so nothing is resampled on the way).
#pragma once

#include <cstdint>

namespace dralvex {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;

class Decoder {
public:
    virtual ~Decoder() = default;
    // Writes up to `frames` stereo frames; returns how many were written, fewer only at the end
    // of the track (then the rest of the buffer is left for the caller to clear).
    virtual int render(int16_t* out, int frames) = 0;
    // Moves to `ms` from the start (the decoder may land on the nearest point it can reach).
    virtual void seek(int ms) = 0;
    virtual int positionMs() const = 0;
    // Length of one pass through the track; > 0 for every decoder that opened.
    virtual int lengthMs() const = 0;
    // Frames per second of what render writes.
    virtual int sampleRate() const { return kSampleRate; }
};

}  // namespace dralvex
