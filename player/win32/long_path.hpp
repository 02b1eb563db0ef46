// Path names for the kernel's W calls past MAX_PATH: the full name with the "\\?\" prefix.
#pragma once

#include <windows.h>

#include <string>

#include "win32/full_path.hpp"

namespace orvel::player::win32 {

// The name a kernel file call should get for `path`: unchanged when it is short, else the full
// path (separators made "\", "." and ".." resolved) behind "\\?\" or "\\?\UNC\".
inline std::wstring kernelName(const std::wstring& path) {
    if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\")) return path;
    return orvel::win32::extendedLengthPath(path);
}

}  // namespace orvel::player::win32
