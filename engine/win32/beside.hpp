// Loading a library that ships beside this DLL, wherever the program that loaded us lives.
#pragma once

#include <windows.h>

namespace dralvex {

// `name` from this DLL's own folder, or null. Never from DllMain: loader lock.
HMODULE loadBesideThisModule(const char* name);

// Binds one export of `dll` into a function pointer; false when it is missing.
template <class F>
bool bindExport(HMODULE dll, F& slot, const char* name) {
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    return slot != nullptr;
}

}  // namespace dralvex
