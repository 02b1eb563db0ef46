// A decoder heard at another rate: a queued track follows in the device that is already open,
// whatever rate its file has.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "decoder.hpp"

namespace dralvex {

// Renders `source` at `rate` frames per second by linear interpolation. The step through the
// source is kept as an exact fraction (source rate over `rate`), so no drift builds up over a
// long track. Position and length stay those of the source, in milliseconds.
class RateConverter : public Decoder {
public:
    RateConverter(std::unique_ptr<Decoder> source, int rate);
    int render(int16_t* out, int frames) override;
    void seek(int ms) override;
    int positionMs() const override;
    int lengthMs() const override { return source_->lengthMs(); }
    int sampleRate() const override { return rate_; }

private:
    bool nextFrame(int16_t* frame);  // the source's next frame; false at its end
    void prime();

    std::unique_ptr<Decoder> source_;
    int from_, rate_;
    std::vector<int16_t> chunk_;  // source frames read ahead
    int chunkFrames_ = 0, chunkAt_ = 0;
    bool sourceEnded_ = false;
    // Output sits between `here_` and `ahead_`, `step_` / rate_ of the way to `ahead_`.
    int16_t here_[kChannels]{}, ahead_[kChannels]{};
    bool haveHere_ = false, haveAhead_ = false;
    int64_t step_ = 0;
    int baseMs_ = 0;        // where the source landed at the last seek
    int64_t rendered_ = 0;  // frames written since then
};

// `decoder` as it is when it already renders at `rate`, else converted to it; null stays null.
std::unique_ptr<Decoder> atRate(std::unique_ptr<Decoder> decoder, int rate);

}  // namespace dralvex
