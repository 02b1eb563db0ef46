// Linear interpolation between neighbouring source frames, stepped by an exact fraction.
#include "rate_converter.hpp"

#include <algorithm>

namespace dralvex {
namespace {

constexpr int kChunkFrames = 4096;

// a + (b - a) * num / den, rounded to nearest.
int16_t between(int16_t a, int16_t b, int64_t num, int64_t den) {
    int64_t scaled = int64_t{a} * (den - num) + int64_t{b} * num;
    int64_t v = scaled >= 0 ? (scaled + den / 2) / den : -((-scaled + den / 2) / den);
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

RateConverter::RateConverter(std::unique_ptr<Decoder> source, int rate)
    : source_(std::move(source)),
      from_(std::max(1, source_->sampleRate())),
      rate_(std::max(1, rate)),
      chunk_(size_t{kChunkFrames} * kChannels) {
    baseMs_ = source_->positionMs();
    prime();
}

bool RateConverter::nextFrame(int16_t* frame) {
    if (chunkAt_ == chunkFrames_) {
        if (sourceEnded_) return false;
        chunkFrames_ = std::clamp(source_->render(chunk_.data(), kChunkFrames), 0, kChunkFrames);
        chunkAt_ = 0;
        if (chunkFrames_ < kChunkFrames) sourceEnded_ = true;
        if (chunkFrames_ == 0) return false;
    }
    std::copy_n(chunk_.data() + size_t(chunkAt_) * kChannels, kChannels, frame);
    ++chunkAt_;
    return true;
}

void RateConverter::prime() {
    chunkFrames_ = chunkAt_ = 0;
    sourceEnded_ = false;
    step_ = 0;
    rendered_ = 0;
    haveHere_ = nextFrame(here_);
    haveAhead_ = haveHere_ && nextFrame(ahead_);
}

int RateConverter::render(int16_t* out, int frames) {
    int made = 0;
    while (made < frames && haveHere_) {
        // Past the last source frame there is nothing to lean towards: the track ends there.
        if (!haveAhead_ && step_ != 0) {
            haveHere_ = false;
            break;
        }
        for (int c = 0; c < kChannels; ++c) *out++ = haveAhead_ ? between(here_[c], ahead_[c], step_, rate_) : here_[c];
        ++made;
        step_ += from_;
        while (step_ >= rate_ && haveHere_) {
            step_ -= rate_;
            std::copy_n(ahead_, kChannels, here_);
            haveHere_ = haveAhead_;
            haveAhead_ = haveHere_ && nextFrame(ahead_);
        }
    }
    rendered_ += made;
    return made;
}

void RateConverter::seek(int ms) {
    source_->seek(ms);
    baseMs_ = source_->positionMs();
    prime();
}

int RateConverter::positionMs() const {
    // The last frame of a source frames the rate does not divide may fall short of a whole ms.
    if (!haveHere_) return std::max(lengthMs(), baseMs_);
    return static_cast<int>(std::min<int64_t>(baseMs_ + rendered_ * 1000 / rate_, std::max(lengthMs(), baseMs_)));
}

std::unique_ptr<Decoder> atRate(std::unique_ptr<Decoder> decoder, int rate) {
    if (!decoder || decoder->sampleRate() == rate) return decoder;
    return std::make_unique<RateConverter>(std::move(decoder), rate);
}

}  // namespace dralvex
