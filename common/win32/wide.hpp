// UTF-8 (the cores' text) to UTF-16 (the system's W calls) and back at the shells' boundary, and
// the ANSI code page where an old format or a narrow export still needs it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvel::win32 {

namespace detail {
inline std::wstring toUtf16(UINT codePage, std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(codePage, 0, text.data(), size, w.data(), n);
    return w;
}
}  // namespace detail

// Invalid UTF-8 becomes U+FFFD rather than failing: a name must never vanish on the way.
inline std::wstring widen(std::string_view utf8) { return detail::toUtf16(CP_UTF8, utf8); }

inline std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, s.data(), n, nullptr, nullptr);
    return s;
}

// Text in the system's ANSI code page (an old file format, a narrow export's argument) to UTF-16;
// empty when the system cannot convert it.
inline std::wstring fromAnsi(std::string_view ansi) { return detail::toUtf16(CP_ACP, ansi); }

// UTF-16 to the ANSI code page only when every character has its own letter there; nullopt
// otherwise. No best-fit letters: a name turned into a look-alike would point at another file.
inline std::optional<std::string> toAnsiExact(std::wstring_view utf16) {
    if (utf16.empty()) return std::string();
    BOOL lossy = FALSE;
    const int size = static_cast<int>(utf16.size());
    const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, utf16.data(), size, nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return std::nullopt;
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, utf16.data(), size, s.data(), n, nullptr, nullptr);
    return s;
}

// The text up to its first NUL (the whole text when it holds none).
inline std::wstring_view untilNul(std::wstring_view s) { return s.substr(0, s.find(L'\0')); }

}  // namespace orvel::win32
