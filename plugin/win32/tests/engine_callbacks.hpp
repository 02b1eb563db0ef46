// The game engine's callback object as the engine stand-ins serve it: the nine members by
// dispatch identifier, answering from a small command-line splitter, recording what the
// plug-in did with them.
#pragma once

#include <windows.h>
#include <dispex.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "com_owners.hpp"

namespace orvel::plugin::testing {

// What every callback object of one engine shares: counts, script variables, debug messages.
struct EngineState {
    long lookups = 0;  // member names looked up
    std::map<std::wstring, std::wstring> vars;
    std::vector<std::wstring> debug;
    std::set<std::wstring> failSet;  // variable names whose CBSetString fails
    std::vector<std::string> violations;
    long calls = 0;
};

// How a callback object answers for its members' names.
enum class Naming { Plain, DispatchExOnly };

// Prints "engine object N freed" when the last reference goes, so tests see which was released.
class EngineCallbacks final : public IDispatchEx, public win32::RefCounted<EngineCallbacks> {
public:
    // `lacking`: a member name it does not know.
    EngineCallbacks(int id, EngineState& state, Naming naming = Naming::Plain, std::wstring lacking = {});
    ~EngineCallbacks();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO* ex,
                                     UINT*) override;
    // IDispatchEx: names are all it answers for; calls go through Invoke.
    HRESULT STDMETHODCALLTYPE GetDispID(BSTR name, DWORD, DISPID* id) override;
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO* ex,
                                       IServiceProvider*) override {
        return Invoke(id, IID_NULL, lcid, flags, p, result, ex, nullptr);
    }
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID, DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMemberName(DISPID, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD, DISPID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNameSpaceParent(IUnknown**) override { return E_NOTIMPL; }

private:
    DISPID find(const wchar_t* name);
    void violation(const char* what) { state_.violations.push_back(what); }

    int id_;
    EngineState& state_;
    Naming naming_;
    std::wstring lacking_;
};

}  // namespace orvel::plugin::testing
