// The handle's state machine over a decoder that counts frames: the rules the DLL's calls
// answer by (IsPlaying, positions, seeking, end of track, levels).
#include "voice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace dralvex {
namespace {

// A track of `lengthMs` of a constant sample value; one millisecond is 44.1 frames.
class FakeDecoder : public Decoder {
public:
    // Frames are rounded down, and the product is 64-bit so that long tracks do not overflow: 25
    // ms is 1102.5 frames and becomes 1102. Many expected numbers below rest on this.
    FakeDecoder(int lengthMs, int16_t value, int rate = kSampleRate)
        : frames_(int64_t{lengthMs} * rate / 1000), value_(value), lengthMs_(lengthMs), rate_(rate) {}
    int render(int16_t* out, int frames) override {
        // Gives what is left when less than a buffer remains, and 0 at the end. Samples past n *
        // kChannels are not touched, so silence in the tail of a buffer has to come from Voice.
        int n = static_cast<int>(std::min<int64_t>(frames, frames_ - at_));
        for (int i = 0; i < n * kChannels; ++i) out[i] = value_;
        at_ += n;
        return n;
    }
    // Limits the upper end only; ms must not be negative. The frame is rounded down as in the
    // constructor.
    void seek(int ms) override { at_ = std::min<int64_t>(frames_, int64_t{ms} * rate_ / 1000); }
    // Rounds down again, so a track played out can show one millisecond less than lengthMs(): 1102
    // frames are 24.99 ms and give 24, where the length says 25.
    int positionMs() const override { return static_cast<int>(at_ * 1000 / rate_); }
    int lengthMs() const override { return lengthMs_; }
    int sampleRate() const override { return rate_; }
    // Takes effect from the next render, which lets a test give each buffer a peak of its own.
    void setValue(int16_t value) { value_ = value; }

private:
    int64_t frames_;
    int64_t at_ = 0;
    int16_t value_;
    int lengthMs_;
    int rate_;
};

constexpr int kFrames = 441;  // 10 ms per buffer

// Filled with a value that is not zero, so a zero found later was written by fill and was not
// there from the start.
std::vector<int16_t> buffer() { return std::vector<int16_t>(kFrames * kChannels, 12345); }

// The result is cut, not rounded: 999 of 1000 is 99, so 100 appears only at the end. A length of
// zero or less gives 0 instead of a division by it. In the last row pos * 100 exceeds 32 bits and
// needs a wider product.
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

// The percent comes from outside as any 32-bit value, so the extremes are tried. 100 percent of
// 2,000,000,000 also needs a product wider than 32 bits.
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

// Expected values are rounded up, so any sound at all shows at least 1: 16384 is just over 50
// percent of 32767 and gives 51. -32768 has no positive 16-bit counterpart, so it must be negated
// in a wider type, and the result stays at 100. No samples give 0.
TEST(VoiceMath, PeakPercentIsTheLoudestSampleOfEitherSign) {
    struct Case {
        std::vector<int16_t> samples;
        int want;
    } cases[] = {
        {{}, 0}, {{0, 0}, 0}, {{1}, 1}, {{16384, -100}, 51}, {{100, -32768}, 100}, {{32767}, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(peakPercent(c.samples.data(), static_cast<int>(c.samples.size())), c.want);
}

// With nothing loaded, seek and restart answer false, and fill reports 0 frames but still writes
// the buffer.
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

TEST(Voice, PlaysToItsEndThenAnswersSilentAtFullPosition) {
    Voice v;
    // 1102 frames make two full buffers and 220 frames of a third.
    v.load(std::make_unique<FakeDecoder>(25, 1000));  // 2.5 buffers
    auto b = buffer();
    EXPECT_TRUE(v.sounding());
    EXPECT_EQ(v.fill(b.data(), kFrames), kFrames);
    // One buffer heard is 10 of 25 ms, which is the 40 percent below.
    v.played(kFrames);
    EXPECT_EQ(v.position(), 40);
    EXPECT_EQ(v.fill(b.data(), kFrames), kFrames);
    EXPECT_EQ(v.fill(b.data(), kFrames), 220);  // 1102 frames in 25 ms
    // Looks at the last frame of the buffer, well behind the 220 real ones, where the 12345 of
    // buffer() would otherwise still stand.
    EXPECT_EQ(b[(kFrames - 1) * kChannels], 0) << "the tail after the end is silence";
    EXPECT_EQ(v.state(), Voice::State::Draining);
    EXPECT_TRUE(v.sounding()) << "still sounding while the device plays the last buffers";
    // The short fill ended the decoding, but only this call ends the track. It leads to 100
    // percent although a single buffer was ever reported as played.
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
    // Each fill adds its frames to what the device is taken to hold, and played() takes them off.
    // The position heard is the decoded point less what is still held.
    for (int i = 0; i < 4; ++i) v.fill(b.data(), kFrames);
    EXPECT_EQ(v.position(), 0) << "four buffers decoded, none heard yet";
    v.played(kFrames);
    EXPECT_EQ(v.position(), 10);
    v.played(2 * kFrames);
    EXPECT_EQ(v.position(), 30);
    v.played(100 * kFrames);  // a late or doubled notice never counts past what was queued
    EXPECT_EQ(v.position(), 40);
    // The argument is a percent; in a track of 100 ms it is also the millisecond.
    v.seek(50);
    // Nothing is queued after the seek, so there is nothing to take off and the position must not
    // move.
    v.played(kFrames);  // a notice about audio dropped by the seek
    EXPECT_EQ(v.position(), 50) << "a seek drops the queue: the new point is heard at once";
    // Decodes 10 ms ahead and queues the same 10 ms, so the two cancel out and the position stays.
    v.fill(b.data(), kFrames);
    EXPECT_EQ(v.position(), 50);
}

TEST(Voice, MillisecondsFollowWhatIsHeardThroughEveryState) {
    Voice v;
    EXPECT_EQ(v.positionMs(), 0) << "nothing loaded";
    v.load(std::make_unique<FakeDecoder>(100, 1));
    auto b = buffer();
    // Puts 30 ms in the queue and then has 10 heard, so a position taken straight from the decoder
    // would show 30.
    for (int i = 0; i < 3; ++i) v.fill(b.data(), kFrames);
    v.played(kFrames);
    EXPECT_EQ(v.positionMs(), 10) << "decoded 30 ms, heard 10";
    v.seek(60);
    EXPECT_EQ(v.positionMs(), 60) << "a seek is heard at once";
    // One buffer filled and heard after the seek to 60 makes 70, the place that stop must hold on
    // repeated looks.
    v.fill(b.data(), kFrames);
    v.played(kFrames);
    v.stop();
    EXPECT_EQ(v.positionMs(), 70) << "a stopped track holds its place";
    EXPECT_EQ(v.positionMs(), 70);
    v.restart();
    while (v.state() == Voice::State::Sounding) v.fill(b.data(), kFrames);
    // The loop above leaves once the last frame is decoded. Without this call the voice would
    // still be draining and would not show the full length.
    v.drained();
    EXPECT_EQ(v.positionMs(), 100) << "an ended track shows its length";
    v.load(nullptr);
    EXPECT_EQ(v.positionMs(), 0) << "a failed Play empties it";
}

// A buffer of 441 frames lasts 20 ms at 22050 frames a second, not 10. If queued frames were
// turned into time at kSampleRate, the result after one buffer would be wrong.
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

// Only a difference is checked, not by how much the epoch grows. The steps run on one voice in
// this order, and the failed load comes last because it leaves nothing to seek or restart.
TEST(Voice, EveryAudibleChangeBumpsTheEpochSoQueuedAudioIsDropped) {
    Voice v;
    v.load(std::make_unique<FakeDecoder>(1000, 1));
    struct Step {
        const char* what;
        // The lambdas capture nothing, so they convert to a plain function pointer and the table
        // needs no std::function.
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

// The seek changes the place but not whether there is sound: 250 counts as 100 and still sounds,
// since the end is reached only by rendering, and after the end a seek to 20 leaves the voice
// silent at 20.
TEST(Voice, SeekMovesPositionAndKeepsSoundingOrSilenceAsItWas) {
    struct Case {
        const char* what;
        int stopAt;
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
        if (c.toEnd) {
            while (v.state() == Voice::State::Sounding) v.fill(b.data(), kFrames);
            // Takes the voice from draining to its end. A seek while still draining would start
            // the sound again, which is a different case.
            v.drained();
        }
        EXPECT_TRUE(v.seek(c.seekTo)) << c.what;
        EXPECT_EQ(v.sounding(), c.wantSounding) << c.what;
        EXPECT_EQ(v.position(), c.wantPos) << c.what;
    }
}

TEST(Voice, SeekWhileDrainingGoesOnPlaying) {
    Voice v;
    // 15 ms is 661 frames, so the second fill gives 220 and starts the draining.
    v.load(std::make_unique<FakeDecoder>(15, 1));
    auto b = buffer();
    v.fill(b.data(), kFrames);
    v.fill(b.data(), kFrames);
    ASSERT_EQ(v.state(), Voice::State::Draining);
    v.seek(0);
    EXPECT_EQ(v.state(), Voice::State::Sounding);
    // Counts only while the voice is draining. After the seek it is sounding again, and the notice
    // must not end the track that now plays on.
    v.drained();  // a late notice from the device about the old tail
    EXPECT_EQ(v.state(), Voice::State::Sounding);
}

// 50 buffers of 10 ms are half of the track, hence position 50. A sample of 20000 is 61.04 percent
// of full scale and gives level 62. Restart goes back to 0 even though stop kept the place.
TEST(Voice, StopSilencesAndRestartPlaysFromTheStart) {
    Voice v;
    v.load(std::make_unique<FakeDecoder>(1000, 20000));
    auto b = buffer();
    for (int i = 0; i < 50; ++i) v.fill(b.data(), kFrames);
    v.played(50 * kFrames);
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

TEST(Voice, LevelIsThatOfTheBufferBeingHeardNotTheLastDecoded) {
    Voice v;
    auto owned = std::make_unique<FakeDecoder>(1000, 0);
    // A plain pointer kept before ownership moves into the voice. It is valid only while this
    // decoder stays loaded, so the test must not load another one before its last setValue.
    FakeDecoder* fake = owned.get();
    v.load(std::move(owned));
    auto b = buffer();
    // Queues three buffers with peaks of 100, 51 and 0 percent, so each level below tells which
    // buffer is counted as heard.
    for (int16_t value : {32767, 16384, 0}) {
        fake->setValue(value);
        v.fill(b.data(), kFrames);
    }
    EXPECT_EQ(v.level(), 100) << "three buffers queued: the first, loud one is heard";
    v.played(kFrames);
    EXPECT_EQ(v.level(), 51);
    // Finishes the second buffer and half of the third. The level follows the buffer in which the
    // heard point lies, here the silent one.
    v.played(kFrames + kFrames / 2);
    EXPECT_EQ(v.level(), 0) << "half-way through the silent third";
    v.played(kFrames);
    EXPECT_EQ(v.level(), 0) << "all played: the last buffer heard holds until the next";
    // Everything had been played, so this new buffer is at once the one being heard.
    fake->setValue(16384);
    v.fill(b.data(), kFrames);
    EXPECT_EQ(v.level(), 51);
    // The peak of 51 belonged to audio that the seek dropped, and nothing has been filled since,
    // so there is no level to show.
    v.seek(10);
    EXPECT_EQ(v.level(), 0) << "a seek drops what was queued with its peaks";
    for (int i = 0; i < 20; ++i) v.fill(b.data(), kFrames);  // more buffers than peaks are kept
    v.played(20 * kFrames);
    EXPECT_EQ(v.level(), 51);
    v.stop();
    EXPECT_EQ(v.level(), 0);
}

// The decoder stands at 80 ms with 60 ms still queued. Stop must take that difference off when it
// drops the queue, or the place would jump ahead to 80.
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

// A null decoder stands for a failed open. It must not leave the old track playing, and a stop
// afterwards must not turn Empty into Stopped.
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
    Voice v;
    v.load(std::make_unique<FakeDecoder>(45, 16384));
    auto b = buffer();
    // Nothing is reported as played, so a test that starts from here has all 1984 frames still in
    // the device.
    for (int i = 0; i < 4; ++i) v.fill(b.data(), kFrames);
    EXPECT_EQ(v.fill(b.data(), kFrames), 220);
    return v;
}

TEST(Voice, WhileTheLastBuffersDrainItSoundsAndShowsWhatIsHeard) {
    Voice v = drainingVoice();
    EXPECT_EQ(v.state(), Voice::State::Draining);
    EXPECT_TRUE(v.sounding());
    EXPECT_EQ(v.level(), 51) << "the last buffer's peak, half of full scale";
    EXPECT_EQ(v.positionMs(), 0) << "all of it decoded, none of it heard";
    EXPECT_EQ(v.position(), 0);
    // 1323 of 1984 frames are heard, which is 30 ms, and 30 of 45 cut down is 66 percent.
    v.played(3 * kFrames);  // 661 frames (14 ms) still in the device
    EXPECT_EQ(v.positionMs(), 30);
    EXPECT_EQ(v.position(), 66);
    // More than the queue holds, so it is limited to all 1984 frames. They are 44.98 ms, shown as
    // 44, and 44 of 45 is 97 percent; the last step to 45 and 100 comes only with drained().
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

TEST(Voice, StopWhileDrainingSilencesAndKeepsItsPlace) {
    Voice v = drainingVoice();
    v.played(1000 * kFrames);
    // Taken after the draining began, so the change checked below comes from the stop alone.
    const uint32_t epoch = v.epoch();
    v.stop();
    EXPECT_EQ(v.state(), Voice::State::Stopped);
    EXPECT_FALSE(v.sounding());
    EXPECT_EQ(v.level(), 0);
    EXPECT_NE(v.epoch(), epoch) << "what the device still holds must be dropped";
    EXPECT_EQ(v.position(), 97) << "stopped short of the end, not ended";
    // Late notices from the device about the audio it was given before the Stop change nothing.
    v.drained();
    v.played(kFrames);
    EXPECT_EQ(v.state(), Voice::State::Stopped);
    EXPECT_EQ(v.positionMs(), 44);
    auto b = buffer();
    EXPECT_EQ(v.fill(b.data(), kFrames), 0);
    EXPECT_EQ(b[0], 0) << "a stopped voice gives silence";
    EXPECT_EQ(v.level(), 0);
    // The track can be started again from the stopped state, back at 0 and not at the kept 44 ms.
    EXPECT_TRUE(v.restart());
    EXPECT_EQ(v.state(), Voice::State::Sounding);
    EXPECT_EQ(v.position(), 0);
}

// Queued tracks. A is 25 ms of 1000s (1102 frames: two full buffers and 220 frames of a
// third); what follows has a value of its own, so every sample tells whose it is.
struct Queue {
    Voice v;
    FakeDecoder* a;
    std::vector<int16_t> b = buffer();
    Queue() {
        // Ownership goes to the voice on loading; the pointer kept beside it stays usable only
        // while A is loaded.
        auto owned = std::make_unique<FakeDecoder>(25, 1000);
        a = owned.get();
        v.load(std::move(owned));
    }
    // Fills `count` buffers; the frames of sound in the last.
    int fill(int count = 1) {
        // Overwritten on each pass, so only the last fill is reported. A count of 0 fills nothing
        // and gives 0, which tests use for a queue that has not begun to render.
        int made = 0;
        for (int i = 0; i < count; ++i) made = v.fill(b.data(), kFrames);
        return made;
    }
    // Reads the first channel of the frame. It refers to the latest buffer only, as each fill
    // overwrites b.
    int sample(int frame) const { return b[size_t(frame) * kChannels]; }
};

TEST(VoiceQueue, TheQueuedTrackGoesOnInTheSameBufferWithNoSilentFrame) {
    Queue q;
    ASSERT_TRUE(q.v.queue(std::make_unique<FakeDecoder>(1000, 2000)));
    EXPECT_TRUE(q.v.queued());
    EXPECT_EQ(q.fill(3), kFrames) << "the third buffer is full: A's end, then the queued track";
    // A's last 220 frames fill indexes 0 to 219 and the queued track starts at 220.
    for (int f = 0; f < kFrames; ++f) ASSERT_EQ(q.sample(f), f < 220 ? 1000 : 2000) << "frame " << f;
    // Looks at both channels. Neither track contains a zero, so a single one would mean a gap.
    for (int i = 0; i < kFrames * kChannels; ++i) ASSERT_NE(q.b[i], 0) << "sample " << i;
    EXPECT_EQ(q.v.state(), Voice::State::Sounding);
    EXPECT_EQ(q.v.takeovers(), 0u) << "rendered, not heard";
}

TEST(VoiceQueue, PositionStaysTheOldTracksUntilItsLastFrameIsHeard) {
    Queue q;
    q.v.queue(std::make_unique<FakeDecoder>(1000, 2000));
    q.fill(3);  // A's 1102 frames, then 221 of the queued track
    // The frames in each row add to those before, as all rows run on one voice. The last brings
    // the total to 1323, which is 221 past A's 1102: 5 ms of the queued track, still 0 percent of
    // its 1000 ms.
    struct Step {
        int played;  // frames the device hands back before the look
        int wantMs, wantPercent;
        uint32_t wantTakeovers;
        int wantLevel;
    } steps[] = {
        {0, 0, 0, 0, 4},          // nothing heard: A's first buffer is next
        {kFrames, 10, 40, 0, 4},  // 10 of A's 25 ms
        {kFrames, 20, 80, 0, 7},  // A's second buffer heard; the mixed one is next
        {kFrames, 5, 0, 1, 7},    // the mixed buffer back: the queued track, 221 frames in
    };
    for (const auto& s : steps) {
        q.v.played(s.played);
        EXPECT_EQ(q.v.positionMs(), s.wantMs) << "after " << s.played;
        EXPECT_EQ(q.v.position(), s.wantPercent);
        EXPECT_EQ(q.v.takeovers(), s.wantTakeovers);
        EXPECT_EQ(q.v.level(), s.wantLevel);
        // Checked in each step, also right at the change, so there is no moment when a caller
        // would see the playing stop.
        EXPECT_TRUE(q.v.sounding());
    }
    EXPECT_FALSE(q.v.queued()) << "the queued track is the current one now";
    q.fill(2);
    // 221 + 441 frames are 662, just over 15 ms. A's 25 ms are not part of it.
    q.v.played(kFrames);
    EXPECT_EQ(q.v.positionMs(), 15) << "the new track's own time, counted from its start";
}

TEST(VoiceQueue, TheLastTrackEndsOnlyWhenTheDeviceHasPlayedAll) {
    Queue q;
    q.v.queue(std::make_unique<FakeDecoder>(5, 2000));  // 220 frames: ends in A's last buffer
    // 220 frames of A and 220 of the queued track share the third buffer. With nothing queued
    // behind them the fill is one frame short and the voice begins to drain.
    EXPECT_EQ(q.fill(3), 440);
    EXPECT_EQ(q.v.state(), Voice::State::Draining);
    EXPECT_TRUE(q.v.sounding()) << "IsPlaying stays -1 while the device holds the tail";
    // 882 frames is still inside A's 1102, so the change has not been heard.
    q.v.played(2 * kFrames);
    EXPECT_EQ(q.v.takeovers(), 0u);
    EXPECT_TRUE(q.v.sounding());
    // Everything left counts as heard here: first the change of track, then the end. Otherwise a
    // caller counting takeovers would miss one.
    q.v.drained();  // the last buffer came back before it was counted as played
    EXPECT_EQ(q.v.takeovers(), 1u) << "the end of the queue is also the end of the track before it";
    EXPECT_EQ(q.v.state(), Voice::State::Ended);
    EXPECT_FALSE(q.v.sounding());
    EXPECT_EQ(q.v.positionMs(), 5) << "the length of the track heard last";
    EXPECT_EQ(q.v.position(), 100);
}

TEST(VoiceQueue, ATrackQueuedWhileTheLastDrainsFollowsWhatTheDeviceHolds) {
    Queue q;
    EXPECT_EQ(q.fill(3), 220);
    ASSERT_EQ(q.v.state(), Voice::State::Draining);
    const uint32_t epoch = q.v.epoch();
    // The decoding had run out, so the voice returns from draining to sounding. The epoch must
    // stay, or A's last frames, still in the device, would be cut off.
    ASSERT_TRUE(q.v.queue(std::make_unique<FakeDecoder>(1000, 2000)));
    EXPECT_EQ(q.v.epoch(), epoch) << "what the device holds stays";
    EXPECT_EQ(q.v.state(), Voice::State::Sounding);
    EXPECT_EQ(q.fill(), kFrames);
    EXPECT_EQ(q.sample(0), 2000) << "from the queued track's start";
    // 441 + 441 + 220, exactly A's length, so the change falls on its last frame and the new track
    // stands at 0.
    q.v.played(1102);  // the device counts frames of sound: A's last buffer was short
    EXPECT_EQ(q.v.takeovers(), 1u);
    EXPECT_EQ(q.v.positionMs(), 0);
    q.v.played(kFrames);
    EXPECT_EQ(q.v.positionMs(), 10);
}

TEST(VoiceQueue, CommandsClearOrKeepTheQueue) {
    struct Case {
        const char* what;
        int fillsFirst;  // 3: the queued track's rendering has begun, not heard
        void (*act)(Voice&);
        bool wantQueued;
        int wantAfterEnd;  // the value heard right after A's end: 2000 queued, 0 silence
    };
    // A seek moves within A, the track still heard, and keeps the queue; 40 percent is 10 ms.
    // Stop, restart, load and a null queue all drop it. The rows with 3 fills matter because part
    // of the queued track is then already decoded and has to be taken back.
    const Case cases[] = {
        {"seek", 0, [](Voice& v) { v.seek(40); }, true, 2000},
        {"seek after rendering began", 3, [](Voice& v) { v.seek(40); }, true, 2000},
        {"stop", 0, [](Voice& v) { v.stop(); }, false, 0},
        {"stop after rendering began", 3, [](Voice& v) { v.stop(); }, false, 0},
        {"restart", 3, [](Voice& v) { v.restart(); }, false, 0},
        {"load", 0, [](Voice& v) { v.load(std::make_unique<FakeDecoder>(25, 1000)); }, false, 0},
        {"clear", 0, [](Voice& v) { EXPECT_TRUE(v.queue(nullptr)); }, false, 0},
        {"clear after rendering began", 3, [](Voice& v) { EXPECT_TRUE(v.queue(nullptr)); }, false, 0},
    };
    for (const auto& c : cases) {
        Queue q;
        q.v.queue(std::make_unique<FakeDecoder>(1000, 2000));
        q.fill(c.fillsFirst);
        c.act(q.v);
        EXPECT_EQ(q.v.queued(), c.wantQueued) << c.what;
        EXPECT_EQ(q.v.takeovers(), 0u) << c.what;
        // The two stop rows leave silence, so playback is started again to see what now follows A.
        if (!q.v.sounding()) q.v.restart();
        // Render until A is done and look at the first frame after it.
        std::vector<int16_t> heard;
        for (int i = 0; i < 6; ++i) {
            q.fill();
            heard.insert(heard.end(), q.b.begin(), q.b.end());
        }
        // The first sample that is not A's own value shows what comes after it: 2000 if the queue
        // survived, 0 if not.
        auto end = std::find_if(heard.begin(), heard.end(), [](int16_t x) { return x != 1000; });
        ASSERT_NE(end, heard.end()) << c.what;
        EXPECT_EQ(*end, c.wantAfterEnd) << c.what;
        if (c.wantAfterEnd) {
            // The queued track starts again from its start: 6 buffers less A's 25 ms.
            q.v.played(6 * kFrames);
            EXPECT_EQ(q.v.takeovers(), 1u) << c.what;
        }
    }
}

// After 3 fills and one buffer heard, the device still holds A's rest and 221 frames of the first
// queued track. Replacing that track drops both, so A has to be rendered again from the 10 ms
// heard. With no fills nothing has been rendered, so the epoch may stay.
TEST(VoiceQueue, ASecondQueueReplacesTheFirstEvenOnceItsRenderingBegan) {
    for (int fillsFirst : {0, 3}) {
        Queue q;
        q.v.queue(std::make_unique<FakeDecoder>(1000, 2000));
        q.fill(fillsFirst);
        q.v.played(kFrames);
        // Taken before the replacement, because dropping the device's audio must not move the
        // place that was heard.
        const int heardMs = q.v.positionMs();
        const uint32_t epoch = q.v.epoch();
        ASSERT_TRUE(q.v.queue(std::make_unique<FakeDecoder>(1000, 3000)));
        EXPECT_EQ(q.v.positionMs(), heardMs) << fillsFirst;
        EXPECT_EQ(q.v.epoch() != epoch, fillsFirst == 3)
            << "audio of the replaced track already in the device is dropped, else nothing is";
        std::vector<int16_t> heard;
        // Four buffers are 1764 frames, more than the whole of A, so the second queued track
        // appears in both rounds.
        for (int i = 0; i < 4; ++i) {
            q.fill();
            heard.insert(heard.end(), q.b.begin(), q.b.end());
        }
        EXPECT_EQ(std::count(heard.begin(), heard.end(), 2000), 0) << fillsFirst;
        EXPECT_GT(std::count(heard.begin(), heard.end(), 3000), 0) << fillsFirst;
        EXPECT_EQ(std::count(heard.begin(), heard.end(), 0), 0) << "no silence at the change " << fillsFirst;
    }
}

// A queue needs a current track to follow, so a decoder given to an empty voice is refused and not
// kept.
TEST(VoiceQueue, NothingLoadedRefusesAQueueAndAFailedOneLeavesNothingQueued) {
    Voice empty;
    EXPECT_FALSE(empty.queue(std::make_unique<FakeDecoder>(1000, 2000)));
    EXPECT_FALSE(empty.queued());
    EXPECT_TRUE(empty.queue(nullptr)) << "clearing an empty queue is no error";
    Queue q;
    q.v.queue(std::make_unique<FakeDecoder>(1000, 2000));
    // Also takes away the track queued on the line above, so A ends alone with its 220 frames.
    q.v.queue(nullptr);  // what the library passes for a file it could not open
    EXPECT_EQ(q.fill(3), 220);
    EXPECT_EQ(q.v.state(), Voice::State::Draining);
}

// The queued track has 4800 frames at 48 kHz, which must become 4410 at 44.1 kHz. One frame either
// way is allowed for rounding in the conversion.
TEST(VoiceQueue, AQueuedTrackAtAnotherRateIsConvertedToTheDevicesRate) {
    Queue q;
    q.v.queue(std::make_unique<FakeDecoder>(100, 2000, 48000));
    EXPECT_EQ(q.v.sampleRate(), kSampleRate);
    int64_t frames = 0;
    // 20 buffers hold 8820 frames, more than the 5512 to come, so the last fills add little or
    // nothing and the sum is the full length.
    for (int i = 0; i < 20; ++i) frames += q.fill();
    EXPECT_NEAR(frames - 1102, 4410, 1) << "100 ms at 44.1 kHz";
    q.v.played(20 * kFrames);
    EXPECT_EQ(q.v.takeovers(), 1u);
    EXPECT_EQ(q.v.sampleRate(), kSampleRate) << "the device is never reopened for it";
    q.v.drained();
    // The track's own length, not one worked out from converted frames.
    EXPECT_EQ(q.v.positionMs(), 100);
}

// The level history keeps eight buffers; past that the newest entry takes the rest in, with
// their frames and the loudest of their peaks.
TEST(VoiceLevel, PastEightQueuedBuffersTheNewestEntryHoldsTheRest) {
    Voice v;
    auto owned = std::make_unique<FakeDecoder>(1000, 0);
    FakeDecoder* fake = owned.get();
    v.load(std::move(owned));
    auto b = buffer();
    // Peaks 1..10 percent (327 is just under 1 %, which counts as 1); the tenth is the loudest
    // of the merged three.
    const int16_t values[] = {327, 654, 981, 1308, 1635, 1962, 2289, 2616, 1000, 3270};
    for (int16_t value : values) {
        fake->setValue(value);
        v.fill(b.data(), kFrames);
    }
    // The first seven buffers have entries of their own, so the level rises by one with each
    // buffer played.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(v.level(), i + 1) << i;
        v.played(kFrames);
    }
    EXPECT_EQ(v.level(), 10) << "buffers 8 to 10 share one entry";
    // Plays one of the three buffers that share the eighth entry. The loudest peak stands for all
    // three, although it came from the last of them.
    v.played(kFrames);
    EXPECT_EQ(v.level(), 10) << "still two buffers of that entry in the device";
    // By now the older entries are used up, so this buffer gets its own. If it were merged into
    // the last one, the level would jump to 100 too early.
    fake->setValue(32767);
    v.fill(b.data(), kFrames);
    EXPECT_EQ(v.level(), 10) << "a new buffer is heard after the merged ones, not before";
    // Uses up the 882 frames left in the shared entry, after which the new buffer is the one
    // heard.
    v.played(2 * kFrames);
    EXPECT_EQ(v.level(), 100);
    v.played(kFrames);
    EXPECT_EQ(v.level(), 100) << "the last buffer heard holds";
}

// Of the 12 buffers the first two are A's alone, at 4 percent. The third has 220 frames at 1000
// and 221 at 16384 and shows the louder, 51.
TEST(VoiceLevel, ABufferSpanningTwoTracksShowsTheLouderAndTheHistoryGoesOnAfterTheSwitch) {
    Queue q;
    q.v.queue(std::make_unique<FakeDecoder>(1000, 16384));
    for (int i = 0; i < 12; ++i) q.fill();
    EXPECT_EQ(q.v.level(), 4) << "A's first buffer";
    q.v.played(2 * kFrames);
    EXPECT_EQ(q.v.level(), 51) << "A's end and the queued track's start in one buffer";
    q.v.played(kFrames);
    EXPECT_EQ(q.v.takeovers(), 1u);
    // Nine buffers are left after the change, more than the history has entries. The level must
    // not fall out on the way through the shared entry, nor after the last buffer.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(q.v.level(), 51) << i;
        q.v.played(kFrames);
    }
    EXPECT_EQ(q.v.level(), 51);
}

}  // namespace
}  // namespace dralvex
