// Module-wide state: the handle, the path and the counts.
#include "module.hpp"

#include "win32/module_path.hpp"
#include "win32/wide.hpp"

namespace orvel::plugin::win32 {
namespace {

HINSTANCE g_module = nullptr;
// Apartment-threaded, but a free-threaded client may still count from several threads.
LONG g_objects = 0;
LONG g_locks = 0;

}  // namespace

void setModuleHandle(HINSTANCE module) { g_module = module; }
HINSTANCE moduleHandle() { return g_module; }

std::wstring modulePath() { return orvel::win32::modulePath(g_module); }
std::string moduleFolder() { return orvel::win32::narrow(orvel::win32::moduleFolder(g_module)); }

void objectCreated() { ::InterlockedIncrement(&g_objects); }
void objectDestroyed() { ::InterlockedDecrement(&g_objects); }
void lockServer(bool lock) {
    if (lock) ::InterlockedIncrement(&g_locks);
    else ::InterlockedDecrement(&g_locks);
}
bool moduleIdle() { return g_objects == 0 && g_locks == 0; }

}  // namespace orvel::plugin::win32
