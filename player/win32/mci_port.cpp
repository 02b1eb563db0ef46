// MCI through mciSendStringA: one 255-character return buffer per command, no callback window.
#include <windows.h>
#include <mmsystem.h>

#include "system_ports.hpp"

namespace orvel::player::win32 {

std::optional<std::string> SystemMci::send(const std::string& command, std::uint32_t returnLength) {
    // One spare character past the length MCI is told, so the answer always ends in a NUL.
    std::string buffer(static_cast<std::size_t>(returnLength) + 1, '\0');
    const MCIERROR error = mciSendStringA(command.c_str(), buffer.data(), returnLength, nullptr);
    if (error != 0) return std::nullopt;
    buffer.resize(buffer.find('\0'));
    return buffer;
}

}  // namespace orvel::player::win32
