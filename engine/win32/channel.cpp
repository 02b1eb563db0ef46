// The output thread: a small ring of waveOut buffers refilled from the Voice as the device
// hands them back; it sleeps on events between buffers and while nothing plays.
#include "channel.hpp"

#include <mmsystem.h>

#include <array>
#include <utility>
#include <vector>

#include "win32/srw_lock.hpp"

namespace dralvex {
namespace {

// ~370 ms a buffer, three in the ring: under Wine every buffer's trip through the device costs
// system calls in this thread, so few, large buffers keep the engine's cost near the decoder's
// own. Commands drop the queue, so the ring's length never delays Stop or a seek.
constexpr int kBufferFrames = 16384;
constexpr int kBuffers = 3;
// A device left open after the sound stops is closed after this long, so that a Stop/Play pair
// does not reopen it but an idle handle holds nothing. Until then the system may feed it
// silence.
constexpr DWORD kIdleCloseMs = 1000;
// A command waits this long at most for the output thread; a stuck device must not hang the caller.
constexpr DWORD kCommandWaitMs = 5000;

using Lock = orvel::win32::SrwGuard;

// The device and its ring, owned by the output thread alone.
class Device {
public:
    explicit Device(HANDLE done) : done_(done) {
        for (auto& b : ring_) b.samples.assign(kBufferFrames * kChannels, 0);
    }
    ~Device() { close(); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // At the track's rate: a device open at another is closed first.
    bool open(int rate) {
        if (wave_ && rate == rate_) return true;
        close();
        WAVEFORMATEX f{};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = kChannels;
        f.nSamplesPerSec = static_cast<DWORD>(rate);
        f.wBitsPerSample = 16;
        f.nBlockAlign = f.nChannels * f.wBitsPerSample / 8;
        f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
        if (waveOutOpen(&wave_, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(done_), 0, CALLBACK_EVENT) !=
            MMSYSERR_NOERROR) {
            wave_ = nullptr;
            return false;
        }
        rate_ = rate;
        for (auto& b : ring_) {
            b.header = WAVEHDR{};
            b.header.lpData = reinterpret_cast<LPSTR>(b.samples.data());
            b.header.dwBufferLength = kBufferFrames * kChannels * sizeof(int16_t);
            waveOutPrepareHeader(wave_, &b.header, sizeof(WAVEHDR));
        }
        return true;
    }
    bool isOpen() const { return wave_ != nullptr; }

    void close() {
        if (!wave_) return;
        waveOutReset(wave_);
        for (auto& b : ring_) {
            waveOutUnprepareHeader(wave_, &b.header, sizeof(WAVEHDR));
            b.frames = 0;
        }
        waveOutClose(wave_);
        wave_ = nullptr;
    }

    // Every queued buffer comes back at once, unplayed, and is not counted as played.
    void flush() {
        if (wave_) waveOutReset(wave_);
        for (auto& b : ring_) b.frames = 0;
    }

    // Frames of the buffers the device has finished since the last call.
    int collectPlayed() {
        int played = 0;
        for (auto& b : ring_)
            if (!queued(b)) played += std::exchange(b.frames, 0);
        return played;
    }

    // A buffer the device is not holding, or null.
    int16_t* freeBuffer() {
        for (auto& b : ring_)
            if (!queued(b)) return b.samples.data();
        return nullptr;
    }
    // A buffer short of sound (a track's end) is handed over short, so that the device hands
    // it back when its last frame has been heard, not after a tail of silence.
    void write(int16_t* samples, int frames) {
        for (auto& b : ring_)
            if (b.samples.data() == samples) {
                const DWORD bytes = static_cast<DWORD>(frames) * kChannels * sizeof(int16_t);
                if (b.header.dwBufferLength != bytes) {
                    waveOutUnprepareHeader(wave_, &b.header, sizeof(WAVEHDR));
                    b.header.dwFlags = 0;
                    b.header.dwBufferLength = bytes;
                    waveOutPrepareHeader(wave_, &b.header, sizeof(WAVEHDR));
                }
                b.header.dwFlags &= ~WHDR_DONE;
                b.frames = frames;
                if (waveOutWrite(wave_, &b.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) b.header.dwFlags |= WHDR_DONE;
            }
    }
    bool idle() const {
        for (auto& b : ring_)
            if (queued(b)) return false;
        return true;
    }

private:
    struct Buffer {
        std::vector<int16_t> samples;
        WAVEHDR header{};
        int frames = 0;  // of sound in it, counted as played when it comes back
    };
    static bool queued(const Buffer& b) { return (b.header.dwFlags & WHDR_INQUEUE) && !(b.header.dwFlags & WHDR_DONE); }

    HANDLE done_;
    HWAVEOUT wave_ = nullptr;
    int rate_ = 0;
    std::array<Buffer, kBuffers> ring_;
};

}  // namespace

std::shared_ptr<Channel> Channel::create() {
    std::shared_ptr<Channel> c(new Channel);
    c->wake_.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!c->wake_) return nullptr;
    // The thread holds a reference to this DLL so that a FreeLibrary without Kill cannot unmap
    // the code it runs.
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&threadMain), &self))
        return nullptr;
    c->thread_.reset(CreateThread(nullptr, 0, threadMain, c.get(), 0, nullptr));
    if (!c->thread_) {
        FreeLibrary(self);
        return nullptr;
    }
    return c;
}

Channel::~Channel() {
    if (!thread_) return;
    {
        Lock l(lock_);
        quit_ = true;
    }
    SetEvent(wake_.get());
    WaitForSingleObject(thread_.get(), INFINITE);
}

DWORD WINAPI Channel::threadMain(void* self) {
    static_cast<Channel*>(self)->run();
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&threadMain), &module);
    FreeLibraryAndExitThread(module, 0);
}

template <class Change>
auto Channel::command(Change change) {
    Lock l(lock_);
    uint32_t before = voice_.epoch();
    auto result = change(voice_);
    if (voice_.epoch() != before) {
        SetEvent(wake_.get());
        DWORD start = GetTickCount();
        while (threadEpoch_ != voice_.epoch() && !quit_) {
            DWORD waited = GetTickCount() - start;
            if (waited >= kCommandWaitMs || !SleepConditionVariableSRW(&caughtUp_, &lock_, kCommandWaitMs - waited, 0))
                break;
        }
    }
    return result;
}

bool Channel::play(Track track) {
    std::unique_ptr<MidiSequence> previous;  // closed after the lock, when this call returns
    {
        Lock l(lock_);
        previous = std::move(midi_);
        midiPlaying_ = midiEnded_ = false;
        midiHeldMs_ = 0;
    }
    if (previous) previous->stop();
    bool sounding = command([&](Voice& v) {
        v.load(std::move(track.decoder));
        return v.sounding();
    });
    if (!track.midi) return sounding;
    Lock l(lock_);
    if (!track.midi->play(0)) return false;
    midi_ = std::move(track.midi);
    midiPlaying_ = true;
    return true;
}

void Channel::stop() {
    {
        Lock l(lock_);
        if (midi_) {
            if (midiSounding()) midiHeldMs_ = midi_->positionMs();
            midi_->stop();
            midiPlaying_ = false;
            return;
        }
    }
    command([](Voice& v) {
        v.stop();
        return 0;
    });
}

bool Channel::restart() {
    {
        Lock l(lock_);
        if (midi_) {
            midiEnded_ = false;
            midiHeldMs_ = 0;
            midiPlaying_ = midi_->play(0);
            return midiPlaying_;
        }
    }
    return command([](Voice& v) { return v.restart(); });
}

bool Channel::seek(int32_t percent) {
    {
        Lock l(lock_);
        if (midi_) {
            int ms = msAtPercent(percent, midi_->lengthMs());
            midiEnded_ = false;
            if (midiSounding()) {
                midiPlaying_ = midi_->play(ms);
            } else {
                midiHeldMs_ = ms;
            }
            return true;
        }
    }
    return command([&](Voice& v) { return v.seek(percent); });
}

bool Channel::sounding() {
    Lock l(lock_);
    return midi_ ? midiSounding() : voice_.sounding();
}

bool Channel::queue(Track track) {
    if (!track.decoder) {
        // A MIDI file plays through the sequencer, which cannot follow in this stream: the
        // caller plays it itself. What was queued before is not what the caller wants now.
        clearQueue();
        return false;
    }
    bool queued = command([&](Voice& v) { return v.queue(std::move(track.decoder)); });
    // A voice that had rendered its last track goes on rendering.
    SetEvent(wake_.get());
    return queued;
}

void Channel::clearQueue() {
    command([](Voice& v) { return v.queue(nullptr); });
}

void Channel::setNotify(HWND window, UINT message, int32_t handle) {
    Lock l(lock_);
    notify_ = {window, message, handle};
}

void Channel::postNotices(bool ended) {
    auto post = [&](LPARAM what) {
        if (notify_.window) PostMessageW(notify_.window, notify_.message, static_cast<WPARAM>(notify_.handle), what);
    };
    for (uint32_t now = voice_.takeovers(); noticedTakeovers_ != now; ++noticedTakeovers_) post(2);
    if (ended) post(1);
}

int Channel::position() {
    Lock l(lock_);
    if (midi_) return midiEnded_ ? 100 : percentOf(midiPositionMs(), midi_->lengthMs());
    return voice_.position();
}

int Channel::positionMs() {
    Lock l(lock_);
    return midi_ ? midiPositionMs() : voice_.positionMs();
}

int Channel::level() {
    Lock l(lock_);
    // The synthesizer's sound never passes through here.
    return midi_ ? 0 : voice_.level();
}

bool Channel::midiSounding() {
    if (midiPlaying_ && !midi_->playing()) {
        midiPlaying_ = false;
        midiEnded_ = true;
    }
    return midiPlaying_;
}

int Channel::midiPositionMs() {
    if (midiSounding()) return midi_->positionMs();
    return midiEnded_ ? midi_->lengthMs() : midiHeldMs_;
}

void Channel::run() {
    orvel::win32::UniqueKernelHandle done(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!done) {
        // No thread to wait for: commands must not sit out their timeout.
        Lock l(lock_);
        quit_ = true;
        WakeAllConditionVariable(&caughtUp_);
        return;
    }
    Device device(done.get());
    uint32_t seen = 0;
    for (;;) {
        bool changed = false;
        bool sounding = false;
        int rate = kSampleRate;
        {
            Lock l(lock_);
            if (quit_) break;
            changed = voice_.epoch() != seen;
            seen = voice_.epoch();
            sounding = voice_.sounding();
            rate = voice_.sampleRate();
        }
        if (changed) {
            device.flush();
            Lock l(lock_);
            threadEpoch_ = seen;
            WakeAllConditionVariable(&caughtUp_);
        }

        if (!sounding) {
            if (!device.isOpen()) {
                WaitForSingleObject(wake_.get(), INFINITE);
            } else if (WaitForSingleObject(wake_.get(), kIdleCloseMs) == WAIT_TIMEOUT) {
                device.close();
            }
            continue;
        }

        if (!device.open(rate)) {
            // No sound device: the track cannot be heard, so it is not playing.
            Lock l(lock_);
            if (voice_.epoch() == seen) {
                voice_.stop();
                seen = threadEpoch_ = voice_.epoch();
                WakeAllConditionVariable(&caughtUp_);
            }
            continue;
        }

        if (int played = device.collectPlayed()) {
            Lock l(lock_);
            if (voice_.epoch() == seen) voice_.played(played);
            postNotices(false);
        }
        bool draining = false;
        while (int16_t* buffer = device.freeBuffer()) {
            int made = 0;
            {
                Lock l(lock_);
                if (voice_.epoch() != seen) break;  // a command came: handle it before writing more
                made = voice_.fill(buffer, kBufferFrames);
                draining = voice_.state() == Voice::State::Draining;
                postNotices(false);
            }
            if (made == 0) break;
            device.write(buffer, made);
        }
        if (draining && device.idle()) {
            Lock l(lock_);
            if (voice_.epoch() == seen && voice_.state() == Voice::State::Draining) {
                voice_.drained();
                postNotices(true);
            }
            continue;
        }
        HANDLE events[] = {wake_.get(), done.get()};
        WaitForMultipleObjects(2, events, FALSE, INFINITE);
    }
    device.close();
}

}  // namespace dralvex
