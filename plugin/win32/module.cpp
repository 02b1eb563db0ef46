// Module-wide state: the handle, the path and the counts.
#include "module.hpp"

#include "com_owners.hpp"

namespace orvel::plugin::win32 {
namespace {

HINSTANCE g_module = nullptr;
// Apartment-threaded, but a free-threaded client may still count from several threads.
LONG g_objects = 0;
LONG g_locks = 0;

}  // namespace

void setModuleHandle(HINSTANCE module) { g_module = module; }
HINSTANCE moduleHandle() { return g_module; }

std::wstring modulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string moduleFolder() {
    std::wstring path = modulePath();
    const size_t slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash);
    return narrow(path);
}

void objectCreated() { ::InterlockedIncrement(&g_objects); }
void objectDestroyed() { ::InterlockedDecrement(&g_objects); }
void lockServer(bool lock) {
    if (lock) ::InterlockedIncrement(&g_locks);
    else ::InterlockedDecrement(&g_locks);
}
bool moduleIdle() { return g_objects == 0 && g_locks == 0; }

}  // namespace orvel::plugin::win32
