// The server's entry points: DllMain, the class factory, DllGetClassObject and DllCanUnloadNow.
#include "module.hpp"

#include <objbase.h>

#include <cstdlib>
#include <new>

#include "browser_window.hpp"
#include "com_owners.hpp"
#include "error_info.hpp"
#include "pathfinch_object.hpp"
#include "thread_callbacks.hpp"

namespace orvel::plugin::win32 {
namespace {

HINSTANCE g_module = nullptr;
// Apartment-threaded, but a free-threaded client may still count from several threads.
LONG g_objects = 0;
LONG g_locks = 0;

class ClassFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is static: its references do not keep the module, locks do.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return guarded([&] { return createPathfinch(riid, out); });
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lockServer(lock != FALSE);
        return S_OK;
    }
};

ClassFactory g_factory;

}  // namespace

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

}  // namespace orvel::plugin::win32

using namespace orvel::plugin::win32;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        g_module = instance;
        return threadCallbacksAttach() ? TRUE : FALSE;
    case DLL_THREAD_DETACH:
        releaseThreadCallbacks();
        break;
    case DLL_PROCESS_DETACH:
        // At process exit (reserved != null) the engine's objects may already be gone.
        threadCallbacksDetach(reserved == nullptr);
        if (reserved == nullptr) {
            unregisterBrowserClass();
            // Unloaded by FreeLibrary: the type library's module is still loaded below ours.
            releaseTypeInfo();
        }
        break;
    default:
        break;
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (clsid != pathfinchClassId()) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return (g_objects == 0 && g_locks == 0) ? S_OK : S_FALSE; }
