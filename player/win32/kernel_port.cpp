// The kernel calls of the path helpers and the MCI layer, through their W forms; the core's
// buffers and counts stay in UTF-8.
#include <windows.h>

#include "system_ports.hpp"
#include "win32/full_path.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

using orvel::win32::narrow;
using orvel::win32::widen;

// Large enough for any path the system hands out.
constexpr DWORD kWideBuffer = 32768;

// The kernel's contract in UTF-8 units: the text and a NUL when they fit `buffer`, else the
// size needed; 0 when the call failed.
std::uint32_t answer(const std::wstring& wide, DWORD n, std::string& buffer) {
    if (n == 0 || n >= wide.size()) return 0;
    const std::string text = narrow(std::wstring_view(wide.data(), n));
    if (text.size() + 1 > buffer.size()) return static_cast<std::uint32_t>(text.size() + 1);
    buffer.replace(0, text.size(), text);
    buffer[text.size()] = '\0';
    return static_cast<std::uint32_t>(text.size());
}

template <typename Call>
std::uint32_t folderCall(std::string& buffer, Call call) {
    std::wstring wide(kWideBuffer, L'\0');
    return answer(wide, call(wide), buffer);
}

}  // namespace

std::uint32_t SystemKernel::getShortPathName(const std::string& path, std::string& buffer) {
    const std::wstring w = widen(path);
    return folderCall(buffer, [&](std::wstring& out) { return GetShortPathNameW(w.c_str(), out.data(), kWideBuffer); });
}

std::uint32_t SystemKernel::getTempPath(std::string& buffer) {
    return folderCall(buffer, [](std::wstring& out) { return GetTempPathW(kWideBuffer, out.data()); });
}

std::uint32_t SystemKernel::getWindowsDirectory(std::string& buffer) {
    return folderCall(buffer, [](std::wstring& out) { return GetWindowsDirectoryW(out.data(), kWideBuffer); });
}

std::uint32_t SystemKernel::getSystemDirectory(std::string& buffer) {
    return folderCall(buffer, [](std::wstring& out) { return GetSystemDirectoryW(out.data(), kWideBuffer); });
}

bool SystemKernel::canOpenForReading(const std::string& path) {
    // No FILE_FLAG_BACKUP_SEMANTICS: a folder does not open, as it must not count as a file.
    const orvel::win32::UniqueFile file(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    return static_cast<bool>(file);
}

bool SystemKernel::setCurrentDrive(const std::string& root) {
    return SetCurrentDirectoryW(widen(root).c_str()) != FALSE;
}

bool SystemKernel::setCurrentFolder(const std::string& path) {
    return SetCurrentDirectoryW(widen(path).c_str()) != FALSE;
}

std::optional<std::string> SystemKernel::fullPathName(const std::string& path) {
    const std::optional<std::wstring> full = orvel::win32::fullPath(widen(path));
    if (!full) return std::nullopt;
    return narrow(*full);
}

std::string SystemKernel::ansiToUtf8(std::string_view ansi) {
    const std::wstring w = orvel::win32::fromAnsi(ansi);
    return w.empty() ? std::string(ansi) : narrow(w);
}

std::optional<std::string> SystemKernel::utf8ToAnsi(std::string_view utf8) {
    return orvel::win32::toAnsiExact(widen(utf8));
}

}  // namespace orvel::player::win32
