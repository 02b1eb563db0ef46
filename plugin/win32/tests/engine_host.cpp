// finch_engine: a game-engine stand-in for the end-to-end tests and benchmarks. It creates
// clsPathfinch by ProgID, late-bound like the engine, and serves the nine callbacks from a
// small command-line splitter. Reads one action per line, answers on stdout.
//
// The script comes from the file named by the first argument, or from stdin.
//   new | release | callbacks | nocallbacks | canunload | lockserver 1|0
//   callbacks-ex       callbacks that answer names only through IDispatchEx, as script objects may
//   callbacks-lacking NAME   callbacks without the member NAME
//   lookups            how many member names the plug-in looked up since the last "lookups"
//   ordinals DLL       the exports by ordinal: which name each is, then 2, 4 and 3 called that way
//   dangling-link HKCU|HKCR KEY  makes KEY a link to nowhere until Wine's server ends: opening or
//                      creating it or anything below it fails
//   dpiaware           the process draws at the screen's real DPI from now on
//   exec LINE          Kavlen_Execute with the engine's own typed references
//   vexec LINE         the same with VT_BYREF|VT_VARIANT references, as script clients pass them
//   query NAME | plugtype N | version | description | init | terminate | menu N | fight | inform
//   thread [callbacks] LINE   the same on a new apartment thread, which then ends
//   failset NAME       CBSetString fails (a bare failure HRESULT) for that variable name
//   vars | debug       print the script variables / debug messages so far, then forget them
//   typelib DLL | fileversion DLL
//   bench-exists N LINE | bench-floor N PATH | bench-list N LINE | bench-list-floor N FOLDER
#include <windows.h>
#include <dispex.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pathfinch_ids.h"

#define FINCH_WIDE_TEXT(x) L## #x
#define FINCH_TEXT(x) FINCH_WIDE_TEXT(x)
#define PATHFINCH_CLSID_TEXT FINCH_TEXT(PATHFINCH_CLSID)

namespace {

std::string narrow(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring widen(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::wstring trim(const std::wstring& s) {
    const size_t a = s.find_first_not_of(L" \t");
    if (a == std::wstring::npos) return {};
    return s.substr(a, s.find_last_not_of(L" \t") - a + 1);
}

// The engine's splitter: name(elements), elements split at commas outside double quotes.
struct Splitter {
    static std::wstring name(const std::wstring& line) { return trim(line.substr(0, line.find(L'('))); }
    static std::wstring brackets(const std::wstring& line) {
        const size_t open = line.find(L'('), close = line.rfind(L')');
        if (open == std::wstring::npos || close == std::wstring::npos || close < open) return {};
        return line.substr(open + 1, close - open - 1);
    }
    static std::vector<std::wstring> elements(const std::wstring& brackets) {
        std::vector<std::wstring> out;
        if (trim(brackets).empty()) return out;
        std::wstring cur;
        bool quoted = false;
        for (wchar_t c : brackets) {
            if (c == L'"') quoted = !quoted;
            if (c == L',' && !quoted) {
                out.push_back(trim(cur));
                cur.clear();
            } else {
                cur += c;
            }
        }
        out.push_back(trim(cur));
        return out;
    }
};

// Not in every SDK's import library.
const GUID kIID_IDispatchEx = {0xA6EF9860, 0xC720, 0x11D0, {0x93, 0x37, 0x00, 0xA0, 0xC9, 0x0D, 0xCA, 0xA9}};

// How a callback object answers for its members' names.
enum class Naming { Plain, DispatchExOnly };

struct EngineState {
    long lookups = 0;
    std::map<std::wstring, std::wstring> vars;
    std::vector<std::wstring> debug;
    std::set<std::wstring> failSet;
    std::vector<std::string> violations;
    long calls = 0;
};

// The engine's callback object. Logs its own end so tests can see which object was released.
class EngineCallbacks final : public IDispatchEx {
public:
    EngineCallbacks(int id, EngineState& state, Naming naming = Naming::Plain, std::wstring lacking = {})
        : id_(id), state_(state), naming_(naming), lacking_(std::move(lacking)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch ||
            (riid == kIID_IDispatchEx && naming_ == Naming::DispatchExOnly)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const long n = --refs_;
        if (n == 0) {
            std::printf("engine object %d freed\n", id_);
            std::fflush(stdout);
            delete this;
        }
        return static_cast<ULONG>(n);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (naming_ == Naming::DispatchExOnly) return E_NOTIMPL;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = find(names[i]);
            if (ids[i] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    // IDispatchEx: names are all it answers for; calls go through Invoke.
    HRESULT STDMETHODCALLTYPE GetDispID(BSTR name, DWORD, DISPID* id) override {
        *id = find(name);
        return *id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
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
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO* ex,
                                     UINT*) override {
        ++state_.calls;
        if (!(flags & DISPATCH_METHOD)) violation("not invoked as a method");
        std::vector<VARIANT*> args;
        for (UINT k = 0; k < p->cArgs; ++k) {
            VARIANT* a = &p->rgvarg[p->cArgs - 1 - k];
            if (V_VT(a) != (VT_BYREF | VT_BSTR) && V_VT(a) != (VT_BYREF | VT_I4))
                violation("argument not by reference");
            args.push_back(a);
        }
        auto text = [&](size_t k) -> std::wstring {
            if (k >= args.size()) return {};
            VARIANT* a = args[k];
            if (V_VT(a) == (VT_BYREF | VT_BSTR))
                return *V_BSTRREF(a) ? std::wstring(*V_BSTRREF(a), SysStringLen(*V_BSTRREF(a))) : L"";
            return {};
        };
        auto number = [&](size_t k) -> long {
            return k < args.size() && V_VT(args[k]) == (VT_BYREF | VT_I4) ? *V_I4REF(args[k]) : 0;
        };
        auto giveText = [&](const std::wstring& s) {
            if (!result) return;
            V_VT(result) = VT_BSTR;
            V_BSTR(result) = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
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
            giveText(Splitter::name(a0));
            return S_OK;
        case 2:
            giveText(Splitter::brackets(a0));
            return S_OK;
        case 3:
            if (a0.find(L"#many") != std::wstring::npos) return giveText(L"many"), S_OK;  // no number at all
            giveLong(static_cast<long>(Splitter::elements(a0).size()), VT_I2);            // as a script's small integer
            return S_OK;
        case 4: {
            const auto all = Splitter::elements(a0);
            const long n = number(1);
            if (n < 1 || n > static_cast<long>(all.size())) return fail(ex, 0x800A0009, L"Subscript out of range");
            giveText(all[static_cast<size_t>(n - 1)]);
            return S_OK;
        }
        case 5:
            if (!a0.empty() && a0[0] == L'!') return fail(ex, 0x800A03E9, L"Engine cannot read element " + a0);
            if (!a0.empty() && a0[0] == L'?') return giveLong(7), S_OK;
            if (!a0.empty() && a0[0] == L'"') return giveLong(1), S_OK;
            {
                wchar_t* end = nullptr;
                std::wcstod(a0.c_str(), &end);
                giveLong(end && *end == 0 && !a0.empty() ? 0 : 1);
            }
            return S_OK;
        case 6:
            if (result) {
                V_VT(result) = VT_BSTR;  // a numeric text: the plug-in converts it
                V_BSTR(result) = SysAllocString(a0.c_str());
            }
            return S_OK;
        case 7: {
            std::wstring v = a0;
            if (v.size() >= 2 && v.front() == L'"' && v.back() == L'"') v = v.substr(1, v.size() - 2);
            giveText(v);
            return S_OK;
        }
        case 8:
            state_.debug.push_back(L"[" + std::to_wstring(id_) + L"] " + a0);
            return S_OK;  // a Sub: result stays VT_EMPTY
        case 9:
            if (state_.failSet.count(a0)) return 0x800A0005;  // as a script error: no EXCEPINFO
            state_.vars[a0] = text(1);
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    static constexpr const wchar_t* kMembers[] = {
        L"CBGetCommandName",        L"CBGetBrackets",    L"CBCountBracketElements",
        L"CBGetBracketElement",     L"CBGetElementType", L"CBGetNumElementValue",
        L"CBGetStringElementValue", L"CBDebugMessage",   L"CBSetString"};

    static HRESULT fail(EXCEPINFO* ex, HRESULT code, const std::wstring& text) {
        if (ex) {
            *ex = EXCEPINFO{};
            ex->scode = code;
            ex->bstrSource = SysAllocString(L"Engine");
            ex->bstrDescription = SysAllocString(text.c_str());
        }
        return DISP_E_EXCEPTION;
    }
    void violation(const char* what) { state_.violations.push_back(what); }

    DISPID find(const wchar_t* name) {
        ++state_.lookups;
        if (!lacking_.empty() && _wcsicmp(name, lacking_.c_str()) == 0) return DISPID_UNKNOWN;
        for (size_t k = 0; k < std::size(kMembers); ++k)
            if (_wcsicmp(name, kMembers[k]) == 0) return static_cast<DISPID>(k + 1);
        return DISPID_UNKNOWN;
    }

    int id_;
    long refs_ = 1;
    EngineState& state_;
    Naming naming_;
    std::wstring lacking_;
};

struct Arg {
    VARIANT v;
};

class Engine {
public:
    explicit Engine(int objectsBefore = 0) : objects_(objectsBefore) {}
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() {
        if (plugin_) plugin_->Release();
    }

    void run(const std::string& command, const std::wstring& rest) {
        if (command == "new") return create();
        if (command == "release") {
            if (plugin_) plugin_->Release();
            plugin_ = nullptr;
            return say("released");
        }
        if (command == "callbacks" || command == "nocallbacks") return setCallbacks(command == "callbacks");
        if (command == "callbacks-ex") return setCallbacks(true, Naming::DispatchExOnly);
        if (command == "callbacks-lacking") return setCallbacks(true, Naming::Plain, rest);
        if (command == "lookups") {
            say("lookups " + std::to_string(state_.lookups));
            state_.lookups = 0;
            return;
        }
        if (command == "ordinals") return ordinals(rest);
        if (command == "dangling-link") return danglingLink(rest);
        if (command == "dpiaware") {
            using SetAwareFn = BOOL(WINAPI*)();
            const auto setAware = reinterpret_cast<SetAwareFn>(
                reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDPIAware")));
            return say(setAware && setAware() ? "dpi aware" : "dpi awareness failed");
        }
        if (command == "canunload") return canUnload();
        if (command == "lockserver") return lockServer(rest == L"1");
        if (command == "exec" || command == "vexec") return execute(rest, command == "vexec");
        if (command == "query") return callSimple(L"Kavlen_Query", VT_BSTR, rest);
        if (command == "plugtype") return callSimple(L"plugType", VT_I4, rest);
        if (command == "version") return callSimple(L"Plugin_Version", VT_EMPTY, rest);
        if (command == "description") return callSimple(L"Plugin_Description", VT_EMPTY, rest);
        if (command == "init") return callSimple(L"Plugin_Initialize", VT_EMPTY, rest);
        if (command == "terminate") return callSimple(L"Plugin_Terminate", VT_EMPTY, rest);
        if (command == "menu") return callSimple(L"Menu", VT_I4, rest);
        if (command == "fight" || command == "inform") return battle(command == "fight");
        if (command == "failset") {
            state_.failSet.insert(rest);
            return say("ok");
        }
        if (command == "vars") {
            for (const auto& [k, v] : state_.vars) std::printf("var %s=%s\n", narrow(k).c_str(), narrow(v).c_str());
            state_.vars.clear();
            return say("end");
        }
        if (command == "debug") {
            for (const auto& d : state_.debug) std::printf("debug %s\n", narrow(d).c_str());
            state_.debug.clear();
            return say("end");
        }
        if (command == "typelib") return dumpTypeLib(rest);
        if (command == "fileversion") return fileVersion(rest);
        if (command.rfind("bench", 0) == 0) return bench(command, rest);
        if (command == "thread") return onThread(rest);
        say("unknown command");
    }

    void finish() {
        for (const auto& v : state_.violations) std::printf("violation %s\n", v.c_str());
    }

private:
    static void say(const std::string& s) {
        std::printf("%s\n", s.c_str());
        std::fflush(stdout);
    }
    static std::string hex(HRESULT hr) {
        char b[16];
        std::snprintf(b, sizeof b, "0x%08lX", static_cast<unsigned long>(hr));
        return b;
    }

    void create() {
        CLSID clsid;
        HRESULT hr = CLSIDFromProgID(L"Pathfinch.clsPathfinch", &clsid);
        if (SUCCEEDED(hr))
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&plugin_));
        say(SUCCEEDED(hr) ? "created" : "create failed " + hex(hr));
    }

    void setCallbacks(bool withObject, Naming naming = Naming::Plain, const std::wstring& lacking = {}) {
        IDispatch* object = withObject ? new EngineCallbacks(++objects_, state_, naming, lacking) : nullptr;
        VARIANT arg;
        VariantInit(&arg);
        V_VT(&arg) = VT_DISPATCH;
        V_DISPATCH(&arg) = object;
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS p{&arg, &put, 1, 1};
        const HRESULT hr = invoke(L"setCallbacks", DISPATCH_PROPERTYPUTREF, p, nullptr, nullptr);
        if (object) object->Release();  // the plug-in holds its own reference now
        say(SUCCEEDED(hr) ? "callbacks " + std::to_string(withObject ? objects_ : 0)
                          : "setCallbacks failed " + hex(hr));
    }

    void canUnload() {
        HMODULE m = GetModuleHandleW(L"finchplug.dll");
        if (!m) return say("not loaded");
        auto fn =
            reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(reinterpret_cast<void*>(GetProcAddress(m, "DllCanUnloadNow")));
        auto byOrdinal = reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(1)));
        if (!fn || byOrdinal != reinterpret_cast<void*>(fn)) return say("no DllCanUnloadNow at ordinal 1");
        say(fn() == S_OK ? "canunload S_OK" : "canunload S_FALSE");
    }

    // The four standard exports (and DllInstall) at their ordinals, then used through them as a
    // loader that binds by ordinal would: a class object from 2, unregistration 4, registration 3.
    void ordinals(const std::wstring& dll) {
        HMODULE m = LoadLibraryW(dll.c_str());
        if (!m) return say("load failed");
        const char* names[] = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer",
                               "DllInstall"};
        for (int i = 0; i < 5; ++i) {
            void* byOrdinal = reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(i + 1)));
            void* byName = reinterpret_cast<void*>(GetProcAddress(m, names[i]));
            say("ordinal " + std::to_string(i + 1) + " " + names[i] +
                (byOrdinal && byOrdinal == byName ? " same" : " differs"));
        }
        using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
        using PlainFn = HRESULT(STDAPICALLTYPE*)();
        const auto getClassObject =
            reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(2))));
        CLSID clsid{};
        CLSIDFromString(L"{" PATHFINCH_CLSID_TEXT L"}", &clsid);
        IClassFactory* factory = nullptr;
        HRESULT hr =
            getClassObject ? getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)) : E_FAIL;
        IDispatch* object = nullptr;
        if (SUCCEEDED(hr)) hr = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object));
        say("ordinal 2 creates " + hex(hr));
        if (object) object->Release();
        if (factory) factory->Release();
        for (int ordinal : {4, 3}) {
            const auto fn =
                reinterpret_cast<PlainFn>(reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(ordinal))));
            say("ordinal " + std::to_string(ordinal) + " answers " + hex(fn ? fn() : E_FAIL));
        }
        FreeLibrary(m);
    }

    void danglingLink(const std::wstring& rest) {
        const size_t space = rest.find(L' ');
        const std::wstring root = rest.substr(0, space),
                           path = space == std::wstring::npos ? L"" : rest.substr(space + 1);
        HKEY key = nullptr;
        LSTATUS s = RegCreateKeyExW(root == L"HKCU" ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr,
                                    REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE, KEY_ALL_ACCESS | KEY_CREATE_LINK,
                                    nullptr, &key, nullptr);
        if (key) {
            static const wchar_t target[] = L"\\Registry\\Nowhere\\Pathfinch";
            s = RegSetValueExW(key, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target),
                               static_cast<DWORD>(sizeof target - sizeof(wchar_t)));
            RegCloseKey(key);
        }
        say(s == ERROR_SUCCESS ? "link made" : "link failed " + std::to_string(s));
    }

    // A lock on the class factory, held by the engine until it unlocks.
    void lockServer(bool lock) {
        if (lock) {
            CLSID clsid;
            HRESULT hr = CLSIDFromProgID(L"Pathfinch.clsPathfinch", &clsid);
            if (SUCCEEDED(hr))
                hr = CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                      reinterpret_cast<void**>(&factory_));
            if (SUCCEEDED(hr)) hr = factory_->LockServer(TRUE);
            return say(SUCCEEDED(hr) ? "locked" : "lock failed " + hex(hr));
        }
        if (!factory_) return say("not locked");
        factory_->LockServer(FALSE);
        factory_->Release();
        factory_ = nullptr;
        say("unlocked");
    }

    HRESULT invoke(const wchar_t* name, WORD flags, DISPPARAMS& p, VARIANT* result, EXCEPINFO* ex) {
        if (!plugin_) return E_POINTER;
        DISPID id;
        auto* n = const_cast<LPOLESTR>(name);
        HRESULT hr = plugin_->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) return hr;
        UINT argErr = 0;
        return plugin_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &p, result, ex, &argErr);
    }

    std::string errorLine(HRESULT hr, EXCEPINFO& ex) {
        std::string s = "error " + hex(hr);
        if (hr == DISP_E_EXCEPTION) {
            if (ex.pfnDeferredFillIn) ex.pfnDeferredFillIn(&ex);
            s += " scode=" + hex(ex.scode) + " source=" + narrow(ex.bstrSource ? ex.bstrSource : L"") +
                 " desc=" + narrow(ex.bstrDescription ? ex.bstrDescription : L"");
        }
        SysFreeString(ex.bstrSource);
        SysFreeString(ex.bstrDescription);
        SysFreeString(ex.bstrHelpFile);
        return s;
    }

    static std::string show(VARIANT& v) {
        VARIANT t;
        VariantInit(&t);
        if (V_VT(&v) == VT_EMPTY) return "empty";
        std::string type = V_VT(&v) == VT_BOOL ? "bool:" : V_VT(&v) == VT_BSTR ? "text:" : "num:";
        if (FAILED(VariantChangeType(&t, &v, 0, VT_BSTR))) return "?";
        std::string s = type + narrow(V_BSTR(&t));
        VariantClear(&t);
        return s;
    }

    void callSimple(const wchar_t* name, VARTYPE argType, const std::wstring& rest) {
        VARIANT arg;
        VariantInit(&arg);
        DISPPARAMS p{};
        if (argType == VT_BSTR) {
            V_VT(&arg) = VT_BSTR;
            V_BSTR(&arg) = SysAllocString(rest.c_str());
        } else if (argType == VT_I4) {
            V_VT(&arg) = VT_I4;
            V_I4(&arg) = std::wcstol(rest.c_str(), nullptr, 10);
        }
        if (argType != VT_EMPTY) p = DISPPARAMS{&arg, nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO ex{};
        const HRESULT hr = invoke(name, DISPATCH_METHOD, p, &result, &ex);
        say(SUCCEEDED(hr) ? "= " + show(result) : errorLine(hr, ex));
        VariantClear(&result);
        VariantClear(&arg);
    }

    void battle(bool fight) {
        std::vector<VARIANT> args(fight ? 4 : 10);
        for (size_t i = 0; i < args.size(); ++i) {
            VariantInit(&args[i]);
            V_VT(&args[i]) = VT_I4;
            V_I4(&args[i]) = static_cast<LONG>(i + 3);
        }
        // rgvarg is reversed: backgroundFile is argument 3 of Fight, strMessage 9 of fightInform.
        VARIANT& text = args[args.size() - (fight ? 3 : 9)];
        V_VT(&text) = VT_BSTR;
        V_BSTR(&text) = SysAllocString(L"x.bmp");
        DISPPARAMS p{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO ex{};
        const long before = state_.calls;
        const HRESULT hr = invoke(fight ? L"Fight" : L"fightInform", DISPATCH_METHOD, p, &result, &ex);
        say((SUCCEEDED(hr) ? "= " + show(result) : errorLine(hr, ex)) + " engine calls " +
            std::to_string(state_.calls - before));
        for (auto& a : args) VariantClear(&a);
    }

    // Kavlen_Execute with retValDT 99, retValLit "old", retValNum 9.5 going in, so a write-back
    // (or its absence) shows.
    HRESULT executeOnce(const std::wstring& line, bool variants, LONG& dt, BSTR& lit, double& num, VARIANT& result,
                        EXCEPINFO& ex) {
        VARIANT v[5];
        for (auto& x : v) VariantInit(&x);
        VARIANT dtV, litV, numV;  // script-style variables
        VariantInit(&dtV);
        VariantInit(&litV);
        VariantInit(&numV);
        V_VT(&v[4]) = VT_BSTR;
        V_BSTR(&v[4]) = SysAllocString(line.c_str());
        if (variants) {
            V_VT(&dtV) = VT_I2;
            V_I2(&dtV) = static_cast<SHORT>(dt);
            V_VT(&litV) = VT_BSTR;
            V_BSTR(&litV) = SysAllocString(lit);
            V_VT(&numV) = VT_R8;
            V_R8(&numV) = num;
            VARIANT* refs[3] = {&dtV, &litV, &numV};
            for (int i = 0; i < 3; ++i) {
                V_VT(&v[3 - i]) = VT_BYREF | VT_VARIANT;
                V_VARIANTREF(&v[3 - i]) = refs[i];
            }
        } else {
            V_VT(&v[3]) = VT_BYREF | VT_I4;
            V_I4REF(&v[3]) = &dt;
            V_VT(&v[2]) = VT_BYREF | VT_BSTR;
            V_BSTRREF(&v[2]) = &lit;
            V_VT(&v[1]) = VT_BYREF | VT_R8;
            V_R8REF(&v[1]) = &num;
        }
        V_VT(&v[0]) = VT_BOOL;
        V_BOOL(&v[0]) = VARIANT_TRUE;
        DISPPARAMS p{v, nullptr, 5, 0};
        const HRESULT hr = invoke(L"Kavlen_Execute", DISPATCH_METHOD, p, &result, &ex);
        if (variants) {
            VariantChangeType(&dtV, &dtV, 0, VT_I4);
            VariantChangeType(&litV, &litV, 0, VT_BSTR);
            VariantChangeType(&numV, &numV, 0, VT_R8);
            dt = V_I4(&dtV);
            SysFreeString(lit);
            lit = SysAllocString(V_BSTR(&litV));
            num = V_R8(&numV);
            VariantClear(&dtV);
            VariantClear(&litV);
            VariantClear(&numV);
        }
        VariantClear(&v[4]);
        return hr;
    }

    void execute(const std::wstring& line, bool variants) {
        LONG dt = 99;
        BSTR lit = SysAllocString(L"old");
        double num = 9.5;
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO ex{};
        const HRESULT hr = executeOnce(line, variants, dt, lit, num, result, ex);
        char nums[64];
        std::snprintf(nums, sizeof nums, "%.17g", num);
        const std::string refs = "dt=" + std::to_string(dt) + " lit=" + narrow(lit ? lit : L"") + " num=" + nums;
        say((SUCCEEDED(hr) ? "= " + show(result) : errorLine(hr, ex)) + " | " + refs);
        SysFreeString(lit);
        VariantClear(&result);
    }

    void dumpTypeLib(const std::wstring& path) {
        ITypeLib* lib = nullptr;
        HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &lib);
        if (FAILED(hr)) return say("typelib failed " + hex(hr));
        TLIBATTR* la = nullptr;
        lib->GetLibAttr(&la);
        BSTR libName = nullptr;
        lib->GetDocumentation(-1, &libName, nullptr, nullptr, nullptr);
        wchar_t g[40];
        StringFromGUID2(la->guid, g, 40);
        std::printf("library %s %s %u.%u lcid=0x%04lx\n", narrow(libName).c_str(), narrow(g).c_str(), la->wMajorVerNum,
                    la->wMinorVerNum, static_cast<unsigned long>(la->lcid));
        SysFreeString(libName);
        lib->ReleaseTLibAttr(la);
        for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
            ITypeInfo* ti = nullptr;
            lib->GetTypeInfo(i, &ti);
            dumpTypeInfo(ti);
            TYPEATTR* ta = nullptr;
            ti->GetTypeAttr(&ta);
            if (ta->typekind == TKIND_DISPATCH) {  // the dual's vtable side too
                HREFTYPE ref;
                ITypeInfo* vt = nullptr;
                if (SUCCEEDED(ti->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref)) &&
                    SUCCEEDED(ti->GetRefTypeInfo(ref, &vt))) {
                    dumpTypeInfo(vt);
                    vt->Release();
                }
            }
            ti->ReleaseTypeAttr(ta);
            ti->Release();
        }
        lib->Release();
        say("end");
    }

    static std::string typeName(const TYPEDESC& t) {
        if (t.vt == VT_PTR) return typeName(*t.lptdesc) + "*";
        switch (t.vt) {
        case VT_I4:
            return "long";
        case VT_BSTR:
            return "BSTR";
        case VT_BOOL:
            return "VARIANT_BOOL";
        case VT_R8:
            return "double";
        case VT_DISPATCH:
            return "IDispatch*";
        case VT_HRESULT:
            return "HRESULT";
        case VT_VOID:
            return "void";
        default:
            return "vt" + std::to_string(t.vt);
        }
    }

    void dumpTypeInfo(ITypeInfo* ti) {
        TYPEATTR* ta = nullptr;
        ti->GetTypeAttr(&ta);
        BSTR name = nullptr;
        ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        wchar_t g[40];
        StringFromGUID2(ta->guid, g, 40);
        std::printf("type %s kind=%d flags=0x%04x guid=%s funcs=%u\n", narrow(name).c_str(), ta->typekind,
                    ta->wTypeFlags, narrow(g).c_str(), ta->cFuncs);
        SysFreeString(name);
        for (UINT f = 0; f < ta->cFuncs; ++f) {
            FUNCDESC* fd = nullptr;
            ti->GetFuncDesc(f, &fd);
            BSTR names[16] = {};
            UINT got = 0;
            ti->GetNames(fd->memid, names, 16, &got);
            std::string line = "  func " + narrow(names[0] ? names[0] : L"") + " id=" + hex(fd->memid) +
                               " invkind=" + std::to_string(fd->invkind) + " vtbl=" + std::to_string(fd->oVft) + " (";
            for (SHORT k = 0; k < fd->cParams; ++k) {
                const auto& e = fd->lprgelemdescParam[k];
                const auto pf = e.paramdesc.wParamFlags;
                line += (k ? ", " : "") + std::string(pf & PARAMFLAG_FIN ? "in" : "") +
                        (pf & PARAMFLAG_FOUT ? "out" : "") + (pf & PARAMFLAG_FRETVAL ? "retval" : "") + " " +
                        typeName(e.tdesc) + " " +
                        (static_cast<UINT>(k + 1) < got && names[k + 1] ? narrow(names[k + 1]) : "");
            }
            line += ") -> " + typeName(fd->elemdescFunc.tdesc);
            std::printf("%s\n", line.c_str());
            for (auto& n : names) SysFreeString(n);
            ti->ReleaseFuncDesc(fd);
        }
        ti->ReleaseTypeAttr(ta);
    }

    void fileVersion(const std::wstring& path) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        std::vector<BYTE> data(size);
        if (!size || !GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return say("no version info");
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT len = 0;
        if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &len))
            std::printf("fixed %u.%u.%u.%u product %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
                        LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS),
                        HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                        HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
        WORD* translation = nullptr;
        if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &len) &&
            len >= 4)
            std::printf("translation 0x%04x %u\n", translation[0], translation[1]);
        for (const wchar_t* key : {L"Comments", L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                                   L"OriginalFilename", L"ProductName", L"ProductVersion", L"OLESelfRegister"}) {
            wchar_t* value = nullptr;
            const std::wstring q = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
            if (VerQueryValueW(data.data(), q.c_str(), reinterpret_cast<void**>(&value), &len))
                std::printf("string %s=%s\n", narrow(key).c_str(),
                            narrow(std::wstring(value, wcsnlen(value, len))).c_str());
        }
        say("end");
    }

    // Times in seconds for N runs; the python side forms the ratios.
    void bench(const std::string& command, const std::wstring& rest) {
        const size_t space = rest.find(L' ');
        const long n = std::wcstol(rest.substr(0, space).c_str(), nullptr, 10);
        const std::wstring arg = space == std::wstring::npos ? L"" : rest.substr(space + 1);
        LARGE_INTEGER f, a, b;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&a);
        if (command == "bench-exists" || command == "bench-list") {
            for (long i = 0; i < n; ++i) {
                LONG dt = 0;
                BSTR lit = nullptr;
                double num = 0;
                VARIANT result;
                VariantInit(&result);
                EXCEPINFO ex{};
                const HRESULT hr = executeOnce(arg, false, dt, lit, num, result, ex);
                SysFreeString(lit);
                if (FAILED(hr)) return say(errorLine(hr, ex));
                if (i == 0) std::printf("result %g\n", num);
            }
        } else if (command == "bench-floor") {
            // The same number of bare late-bound callbacks a fileexist makes, plus one attribute query.
            EngineCallbacks* object = new EngineCallbacks(0, state_);
            const wchar_t* members[] = {L"CBGetCommandName",    L"CBGetBrackets",    L"CBCountBracketElements",
                                        L"CBGetBracketElement", L"CBGetElementType", L"CBGetStringElementValue"};
            for (long i = 0; i < n; ++i) {
                for (const wchar_t* m : members) {
                    DISPID id;
                    auto* name = const_cast<LPOLESTR>(m);
                    object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
                    BSTR text = SysAllocString(L"fileexist(\"x\")");
                    LONG one = 1;
                    VARIANT args[2];
                    V_VT(&args[0]) = VT_BYREF | VT_I4;
                    V_I4REF(&args[0]) = &one;
                    V_VT(&args[1]) = VT_BYREF | VT_BSTR;
                    V_BSTRREF(&args[1]) = &text;
                    DISPPARAMS p{id == 4 ? args : args + 1, nullptr, id == 4 ? 2u : 1u, 0};
                    VARIANT r;
                    VariantInit(&r);
                    object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &p, &r, nullptr, nullptr);
                    VariantChangeType(&r, &r, 0, id == 3 || id == 5 ? VT_I4 : VT_BSTR);
                    VariantClear(&r);
                    SysFreeString(text);
                }
                GetFileAttributesW(arg.c_str());
            }
            object->Release();
        } else if (command == "bench-list-floor") {
            for (long i = 0; i < n; ++i) {
                WIN32_FIND_DATAW d;
                HANDLE h = FindFirstFileW((arg + L"\\*").c_str(), &d);
                long count = 0;
                if (h != INVALID_HANDLE_VALUE) {
                    do ++count;
                    while (FindNextFileW(h, &d));
                    FindClose(h);
                }
                if (i == 0) std::printf("result %ld\n", count);
            }
        }
        QueryPerformanceCounter(&b);
        std::printf("seconds %.6f\n", static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart));
        state_.vars.clear();
        say("end");
    }

    // Another apartment thread: its own object (callback objects numbered from 100), with or
    // without its own setCallbacks, one command, then the thread ends.
    void onThread(const std::wstring& rest) {
        const size_t space = rest.find(L' ');
        const bool withCallbacks = rest.substr(0, space) == L"callbacks";
        const std::wstring line = space == std::wstring::npos ? L"" : rest.substr(space + 1);
        std::thread worker([&] {
            if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return;
            {
                Engine engine(100);
                engine.run("new", L"");
                if (withCallbacks) engine.run("callbacks", L"");
                engine.run("exec", line);
                engine.run("release", L"");
            }
            CoUninitialize();
        });
        worker.join();
        say("thread ended");
    }

    IDispatch* plugin_ = nullptr;
    IClassFactory* factory_ = nullptr;
    EngineState state_;
    int objects_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // a test that has to end us still reads everything
    {
        std::ifstream file;
        if (argc > 1) file.open(argv[1], std::ios::binary);
        std::istream& in = argc > 1 ? static_cast<std::istream&>(file) : std::cin;
        Engine engine;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            std::printf("> %s\n", line.c_str());
            const size_t space = line.find(' ');
            engine.run(line.substr(0, space), space == std::string::npos ? L"" : widen(line.substr(space + 1)));
        }
        engine.finish();
    }
    CoUninitialize();
    return 0;
}
