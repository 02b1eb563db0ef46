// dralvex.dll bound by name: one table of the exported names and their signatures (dralvex.h),
// looked up once, at the first call; a missing library or function is a failed call.
#include <windows.h>

#include "dralvex.h"
#include "system_ports.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

// The exports are undecorated; a 32-bit build of the library without a .def file would export
// the stdcall-decorated form (_Name@bytes), which is tried second.
enum Fn {
    kInit,
    kCreateHandle,
    kPlay,
    kStop,
    kIsPlaying,
    kGetPosition,
    kSetPosition,
    kKill,
    kGetLevel,
    kPlayW,
    kGetPositionMs,
    kQueueW,
    kSetNotify,
    kReadTagsW,
    kCount
};

struct Export {
    const char* name;
    const char* decorated;
};

// Indexed by Fn; the signatures are the typedefs of dralvex.h. GetLevel, PlayW and GetPositionMs
// and the rest after them are optional.
constexpr Export kExports[kCount] = {
    {"ZVAudiereInit", "_ZVAudiereInit@0"},                    // ZVAudiereInitFn
    {"ZVAudiereCreateHandle", "_ZVAudiereCreateHandle@0"},    // ZVAudiereCreateHandleFn
    {"ZVAudierePlay", "_ZVAudierePlay@16"},                   // ZVAudierePlayFn
    {"ZVAudiereStop", "_ZVAudiereStop@4"},                    // ZVAudiereStopFn
    {"ZVAudiereIsPlaying", "_ZVAudiereIsPlaying@4"},          // ZVAudiereIsPlayingFn
    {"ZVAudiereGetPosition", "_ZVAudiereGetPosition@4"},      // ZVAudiereGetPositionFn
    {"ZVAudiereSetPosition", "_ZVAudiereSetPosition@8"},      // ZVAudiereSetPositionFn
    {"ZVAudiereKill", "_ZVAudiereKill@0"},                    // ZVAudiereKillFn
    {"ZVAudiereGetLevel", "_ZVAudiereGetLevel@4"},            // ZVAudiereGetLevelFn
    {"ZVAudierePlayW", "_ZVAudierePlayW@16"},                 // ZVAudierePlayWFn
    {"ZVAudiereGetPositionMs", "_ZVAudiereGetPositionMs@4"},  // ZVAudiereGetPositionMsFn
    {"ZVAudiereQueueW", "_ZVAudiereQueueW@8"},                // ZVAudiereQueueWFn
    {"ZVAudiereSetNotify", "_ZVAudiereSetNotify@12"},         // ZVAudiereSetNotifyFn
    {"ZVAudiereReadTagsW", "_ZVAudiereReadTagsW@8"},          // ZVAudiereReadTagsWFn
};

struct Binding {
    FARPROC procs[kCount] = {};
};

const Binding& binding() {
    static const Binding bound = [] {
        Binding b;
        // Never freed: the library plays on a thread of its own until the process ends.
        HMODULE module = LoadLibraryW(L"dralvex.dll");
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

// The name the narrow export can open: the path in the ANSI code page when every character fits
// it, else its short form (which is ASCII where the volume keeps short names); empty when
// neither exists, so the library fails as it does for any unreadable file.
std::string ansiName(const std::wstring& path) {
    auto toAnsi = [](const std::wstring& w) { return orvel::win32::toAnsiExact(w).value_or(std::string()); };
    std::string direct = toAnsi(path);
    if (!direct.empty() && path.size() < MAX_PATH) return direct;
    std::wstring shortName(32768, L'\0');
    const DWORD n = GetShortPathNameW(path.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (n == 0 || n >= shortName.size()) return direct;
    shortName.resize(n);
    std::string viaShort = toAnsi(shortName);
    return viaShort.empty() ? direct : viaShort;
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
    const int32_t handle = f();
    if (const auto notify = bound<ZVAudiereSetNotifyFn>(kSetNotify); notify && handle != 0 && window_)
        notify(handle, window_, message_);
    return handle;
}

std::optional<bool> DralvexEngine::play(std::int32_t handle, const std::string& path, std::int32_t a, std::int32_t b) {
    const std::wstring wide = orvel::win32::widen(path);
    if (const auto w = bound<ZVAudierePlayWFn>(kPlayW)) return w(handle, wide.c_str(), a, b) != 0;
    const auto f = bound<ZVAudierePlayFn>(kPlay);
    if (!f) return std::nullopt;
    return f(handle, ansiName(wide).c_str(), a, b) != 0;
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

std::optional<std::int32_t> DralvexEngine::getPositionMs(std::int32_t handle) {
    const auto f = bound<ZVAudiereGetPositionMsFn>(kGetPositionMs);
    if (!f) return std::nullopt;
    return f(handle);
}

bool DralvexEngine::hasLevel() { return binding().procs[kGetLevel] != nullptr; }

ZVAudiereReadTagsWFn DralvexEngine::readTagsExport() { return bound<ZVAudiereReadTagsWFn>(kReadTagsW); }

bool DralvexEngine::canQueue() { return binding().procs[kQueueW] != nullptr; }

std::optional<bool> DralvexEngine::queue(std::int32_t handle, const std::string& path) {
    const auto f = bound<ZVAudiereQueueWFn>(kQueueW);
    if (!f) return std::nullopt;
    const std::wstring wide = orvel::win32::widen(path);
    return f(handle, wide.empty() ? nullptr : wide.c_str()) != 0;
}

}  // namespace orvel::player::win32
