// Turns a Win32 error code (GetLastError) or an HRESULT into the system's own message text.
#pragma once

#include <windows.h>

#include <string>

#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::win32 {

// The system's text for `code` without its trailing line break and full stop, or "Error N" (N in
// decimal). An HRESULT is passed as static_cast<DWORD>(hr). The number is spelled out by hand:
// the library's formatting would pull the printf family into a small program like setup.exe.
inline std::wstring errorTextW(DWORD code) {
    UniqueLocal<wchar_t*> buffer;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD n = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.receive()), 0, nullptr);
    std::wstring text;
    if (n && buffer) {
        text.assign(buffer.get(), n);
    } else {
        std::wstring digits;
        do digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + code % 10));
        while (code /= 10);
        text = L"Error " + digits;
    }
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return text;
}

// The same in UTF-8, for the cores' messages.
inline std::string errorText(DWORD code) { return narrow(errorTextW(code)); }

}  // namespace orvel::win32
