// Module-wide state of the server: its own handle, and the object and lock counts that decide
// whether it may be unloaded.
#pragma once

#include <windows.h>

#include <string>

namespace orvel::plugin::win32 {

HINSTANCE moduleHandle();
// The full path of this DLL, and the folder holding it without a trailing separator (UTF-8).
std::wstring modulePath();
std::string moduleFolder();

void objectCreated();
void objectDestroyed();
void lockServer(bool lock);

}  // namespace orvel::plugin::win32
