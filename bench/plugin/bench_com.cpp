// finch_bench: the plug-in benchmark's engine (bench_com.py). Like finch_engine it creates
// clsPathfinch by ProgID and serves the callbacks, and it times N runs of one action:
//   new | callbacks | release
//   bench-exists N LINE      Kavlen_Execute(LINE) N times
//   bench-floor N PATH       the bare late-bound callbacks a fileexist makes, plus one
//                            GetFileAttributesW(PATH), N times
//   bench-list N LINE        as bench-exists, for a listing command
//   bench-list-floor N FOLDER  a bare FindFirstFileW enumeration of FOLDER, N times
//   bench-query N NAME       Kavlen_Query(NAME) N times: the client's way in (name look-up,
//                            Invoke through the type information) with almost no work behind it
// Prints "seconds S" for the N runs (and "result" from the first); the script forms the ratios.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine_callbacks.hpp"
#include "engine_script.hpp"
#include "plugin_client.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::plugin::testing {
namespace {

class Bench {
public:
    void run(std::string_view command, const std::wstring& rest) {
        if (command == "new") return say(SUCCEEDED(plugin_.create()) ? "created" : "create failed");
        if (command == "release") {
            plugin_.release();
            return say("released");
        }
        if (command == "callbacks") {
            auto object = ComPtr<IDispatch>::attach(new EngineCallbacks(++objects_, state_));
            const HRESULT hr = plugin_.setCallbacks(object.get());
            return say(SUCCEEDED(hr) ? "callbacks " + std::to_string(objects_) : "setCallbacks failed");
        }
        const size_t space = rest.find(L' ');
        const long n = std::wcstol(rest.substr(0, space).c_str(), nullptr, 10);
        const std::wstring arg = space == std::wstring::npos ? L"" : rest.substr(space + 1);
        void (Bench::*body)(long, const std::wstring&) = command == "bench-exists" || command == "bench-list"
                                                             ? &Bench::execute
                                                         : command == "bench-floor"      ? &Bench::callbacksFloor
                                                         : command == "bench-list-floor" ? &Bench::listingFloor
                                                         : command == "bench-query"      ? &Bench::query
                                                                                         : nullptr;
        if (!body) return say("unknown command");
        LARGE_INTEGER f, a, b;
        ::QueryPerformanceFrequency(&f);
        ::QueryPerformanceCounter(&a);
        (this->*body)(n, arg);
        ::QueryPerformanceCounter(&b);
        std::printf("seconds %.6f\n", static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart));
        state_.vars.clear();
        say("end");
    }

private:
    void execute(long n, const std::wstring& line) {
        for (long i = 0; i < n; ++i) {
            ExecuteResults results;
            results.dataType = 0;
            results.lit = Bstr();
            results.num = 0;
            Variant result;
            ExcepInfo ex;
            const HRESULT hr = plugin_.execute(line, results, false, result.get(), ex.get());
            if (FAILED(hr)) {
                return say("error " + hex(hr));
            }
            if (i == 0) std::printf("result %g\n", results.num);
        }
    }

    // The same number of bare late-bound callbacks a fileexist makes, plus one attribute query.
    void callbacksFloor(long n, const std::wstring& path) {
        auto object = ComPtr<EngineCallbacks>::attach(new EngineCallbacks(0, state_));
        const wchar_t* members[] = {L"CBGetCommandName",    L"CBGetBrackets",    L"CBCountBracketElements",
                                    L"CBGetBracketElement", L"CBGetElementType", L"CBGetStringElementValue"};
        for (long i = 0; i < n; ++i) {
            for (const wchar_t* m : members) {
                DISPID id;
                auto* name = const_cast<LPOLESTR>(m);
                object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
                Bstr text(L"fileexist(\"x\")");
                LONG one = 1;
                VARIANT args[2];
                V_VT(&args[0]) = VT_BYREF | VT_I4;
                V_I4REF(&args[0]) = &one;
                V_VT(&args[1]) = VT_BYREF | VT_BSTR;
                V_BSTRREF(&args[1]) = text.slot();
                DISPPARAMS p{id == 4 ? args : args + 1, nullptr, id == 4 ? 2u : 1u, 0};
                Variant r;
                object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &p, r.get(), nullptr, nullptr);
                ::VariantChangeType(r.get(), r.get(), 0, id == 3 || id == 5 ? VT_I4 : VT_BSTR);
            }
            ::GetFileAttributesW(path.c_str());
        }
    }

    void query(long n, const std::wstring& name) {
        for (long i = 0; i < n; ++i) {
            Variant arg, result;
            V_VT(arg.get()) = VT_BSTR;
            V_BSTR(arg.get()) = ::SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
            DISPPARAMS p{arg.get(), nullptr, 1, 0};
            if (FAILED(plugin_.invoke(L"Kavlen_Query", DISPATCH_METHOD, p, result.get(), nullptr)))
                return say("query failed");
        }
    }

    void listingFloor(long n, const std::wstring& folder) {
        for (long i = 0; i < n; ++i) {
            WIN32_FIND_DATAW d;
            const orvel::win32::UniqueFind h(::FindFirstFileW((folder + L"\\*").c_str(), &d));
            long count = 0;
            if (h) {
                do ++count;
                while (::FindNextFileW(h.get(), &d));
            }
            if (i == 0) std::printf("result %ld\n", count);
        }
    }

    PluginClient plugin_;
    EngineState state_;
    int objects_ = 0;
};

}  // namespace
}  // namespace orvel::plugin::testing

int main(int argc, char** argv) {
    if (argc < 2 || FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    {
        std::ifstream in(argv[1], std::ios::binary);
        orvel::plugin::testing::Bench bench;
        orvel::plugin::testing::runScript(
            in, [&](std::string_view command, const std::wstring& rest) { bench.run(command, rest); });
    }
    ::CoUninitialize();
    return 0;
}
