// MCI through mciSendStringW: commands and answers cross as UTF-16, so a file name in any script
// reaches the driver whole.
#include <windows.h>
#include <mmsystem.h>

#include "system_ports.hpp"
#include "win32/late_bound.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

// The multimedia library is bound at the first MCI command, not imported: most starts send none
// before the window is up, and by then the engine library has usually brought it in anyway.
struct MciCalls {
    decltype(&::mciSendStringW) sendString = nullptr;
    decltype(&::mciGetDeviceIDW) deviceId = nullptr;
};

const MciCalls& mciCalls() {
    static const MciCalls bound = [] {
        MciCalls m;
        const HMODULE winmm = orvel::win32::systemLibrary(L"winmm.dll");
        orvel::win32::bindExport(winmm, "mciSendStringW", m.sendString);
        orvel::win32::bindExport(winmm, "mciGetDeviceIDW", m.deviceId);
        return m;
    }();
    return bound;
}

}  // namespace

std::optional<std::string> SystemMci::send(const std::string& command, std::uint32_t returnLength) {
    // One spare character past the length MCI is told, so the answer always ends in a NUL.
    std::wstring buffer(static_cast<std::size_t>(returnLength) + 1, L'\0');
    const std::wstring wide = orvel::win32::widen(command);
    const auto sendString = mciCalls().sendString;
    if (!sendString) return std::nullopt;
    const MCIERROR error = sendString(wide.c_str(), buffer.data(), returnLength, window_);
    if (error != 0) return std::nullopt;
    return orvel::win32::narrow(orvel::win32::untilNul(buffer));
}

std::uint32_t SystemMci::deviceId(const std::string& alias) {
    const auto deviceId = mciCalls().deviceId;
    return deviceId ? deviceId(orvel::win32::widen(alias).c_str()) : 0;
}

}  // namespace orvel::player::win32
