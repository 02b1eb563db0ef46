// UTF-8 (the cores' text) to UTF-16 (the system's W calls) and back, at the shells' boundary.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orvel::win32 {

// Invalid UTF-8 becomes U+FFFD rather than failing: a name must never vanish on the way.
inline std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, w.data(), n);
    return w;
}

inline std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, s.data(), n, nullptr, nullptr);
    return s;
}

// The text up to its first NUL (the whole text when it holds none).
inline std::wstring_view untilNul(std::wstring_view s) { return s.substr(0, s.find(L'\0')); }

}  // namespace orvel::win32
