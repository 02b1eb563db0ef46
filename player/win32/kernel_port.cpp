// The kernel's answers about names, through the W forms; the core sees UTF-8 only.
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

}  // namespace

std::optional<std::string> SystemKernel::shortPathName(const std::string& path) {
    std::wstring wide(kWideBuffer, L'\0');
    const DWORD n = GetShortPathNameW(widen(path).c_str(), wide.data(), kWideBuffer);
    if (n == 0 || n >= kWideBuffer) return std::nullopt;
    return narrow(std::wstring_view(wide.data(), n));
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
