// Module-wide state of the server, below everything else in it: its own handle and path, and
// the object and lock counts that decide whether it may be unloaded.
#pragma once

#include <windows.h>

#include <string>

namespace orvel::plugin::win32 {

// Set once by DllMain before anything else runs.
void setModuleHandle(HINSTANCE module);
HINSTANCE moduleHandle();
// The full path of this DLL, and the folder holding it without a trailing separator (UTF-8).
std::wstring modulePath();
std::string moduleFolder();

void objectCreated();
void objectDestroyed();
void lockServer(bool lock);
// No object alive and no lock held.
bool moduleIdle();

}  // namespace orvel::plugin::win32
