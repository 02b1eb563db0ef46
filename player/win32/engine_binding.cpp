// dralvex.dll bound by name: one table of the exported names and their signatures (dralvex.h),
// looked up once, at the first call; a missing library or function is a failed call.
#include <windows.h>

#include "dralvex.h"
#include "system_ports.hpp"

namespace orvel::player::win32 {
namespace {

// The exports are undecorated; a 32-bit build of the library without a .def file would export
// the stdcall-decorated form (_Name@bytes), which is tried second.
enum Fn { kInit, kCreateHandle, kPlay, kStop, kIsPlaying, kGetPosition, kSetPosition, kKill, kGetLevel, kCount };

struct Export {
    const char* name;
    const char* decorated;
};

// Indexed by Fn; the signatures are the typedefs of dralvex.h. GetLevel is optional.
constexpr Export kExports[kCount] = {
    {"ZVAudiereInit", "_ZVAudiereInit@0"},                  // ZVAudiereInitFn
    {"ZVAudiereCreateHandle", "_ZVAudiereCreateHandle@0"},  // ZVAudiereCreateHandleFn
    {"ZVAudierePlay", "_ZVAudierePlay@16"},                 // ZVAudierePlayFn
    {"ZVAudiereStop", "_ZVAudiereStop@4"},                  // ZVAudiereStopFn
    {"ZVAudiereIsPlaying", "_ZVAudiereIsPlaying@4"},        // ZVAudiereIsPlayingFn
    {"ZVAudiereGetPosition", "_ZVAudiereGetPosition@4"},    // ZVAudiereGetPositionFn
    {"ZVAudiereSetPosition", "_ZVAudiereSetPosition@8"},    // ZVAudiereSetPositionFn
    {"ZVAudiereKill", "_ZVAudiereKill@0"},                  // ZVAudiereKillFn
    {"ZVAudiereGetLevel", "_ZVAudiereGetLevel@4"},          // ZVAudiereGetLevelFn
};

struct Binding {
    FARPROC procs[kCount] = {};
};

const Binding& binding() {
    static const Binding bound = [] {
        Binding b;
        // Never freed: the library plays on a thread of its own until the process ends.
        HMODULE module = LoadLibraryA("dralvex.dll");
        if (!module) return b;
        for (int i = 0; i < kCount; ++i) {
            FARPROC f = GetProcAddress(module, kExports[i].name);
#ifndef _WIN64
            if (!f) f = GetProcAddress(module, kExports[i].decorated);
#endif
            b.procs[i] = f;
        }
        return b;
    }();
    return bound;
}

// The bound function as its own type, or nullptr when missing.
template <typename F>
F bound(Fn which) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(binding().procs[which]));
}

}  // namespace

bool DralvexEngine::init() {
    const auto f = bound<ZVAudiereInitFn>(kInit);
    if (!f) return false;
    f();
    return true;
}

std::optional<std::int32_t> DralvexEngine::createHandle() {
    const auto f = bound<ZVAudiereCreateHandleFn>(kCreateHandle);
    if (!f) return std::nullopt;
    return f();
}

bool DralvexEngine::play(std::int32_t handle, const std::string& path, std::int32_t a, std::int32_t b) {
    const auto f = bound<ZVAudierePlayFn>(kPlay);
    if (!f) return false;
    f(handle, path.c_str(), a, b);
    return true;
}

bool DralvexEngine::stop(std::int32_t handle) {
    const auto f = bound<ZVAudiereStopFn>(kStop);
    if (!f) return false;
    f(handle);
    return true;
}

std::optional<std::int32_t> DralvexEngine::isPlaying(std::int32_t handle) {
    const auto f = bound<ZVAudiereIsPlayingFn>(kIsPlaying);
    if (!f) return std::nullopt;
    return f(handle);
}

std::optional<std::int32_t> DralvexEngine::getPosition(std::int32_t handle) {
    const auto f = bound<ZVAudiereGetPositionFn>(kGetPosition);
    if (!f) return std::nullopt;
    return f(handle);
}

bool DralvexEngine::setPosition(std::int32_t handle, std::int32_t position) {
    const auto f = bound<ZVAudiereSetPositionFn>(kSetPosition);
    if (!f) return false;
    f(handle, position);
    return true;
}

bool DralvexEngine::kill() {
    const auto f = bound<ZVAudiereKillFn>(kKill);
    if (!f) return false;
    f();
    return true;
}

std::optional<std::int32_t> DralvexEngine::getLevel(std::int32_t handle) {
    const auto f = bound<ZVAudiereGetLevelFn>(kGetLevel);
    if (!f) return std::nullopt;
    return f(handle);
}

bool DralvexEngine::hasLevel() { return binding().procs[kGetLevel] != nullptr; }

}  // namespace orvel::player::win32
