// The by-reference step in front of ITypeInfo::Invoke.
#include "dispatch_invoke.hpp"

#include <windows.h>
#include <oleauto.h>

#include <vector>

#include "com_owners.hpp"

namespace orvel::plugin::win32 {
namespace {

// The function description of `member` that answers `flags`, released with the object.
class FuncDesc {
public:
    FuncDesc(ITypeInfo* typeInfo, DISPID member, WORD flags) : typeInfo_(typeInfo) {
        // One lookup by identifier where the type info offers it; a walk over all otherwise.
        ComPtr<ITypeInfo2> indexed;
        if (SUCCEEDED(typeInfo->QueryInterface(IID_ITypeInfo2, indexed.receiveVoid())) && indexed) {
            for (const INVOKEKIND kind : {INVOKE_FUNC, INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT, INVOKE_PROPERTYPUTREF}) {
                UINT index = 0;
                if ((flags & kind) && SUCCEEDED(indexed->GetFuncIndexOfMemId(member, kind, &index)) &&
                    SUCCEEDED(typeInfo->GetFuncDesc(index, &desc_)))
                    return;
            }
            return;
        }
        TYPEATTR* attr = nullptr;
        if (FAILED(typeInfo->GetTypeAttr(&attr))) return;
        const UINT count = attr->cFuncs;
        typeInfo->ReleaseTypeAttr(attr);
        for (UINT i = 0; i < count; ++i) {
            FUNCDESC* fd = nullptr;
            if (FAILED(typeInfo->GetFuncDesc(i, &fd))) continue;
            if (fd->memid == member && (fd->invkind & flags)) {
                desc_ = fd;
                return;
            }
            typeInfo->ReleaseFuncDesc(fd);
        }
    }
    FuncDesc(const FuncDesc&) = delete;
    FuncDesc& operator=(const FuncDesc&) = delete;
    ~FuncDesc() {
        if (desc_) typeInfo_->ReleaseFuncDesc(desc_);
    }
    const FUNCDESC* get() const { return desc_; }

private:
    ITypeInfo* typeInfo_;
    FUNCDESC* desc_ = nullptr;
};

// Which parameter rgvarg[i] fills: named ones by their identifier, the rest in reverse order.
int parameterIndex(const FUNCDESC& fd, const DISPPARAMS& p, UINT i) {
    if (i < p.cNamedArgs) {
        const DISPID named = p.rgdispidNamedArgs[i];
        if (named == DISPID_PROPERTYPUT) return fd.cParams - 1;
        return named >= 0 && named < fd.cParams ? static_cast<int>(named) : -1;
    }
    const int index = static_cast<int>(p.cArgs - 1 - i);
    return index < fd.cParams ? index : -1;
}

struct WriteBack {
    VARIANT* target;  // the caller's variant
    VARIANT* value;   // the temporary the member wrote
};

void fillFromErrorInfo(EXCEPINFO* exception) {
    if (!exception || exception->bstrDescription) return;
    ComPtr<IErrorInfo> info;
    if (::GetErrorInfo(0, info.receive()) != S_OK || !info) return;
    info->GetDescription(&exception->bstrDescription);
    if (!exception->bstrSource) info->GetSource(&exception->bstrSource);
}

}  // namespace

HRESULT invokeFromTypeInfo(ITypeInfo* typeInfo, void* instance, DISPID member, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    DISPPARAMS none{};
    if (!params) params = &none;
    FuncDesc fd(typeInfo, member, flags);
    if (!fd.get() || params->cArgs == 0) {
        const HRESULT hr = typeInfo->Invoke(instance, member, flags, params, result, exception, argumentError);
        if (hr == DISP_E_EXCEPTION) fillFromErrorInfo(exception);
        return hr;
    }

    const UINT count = params->cArgs;
    std::vector<VARIANTARG> args(params->rgvarg, params->rgvarg + count);
    std::vector<Variant> temps(count);  // never resized: the converted arguments point into it
    std::vector<WriteBack> writeBacks;

    for (UINT i = 0; i < count; ++i) {
        VARIANTARG& arg = params->rgvarg[i];
        const int index = parameterIndex(*fd.get(), *params, i);
        if (index < 0) continue;
        const TYPEDESC& type = fd.get()->lprgelemdescParam[index].tdesc;
        const bool variantRef = V_VT(&arg) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&arg);
        const bool byValue = (V_VT(&arg) & VT_BYREF) == 0;
        HRESULT hr = S_OK;
        if (type.vt == VT_PTR && type.lptdesc && type.lptdesc->vt != VT_VARIANT && (variantRef || byValue)) {
            // A by-reference parameter: a temporary of its type, handed over by address. A plain
            // value (as a put-ref of an object arrives) has no caller's variable to write back to.
            const VARTYPE target = type.lptdesc->vt;
            hr = ::VariantChangeType(temps[i].get(), variantRef ? V_VARIANTREF(&arg) : &arg, 0, target);
            if (SUCCEEDED(hr)) {
                V_VT(&args[i]) = static_cast<VARTYPE>(VT_BYREF | target);
                V_BYREF(&args[i]) = &V_I4(temps[i].get());  // every member of the union starts here
                if (variantRef) writeBacks.push_back({V_VARIANTREF(&arg), temps[i].get()});
            }
        } else if (variantRef && type.vt != VT_PTR && type.vt != VT_VARIANT) {
            // A by-value parameter given a script variable: its current value.
            hr = ::VariantCopyInd(temps[i].get(), &arg);
            if (SUCCEEDED(hr)) args[i] = *temps[i].get();
        }
        if (FAILED(hr)) {
            if (argumentError) *argumentError = i;
            return DISP_E_TYPEMISMATCH;
        }
    }

    DISPPARAMS converted{args.data(), params->rgdispidNamedArgs, count, params->cNamedArgs};
    const HRESULT hr = typeInfo->Invoke(instance, member, flags, &converted, result, exception, argumentError);
    if (SUCCEEDED(hr)) {
        for (const auto& w : writeBacks) {
            ::VariantClear(w.target);
            *w.target = *w.value;  // ownership moves to the caller's variant
            ::VariantInit(w.value);
        }
    } else if (hr == DISP_E_EXCEPTION) {
        fillFromErrorInfo(exception);
    }
    return hr;
}

}  // namespace orvel::plugin::win32
