// The kernel calls of the path helpers and the MCI layer, in their ANSI forms.
#include <windows.h>

#include "system_ports.hpp"
#include "win32/unique_handle.hpp"

namespace orvel::player::win32 {
namespace {

DWORD size(const std::string& buffer) { return static_cast<DWORD>(buffer.size()); }

}  // namespace

std::uint32_t SystemKernel::getShortPathName(const std::string& path, std::string& buffer) {
    return GetShortPathNameA(path.c_str(), buffer.data(), size(buffer));
}

std::uint32_t SystemKernel::getTempPath(std::string& buffer) { return GetTempPathA(size(buffer), buffer.data()); }

std::uint32_t SystemKernel::getWindowsDirectory(std::string& buffer) {
    return GetWindowsDirectoryA(buffer.data(), size(buffer));
}

std::uint32_t SystemKernel::getSystemDirectory(std::string& buffer) {
    return GetSystemDirectoryA(buffer.data(), size(buffer));
}

bool SystemKernel::canOpenForReading(const std::string& path) {
    // No FILE_FLAG_BACKUP_SEMANTICS: a folder does not open, as it must not count as a file.
    const orvel::win32::UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    return static_cast<bool>(file);
}

bool SystemKernel::setCurrentDrive(const std::string& root) { return SetCurrentDirectoryA(root.c_str()) != FALSE; }

bool SystemKernel::setCurrentFolder(const std::string& path) { return SetCurrentDirectoryA(path.c_str()) != FALSE; }

}  // namespace orvel::player::win32
