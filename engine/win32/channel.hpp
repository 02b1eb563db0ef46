// One engine handle: its Voice and the thread that feeds the sound device from it.
//
// Thread contract: every public member may be called from any thread. Commands change the
// Voice under the lock, wake the output thread and wait until it has dropped the audio that
// the change made wrong, so that after Stop returns nothing more sounds. Only the output
// thread touches the device.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "open_track.hpp"
#include "voice.hpp"
#include "win32/unique_handle.hpp"

namespace dralvex {

class Channel {
public:
    // Null when the thread or its events cannot be made.
    static std::shared_ptr<Channel> create();
    ~Channel();  // ends the output thread; not under the loader lock
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Replaces what plays with `track`; false (and silent) when it holds nothing playable.
    bool play(Track track);
    void stop();
    bool restart();
    bool seek(int32_t percent);
    bool sounding();
    // `track` follows the current one gaplessly; false (and nothing queued) when it holds no
    // decoder, a MIDI file included, or when no decoder-played track is loaded.
    bool queue(Track track);
    void clearQueue();
    // From now on the end of a track and a queued track's takeover are posted to `window`
    // (null: no notices) with wParam `handle`.
    void setNotify(HWND window, UINT message, int32_t handle);
    int position();
    int positionMs();
    int level();

private:
    Channel() = default;
    static DWORD WINAPI threadMain(void* self);
    void run();
    template <class Change>
    auto command(Change change);

    // A MIDI file: the sequencer plays it, the Voice stays empty. Under the lock.
    bool midiSounding();  // notices the sequencer's end
    int midiPositionMs();
    // Posts a notice, if asked for, for each takeover since the last look and, with `ended`,
    // for the end. Under the lock, so that IsPlaying answers 0 only once the end is posted.
    void postNotices(bool ended);

    struct Notify {
        HWND window = nullptr;
        UINT message = 0;
        int32_t handle = 0;
    };

    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE caughtUp_ = CONDITION_VARIABLE_INIT;
    Voice voice_;
    uint32_t threadEpoch_ = 0;  // the Voice epoch the output thread has acted on
    std::unique_ptr<MidiSequence> midi_;
    bool midiPlaying_ = false;  // told to sound and not yet ended or stopped
    bool midiEnded_ = false;
    int midiHeldMs_ = 0;  // where a stopped sequence goes on from
    Notify notify_;       // under the lock
    uint32_t noticedTakeovers_ = 0;
    bool quit_ = false;
    orvel::win32::UniqueKernelHandle wake_;  // auto-reset: a command or quit is waiting
    orvel::win32::UniqueKernelHandle thread_;
};

}  // namespace dralvex
