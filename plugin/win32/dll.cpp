// The server's entry points, on top of everything else in it: DllMain, the class object,
// DllCanUnloadNow, DllGetClassObject and the registration entry points (ordinals in the .def).
#include <windows.h>
#include <objbase.h>

#include "browser_window.hpp"
#include "error_info.hpp"
#include "ids.hpp"
#include "module.hpp"
#include "pathfinch_object.hpp"
#include "registration.hpp"
#include "thread_callbacks.hpp"
#include "win32/srw_lock.hpp"

namespace orvel::plugin::win32 {
namespace {

using orvel::win32::SrwGuard;
using orvel::win32::SrwMode;

// An object's making (which borrows the type information before the object is counted) never
// overlaps DllCanUnloadNow's release of what the idle library holds: COM asks each apartment's
// thread as it ends, while other threads may be making objects.
SRWLOCK g_makeOrRelease = SRWLOCK_INIT;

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
        const SrwGuard making(g_makeOrRelease, SrwMode::Shared);
        return guarded([&] { return createPathfinch(riid, out); });
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lockServer(lock != FALSE);
        return S_OK;
    }
};

ClassFactory g_factory;

}  // namespace
}  // namespace orvel::plugin::win32

using namespace orvel::plugin::win32;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        setModuleHandle(instance);
        return threadCallbacksAttach() ? TRUE : FALSE;
    case DLL_THREAD_DETACH:
        releaseThreadCallbacks();
        break;
    case DLL_PROCESS_DETACH:
        // Bookkeeping only: under the loader lock no call may reach another library (and at
        // process exit the engine's objects may be gone). What is held went at DllCanUnloadNow.
        threadCallbacksDetach();
        break;
    default:
        break;
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_clsPathfinch) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, out);
}

// S_OK lets COM unload the library next, so what it still holds goes here, outside the loader
// lock: the calling thread's engine object, the window class and the type library (loaded again
// should an object be made before the unload after all).
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    const SrwGuard releasing(g_makeOrRelease);
    if (!moduleIdle()) return S_FALSE;
    releaseThreadCallbacks();
    unregisterBrowserClass();
    releaseTypeInfo();
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    return guarded([] { return registerServer(true); });
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    return guarded([] { return registerServer(false); });
}

// regsvr32 /n /i:user registers for the calling user only; /u /n /i:user undoes exactly that.
extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, PCWSTR commandLine) {
    return guarded([&] { return installServer(install != FALSE, commandLine); });
}
