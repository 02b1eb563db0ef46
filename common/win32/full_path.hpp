// Full path names for the system's W calls, and the "\\?\" form that reaches past MAX_PATH.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

namespace orvel::win32 {

// `path` made absolute against the current folder (separators "\", "." and ".." resolved), any
// length; nullopt when the system cannot form it.
inline std::optional<std::wstring> fullPath(const std::wstring& path) {
    const DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return std::nullopt;
    std::wstring full(n, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n) return std::nullopt;
    full.resize(written);
    return full;
}

// The full path behind "\\?\" (or "\\?\UNC\" for a share), the only form a kernel call takes past
// MAX_PATH - 1 characters; `path` itself when the system cannot form it.
inline std::wstring extendedLengthPath(const std::wstring& path) {
    const std::optional<std::wstring> full = fullPath(path);
    if (!full) return path;
    if (full->starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full->substr(2);
    return L"\\\\?\\" + *full;
}

// Below this length a plain name reaches every file and folder: a folder's name must leave room
// for an 8.3 file name inside it (MAX_PATH - 12), which covers a file's own limit too.
inline constexpr std::size_t kPlainPathLimit = MAX_PATH - 12;

// The name a kernel file call should get for `path`: unchanged when it is short, already in the
// "\\?\" form or a device ("\\.\"), else its extended-length form.
inline std::wstring kernelPath(const std::wstring& path) {
    if (path.size() < kPlainPathLimit || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
    return extendedLengthPath(path);
}

}  // namespace orvel::win32
