// The engine stand-ins' callback object.
#include "engine_callbacks.hpp"

#include <oleauto.h>

#include <cstdio>
#include <cwchar>

#include "com_owners.hpp"
#include "fakes/command_splitter.hpp"

namespace orvel::plugin::testing {
namespace {

// Not in every SDK's import library.
const GUID kIID_IDispatchEx = {0xA6EF9860, 0xC720, 0x11D0, {0x93, 0x37, 0x00, 0xA0, 0xC9, 0x0D, 0xCA, 0xA9}};

// Position here fixes the dispatch identifier: find answers index + 1 and Invoke's switch uses the
// same numbers, so CBGetBracketElement at index 3 is case 4. Reordering or inserting a name means
// renumbering the cases.
constexpr const wchar_t* kMembers[] = {L"CBGetCommandName",        L"CBGetBrackets",    L"CBCountBracketElements",
                                       L"CBGetBracketElement",     L"CBGetElementType", L"CBGetNumElementValue",
                                       L"CBGetStringElementValue", L"CBDebugMessage",   L"CBSetString"};

// The engine's splitter: name(elements), elements split at commas outside double quotes.
std::wstring commandName(const std::wstring& line) { return commandNameOf(line); }
std::wstring brackets(const std::wstring& line) { return bracketsOf(line); }
std::vector<std::wstring> elements(const std::wstring& inside) { return elementsOf(inside); }

// The caller always gets DISP_E_EXCEPTION; the code itself travels only in scode, so a caller that
// passes no EXCEPINFO loses both code and text. The two strings become the caller's to free.
HRESULT fail(EXCEPINFO* ex, HRESULT code, const std::wstring& text) {
    if (ex) {
        *ex = EXCEPINFO{};
        ex->scode = code;
        ex->bstrSource = ::SysAllocString(L"Engine");
        ex->bstrDescription = ::SysAllocString(text.c_str());
    }
    return DISP_E_EXCEPTION;
}

// As some engines fail: a bare HRESULT, the words only in the thread's error information.
HRESULT failWithErrorInfo(HRESULT code, const std::wstring& source, const std::wstring& text) {
    win32::ComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(::CreateErrorInfo(create.receive()))) {
        create->SetSource(const_cast<LPOLESTR>(source.c_str()));
        create->SetDescription(const_cast<LPOLESTR>(text.c_str()));
        win32::ComPtr<IErrorInfo> info;
        // SetErrorInfo takes its own reference, so the object outlives both pointers here. If a
        // step fails, the code is still returned, only without its words.
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, info.receiveVoid()))) ::SetErrorInfo(0, info.get());
    }
    return code;
}

}  // namespace

EngineCallbacks::EngineCallbacks(int id, EngineState& state, Naming naming, std::wstring lacking)
    : id_(id), state_(state), naming_(naming), lacking_(std::move(lacking)) {}

EngineCallbacks::~EngineCallbacks() {
    std::printf("engine object %d freed\n", id_);
    std::fflush(stdout);
}

HRESULT EngineCallbacks::QueryInterface(REFIID riid, void** out) {
    // A Plain object denies IDispatchEx, so a client can't find names that way. The interfaces
    // form a single inheritance chain, which lets one pointer serve all three identifiers.
    if (riid == IID_IUnknown || riid == IID_IDispatch ||
        (riid == kIID_IDispatchEx && naming_ == Naming::DispatchExOnly)) {
        *out = static_cast<IDispatchEx*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT EngineCallbacks::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    // Only the name lookup is refused: Invoke still works with identifiers obtained from
    // GetDispID.
    if (naming_ == Naming::DispatchExOnly) return E_NOTIMPL;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = find(names[i]);
        // Stops at the first unknown name, leaving the later entries of ids unwritten.
        if (ids[i] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
    }
    return S_OK;
}

HRESULT EngineCallbacks::GetDispID(BSTR name, DWORD, DISPID* id) {
    *id = find(name);
    return *id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
}

DISPID EngineCallbacks::find(const wchar_t* name) {
    // Counted before the search, so failed lookups count too, and a GetIDsOfNames call for three
    // known names adds three.
    ++state_.lookups;
    // Tested before the table, so a real member can be hidden. Both comparisons ignore case.
    if (!lacking_.empty() && _wcsicmp(name, lacking_.c_str()) == 0) return DISPID_UNKNOWN;
    for (size_t k = 0; k < std::size(kMembers); ++k)
        if (_wcsicmp(name, kMembers[k]) == 0) return static_cast<DISPID>(k + 1);
    return DISPID_UNKNOWN;
}

HRESULT EngineCallbacks::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO* ex,
                                UINT*) {
    ++state_.calls;
    if (!(flags & DISPATCH_METHOD)) violation("not invoked as a method");
    std::vector<VARIANT*> args;
    // DISPPARAMS holds arguments last to first; this restores call order. With two arguments, k =
    // 0 reads rgvarg[1].
    for (UINT k = 0; k < p->cArgs; ++k) {
        VARIANT* a = &p->rgvarg[p->cArgs - 1 - k];
        // A wrong type is recorded but the argument keeps its place, so later positions don't
        // shift; text then reads it as empty and number as 0.
        if (V_VT(a) != (VT_BYREF | VT_BSTR) && V_VT(a) != (VT_BYREF | VT_I4)) violation("argument not by reference");
        args.push_back(a);
    }
    auto text = [&](size_t k) -> std::wstring {
        if (k >= args.size()) return {};
        VARIANT* a = args[k];
        if (V_VT(a) == (VT_BYREF | VT_BSTR))
            return *V_BSTRREF(a) ? std::wstring(*V_BSTRREF(a), ::SysStringLen(*V_BSTRREF(a))) : L"";
        return {};
    };
    auto number = [&](size_t k) -> long {
        return k < args.size() && V_VT(args[k]) == (VT_BYREF | VT_I4) ? *V_I4REF(args[k]) : 0;
    };
    auto giveText = [&](const std::wstring& s) {
        if (!result) return;
        V_VT(result) = VT_BSTR;
        V_BSTR(result) = ::SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    };
    auto giveLong = [&](long n, VARTYPE vt = VT_I4) {
        if (!result) return;
        V_VT(result) = vt;
        if (vt == VT_I2) V_I2(result) = static_cast<SHORT>(n);
        else V_I4(result) = n;
    };
    const std::wstring a0 = text(0);
    switch (id) {
    case 1:
        giveText(commandName(a0));
        return S_OK;
    case 2:
        giveText(brackets(a0));
        return S_OK;
    case 3:
        if (a0.find(L"#many") != std::wstring::npos) return giveText(L"many"), S_OK;  // no number at all
        giveLong(static_cast<long>(elements(a0).size()), VT_I2);                      // as a script's small integer
        return S_OK;
    case 4: {
        const auto all = elements(a0);
        const long n = number(1);
        // Elements count from 1: of three, 1 to 3 are valid. A missing or mistyped index reads as
        // 0 and fails here as well.
        if (n < 1 || n > static_cast<long>(all.size())) return fail(ex, 0x800A0009, L"Subscript out of range");
        giveText(all[static_cast<size_t>(n - 1)]);
        return S_OK;
    }
    // The first character selects the outcome, so a test can provoke each style of failure, or the
    // type 7, through the element's text alone.
    case 5:
        if (!a0.empty() && a0[0] == L'!') return fail(ex, 0x800A03E9, L"Engine cannot read element " + a0);
        if (!a0.empty() && a0[0] == L'^') return failWithErrorInfo(0x800A03EA, L"Engine.Elements", L"No type for " + a0);
        if (!a0.empty() && a0[0] == L'%') return 0x800A03EB;  // the number alone
        if (!a0.empty() && a0[0] == L'?') return giveLong(7), S_OK;
        if (!a0.empty() && a0[0] == L'"') return giveLong(1), S_OK;
        {
            wchar_t* end = nullptr;
            // Type 0 needs the whole text to parse: "12.5" gives 0, while "12x" stops at the x and
            // gives 1. Empty text also ends at its terminator, hence the separate test that makes
            // it 1.
            std::wcstod(a0.c_str(), &end);
            giveLong(end && *end == 0 && !a0.empty() ? 0 : 1);
        }
        return S_OK;
    case 6:
        if (result) {
            V_VT(result) = VT_BSTR;  // a numeric text: the plug-in converts it
            V_BSTR(result) = ::SysAllocString(a0.c_str());
        }
        return S_OK;
    case 7: {
        std::wstring v = a0;
        // Strips one surrounding pair only; the size test keeps a lone quote from counting as both
        // ends.
        if (v.size() >= 2 && v.front() == L'"' && v.back() == L'"') v = v.substr(1, v.size() - 2);
        giveText(v);
        return S_OK;
    }
    case 8:
        // The debug list is shared by the engine's callback objects, so the prefix shows which one
        // was called, as in "[2] hello".
        state_.debug.push_back(L"[" + std::to_wstring(id_) + L"] " + a0);
        return S_OK;  // a Sub: result stays VT_EMPTY
    case 9:
        // Checked before the assignment, so a failing name keeps its earlier value. Unlike member
        // names, variable names match by exact case.
        if (state_.failSet.count(a0)) return 0x800A0005;  // as a script error: no EXCEPINFO
        state_.vars[a0] = text(1);
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace orvel::plugin::testing
