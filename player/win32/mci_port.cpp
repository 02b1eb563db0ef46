// MCI through mciSendStringW: commands and answers cross as UTF-16, so a file name in any script
// reaches the driver whole.
#include <windows.h>
#include <mmsystem.h>

#include "system_ports.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {

std::optional<std::string> SystemMci::send(const std::string& command, std::uint32_t returnLength) {
    // One spare character past the length MCI is told, so the answer always ends in a NUL.
    std::wstring buffer(static_cast<std::size_t>(returnLength) + 1, L'\0');
    const std::wstring wide = orvel::win32::widen(command);
    const MCIERROR error = mciSendStringW(wide.c_str(), buffer.data(), returnLength, window_);
    if (error != 0) return std::nullopt;
    return orvel::win32::narrow(orvel::win32::untilNul(buffer));
}

std::uint32_t SystemMci::deviceId(const std::string& alias) {
    return mciGetDeviceIDW(orvel::win32::widen(alias).c_str());
}

}  // namespace orvel::player::win32
