// A system library bound by name at its first use instead of imported: a start that never needs
// it does not load it (under Wine every library loaded at start-up costs it milliseconds).
#pragma once

#include <windows.h>

namespace orvel::win32 {

// The system's own copy of `name`, never one planted beside the program; null when it cannot be
// loaded. Never freed: what it hands out may still be in use when the process ends.
inline HMODULE systemLibrary(const wchar_t* name) {
    if (HMODULE m = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return m;
    // A system without the search flags answers ERROR_INVALID_PARAMETER: the plain search then.
    return ::GetLastError() == ERROR_INVALID_PARAMETER ? ::LoadLibraryW(name) : nullptr;
}

// `f` set to the export `name` of `module`; left as it was when either is missing.
template <typename F>
void bindExport(HMODULE module, const char* name, F& f) {
    if (!module) return;
    if (const FARPROC p = ::GetProcAddress(module, name)) f = reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
}

}  // namespace orvel::win32
