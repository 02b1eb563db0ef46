// Rate conversion of a queued track: a known sine through the converter against the same sine
// computed at the new rate.
#include "rate_converter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace dralvex {
namespace {

constexpr double kAmplitude = 16000;

double sine(double hz, int64_t frame, int rate) {
    return kAmplitude * std::sin(2 * std::numbers::pi * hz * frame / rate);
}

// `lengthMs` of a sine at `hz`, the right channel its negative.
class SineDecoder : public Decoder {
public:
    SineDecoder(double hz, int lengthMs, int rate)
        : hz_(hz), frames_(int64_t{lengthMs} * rate / 1000), lengthMs_(lengthMs), rate_(rate) {}
    int render(int16_t* out, int frames) override {
        int n = static_cast<int>(std::min<int64_t>(frames, frames_ - at_));
        for (int i = 0; i < n; ++i, ++at_) {
            auto v = static_cast<int16_t>(std::lround(sine(hz_, at_, rate_)));
            *out++ = v;
            *out++ = static_cast<int16_t>(-v);
        }
        return n;
    }
    void seek(int ms) override { at_ = std::min<int64_t>(frames_, int64_t{ms} * rate_ / 1000); }
    int positionMs() const override { return static_cast<int>(at_ * 1000 / rate_); }
    int lengthMs() const override { return lengthMs_; }
    int sampleRate() const override { return rate_; }

private:
    double hz_;
    int64_t frames_, at_ = 0;
    int lengthMs_, rate_;
};

// Everything the converter renders, in pieces of `piece` frames.
std::vector<int16_t> renderAll(Decoder& d, int piece) {
    std::vector<int16_t> all, part(size_t(piece) * kChannels);
    for (;;) {
        int n = d.render(part.data(), piece);
        all.insert(all.end(), part.begin(), part.begin() + n * kChannels);
        if (n < piece) return all;
    }
}

TEST(RateConverter, ASineKeepsItsFrequencyPhaseAndLength) {
    struct Case {
        int from, to;
        double hz;
        int piece;      // frames asked per render: the stepping must not depend on it
        int tolerance;  // linear interpolation's own error at this frequency, plus rounding
    } cases[] = {
        {48000, 44100, 1000, 4096, 40}, {48000, 44100, 1000, 1, 40},    {48000, 44100, 1000, 333, 40},
        {22050, 44100, 440, 1000, 40},  {44100, 48000, 3000, 777, 400}, {96000, 44100, 1000, 16384, 10},
    };
    for (const auto& c : cases) {
        RateConverter r(std::make_unique<SineDecoder>(c.hz, 1000, c.from), c.to);
        EXPECT_EQ(r.sampleRate(), c.to);
        EXPECT_EQ(r.lengthMs(), 1000);
        std::vector<int16_t> out = renderAll(r, c.piece);
        const int64_t frames = static_cast<int64_t>(out.size()) / kChannels;
        EXPECT_NEAR(frames, c.to, 2) << c.from << "->" << c.to << " one second stays one second";
        int worst = 0;
        for (int64_t f = 0; f < frames; ++f) {
            const double want = sine(c.hz, f, c.to);
            worst = std::max<int>(worst, static_cast<int>(std::abs(out[f * 2] - want)));
            worst = std::max<int>(worst, static_cast<int>(std::abs(out[f * 2 + 1] + want)));
        }
        EXPECT_LE(worst, c.tolerance) << c.from << "->" << c.to << " piece " << c.piece;
        EXPECT_EQ(r.positionMs(), 1000) << "at its end";
        EXPECT_EQ(r.render(out.data(), 10), 0) << "and stays there";
    }
}

TEST(RateConverter, SeekStartsAfreshAtThePointAndCountsFromIt) {
    RateConverter r(std::make_unique<SineDecoder>(1000, 1000, 48000), 44100);
    std::vector<int16_t> out(441 * kChannels);
    r.render(out.data(), 441);
    EXPECT_EQ(r.positionMs(), 10);
    r.seek(500);
    EXPECT_EQ(r.positionMs(), 500);
    ASSERT_EQ(r.render(out.data(), 441), 441);
    EXPECT_EQ(r.positionMs(), 510);
    // 500 ms in, the 1 kHz sine is at a whole cycle: the first frame is its start again.
    EXPECT_NEAR(out[0], 0, 1);
    EXPECT_NEAR(out[2 * 11], sine(1000, 11, 44100), 40);
    r.seek(5000);
    EXPECT_EQ(r.render(out.data(), 441), 0) << "past the end";
}

TEST(RateConverter, OnlyAnotherRateIsConverted) {
    EXPECT_EQ(atRate(nullptr, 44100), nullptr);
    auto same = std::make_unique<SineDecoder>(1000, 100, 44100);
    Decoder* raw = same.get();
    EXPECT_EQ(atRate(std::move(same), 44100).get(), raw);
    auto other = atRate(std::make_unique<SineDecoder>(1000, 100, 48000), 44100);
    EXPECT_EQ(other->sampleRate(), 44100);
    EXPECT_EQ(other->lengthMs(), 100);
}

}  // namespace
}  // namespace dralvex
