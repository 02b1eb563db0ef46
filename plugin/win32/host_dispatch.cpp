// Calls into the engine's callback object. Any failure, of the name lookup, of the call or of
// the result's conversion, becomes a ScriptError that fails the command.
#include "host_dispatch.hpp"

#include <dispex.h>
#include <oleauto.h>

#include <algorithm>
#include <iterator>

#include "core/script_error.hpp"
#include "win32/error_text.hpp"

namespace orvel::plugin::win32 {
namespace {

// A callback method copies its arguments into local BSTRs and longs, passes their addresses to
// call, and converts the result where it returns one. call finds the member's DISPID, reverses the
// arguments and invokes the engine; failures leave through raise or raiseFrom, which choose the
// number and the text. The locals must outlive the call because the variants only point at them,
// and whatever the callee writes into them is dropped.
constexpr std::int32_t kErrTypeMismatch = static_cast<std::int32_t>(0x800A000Du);
constexpr std::int32_t kErrOverflow = static_cast<std::int32_t>(0x800A0006u);
constexpr std::int32_t kErrNoSuchMember = static_cast<std::int32_t>(0x800A01B6u);

// In the order of EngineMember.
constexpr const wchar_t* kMemberNames[] = {
    L"CBGetCommandName",        L"CBGetBrackets",    L"CBCountBracketElements",
    L"CBGetBracketElement",     L"CBGetElementType", L"CBGetNumElementValue",
    L"CBGetStringElementValue", L"CBDebugMessage",   L"CBSetString",
};
// Catches a name or an enumerator added on one side only; two names in the wrong order still
// compile.
static_assert(std::size(kMemberNames) == static_cast<std::size_t>(EngineMember::Count));

// The callee's own error, passed on unchanged: its number, and its words and source where it
// gave them, in EXCEPINFO or (script engines may fail with a bare HRESULT) in the thread's
// error information. Only what it left out is filled in: the standard text for the number,
// and the plug-in as the source.
[[noreturn]] void raiseHostError(std::int32_t number, std::string description, std::string source) {
    ComPtr<IErrorInfo> info;
    if ((description.empty() || source.empty()) && ::GetErrorInfo(0, info.receive()) == S_OK && info) {
        Bstr text;
        if (description.empty() && SUCCEEDED(info->GetDescription(text.receive()))) description = narrow(text.get());
        Bstr from;
        if (source.empty() && SUCCEEDED(info->GetSource(from.receive()))) source = narrow(from.get());
    }
    if (description.empty()) {
        description = HRESULT_FACILITY(number) == FACILITY_CONTROL ? "Application-defined or object-defined error"
                                                                    : orvel::win32::errorText(static_cast<DWORD>(number));
    }
    throw ScriptError(number, std::move(description), std::move(source));
}

[[noreturn]] void raise(HRESULT hr) {
    if (hr == DISP_E_TYPEMISMATCH) throw ScriptError(kErrTypeMismatch, "Type mismatch");
    if (hr == DISP_E_OVERFLOW) throw ScriptError(kErrOverflow, "Overflow");
    raiseHostError(hr, {}, {});
}

// What the callee told in its EXCEPINFO, as the script error it stands for.
[[noreturn]] void raiseFrom(ExcepInfo& exception, HRESULT hr) {
    const EXCEPINFO& info = exception.filled();
    std::int32_t number = hr;
    if (info.scode) number = info.scode;
    else if (info.wCode) number = static_cast<std::int32_t>(MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, info.wCode));
    raiseHostError(number, narrow(info.bstrDescription), narrow(info.bstrSource));
}

// The variant borrows the string's slot and owns nothing, so it needs no clearing, but `text` must
// stay alive and in place while it is used.
VARIANTARG textArg(Bstr& text) {
    VARIANTARG v;
    ::VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_BSTR;
    V_BSTRREF(&v) = text.slot();
    return v;
}

VARIANTARG longArg(LONG& value) {
    VARIANTARG v;
    ::VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_I4;
    V_I4REF(&v) = &value;
    return v;
}

Bstr copyText(const std::string& s) {
    Bstr b = toBstr(s);
    // Automation reads a null BSTR as an empty string, so a failed allocation would otherwise
    // reach the callee as empty text.
    if (!b.get()) throw std::bad_alloc();
    return b;
}

void convert(VARIANT* value, VARTYPE type) {
    // Source and destination may be the same variant, so the conversion is done in place.
    const HRESULT hr = ::VariantChangeType(value, value, 0, type);
    if (FAILED(hr)) raise(hr);
}

std::string asText(Variant& v) {
    convert(v.get(), VT_BSTR);
    return narrow(V_BSTR(v.get()));
}

std::int32_t asLong(Variant& v) {
    // A fraction is rounded, not cut: 2.6 gives 3. A number beyond 32 bits raises Overflow.
    convert(v.get(), VT_I4);
    return V_I4(v.get());
}

}  // namespace

DISPID HostDispatch::resolve(EngineMember member) {
    MemberCache* cache = threadMemberCache();
    // A command that outlives a setCallbacks on its thread keeps its own object: no cache then.
    if (cache && cache->owner != engine_.get()) cache = nullptr;
    DISPID uncached = DISPID_UNKNOWN;
    // Without a cache the reference binds to the local, so the returns below can store the id
    // either way; it is then forgotten after this call.
    DISPID& cached = cache ? cache->ids[static_cast<int>(member)] : uncached;
    if (cached != DISPID_UNKNOWN) return cached;
    const wchar_t* name = kMemberNames[static_cast<int>(member)];
    auto* names = const_cast<LPOLESTR>(name);
    DISPID id = DISPID_UNKNOWN;
    if (SUCCEEDED(engine_->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id))) return cached = id;
    // Script objects may only answer through IDispatchEx.
    ComPtr<IDispatchEx> ex;
    if (SUCCEEDED(engine_->QueryInterface(IID_IDispatchEx, ex.receiveVoid())) && ex) {
        Bstr b{std::wstring_view(name)};
        if (SUCCEEDED(ex->GetDispID(b.get(), fdexNameCaseInsensitive, &id))) return cached = id;
    }
    // A failed look-up stores nothing, so the next call asks the object again.
    throw ScriptError(kErrNoSuchMember, "Object doesn't support this property or method");
}

void HostDispatch::call(EngineMember member, VARIANTARG* args, UINT count, VARIANT* result) {
    // Has to come before resolve, which uses engine_ without a test.
    if (!engine_) throw ScriptError(kErrObjectNotSet, "Object variable or With block variable not set");
    const DISPID id = resolve(member);
    // IDispatch wants the last argument first: {brackets, number} becomes {number, brackets}. The
    // caller's array itself is reversed, so it must not be passed here a second time.
    std::reverse(args, args + count);
    DISPPARAMS params{args, nullptr, count, 0};
    ExcepInfo exception;
    UINT argumentError = 0;
    ::SetErrorInfo(0, nullptr);  // so that only this call's error information is read
    const HRESULT hr = engine_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result,
                                       exception.get(), &argumentError);
    // DISP_E_EXCEPTION is a failure code too; tested after FAILED, it would go to raise and lose
    // what the callee put in its EXCEPINFO.
    if (hr == DISP_E_EXCEPTION) raiseFrom(exception, hr);
    if (FAILED(hr)) raise(hr);
}

std::string HostDispatch::callText(EngineMember member, const std::string& text) {
    Bstr a = copyText(text);
    VARIANTARG args[] = {textArg(a)};
    Variant result;
    call(member, args, 1, result.get());
    return asText(result);
}

std::string HostDispatch::CBGetCommandName(const std::string& commandLine) {
    return callText(EngineMember::GetCommandName, commandLine);
}

std::string HostDispatch::CBGetBrackets(const std::string& commandLine) {
    return callText(EngineMember::GetBrackets, commandLine);
}

std::int32_t HostDispatch::CBCountBracketElements(const std::string& brackets) {
    Bstr a = copyText(brackets);
    VARIANTARG args[] = {textArg(a)};
    Variant result;
    call(EngineMember::CountBracketElements, args, 1, result.get());
    return asLong(result);
}

std::string HostDispatch::CBGetBracketElement(const std::string& brackets, std::int32_t number) {
    Bstr a = copyText(brackets);
    // A LONG of its own, because std::int32_t is a different type to the compiler and longArg
    // needs an object it can point at.
    LONG n = number;
    VARIANTARG args[] = {textArg(a), longArg(n)};
    Variant result;
    call(EngineMember::GetBracketElement, args, 2, result.get());
    return asText(result);
}

std::int32_t HostDispatch::CBGetElementType(const std::string& element) {
    Bstr a = copyText(element);
    VARIANTARG args[] = {textArg(a)};
    Variant result;
    call(EngineMember::GetElementType, args, 1, result.get());
    return asLong(result);
}

double HostDispatch::CBGetNumElementValue(const std::string& element) {
    Bstr a = copyText(element);
    VARIANTARG args[] = {textArg(a)};
    Variant result;
    call(EngineMember::GetNumElementValue, args, 1, result.get());
    // An empty result converts to 0 instead of failing; text that is no number raises Type
    // mismatch.
    convert(result.get(), VT_R8);
    return V_R8(result.get());
}

std::string HostDispatch::CBGetStringElementValue(const std::string& element) {
    return callText(EngineMember::GetStringElementValue, element);
}

void HostDispatch::CBDebugMessage(const std::string& message) {
    Bstr a = copyText(message);
    VARIANTARG args[] = {textArg(a)};
    // Lets the callee return a value, which is then ignored.
    Variant result;
    call(EngineMember::DebugMessage, args, 1, result.get());
}

void HostDispatch::CBSetString(const std::string& name, const std::string& value) {
    Bstr a = copyText(name);
    Bstr b = copyText(value);
    // Both arguments are text, so swapping them would raise no type error; the name must come
    // first.
    VARIANTARG args[] = {textArg(a), textArg(b)};
    Variant result;
    call(EngineMember::SetString, args, 2, result.get());
}

}  // namespace orvel::plugin::win32
