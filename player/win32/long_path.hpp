// Path names for the kernel's W calls past MAX_PATH: the full name with the "\\?\" prefix.
#pragma once

#include <windows.h>

#include <string>

namespace orvel::player::win32 {

// The name a kernel file call should get for `path`: unchanged when it is short, else the full
// path (separators made "\", "." and ".." resolved) behind "\\?\" or "\\?\UNC\".
inline std::wstring kernelName(const std::wstring& path) {
    if (path.size() < MAX_PATH - 12 || path.rfind(L"\\\\?\\", 0) == 0) return path;
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n) return path;
    full.resize(written);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace orvel::player::win32
