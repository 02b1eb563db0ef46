// Where a loaded module (a program or a DLL) lives on disk: its full path and its folder.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orvel::win32 {

// The full path of `module` (null: the program), any length; empty when the system cannot say.
inline std::wstring modulePath(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);  // cut short: the call fills the buffer whole and says so
    }
}

// The folder of `module` without a trailing separator; empty when its path holds none.
inline std::wstring moduleFolder(HMODULE module) {
    std::wstring path = modulePath(module);
    const auto slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash);
    return path;
}

// The module whose code holds `address`, without taking a reference: for a DLL to find itself.
inline HMODULE moduleOf(const void* address) {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCWSTR>(address), &module);
    return module;
}

}  // namespace orvel::win32
