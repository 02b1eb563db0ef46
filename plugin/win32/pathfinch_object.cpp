// clsPathfinch: the plug-in protocol's members over the core, IDispatch served from the type
// library embedded in this DLL.
#include "pathfinch_object.hpp"

#include <oaidl.h>
#include <oleauto.h>

#include <new>
#include <utility>

#include "browser_window.hpp"
#include "com_owners.hpp"
#include "core/commands.hpp"
#include "core/misc.hpp"
#include "dispatch_invoke.hpp"
#include "error_info.hpp"
#include "file_system_win.hpp"
#include "host_dispatch.hpp"
#include "ids.hpp"
#include "module.hpp"
#include "thread_callbacks.hpp"
#include "win32/srw_lock.hpp"

namespace orvel::plugin::win32 {

namespace {

VARIANT_BOOL toVariantBool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

class Pathfinch final : public _clsPathfinch, public ISupportErrorInfo, public RefCounted<Pathfinch> {
public:
    // The type information is the module's, pinned for longer than any object lives.
    Pathfinch(ITypeInfo* dispatchInfo, ITypeInfo* vtableInfo) : dispatchInfo_(dispatchInfo), vtableInfo_(vtableInfo) {
        objectCreated();
    }
    ~Pathfinch() { objectDestroyed(); }
    Pathfinch(const Pathfinch&) = delete;
    Pathfinch& operator=(const Pathfinch&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID__clsPathfinch)
            *out = static_cast<_clsPathfinch*>(this);
        else if (riid == IID_ISupportErrorInfo) *out = static_cast<ISupportErrorInfo*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == IID__clsPathfinch ? S_OK : S_FALSE;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        *out = ComPtr<ITypeInfo>(dispatchInfo_).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        return guarded([&] { return dispatchInfo_->GetIDsOfNames(names, count, ids); });
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argumentError) override {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        // The by-reference step allocates: nothing it throws may cross to the client.
        return guarded([&] {
            return invokeFromTypeInfo(vtableInfo_, static_cast<_clsPathfinch*>(this), member, flags, params, result,
                                      exception, argumentError);
        });
    }

    // _clsPathfinch
    HRESULT STDMETHODCALLTYPE Plugin_Initialize() override {
        return guarded([] {
            lifecycleHook();
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Plugin_Terminate() override {
        return guarded([] {
            lifecycleHook();
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Plugin_Version(BSTR* result) override { return text(result, pluginVersion); }
    HRESULT STDMETHODCALLTYPE Plugin_Description(BSTR* result) override { return text(result, pluginDescription); }
    HRESULT STDMETHODCALLTYPE plugType(LONG request, VARIANT_BOOL* result) override {
        if (!result) return E_POINTER;
        return guarded([&] {
            *result = toVariantBool(supportsPluginType(request));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Kavlen_Query(BSTR commandName, VARIANT_BOOL* result) override {
        if (!result) return E_POINTER;
        return guarded([&] {
            *result = toVariantBool(isPluginCommand(narrow(commandName)));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Kavlen_Execute(BSTR commandLine, LONG* retValDT, BSTR* retValLit, double* retValNum,
                                             VARIANT_BOOL usingReturnData, VARIANT_BOOL* result) override {
        if (!retValDT || !retValLit || !retValNum || !result) return E_POINTER;
        *result = VARIANT_FALSE;
        return guarded([&] {
            std::int32_t dataType = *retValDT;
            std::string lit = narrow(*retValLit);
            double num = *retValNum;
            execute(narrow(commandLine), dataType, lit, num, usingReturnData != VARIANT_FALSE);
            // Everything that can fail is done before the caller's variables change.
            Bstr newLit = toBstr(lit);
            if (!newLit.get()) throw std::bad_alloc();
            *retValDT = dataType;
            ::SysFreeString(*retValLit);
            *retValLit = newLit.detach();
            *retValNum = num;
            *result = VARIANT_TRUE;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Menu(LONG request, LONG* result) override {
        if (!result) return E_POINTER;
        return guarded([&] {
            *result = menuHook(request);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Fight(LONG enemyCount, LONG skillLevel, BSTR backgroundFile, LONG canRun,
                                    LONG* result) override {
        if (!result) return E_POINTER;
        return guarded([&] {
            *result = fightHook(enemyCount, skillLevel, narrow(backgroundFile), canRun);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE fightInform(LONG sourcePartyIndex, LONG sourceFighterIndex, LONG targetPartyIndex,
                                          LONG targetFighterIndex, LONG sourceHPLost, LONG sourceSMPLost,
                                          LONG targetHPLost, LONG targetSMPLost, BSTR strMessage, LONG attackCode,
                                          LONG* result) override {
        if (!result) return E_POINTER;
        return guarded([&] {
            *result = fightInformHook(sourcePartyIndex, sourceFighterIndex, targetPartyIndex, targetFighterIndex,
                                      sourceHPLost, sourceSMPLost, targetHPLost, targetSMPLost, narrow(strMessage),
                                      attackCode);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE putref_setCallbacks(IDispatch** object) override {
        return guarded([&] {
            setThreadCallbacks(object ? *object : nullptr);
            return S_OK;
        });
    }

private:
    template <typename Producer>
    static HRESULT text(BSTR* result, Producer produce) {
        if (!result) return E_POINTER;
        *result = nullptr;
        return guarded([&] {
            *result = toBstr(produce()).detach();
            return S_OK;
        });
    }

    // One command: the engine object of this thread, a file system and a browser for this call.
    static void execute(const std::string& commandLine, std::int32_t& dataType, std::string& lit, double& num,
                        bool usingReturnData) {
        IDispatch* engine = threadCallbacks();
        HostDispatch host(engine);
        SystemFileSystem fileSystem;
        BrowserWindows browser(fileSystem);
        Ports ports;
        ports.callbacks = engine ? &host : nullptr;
        ports.fileSystem = &fileSystem;
        ports.browser = &browser;
        ports.pluginFolder = moduleFolder();
        executeCommand(ports, commandLine, dataType, lit, num, usingReturnData);
    }

    ITypeInfo* const dispatchInfo_;
    ITypeInfo* const vtableInfo_;
};

// The dispatch view of the interface (for clients) and its vtable view (for ITypeInfo::Invoke,
// which would otherwise call back through IDispatch::Invoke), loaded once and pinned for the
// module's life. The system's type information counts its references without a lock between a
// count's zero and the object's end, and finds a loaded library again in a cache by path:
// objects that each loaded and released their own copy on several threads could resurrect a
// library being freed. Pinned, no count here ever reaches zero while an object lives.
struct TypeInfo {
    ComPtr<ITypeLib> library;
    ComPtr<ITypeInfo> dispatch;
    ComPtr<ITypeInfo> vtable;
    // IDispatch's, from the imported library: name look-ups go there for names not found here.
    ComPtr<ITypeInfo> base;
};

SRWLOCK g_typeInfoLock = SRWLOCK_INIT;
// On the heap, not a static: at process exit no destructor may call into a library that is
// already gone. Only replaced while no object lives.
TypeInfo* g_typeInfo = nullptr;

HRESULT loadTypeInfo(TypeInfo& info) {
    HRESULT hr = ::LoadTypeLibEx(modulePath().c_str(), REGKIND_NONE, info.library.receive());
    if (FAILED(hr)) return hr;
    hr = info.library->GetTypeInfoOfGuid(IID__clsPathfinch, info.dispatch.receive());
    if (FAILED(hr)) return hr;
    HREFTYPE ref = 0;
    hr = info.dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref);
    if (FAILED(hr)) return hr;
    hr = info.dispatch->GetRefTypeInfo(ref, info.vtable.receive());
    if (FAILED(hr)) return hr;
    // Pinned where it can be; objects work without it, as before.
    if (SUCCEEDED(info.dispatch->GetRefTypeOfImplType(0, &ref)))
        info.dispatch->GetRefTypeInfo(ref, info.base.receive());
    return S_OK;
}

// The pinned pair, loaded by the first caller; a failed load is tried again by the next.
HRESULT sharedTypeInfo(ITypeInfo*& dispatch, ITypeInfo*& vtable) {
    const orvel::win32::SrwGuard hold(g_typeInfoLock);
    HRESULT hr = S_OK;
    if (!g_typeInfo) {
        auto* loaded = new (std::nothrow) TypeInfo;
        hr = loaded ? loadTypeInfo(*loaded) : E_OUTOFMEMORY;
        if (SUCCEEDED(hr)) g_typeInfo = loaded;
        else delete loaded;
    }
    if (g_typeInfo) {
        dispatch = g_typeInfo->dispatch.get();
        vtable = g_typeInfo->vtable.get();
    }
    return hr;
}

}  // namespace

void releaseTypeInfo() {
    TypeInfo* gone = nullptr;
    {
        const orvel::win32::SrwGuard hold(g_typeInfoLock);
        gone = std::exchange(g_typeInfo, nullptr);
    }
    delete gone;  // released outside the lock
}

HRESULT createPathfinch(REFIID riid, void** out) {
    ITypeInfo* dispatchInfo = nullptr;
    ITypeInfo* vtableInfo = nullptr;
    HRESULT hr = sharedTypeInfo(dispatchInfo, vtableInfo);
    if (FAILED(hr)) return hr;
    auto* object = new (std::nothrow) Pathfinch(dispatchInfo, vtableInfo);
    if (!object) return E_OUTOFMEMORY;
    hr = object->QueryInterface(riid, out);
    object->Release();
    return hr;
}

}  // namespace orvel::plugin::win32
