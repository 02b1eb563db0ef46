// The handle's state machine over a decoder that counts frames: the rules the DLL's calls
// answer by (IsPlaying, positions, seeking, end of track, levels).
#include "voice.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace dralvex {
namespace {

// A track of `lengthMs` of a constant sample value; one millisecond is 44.1 frames.
class FakeDecoder : public Decoder {
public:
    // The frame count rounds down: 25 ms at 44100 Hz is 1102 frames, not 1102.5. The length is
    // kept apart because working it back from frames can lose a millisecond, as 45 ms is 1984
    // frames and those come back as 44.
    FakeDecoder(int lengthMs, int16_t value, int rate = kSampleRate)
        : frames_(int64_t{lengthMs} * rate / 1000), value_(value), lengthMs_(lengthMs), rate_(rate) {}
    // Gives fewer frames than asked at the end, then 0, and leaves the rest of `out` untouched.
    // Silence after the end must therefore come from the Voice.
    int render(int16_t* out, int frames) override {
        int n = static_cast<int>(std::min<int64_t>(frames, frames_ - at_));
        for (int i = 0; i < n * kChannels; ++i) out[i] = value_;
        at_ += n;
        return n;
    }
    // A point past the end stops at the last frame, so the next render gives 0.
    void seek(int ms) override { at_ = std::min<int64_t>(frames_, int64_t{ms} * rate_ / 1000); }
    // Where decoding has got to, which runs ahead of what is heard by whatever the device still
    // holds.
    int positionMs() const override { return static_cast<int>(at_ * 1000 / rate_); }
    int lengthMs() const override { return lengthMs_; }
    int sampleRate() const override { return rate_; }
    // Changes the loudness in mid-track, so that buffers queued one after another carry different
    // peaks.
    void setValue(int16_t value) { value_ = value; }

private:
    int64_t frames_;
    int64_t at_ = 0;
    int16_t value_;
    int lengthMs_;
    int rate_;
};

constexpr int kFrames = 441;  // 10 ms per buffer

// Filled with a value that is not silence, so a zero found later proves that the Voice wrote it.
std::vector<int16_t> buffer() { return std::vector<int16_t>(kFrames * kChannels, 12345); }

// Percentages round down, so 999 of 1000 is 99 and only the full length gives 100. A length of
// zero or less gives 0 instead of a division by it. The last case needs more than 32 bits, since
// 2,000,000,000 * 100 does not fit.
TEST(VoiceMath, PercentOfClampsAndHandlesEmptyTracks) {
    struct Case {
        int pos, len, want;
    } cases[] = {
        {0, 1000, 0},      {500, 1000, 50},   {999, 1000, 99},
        {1000, 1000, 100}, {5000, 1000, 100}, {-5, 1000, 0},
        {10, 0, 0},        {10, -1, 0},       {2'000'000'000, 2'100'000'000, 95},
    };
    for (const auto& c : cases) EXPECT_EQ(percentOf(c.pos, c.len), c.want) << c.pos << "/" << c.len;
}

// The percentage is held to 0..100 before it is used, so the extreme int32_t values are harmless.
// 100 percent of 2,000,000,000 ms again needs a product wider than 32 bits.
TEST(VoiceMath, MsAtPercentClampsOutOfRangePositions) {
    struct Case {
        int32_t percent;
        int len, want;
    } cases[] = {
        {0, 1000, 0},
        {50, 1000, 500},
        {100, 1000, 1000},
        {101, 1000, 1000},
        {-1, 1000, 0},
        {INT32_MIN, 1000, 0},
        {INT32_MAX, 1000, 1000},
        {50, 0, 0},
        {100, 2'000'000'000, 2'000'000'000},
    };
    for (const auto& c : cases) EXPECT_EQ(msAtPercent(c.percent, c.len), c.want) << c.percent;
}

TEST(VoiceMath, PeakPercentIsTheLoudestSampleOfEitherSign) {
    struct Case {
        std::vector<int16_t> samples;
        int want;
    } cases[] = {
        {{}, 0}, {{0, 0}, 0}, {{1}, 1}, {{16384, -100}, 51}, {{100, -32768}, 100}, {{32767}, 100},
    };
    // The count is in single samples, not frames. With the empty vector it is 0, and the pointer
    // must not be read.
    for (const auto& c : cases) EXPECT_EQ(peakPercent(c.samples.data(), static_cast<int>(c.samples.size())), c.want);
}

TEST(Voice, EmptyVoiceIsSilentAndRefusesSeekAndRestart) {
    Voice v;
    EXPECT_FALSE(v.sounding());
    EXPECT_EQ(v.position(), 0);
    EXPECT_FALSE(v.seek(50));
    EXPECT_FALSE(v.restart());
    auto b = buffer();
    EXPECT_EQ(v.fill(b.data(), kFrames), 0);
    EXPECT_EQ(b[0], 0) << "an empty voice hands the device silence, never stale memory";
}

// 25 ms is 1102 frames, taken as 441, 441 and 220. The short fill moves the voice to Draining, and
// only the device's word that it is done moves it on to Ended.
TEST(Voice, PlaysToItsEndThenAnswersSilentAtFullPosition) {
    Voice v;
    v.load(std::make_unique<FakeDecoder>(25, 1000));  // 2.5 buffers
    auto b = buffer();
    EXPECT_TRUE(v.sounding());
    EXPECT_EQ(v.fill(b.data(), kFrames), kFrames);
    v.played(kFrames);
    // 441 frames are 10 ms, and 10 of 25 ms is 40 percent.
    EXPECT_EQ(v.position(), 40);
    EXPECT_EQ(v.fill(b.data(), kFrames), kFrames);
    EXPECT_EQ(v.fill(b.data(), kFrames), 220);  // 1102 frames in 25 ms
    EXPECT_EQ(b[(kFrames - 1) * kChannels], 0) << "the tail after the end is silence";
    EXPECT_EQ(v.state(), Voice::State::Draining);
    EXPECT_TRUE(v.sounding()) << "still sounding while the device plays the last buffers";
    // Only one buffer was reported as played, yet the end shows 100: Ended answers with the full
    // length and no longer counts frames.
    v.drained();
    EXPECT_EQ(v.state(), Voice::State::Ended);
    EXPECT_FALSE(v.sounding());
    EXPECT_EQ(v.position(), 100);
    EXPECT_EQ(v.level(), 0);
}

TEST(Voice, PositionIsWhatTheDeviceHasPlayedNotWhatWasDecoded) {
    Voice v;
    v.load(std::make_unique<FakeDecoder>(100, 1));  // 10 buffers
    auto b = buffer();
    for (int i = 0; i < 4; ++i) v.fill(b.data(), kFrames);
    EXPECT_EQ(v.position(), 0) << "four buffers decoded, none heard yet";
    v.played(kFrames);
    EXPECT_EQ(v.position(), 10);
    v.played(2 * kFrames);
    EXPECT_EQ(v.position(), 30);
    v.played(100 * kFrames);  // a late or doubled notice never counts past what was queued
    EXPECT_EQ(v.position(), 40);
    // Half of 100 ms puts the decoder at 50 ms with nothing queued, so the late notice on the next
    // line has nothing to count off.
    v.seek(50);
    v.played(kFrames);  // a notice about audio dropped by the seek
    EXPECT_EQ(v.position(), 50) << "a seek drops the queue: the new point is heard at once";
    // Decoding is now at 60 ms with 10 ms queued, and the difference is what is heard.
    v.fill(b.data(), kFrames);
    EXPECT_EQ(v.position(), 50);
}

TEST(Voice, MillisecondsFollowWhatIsHeardThroughEveryState) {
    Voice v;
    EXPECT_EQ(v.positionMs(), 0) << "nothing loaded";
    v.load(std::make_unique<FakeDecoder>(100, 1));
    auto b = buffer();
    for (int i = 0; i < 3; ++i) v.fill(b.data(), kFrames);
    v.played(kFrames);
    EXPECT_EQ(v.positionMs(), 10) << "decoded 30 ms, heard 10";
    v.seek(60);
    EXPECT_EQ(v.positionMs(), 60) << "a seek is heard at once";
    v.fill(b.data(), kFrames);
    v.played(kFrames);
    v.stop();
    EXPECT_EQ(v.positionMs(), 70) << "a stopped track holds its place";
    EXPECT_EQ(v.positionMs(), 70);
    // Back to 0 ms, then filled until the decoder runs dry. The loop must leave Sounding first,
    // because drained() does nothing in that state.
    v.restart();
    while (v.state() == Voice::State::Sounding) v.fill(b.data(), kFrames);
    v.drained();
    EXPECT_EQ(v.positionMs(), 100) << "an ended track shows its length";
    v.load(nullptr);
    EXPECT_EQ(v.positionMs(), 0) << "a failed Play empties it";
}

// The same 441 frames last 20 ms at 22050 Hz, not 10. After four fills 80 ms are decoded and 60 ms
// are queued, which leaves 20 ms heard, or 2 percent of the second. Counting at 44100 Hz would get
// the queued time wrong by half.
TEST(Voice, WhatTheDeviceHoldsIsCountedAtTheTracksOwnRate) {
    Voice v;
    EXPECT_EQ(v.sampleRate(), kSampleRate) << "an empty voice opens nothing unusual";
    v.load(std::make_unique<FakeDecoder>(1000, 1, 22050));
    EXPECT_EQ(v.sampleRate(), 22050);
    auto b = buffer();
    for (int i = 0; i < 4; ++i) v.fill(b.data(), kFrames);  // 4 x 20 ms at 22.05 kHz
    v.played(kFrames);
    EXPECT_EQ(v.positionMs(), 20);
    EXPECT_EQ(v.position(), 2);
}

// The output thread flushes the device when it sees a new epoch, and Channel::command waits for
// that thread only if the epoch moved. A change that left it alone would let old audio play on.
// The steps share one voice, so their order matters: restart follows stop, and the failed load
// comes last because it empties the voice.
TEST(Voice, EveryAudibleChangeBumpsTheEpochSoQueuedAudioIsDropped) {
    Voice v;
    v.load(std::make_unique<FakeDecoder>(1000, 1));
    struct Step {
        const char* what;
        void (*act)(Voice&);
    } steps[] = {
        {"seek", [](Voice& x) { x.seek(30); }},
        {"stop", [](Voice& x) { x.stop(); }},
        {"restart", [](Voice& x) { x.restart(); }},
        {"load", [](Voice& x) { x.load(std::make_unique<FakeDecoder>(1000, 1)); }},
        {"failed load", [](Voice& x) { x.load(nullptr); }},
    };
    for (const auto& s : steps) {
        uint32_t before = v.epoch();
        s.act(v);
        EXPECT_NE(v.epoch(), before) << s.what;
    }
}

TEST(Voice, SeekMovesPositionAndKeepsSoundingOrSilenceAsItWas) {
    struct Case {
        const char* what;
        int stopAt;
        // These choose the state before the seek: stopped, played to its end, or still sounding
        // when both are false.
        bool stop, toEnd;
        int32_t seekTo;
        bool wantSounding;
        int wantPos;
    };
    const Case cases[] = {
        {"while sounding", 0, false, false, 60, true, 60},
        {"clamped high", 0, false, false, 250, true, 100},
        {"clamped low", 0, false, false, -7, true, 0},
        {"after stop stays silent", 0, true, false, 70, false, 70},
        {"after the end stays silent but leaves 100", 0, false, true, 20, false, 20},
    };
    for (const auto& c : cases) {
        Voice v;
        v.load(std::make_unique<FakeDecoder>(1000, 1));
        auto b = buffer();
        if (c.stop) v.stop();
        // Ended is reached in two steps, first by filling until the decoder is dry and then by the
        // device's notice.
        if (c.toEnd) {
            while (v.state() == Voice::State::Sounding) v.fill(b.data(), kFrames);
            v.drained();
        }
        EXPECT_TRUE(v.seek(c.seekTo)) << c.what;
        EXPECT_EQ(v.sounding(), c.wantSounding) << c.what;
        EXPECT_EQ(v.position(), c.wantPos) << c.what;
    }
}

// 15 ms is 661 frames, so the second fill comes up short at 220 and starts the drain. Seeking back
// gives the decoder more to play, and the notice about the old tail must not end the track.
TEST(Voice, SeekWhileDrainingGoesOnPlaying) {
    Voice v;
    v.load(std::make_unique<FakeDecoder>(15, 1));
    auto b = buffer();
    v.fill(b.data(), kFrames);
    v.fill(b.data(), kFrames);
    ASSERT_EQ(v.state(), Voice::State::Draining);
    v.seek(0);
    EXPECT_EQ(v.state(), Voice::State::Sounding);
    v.drained();  // a late notice from the device about the old tail
    EXPECT_EQ(v.state(), Voice::State::Sounding);
}

TEST(Voice, StopSilencesAndRestartPlaysFromTheStart) {
    Voice v;
    v.load(std::make_unique<FakeDecoder>(1000, 20000));
    auto b = buffer();
    // 50 buffers of 10 ms are 500 ms, half the track.
    for (int i = 0; i < 50; ++i) v.fill(b.data(), kFrames);
    v.played(50 * kFrames);
    // 20000 is 61.04 percent of full scale, rounded up to 62. Everything queued has been played,
    // and the last buffer's peak still holds.
    EXPECT_EQ(v.level(), 62);
    v.stop();
    EXPECT_FALSE(v.sounding());
    EXPECT_EQ(v.level(), 0);
    EXPECT_EQ(v.position(), 50) << "a stopped track keeps its place";
    EXPECT_EQ(v.fill(b.data(), kFrames), 0);
    EXPECT_TRUE(v.restart());
    EXPECT_TRUE(v.sounding());
    EXPECT_EQ(v.position(), 0);
}

// Each fill records the peak of its buffer, and played() moves on through those peaks as the
// frames are counted off. The level thus keeps step with the ear, although decoding is buffers
// ahead.
TEST(Voice, LevelIsThatOfTheBufferBeingHeardNotTheLastDecoded) {
    Voice v;
    auto owned = std::make_unique<FakeDecoder>(1000, 0);
    // Taken before the move, since the voice then owns the decoder. It stays valid only while this
    // voice keeps that track; another load() would leave it dangling.
    FakeDecoder* fake = owned.get();
    v.load(std::move(owned));
    auto b = buffer();
    for (int16_t value : {32767, 16384, 0}) {
        fake->setValue(value);
        v.fill(b.data(), kFrames);
    }
    EXPECT_EQ(v.level(), 100) << "three buffers queued: the first, loud one is heard";
    v.played(kFrames);
    EXPECT_EQ(v.level(), 51);
    // 441 + 661 = 1102 frames are now heard. The third buffer starts at 882, so this is 220 frames
    // into it.
    v.played(kFrames + kFrames / 2);
    EXPECT_EQ(v.level(), 0) << "half-way through the silent third";
    // Only 221 frames are left, and the surplus in the notice is dropped.
    v.played(kFrames);
    EXPECT_EQ(v.level(), 0) << "all played: the last buffer heard holds until the next";
    fake->setValue(16384);
    // With nothing queued before it, the new buffer is the one being heard at once, before any
    // notice about it.
    v.fill(b.data(), kFrames);
    EXPECT_EQ(v.level(), 51);
    v.seek(10);
    EXPECT_EQ(v.level(), 0) << "a seek drops what was queued with its peaks";
    for (int i = 0; i < 20; ++i) v.fill(b.data(), kFrames);  // more buffers than peaks are kept
    v.played(20 * kFrames);
    EXPECT_EQ(v.level(), 51);
    v.stop();
    EXPECT_EQ(v.level(), 0);
}

// Stopping takes the queued frames off the decoded position: 80 ms less 60 ms is 20 ms. Without
// that, the place would jump ahead by all the device had been holding.
TEST(Voice, StopHoldsWhatWasHeardNotWhatWasDecodedAhead) {
    Voice v;
    v.load(std::make_unique<FakeDecoder>(1000, 1));
    auto b = buffer();
    for (int i = 0; i < 8; ++i) v.fill(b.data(), kFrames);  // 80 ms decoded
    v.played(2 * kFrames);                                  // 20 ms heard
    v.stop();
    EXPECT_EQ(v.positionMs(), 20) << "the 60 ms the device held were never heard";
    EXPECT_EQ(v.position(), 2);
    EXPECT_TRUE(v.restart());
    EXPECT_EQ(v.positionMs(), 0);
}

// Loading null leaves nothing of the old track behind, and a stop on the empty voice must not turn
// it into a stopped one.
TEST(Voice, FailedLoadReplacesWhatPlayed) {
    Voice v;
    v.load(std::make_unique<FakeDecoder>(1000, 1));
    v.load(nullptr);
    EXPECT_EQ(v.state(), Voice::State::Empty);
    EXPECT_FALSE(v.sounding());
    EXPECT_EQ(v.position(), 0);
    v.stop();
    EXPECT_EQ(v.state(), Voice::State::Empty);
}

// A 45 ms track is 1984 frames: four full buffers and one of 220 frames, after which the voice
// drains while the device plays what it holds.
Voice drainingVoice() {
    // Handed back with no frame reported as played, so all 1984 are still queued and the state is
    // Draining.
    Voice v;
    v.load(std::make_unique<FakeDecoder>(45, 16384));
    auto b = buffer();
    for (int i = 0; i < 4; ++i) v.fill(b.data(), kFrames);
    EXPECT_EQ(v.fill(b.data(), kFrames), 220);
    return v;
}

// After three buffers 1323 frames are heard, which is 30 ms and 66 percent of 45. With all 1984
// heard the position is 44.99 ms, cut to 44, and so 97 percent. Only drained() brings the exact
// length and 100.
TEST(Voice, WhileTheLastBuffersDrainItSoundsAndShowsWhatIsHeard) {
    Voice v = drainingVoice();
    EXPECT_EQ(v.state(), Voice::State::Draining);
    EXPECT_TRUE(v.sounding());
    EXPECT_EQ(v.level(), 51) << "the last buffer's peak, half of full scale";
    EXPECT_EQ(v.positionMs(), 0) << "all of it decoded, none of it heard";
    EXPECT_EQ(v.position(), 0);
    v.played(3 * kFrames);  // 661 frames (14 ms) still in the device
    EXPECT_EQ(v.positionMs(), 30);
    EXPECT_EQ(v.position(), 66);
    // Far more than the 661 frames still queued, so the count stops at the end of what was
    // decoded.
    v.played(1000 * kFrames);
    EXPECT_EQ(v.positionMs(), 44);
    EXPECT_EQ(v.position(), 97) << "everything heard, but the device has not said it is done";
    EXPECT_EQ(v.state(), Voice::State::Draining);
    v.drained();
    EXPECT_EQ(v.state(), Voice::State::Ended);
    EXPECT_EQ(v.positionMs(), 45);
    EXPECT_EQ(v.position(), 100);
    EXPECT_EQ(v.level(), 0);
}

// Stopping here must not count as reaching the end: the place stays at 44 ms, and the state is
// Stopped, not Ended. The new epoch is what makes the output thread flush the tail.
TEST(Voice, StopWhileDrainingSilencesAndKeepsItsPlace) {
    Voice v = drainingVoice();
    v.played(1000 * kFrames);
    const uint32_t epoch = v.epoch();
    v.stop();
    EXPECT_EQ(v.state(), Voice::State::Stopped);
    EXPECT_FALSE(v.sounding());
    EXPECT_EQ(v.level(), 0);
    EXPECT_NE(v.epoch(), epoch) << "what the device still holds must be dropped";
    EXPECT_EQ(v.position(), 97) << "stopped short of the end, not ended";
    // Late notices from the device about the audio it was given before the Stop change nothing.
    v.drained();
    // The stop emptied the queue, so these frames have nothing to count against and the place
    // stays at 44 ms.
    v.played(kFrames);
    EXPECT_EQ(v.state(), Voice::State::Stopped);
    EXPECT_EQ(v.positionMs(), 44);
    auto b = buffer();
    EXPECT_EQ(v.fill(b.data(), kFrames), 0);
    EXPECT_EQ(b[0], 0) << "a stopped voice gives silence";
    EXPECT_EQ(v.level(), 0);
    // The decoder had run dry, so playing again depends on restart taking it back to the first
    // frame.
    EXPECT_TRUE(v.restart());
    EXPECT_EQ(v.state(), Voice::State::Sounding);
    EXPECT_EQ(v.position(), 0);
}

}  // namespace
}  // namespace dralvex
