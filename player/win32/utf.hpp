// UTF-8 (the core's texts) to and from UTF-16 (the system's), at the shell's boundary.
#pragma once

#include <windows.h>

#include <string>

namespace orvel::player::win32 {

// Converts text between UTF-8 and UTF-16, each way with two system calls: the first measures, the
// second fills a string of exactly that size. Lengths are passed explicitly, so no terminator is
// counted. Text that cannot be measured comes back empty.
inline std::wstring wideOf(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

inline std::string utf8Of(const std::wstring& wide) {
    // The system call treats a zero length as an error, so empty text is answered here.
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace orvel::player::win32
