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

namespace orvel::plugin::win32 {
namespace {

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
}  // namespace orvel::plugin::win32

using namespace orvel::plugin::win32;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        setModuleHandle(instance);
        return threadCallbacksAttach() ? TRUE : FALSE;
    case DLL_THREAD_DETACH:
        releaseThreadCallbacks();
        break;
    case DLL_PROCESS_DETACH:
        // At process exit (reserved != null) the engine's objects and the system's type
        // libraries may already be gone; on FreeLibrary they are still loaded below us.
        threadCallbacksDetach(reserved == nullptr);
        if (reserved == nullptr) {
            unregisterBrowserClass();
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
    if (clsid != CLSID_clsPathfinch) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return moduleIdle() ? S_OK : S_FALSE; }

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
