// finch_engine: a game-engine stand-in for the end-to-end tests. It creates clsPathfinch by
// ProgID, late-bound like the engine, and serves the nine callbacks from a small command-line
// splitter. Reads one action per line, answers on stdout.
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
// The benchmarks' engine is bench/plugin/bench_com.cpp.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine_callbacks.hpp"
#include "engine_script.hpp"
#include "pathfinch_ids.h"
#include "plugin_client.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

#define FINCH_WIDE_TEXT(x) L## #x
#define FINCH_TEXT(x) FINCH_WIDE_TEXT(x)
#define PATHFINCH_CLSID_TEXT FINCH_TEXT(PATHFINCH_CLSID)

namespace orvel::plugin::testing {
namespace {

using orvel::win32::narrow;
using orvel::win32::widen;

std::string text(BSTR b) { return narrow(std::wstring_view(b ? b : L"", ::SysStringLen(b))); }

// A failed call as the tests read it; EXCEPINFO's part only for DISP_E_EXCEPTION.
std::string errorLine(HRESULT hr, ExcepInfo& ex) {
    std::string s = "error " + hex(hr);
    if (hr == DISP_E_EXCEPTION) {
        const EXCEPINFO& e = ex.filled();
        s += " scode=" + hex(e.scode) + " source=" + text(e.bstrSource) + " desc=" + text(e.bstrDescription);
    }
    return s;
}

std::string show(VARIANT& v) {
    if (V_VT(&v) == VT_EMPTY) return "empty";
    const std::string type = V_VT(&v) == VT_BOOL ? "bool:" : V_VT(&v) == VT_BSTR ? "text:" : "num:";
    Variant t;
    if (FAILED(::VariantChangeType(t.get(), &v, 0, VT_BSTR))) return "?";
    return type + text(V_BSTR(t.get()));
}

// What a type info lends out (its attributes, one function's description), handed back at the
// end of the scope.
struct TypeAttr {
    explicit TypeAttr(ITypeInfo* owner) : info(owner) { info->GetTypeAttr(&attr); }
    TypeAttr(const TypeAttr&) = delete;
    TypeAttr& operator=(const TypeAttr&) = delete;
    ~TypeAttr() {
        if (attr) info->ReleaseTypeAttr(attr);
    }
    ITypeInfo* info;
    TYPEATTR* attr = nullptr;
};
struct FuncDesc {
    FuncDesc(ITypeInfo* owner, UINT index) : info(owner) { info->GetFuncDesc(index, &desc); }
    FuncDesc(const FuncDesc&) = delete;
    FuncDesc& operator=(const FuncDesc&) = delete;
    ~FuncDesc() {
        if (desc) info->ReleaseFuncDesc(desc);
    }
    ITypeInfo* info;
    FUNCDESC* desc = nullptr;
};

std::string typeName(const TYPEDESC& t) {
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
    const TypeAttr ta(ti);
    Bstr name;
    ti->GetDocumentation(MEMBERID_NIL, name.receive(), nullptr, nullptr, nullptr);
    wchar_t g[40];
    ::StringFromGUID2(ta.attr->guid, g, 40);
    std::printf("type %s kind=%d flags=0x%04x guid=%s funcs=%u\n", text(name.get()).c_str(), ta.attr->typekind,
                ta.attr->wTypeFlags, narrow(g).c_str(), ta.attr->cFuncs);
    for (UINT f = 0; f < ta.attr->cFuncs; ++f) {
        const FuncDesc fd(ti, f);
        // GetNames fills an array of BSTRs: Bstr holds nothing but its BSTR.
        static_assert(sizeof(Bstr) == sizeof(BSTR));
        Bstr names[16];
        UINT got = 0;
        ti->GetNames(fd.desc->memid, names[0].slot(), 16, &got);
        std::string line = "  func " + text(names[0].get()) + " id=" + hex(fd.desc->memid) +
                           " invkind=" + std::to_string(fd.desc->invkind) + " vtbl=" + std::to_string(fd.desc->oVft) +
                           " (";
        for (SHORT k = 0; k < fd.desc->cParams; ++k) {
            const auto& e = fd.desc->lprgelemdescParam[k];
            const auto pf = e.paramdesc.wParamFlags;
            line += (k ? ", " : "") + std::string(pf & PARAMFLAG_FIN ? "in" : "") + (pf & PARAMFLAG_FOUT ? "out" : "") +
                    (pf & PARAMFLAG_FRETVAL ? "retval" : "") + " " + typeName(e.tdesc) + " " +
                    (static_cast<UINT>(k + 1) < got && names[k + 1].get() ? text(names[k + 1].get()) : "");
        }
        line += ") -> " + typeName(fd.desc->elemdescFunc.tdesc);
        std::printf("%s\n", line.c_str());
    }
}

void dumpTypeLib(const std::wstring& path) {
    ComPtr<ITypeLib> lib;
    HRESULT hr = ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib.receive());
    if (FAILED(hr)) return say("typelib failed " + hex(hr));
    TLIBATTR* la = nullptr;
    lib->GetLibAttr(&la);
    Bstr libName;
    lib->GetDocumentation(-1, libName.receive(), nullptr, nullptr, nullptr);
    wchar_t g[40];
    ::StringFromGUID2(la->guid, g, 40);
    std::printf("library %s %s %u.%u lcid=0x%04lx\n", text(libName.get()).c_str(), narrow(g).c_str(), la->wMajorVerNum,
                la->wMinorVerNum, static_cast<unsigned long>(la->lcid));
    lib->ReleaseTLibAttr(la);
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
        ComPtr<ITypeInfo> ti;
        lib->GetTypeInfo(i, ti.receive());
        dumpTypeInfo(ti.get());
        if (TypeAttr(ti.get()).attr->typekind != TKIND_DISPATCH) continue;
        // The dual's vtable side too.
        HREFTYPE ref;
        ComPtr<ITypeInfo> vt;
        if (SUCCEEDED(ti->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref)) &&
            SUCCEEDED(ti->GetRefTypeInfo(ref, vt.receive())))
            dumpTypeInfo(vt.get());
    }
    say("end");
}

void fileVersion(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> data(size);
    if (!size || !::GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return say("no version info");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    if (::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &len))
        std::printf("fixed %u.%u.%u.%u product %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
                    LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS),
                    HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                    HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
    WORD* translation = nullptr;
    if (::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &len) &&
        len >= 4)
        std::printf("translation 0x%04x %u\n", translation[0], translation[1]);
    for (const wchar_t* key : {L"Comments", L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                               L"OriginalFilename", L"ProductName", L"ProductVersion", L"OLESelfRegister"}) {
        wchar_t* value = nullptr;
        const std::wstring q = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
        if (::VerQueryValueW(data.data(), q.c_str(), reinterpret_cast<void**>(&value), &len))
            std::printf("string %s=%s\n", narrow(key).c_str(),
                        narrow(std::wstring(value, wcsnlen(value, len))).c_str());
    }
    say("end");
}

// The four standard exports (and DllInstall) at their ordinals, then used through them as a
// loader that binds by ordinal would: a class object from 2, unregistration 4, registration 3.
void ordinals(const std::wstring& dll) {
    const orvel::win32::UniqueModule m(::LoadLibraryW(dll.c_str()));
    if (!m) return say("load failed");
    const char* names[] = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer",
                           "DllInstall"};
    auto entry = [&](const char* name) { return reinterpret_cast<void*>(::GetProcAddress(m.get(), name)); };
    for (int i = 0; i < 5; ++i) {
        void* byOrdinal = entry(MAKEINTRESOURCEA(i + 1));
        void* byName = entry(names[i]);
        say("ordinal " + std::to_string(i + 1) + " " + names[i] +
            (byOrdinal && byOrdinal == byName ? " same" : " differs"));
    }
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    using PlainFn = HRESULT(STDAPICALLTYPE*)();
    {
        const auto getClassObject = reinterpret_cast<GetClassObjectFn>(entry(MAKEINTRESOURCEA(2)));
        CLSID clsid{};
        ::CLSIDFromString(L"{" PATHFINCH_CLSID_TEXT L"}", &clsid);
        ComPtr<IClassFactory> factory;
        HRESULT hr = getClassObject ? getClassObject(clsid, IID_IClassFactory, factory.receiveVoid()) : E_FAIL;
        ComPtr<IDispatch> object;
        if (SUCCEEDED(hr)) hr = factory->CreateInstance(nullptr, IID_IDispatch, object.receiveVoid());
        say("ordinal 2 creates " + hex(hr));
    }  // both released before the library goes
    for (int ordinal : {4, 3}) {
        const auto fn = reinterpret_cast<PlainFn>(entry(MAKEINTRESOURCEA(ordinal)));
        say("ordinal " + std::to_string(ordinal) + " answers " + hex(fn ? fn() : E_FAIL));
    }
}

void danglingLink(const std::wstring& rest) {
    const size_t space = rest.find(L' ');
    const std::wstring root = rest.substr(0, space), path = space == std::wstring::npos ? L"" : rest.substr(space + 1);
    orvel::win32::UniqueRegKey key;
    LSTATUS s = ::RegCreateKeyExW(root == L"HKCU" ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr,
                                  REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE, KEY_ALL_ACCESS | KEY_CREATE_LINK,
                                  nullptr, key.receive(), nullptr);
    if (key) {
        static const wchar_t target[] = L"\\Registry\\Nowhere\\Pathfinch";
        s = ::RegSetValueExW(key.get(), L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target),
                             static_cast<DWORD>(sizeof target - sizeof(wchar_t)));
    }
    say(s == ERROR_SUCCESS ? "link made" : "link failed " + std::to_string(s));
}

void dpiAware() {
    using SetAwareFn = BOOL(WINAPI*)();
    const auto setAware = reinterpret_cast<SetAwareFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetProcessDPIAware")));
    say(setAware && setAware() ? "dpi aware" : "dpi awareness failed");
}

class Engine {
public:
    explicit Engine(int objectsBefore = 0) : objects_(objectsBefore) {}
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void run(std::string_view command, const std::wstring& rest) {
        for (const Command& c : commands())
            if (command == c.name) return c.run(*this, rest);
        say("unknown command");
    }

    void finish() {
        for (const auto& v : state_.violations) std::printf("violation %s\n", v.c_str());
    }

private:
    struct Command {
        std::string_view name;
        void (*run)(Engine&, const std::wstring& rest);
    };
    using R = const std::wstring&;

    static const std::vector<Command>& commands() {
        static const std::vector<Command> table{
            {"new", [](Engine& e, R) { e.create(); }},
            {"release", [](Engine& e, R) { e.release(); }},
            {"callbacks", [](Engine& e, R) { e.setCallbacks(true); }},
            {"nocallbacks", [](Engine& e, R) { e.setCallbacks(false); }},
            {"callbacks-ex", [](Engine& e, R) { e.setCallbacks(true, Naming::DispatchExOnly); }},
            {"callbacks-lacking", [](Engine& e, R rest) { e.setCallbacks(true, Naming::Plain, rest); }},
            {"lookups", [](Engine& e, R) { e.lookups(); }},
            {"ordinals", [](Engine&, R rest) { ordinals(rest); }},
            {"dangling-link", [](Engine&, R rest) { danglingLink(rest); }},
            {"dpiaware", [](Engine&, R) { dpiAware(); }},
            {"canunload", [](Engine&, R) { canUnload(); }},
            {"lockserver", [](Engine& e, R rest) { e.lockServer(rest == L"1"); }},
            {"exec", [](Engine& e, R rest) { e.execute(rest, false); }},
            {"vexec", [](Engine& e, R rest) { e.execute(rest, true); }},
            {"query", [](Engine& e, R rest) { e.callSimple(L"Kavlen_Query", VT_BSTR, rest); }},
            {"plugtype", [](Engine& e, R rest) { e.callSimple(L"plugType", VT_I4, rest); }},
            {"version", [](Engine& e, R rest) { e.callSimple(L"Plugin_Version", VT_EMPTY, rest); }},
            {"description", [](Engine& e, R rest) { e.callSimple(L"Plugin_Description", VT_EMPTY, rest); }},
            {"init", [](Engine& e, R rest) { e.callSimple(L"Plugin_Initialize", VT_EMPTY, rest); }},
            {"terminate", [](Engine& e, R rest) { e.callSimple(L"Plugin_Terminate", VT_EMPTY, rest); }},
            {"menu", [](Engine& e, R rest) { e.callSimple(L"Menu", VT_I4, rest); }},
            {"fight", [](Engine& e, R) { e.battle(true); }},
            {"inform", [](Engine& e, R) { e.battle(false); }},
            {"failset", [](Engine& e, R rest) { e.failSet(rest); }},
            {"vars", [](Engine& e, R) { e.vars(); }},
            {"debug", [](Engine& e, R) { e.debug(); }},
            {"typelib", [](Engine&, R rest) { dumpTypeLib(rest); }},
            {"fileversion", [](Engine&, R rest) { fileVersion(rest); }},
            {"thread", [](Engine&, R rest) { onThread(rest); }},
        };
        return table;
    }

    void create() {
        const HRESULT hr = plugin_.create();
        say(SUCCEEDED(hr) ? "created" : "create failed " + hex(hr));
    }

    void release() {
        plugin_.release();
        say("released");
    }

    void setCallbacks(bool withObject, Naming naming = Naming::Plain, const std::wstring& lacking = {}) {
        ComPtr<IDispatch> object;
        if (withObject) object = ComPtr<IDispatch>::attach(new EngineCallbacks(++objects_, state_, naming, lacking));
        const HRESULT hr = plugin_.setCallbacks(object.get());
        object.reset();  // the plug-in holds its own reference now
        say(SUCCEEDED(hr) ? "callbacks " + std::to_string(withObject ? objects_ : 0)
                          : "setCallbacks failed " + hex(hr));
    }

    void lookups() {
        say("lookups " + std::to_string(state_.lookups));
        state_.lookups = 0;
    }

    static void canUnload() {
        HMODULE m = ::GetModuleHandleW(L"finchplug.dll");
        if (!m) return say("not loaded");
        auto fn = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
            reinterpret_cast<void*>(::GetProcAddress(m, "DllCanUnloadNow")));
        auto byOrdinal = reinterpret_cast<void*>(::GetProcAddress(m, MAKEINTRESOURCEA(1)));
        if (!fn || byOrdinal != reinterpret_cast<void*>(fn)) return say("no DllCanUnloadNow at ordinal 1");
        say(fn() == S_OK ? "canunload S_OK" : "canunload S_FALSE");
    }

    // A lock on the class factory, held by the engine until it unlocks.
    void lockServer(bool lock) {
        if (lock) {
            CLSID clsid;
            HRESULT hr = ::CLSIDFromProgID(L"Pathfinch.clsPathfinch", &clsid);
            if (SUCCEEDED(hr))
                hr =
                    ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory_.receiveVoid());
            if (SUCCEEDED(hr)) hr = factory_->LockServer(TRUE);
            return say(SUCCEEDED(hr) ? "locked" : "lock failed " + hex(hr));
        }
        if (!factory_) return say("not locked");
        factory_->LockServer(FALSE);
        factory_.reset();
        say("unlocked");
    }

    void callSimple(const wchar_t* name, VARTYPE argType, const std::wstring& rest) {
        Variant arg;
        DISPPARAMS p{};
        if (argType == VT_BSTR) {
            V_VT(arg.get()) = VT_BSTR;
            V_BSTR(arg.get()) = ::SysAllocString(rest.c_str());
        } else if (argType == VT_I4) {
            V_VT(arg.get()) = VT_I4;
            V_I4(arg.get()) = std::wcstol(rest.c_str(), nullptr, 10);
        }
        if (argType != VT_EMPTY) p = DISPPARAMS{arg.get(), nullptr, 1, 0};
        Variant result;
        ExcepInfo ex;
        const HRESULT hr = plugin_.invoke(name, DISPATCH_METHOD, p, result.get(), ex.get());
        say(SUCCEEDED(hr) ? "= " + show(*result.get()) : errorLine(hr, ex));
    }

    void battle(bool fight) {
        std::vector<Variant> args(fight ? 4 : 10);
        for (size_t i = 0; i < args.size(); ++i) {
            V_VT(args[i].get()) = VT_I4;
            V_I4(args[i].get()) = static_cast<LONG>(i + 3);
        }
        // rgvarg is reversed: backgroundFile is argument 3 of Fight, strMessage 9 of fightInform.
        VARIANT* text = args[args.size() - (fight ? 3 : 9)].get();
        V_VT(text) = VT_BSTR;
        V_BSTR(text) = ::SysAllocString(L"x.bmp");
        static_assert(sizeof(Variant) == sizeof(VARIANT));
        DISPPARAMS p{args[0].get(), nullptr, static_cast<UINT>(args.size()), 0};
        Variant result;
        ExcepInfo ex;
        const long before = state_.calls;
        const HRESULT hr =
            plugin_.invoke(fight ? L"Fight" : L"fightInform", DISPATCH_METHOD, p, result.get(), ex.get());
        say((SUCCEEDED(hr) ? "= " + show(*result.get()) : errorLine(hr, ex)) + " engine calls " +
            std::to_string(state_.calls - before));
    }

    // Kavlen_Execute with retValDT 99, retValLit "old", retValNum 9.5 going in, so a write-back
    // (or its absence) shows.
    void execute(const std::wstring& line, bool variants) {
        ExecuteResults refs;
        Variant result;
        ExcepInfo ex;
        const HRESULT hr = plugin_.execute(line, refs, variants, result.get(), ex.get());
        char nums[64];
        std::snprintf(nums, sizeof nums, "%.17g", refs.num);
        const std::string shown =
            "dt=" + std::to_string(refs.dataType) + " lit=" + text(refs.lit.get()) + " num=" + nums;
        say((SUCCEEDED(hr) ? "= " + show(*result.get()) : errorLine(hr, ex)) + " | " + shown);
    }

    void failSet(const std::wstring& name) {
        state_.failSet.insert(name);
        say("ok");
    }

    void vars() {
        for (const auto& [k, v] : state_.vars) std::printf("var %s=%s\n", narrow(k).c_str(), narrow(v).c_str());
        state_.vars.clear();
        say("end");
    }

    void debug() {
        for (const auto& d : state_.debug) std::printf("debug %s\n", narrow(d).c_str());
        state_.debug.clear();
        say("end");
    }

    // Another apartment thread: its own object (callback objects numbered from 100), with or
    // without its own setCallbacks, one command, then the thread ends.
    static void onThread(const std::wstring& rest) {
        const size_t space = rest.find(L' ');
        const bool withCallbacks = rest.substr(0, space) == L"callbacks";
        const std::wstring line = space == std::wstring::npos ? L"" : rest.substr(space + 1);
        std::thread worker([&] {
            if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return;
            {
                Engine engine(100);
                engine.run("new", L"");
                if (withCallbacks) engine.run("callbacks", L"");
                engine.run("exec", line);
                engine.run("release", L"");
            }
            ::CoUninitialize();
        });
        worker.join();
        say("thread ended");
    }

    PluginClient plugin_;
    ComPtr<IClassFactory> factory_;
    EngineState state_;
    int objects_ = 0;
};

}  // namespace
}  // namespace orvel::plugin::testing

int main(int argc, char** argv) {
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // a test that has to end us still reads everything
    {
        std::ifstream file;
        if (argc > 1) file.open(argv[1], std::ios::binary);
        std::istream& in = argc > 1 ? static_cast<std::istream&>(file) : std::cin;
        orvel::plugin::testing::Engine engine;
        orvel::plugin::testing::runScript(
            in, [&](std::string_view command, const std::wstring& rest) { engine.run(command, rest); });
        engine.finish();
    }
    ::CoUninitialize();
    return 0;
}
