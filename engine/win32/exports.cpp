// The exported functions: the handle table and the rules for calls that find no handle.
#define DRALVEX_BUILDING
#include "dralvex.h"

#include <windows.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <new>

#include "channel.hpp"
#include "module_decoder.hpp"
#include "mpeg_decoder.hpp"
#include "win32/srw_lock.hpp"

namespace dralvex {
namespace {

using orvel::win32::SrwGuard;
using orvel::win32::SrwMode;
using Channels = std::map<int32_t, std::shared_ptr<Channel>>;

// Constant-initialised and trivially destroyed: a program that exits without Kill (as the
// player's close button does) must not have its handles torn down after the loader has
// already ended their threads, so the table is never freed, only emptied by Kill.
struct Library {
    SRWLOCK lock = SRWLOCK_INIT;  // held through SrwGuard: an allocation may throw inside
    bool ready = false;
    int32_t next = 1;
    Channels* channels = nullptr;  // made by the first Init
};
constinit Library g_library;

Library& library() { return g_library; }

// The channel behind `handle`, kept alive for the call even if another thread runs Kill.
std::shared_ptr<Channel> find(int32_t handle) {
    Library& lib = library();
    const SrwGuard l(lib.lock, SrwMode::Shared);
    if (!lib.ready) return nullptr;
    auto it = lib.channels->find(handle);
    return it != lib.channels->end() ? it->second : nullptr;
}

// No exception crosses the library's edge: a failed call answers 0.
template <class F>
int32_t guarded(F f) noexcept {
    try {
        return f();
    } catch (...) {
        return 0;
    }
}

template <class F>
int32_t onChannel(int32_t handle, F f) noexcept {
    return guarded([&] {
        auto c = find(handle);
        return c ? f(*c) : 0;
    });
}

}  // namespace
}  // namespace dralvex

using dralvex::Channel;

extern "C" {

int32_t DRALVEX_CALL ZVAudiereInit(void) {
    return dralvex::guarded([] {
        {
            dralvex::Library& lib = dralvex::library();
            const dralvex::SrwGuard l(lib.lock);
            if (!lib.channels) lib.channels = new (std::nothrow) dralvex::Channels;
            lib.ready = lib.channels != nullptr;
        }
        // Early, so the first Play does not pay for it.
        dralvex::bindModuleLibrary();
        dralvex::bindMpegLibrary();
        return 1;
    });
}

int32_t DRALVEX_CALL ZVAudiereCreateHandle(void) {
    return dralvex::guarded([] {
        // Declared before the lock, so that an unused channel ends its thread outside it.
        auto c = Channel::create();
        if (!c) return 0;
        dralvex::Library& lib = dralvex::library();
        const dralvex::SrwGuard l(lib.lock);
        int32_t id = 0;
        if (lib.ready) {
            // Small positive numbers, never reused until they wrap.
            while (id == 0) {
                int32_t candidate = lib.next;
                lib.next = candidate == INT32_MAX ? 1 : candidate + 1;
                if (!lib.channels->count(candidate)) id = candidate;
            }
            lib.channels->emplace(id, c);
        }
        return id;
    });
}

int32_t DRALVEX_CALL ZVAudierePlay(int32_t handle, const char* path, int32_t, int32_t) {
    return dralvex::onChannel(handle, [&](Channel& c) {
        // Opened before the handle is touched: reading a large file does not hold up the sound.
        return c.play(dralvex::openTrack(path)) ? 1 : 0;
    });
}

int32_t DRALVEX_CALL ZVAudierePlayW(int32_t handle, const wchar_t* path, int32_t, int32_t) {
    return dralvex::onChannel(handle, [&](Channel& c) { return c.play(dralvex::openTrack(path)) ? 1 : 0; });
}

int32_t DRALVEX_CALL ZVAudiereStop(int32_t handle) {
    return dralvex::onChannel(handle, [](Channel& c) {
        c.stop();
        return 1;
    });
}

int32_t DRALVEX_CALL ZVAudiereIsPlaying(int32_t handle) {
    return dralvex::onChannel(handle, [](Channel& c) { return c.sounding() ? -1 : 0; });
}

int32_t DRALVEX_CALL ZVAudiereGetPosition(int32_t handle) {
    return dralvex::onChannel(handle, [](Channel& c) { return c.position(); });
}

int32_t DRALVEX_CALL ZVAudiereGetPositionMs(int32_t handle) {
    return dralvex::onChannel(handle, [](Channel& c) { return c.positionMs(); });
}

int32_t DRALVEX_CALL ZVAudiereSetPosition(int32_t handle, int32_t position) {
    return dralvex::onChannel(handle, [&](Channel& c) { return c.seek(position) ? 1 : 0; });
}

int32_t DRALVEX_CALL ZVAudiereRestart(int32_t handle) {
    return dralvex::onChannel(handle, [](Channel& c) { return c.restart() ? 1 : 0; });
}

int32_t DRALVEX_CALL ZVAudiereGetLevel(int32_t handle) {
    return dralvex::onChannel(handle, [](Channel& c) { return c.level(); });
}

int32_t DRALVEX_CALL ZVAudiereDestroyHandle(int32_t handle) {
    return dralvex::guarded([&] {
        dralvex::Library& lib = dralvex::library();
        std::shared_ptr<Channel> c;  // the channel's thread ends as `c` goes, after the lock
        const dralvex::SrwGuard l(lib.lock);
        if (!lib.ready) return 0;
        auto it = lib.channels->find(handle);
        if (it == lib.channels->end()) return 0;
        c = std::move(it->second);
        lib.channels->erase(it);
        return 1;
    });
}

int32_t DRALVEX_CALL ZVAudiereKill(void) {
    return dralvex::guarded([] {
        dralvex::Library& lib = dralvex::library();
        dralvex::Channels gone;  // every channel's thread ends as `gone` goes, after the lock
        const dralvex::SrwGuard l(lib.lock);
        lib.ready = false;
        if (lib.channels) gone.swap(*lib.channels);
        return 1;
    });
}

int32_t DRALVEX_CALL ZVAudiereQueueW(int32_t handle, const wchar_t* path) {
    return dralvex::onChannel(handle, [&](Channel& c) {
        if (!path || !*path) {
            c.clearQueue();
            return 1;
        }
        // Opened and read ahead here, on the caller's thread, not while the sound waits.
        return c.queue(dralvex::openTrack(path)) ? 1 : 0;
    });
}

int32_t DRALVEX_CALL ZVAudiereSetNotify(int32_t handle, ZVAudiereWindow window, uint32_t message) {
    return dralvex::onChannel(handle, [&](Channel& c) {
        c.setNotify(static_cast<HWND>(window), message, handle);
        return 1;
    });
}

}  // extern "C"
