// clsPathfinch as the game engine holds it: created by ProgID, late-bound, every member called
// by name through IDispatch. Shared by the engine stand-in, the stress test and the benchmark.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

#include "com_owners.hpp"

namespace orvel::plugin::testing {

using win32::Bstr;
using win32::ComPtr;
using win32::ExcepInfo;
using win32::Variant;

// Kavlen_Execute's three by-reference results, as the caller's variables before and after.
struct ExecuteResults {
    LONG dataType = 99;
    Bstr lit{L"old"};
    double num = 9.5;
};

class PluginClient {
public:
    HRESULT create() {
        CLSID clsid;
        HRESULT hr = ::CLSIDFromProgID(L"Pathfinch.clsPathfinch", &clsid);
        if (SUCCEEDED(hr))
            hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object_.receiveVoid());
        return hr;
    }
    void release() { object_.reset(); }

    HRESULT invoke(const wchar_t* name, WORD flags, DISPPARAMS& p, VARIANT* result, EXCEPINFO* ex) {
        if (!object_) return E_POINTER;
        DISPID id;
        auto* n = const_cast<LPOLESTR>(name);
        HRESULT hr = object_->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) return hr;
        UINT argErr = 0;
        return object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &p, result, ex, &argErr);
    }

    // `Set plugin.setCallbacks = object`; null for Nothing.
    HRESULT setCallbacks(IDispatch* callbacks) {
        VARIANT arg;
        ::VariantInit(&arg);
        V_VT(&arg) = VT_DISPATCH;
        V_DISPATCH(&arg) = callbacks;  // lent, not owned: no VariantClear
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS p{&arg, &put, 1, 1};
        return invoke(L"setCallbacks", DISPATCH_PROPERTYPUTREF, p, nullptr, nullptr);
    }

    // Kavlen_Execute(line, retValDT, retValLit, retValNum, usingReturnData = True). The results
    // go by typed reference as the engine passes them, or with `asVariants` as script clients
    // pass their variables (VT_BYREF|VT_VARIANT, the number a small integer); either way they
    // come back in `results`.
    HRESULT execute(const std::wstring& line, ExecuteResults& results, bool asVariants, VARIANT* result,
                    EXCEPINFO* ex) {
        Variant v[5];
        Variant dt, lit, num;  // the script's variables
        V_VT(v[4].get()) = VT_BSTR;
        V_BSTR(v[4].get()) = ::SysAllocStringLen(line.data(), static_cast<UINT>(line.size()));
        if (asVariants) {
            V_VT(dt.get()) = VT_I2;
            V_I2(dt.get()) = static_cast<SHORT>(results.dataType);
            V_VT(lit.get()) = VT_BSTR;
            V_BSTR(lit.get()) = ::SysAllocStringLen(results.lit.get(), ::SysStringLen(results.lit.get()));
            V_VT(num.get()) = VT_R8;
            V_R8(num.get()) = results.num;
            Variant* refs[3] = {&dt, &lit, &num};
            for (int i = 0; i < 3; ++i) {
                V_VT(v[3 - i].get()) = VT_BYREF | VT_VARIANT;
                V_VARIANTREF(v[3 - i].get()) = refs[i]->get();
            }
        } else {
            V_VT(v[3].get()) = VT_BYREF | VT_I4;
            V_I4REF(v[3].get()) = &results.dataType;
            V_VT(v[2].get()) = VT_BYREF | VT_BSTR;
            V_BSTRREF(v[2].get()) = results.lit.slot();
            V_VT(v[1].get()) = VT_BYREF | VT_R8;
            V_R8REF(v[1].get()) = &results.num;
        }
        V_VT(v[0].get()) = VT_BOOL;
        V_BOOL(v[0].get()) = VARIANT_TRUE;
        // The five variants lie next to each other: Variant holds nothing but its VARIANT.
        static_assert(sizeof(Variant) == sizeof(VARIANT));
        DISPPARAMS p{v[0].get(), nullptr, 5, 0};
        const HRESULT hr = invoke(L"Kavlen_Execute", DISPATCH_METHOD, p, result, ex);
        if (asVariants) {
            ::VariantChangeType(dt.get(), dt.get(), 0, VT_I4);
            ::VariantChangeType(lit.get(), lit.get(), 0, VT_BSTR);
            ::VariantChangeType(num.get(), num.get(), 0, VT_R8);
            results.dataType = V_I4(dt.get());
            results.lit = Bstr(std::wstring_view(V_BSTR(lit.get()), ::SysStringLen(V_BSTR(lit.get()))));
            results.num = V_R8(num.get());
        }
        return hr;  // clearing a by-reference variant leaves what it points at alone
    }

private:
    ComPtr<IDispatch> object_;
};

}  // namespace orvel::plugin::testing
