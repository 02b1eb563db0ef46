// finch_stress: finchplug.dll under load, as a game engine that runs for hours would use it.
// Creates clsPathfinch by ProgID, hands it a callback object, runs script commands and lets it
// go, a thousand times on one thread and concurrently on four apartment threads; then with a
// host whose callbacks fail, each member in turn. Afterwards no callback object may be alive,
// DllCanUnloadNow must answer S_OK, and the process's handles and heap bytes must be what they
// were after a warm-up, within a small bound.
//
//   finch_stress [cycles] [leak]   cycles: for the single thread (default 1000), a quarter per
//                                  worker thread; "leak": the host itself leaks a block and an
//                                  event handle per cycle, to show that the measurement sees both.
// Prints one line per finding ("FAIL ...") and a closing "stress: N failures".
#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine_script.hpp"
#include "plugin_client.hpp"

namespace {

using orvel::plugin::testing::ExecuteResults;
using orvel::plugin::testing::hex;
using orvel::plugin::testing::PluginClient;
using orvel::plugin::win32::ComPtr;
using orvel::plugin::win32::ExcepInfo;
using orvel::plugin::win32::RefCounted;
using orvel::plugin::win32::Variant;

std::atomic<long> g_liveCallbacks{0};
std::atomic<long> g_failures{0};
void* volatile g_leaked = nullptr;  // "leak" mode: kept from the optimiser, never freed

void fail(const std::string& what) {
    ++g_failures;
    std::printf("FAIL %s\n", what.c_str());
    std::fflush(stdout);
}

std::wstring trim(const std::wstring& s) {
    const size_t a = s.find_first_not_of(L" ");
    if (a == std::wstring::npos) return {};
    return s.substr(a, s.find_last_not_of(L" ") - a + 1);
}

std::vector<std::wstring> elements(const std::wstring& brackets) {
    std::vector<std::wstring> out;
    if (trim(brackets).empty()) return out;
    size_t start = 0;
    for (size_t comma; (comma = brackets.find(L',', start)) != std::wstring::npos; start = comma + 1)
        out.push_back(trim(brackets.substr(start, comma - start)));
    out.push_back(trim(brackets.substr(start)));
    return out;
}

// How the host answers: every member, or one member failing at each of its calls.
struct HostMode {
    DISPID failing = 0;  // 1..9: that member fails; 0: none
    int failKind = 0;    // 0: DISP_E_EXCEPTION with EXCEPINFO, 1: a bare script error, 2: E_OUTOFMEMORY
};

// The engine's callback object: the nine members by dispatch identifier 1..9, answering from
// a command line of the form name("literal", 12).
class Callbacks final : public IDispatch, public RefCounted<Callbacks> {
public:
    explicit Callbacks(HostMode mode) : mode_(mode) { ++g_liveCallbacks; }
    ~Callbacks() { --g_liveCallbacks; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        static const wchar_t* const members[] = {
            L"CBGetCommandName",        L"CBGetBrackets",    L"CBCountBracketElements",
            L"CBGetBracketElement",     L"CBGetElementType", L"CBGetNumElementValue",
            L"CBGetStringElementValue", L"CBDebugMessage",   L"CBSetString"};
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (DISPID k = 0; k < 9; ++k)
                if (_wcsicmp(names[i], members[k]) == 0) ids[i] = k + 1;
            if (ids[i] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, EXCEPINFO* ex,
                                     UINT*) override {
        if (id == mode_.failing) {
            ++failed_;
            if (mode_.failKind == 1) return 0x800A0005;
            if (mode_.failKind == 2) return E_OUTOFMEMORY;
            if (ex) {
                *ex = EXCEPINFO{};
                ex->scode = 0x800A03E9;
                ex->bstrSource = SysAllocString(L"Engine");
                ex->bstrDescription = SysAllocString(L"The engine failed on purpose");
            }
            return DISP_E_EXCEPTION;
        }
        auto text = [&](UINT k) -> std::wstring {
            if (k >= p->cArgs) return {};
            VARIANT* a = &p->rgvarg[p->cArgs - 1 - k];
            if (V_VT(a) == (VT_BYREF | VT_BSTR) && *V_BSTRREF(a))
                return std::wstring(*V_BSTRREF(a), SysStringLen(*V_BSTRREF(a)));
            if (V_VT(a) == VT_BSTR && V_BSTR(a)) return std::wstring(V_BSTR(a), SysStringLen(V_BSTR(a)));
            return {};
        };
        auto number = [&](UINT k) -> long {
            if (k >= p->cArgs) return 0;
            VARIANT* a = &p->rgvarg[p->cArgs - 1 - k];
            return V_VT(a) == (VT_BYREF | VT_I4) ? *V_I4REF(a) : V_VT(a) == VT_I4 ? V_I4(a) : 0;
        };
        auto giveText = [&](const std::wstring& s) {
            if (!result) return;
            V_VT(result) = VT_BSTR;
            V_BSTR(result) = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
        };
        auto giveLong = [&](long n) {
            if (!result) return;
            V_VT(result) = VT_I4;
            V_I4(result) = n;
        };
        const std::wstring a0 = text(0);
        switch (id) {
        case 1:
            giveText(trim(a0.substr(0, a0.find(L'('))));
            return S_OK;
        case 2: {
            const size_t open = a0.find(L'('), close = a0.rfind(L')');
            giveText(open == std::wstring::npos || close == std::wstring::npos || close < open
                         ? L""
                         : a0.substr(open + 1, close - open - 1));
            return S_OK;
        }
        case 3:
            giveLong(static_cast<long>(elements(a0).size()));
            return S_OK;
        case 4: {
            const auto all = elements(a0);
            const long n = number(1);
            giveText(n >= 1 && n <= static_cast<long>(all.size()) ? all[static_cast<size_t>(n - 1)] : L"");
            return S_OK;
        }
        case 5:
            giveLong(!a0.empty() && a0[0] == L'"' ? 1 : 0);
            return S_OK;
        case 6:
            giveLong(std::wcstol(a0.c_str(), nullptr, 10));
            return S_OK;
        case 7:
            giveText(a0.size() >= 2 && a0.front() == L'"' ? a0.substr(1, a0.size() - 2) : a0);
            return S_OK;
        case 8:
            ++messages_;
            return S_OK;
        case 9:
            ++variables_;
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    int failed() const { return failed_; }

private:
    HostMode mode_;
    int failed_ = 0;
    int messages_ = 0;
    int variables_ = 0;
};

// Kavlen_Execute with the engine's typed references; `description` gets EXCEPINFO's text.
HRESULT execute(PluginClient& plugin, const wchar_t* line, std::wstring& description) {
    ExecuteResults results;
    Variant result;
    ExcepInfo ex;
    const HRESULT hr = plugin.execute(line, results, false, result.get(), ex.get());
    const BSTR text = hr == DISP_E_EXCEPTION ? ex.filled().bstrDescription : nullptr;
    description = text ? text : L"";
    return hr;
}

// Commands that need no window; `pathfinch` would open its browser and wait for a person.
const wchar_t* const kCommands[] = {L"fileexist(\"data\\a.txt\")",
                                    L"direxist(\"data\")",
                                    L"getfilename(\"maps\\town.map\")",
                                    L"gamepath()",
                                    L"filelist(\"f\", \"data\")",
                                    L"fileexist()",
                                    L"nosuchcommand(1)",
                                    L"FileList(\"g\", \"data\", \"txt\")"};

// One create/setCallbacks/execute/release cycle; `where` names it in a failure.
void cycle(int n, const std::string& where, bool leak) {
    PluginClient plugin;
    const HRESULT created = plugin.create();
    if (FAILED(created)) return fail(where + ": create " + hex(created));
    auto callbacks = ComPtr<IDispatch>::attach(new Callbacks(HostMode{}));
    const HRESULT set = plugin.setCallbacks(callbacks.get());
    callbacks.reset();  // the plug-in holds its own reference now
    if (FAILED(set)) return fail(where + ": setCallbacks " + hex(set));
    const wchar_t* line = kCommands[static_cast<size_t>(n) % std::size(kCommands)];
    std::wstring description;
    const HRESULT hr = execute(plugin, line, description);
    if (FAILED(hr)) fail(where + ": execute " + hex(hr));
    if (leak) {
        g_leaked = std::malloc(256);
        CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
}

// The calling thread lets go of its callback object: a last object with setCallbacks Nothing.
void dropThreadCallbacks() {
    PluginClient plugin;
    plugin.create();
    plugin.setCallbacks(nullptr);
}

// A host whose member `member` fails at every call, in three ways, under every command.
void failingHost() {
    for (DISPID member = 1; member <= 9; ++member) {
        for (int kind = 0; kind < 3; ++kind) {
            for (const wchar_t* line : kCommands) {
                PluginClient plugin;
                plugin.create();
                auto* callbacks = new Callbacks(HostMode{member, kind});
                plugin.setCallbacks(callbacks);
                std::wstring description;
                const HRESULT hr = execute(plugin, line, description);
                const std::wstring command = std::wstring(line).substr(0, std::wstring(line).find(L'('));
                const bool neverFails = _wcsicmp(command.c_str(), L"filelist") == 0 || command == L"gamepath";
                char what[160];
                std::snprintf(what, sizeof what, "member %ld kind %d: %ls -> %s", static_cast<long>(member), kind, line,
                              hex(hr).c_str());
                // A failure is told as the engine's error; the continue-on-error commands fail
                // only when the engine cannot name the command.
                if (FAILED(hr) && callbacks->failed() == 0) fail(std::string(what) + " without a failed callback");
                if (FAILED(hr) && hr == DISP_E_EXCEPTION && description.empty())
                    fail(std::string(what) + " without a description");
                if (FAILED(hr) && neverFails && member != 1)
                    fail(std::string(what) + " from a continue-on-error command");
                if (SUCCEEDED(hr) && member == 1) fail(std::string(what) + " although the command name failed");
                callbacks->Release();
            }
        }
    }
    dropThreadCallbacks();
}

struct Usage {
    DWORD handles = 0;
    SIZE_T heapBytes = 0;
    SIZE_T committedBytes = 0;
};

// Open handles, counted by asking about every handle value a process can have: Wine's
// GetProcessHandleCount answers 0.
DWORD openHandles() {
    DWORD count = 0, flags = 0;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    return count;
}

// Bytes in use in every heap of the process: the C library's allocations and COM's alike.
SIZE_T heapBytesInUse() {
    std::vector<HANDLE> heaps(64);
    DWORD n = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (n > heaps.size()) {
        heaps.resize(n);
        n = GetProcessHeaps(n, heaps.data());
    }
    SIZE_T total = 0;
    for (DWORD i = 0; i < n && i < heaps.size(); ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY e{};
        while (HeapWalk(heaps[i], &e))
            if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += e.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
}

// Committed private memory, region by region: heaps, thread stacks and whatever else was
// allocated (Wine leaves the private-usage counter at 0).
SIZE_T committedPrivateBytes() {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION m;
    for (auto* at = static_cast<const char*>(nullptr); VirtualQuery(at, &m, sizeof m) == sizeof m;) {
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) total += m.RegionSize;
        const char* next = static_cast<const char*>(m.BaseAddress) + m.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return total;
}

Usage usage() {
    Usage u;
    u.handles = openHandles();
    u.heapBytes = heapBytesInUse();
    u.committedBytes = committedPrivateBytes();
    return u;
}

void runThreads(int perThread, bool leak) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, perThread, leak] {
            if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return fail("thread CoInitializeEx");
            for (int i = 0; i < perThread; ++i)
                cycle(i + t, "thread " + std::to_string(t) + " cycle " + std::to_string(i), leak);
            // The thread's callback object goes when the thread ends.
            CoUninitialize();
        });
    }
    for (auto& th : threads) th.join();
}

}  // namespace

int main(int argc, char** argv) {
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool leak = argc > 2 && std::string(argv[2]) == "leak";
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return fail("CoInitializeEx"), 1;

    // Warm-up: the library loaded, its type information read, the threads' first allocations
    // made. What comes after must leave the process as this leaves it.
    for (int i = 0; i < 16; ++i) cycle(i, "warm-up " + std::to_string(i), false);
    runThreads(4, false);
    failingHost();
    dropThreadCallbacks();
    const Usage before = usage();

    const DWORD start = GetTickCount();
    for (int i = 0; i < cycles; ++i) cycle(i, "cycle " + std::to_string(i), leak);
    std::printf("single thread: %d cycles in %lu ms\n", cycles, GetTickCount() - start);
    const DWORD threadStart = GetTickCount();
    runThreads(cycles / 4, leak);
    std::printf("four threads: %d cycles each in %lu ms\n", cycles / 4, GetTickCount() - threadStart);
    failingHost();
    std::printf("failing host: 9 members x 3 kinds x %zu commands\n", std::size(kCommands));
    dropThreadCallbacks();

    const Usage after = usage();
    std::printf("handles %lu -> %lu\n", before.handles, after.handles);
    std::printf("heap bytes %zu -> %zu\n", static_cast<size_t>(before.heapBytes), static_cast<size_t>(after.heapBytes));
    std::printf("committed private bytes %zu -> %zu\n", static_cast<size_t>(before.committedBytes),
                static_cast<size_t>(after.committedBytes));
    std::printf("live callback objects %ld\n", g_liveCallbacks.load());
    if (g_liveCallbacks.load() != 0) fail("callback objects still alive: " + std::to_string(g_liveCallbacks.load()));
    // A handle or a few kilobytes of the system's own bookkeeping may come and go; a leak per
    // cycle would be thousands.
    if (before.handles == 0) fail("no handles counted: the measurement does not work here");
    if (after.handles > before.handles + 8) fail("handles grew by " + std::to_string(after.handles - before.handles));
    const SIZE_T kHeapBound = 64 * 1024, kCommittedBound = 1024 * 1024;
    if (after.heapBytes > before.heapBytes + kHeapBound)
        fail("heap grew by " + std::to_string(after.heapBytes - before.heapBytes) + " bytes");
    if (after.committedBytes > before.committedBytes + kCommittedBound)
        fail("committed memory grew by " + std::to_string(after.committedBytes - before.committedBytes) + " bytes");

    HMODULE module = GetModuleHandleW(L"finchplug.dll");
    using CanUnloadFn = HRESULT(STDAPICALLTYPE*)();
    const auto canUnload =
        module ? reinterpret_cast<CanUnloadFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")))
               : nullptr;
    const HRESULT unload = canUnload ? canUnload() : E_FAIL;
    std::printf("DllCanUnloadNow %s\n", hex(unload).c_str());
    if (unload != S_OK) fail("DllCanUnloadNow " + hex(unload));

    CoUninitialize();
    std::printf("stress: %ld failures\n", g_failures.load());
    return g_failures.load() == 0 ? 0 : 1;
}
