// Drops as the shell makes them: the DROPFILES block is made in the target's own global memory
// by windrop.dll, which windriver loads there, since its receiver frees it with DragFinish.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drop_request.hpp"
#include "monkey.hpp"
#include "remote_block.hpp"
#include "win32/module_path.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::driver {
namespace {

constexpr const wchar_t* kHelper = L"windrop.dll";
constexpr DWORD kRemoteMs = 10000;

// Runs `start(parameter)` on a new thread of the target; its exit code, or none when it could
// not start or did not end in time (then `parameter` is left to it).
std::optional<DWORD> runThere(HANDLE process, const void* start, RemoteBlock& parameter) {
    const orvel::win32::UniqueKernelHandle thread(CreateRemoteThread(
        process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(const_cast<void*>(start)), parameter.get(), 0,
        nullptr));
    if (!thread) return std::nullopt;
    if (WaitForSingleObject(thread.get(), kRemoteMs) != WAIT_OBJECT_0) {
        parameter.abandon();
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeThread(thread.get(), &code);
    return code;
}

// Loads the helper into the target (once; later calls only count it again) and says where it
// is there. LoadLibraryW runs at the address it has here, since the system's libraries sit at
// one address in every process of a session. Its answer, a thread's exit code, holds only the
// low 32 bits of the module's address; the high ones are taken from our own copy, and the guess
// must show our copy's headers. No module list of the target is read: Wine builds one by
// walking the target's loader list while the target changes it, which can go on for ever.
BYTE* loadHelper(HANDLE process, const std::wstring& path, HMODULE here) {
    const SIZE_T bytes = (path.size() + 1) * sizeof(wchar_t);
    RemoteBlock name(process, bytes);
    const void* load = reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW"));
    if (!name.write(path.c_str(), bytes) || !load) return nullptr;
    const std::optional<DWORD> low = runThere(process, load, name);
    if (!low || *low == 0) return nullptr;
    const auto ours = reinterpret_cast<std::uintptr_t>(here);
    auto* there = reinterpret_cast<BYTE*>((ours & ~std::uintptr_t{0xFFFFFFFF}) | *low);
    constexpr SIZE_T kHeaders = 512;
    BYTE seen[kHeaders];
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, there, seen, kHeaders, &read) || read != kHeaders ||
        std::memcmp(seen, here, kHeaders) != 0)
        return nullptr;
    return there;
}

}  // namespace

int runHelper(HWND w, const char* function, const void* data, std::size_t bytes) {
    const std::wstring path = orvel::win32::moduleFolder(nullptr) + L"\\" + kHelper;
    const orvel::win32::UniqueModule here(LoadLibraryW(path.c_str()));
    const auto* start = here ? reinterpret_cast<const BYTE*>(GetProcAddress(here.get(), function)) : nullptr;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    const orvel::win32::UniqueKernelHandle process(OpenProcess(
        PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
        FALSE, pid));
    if (!start || !process) {
        std::printf("%s: %s\n", function, start ? "cannot open the window's process" : "windrop.dll is not beside windriver");
        return 2;
    }
    BYTE* base = loadHelper(process.get(), path, here.get());
    RemoteBlock remote(process.get(), bytes);
    if (!base || !remote.write(data, bytes)) {
        std::printf("%s: cannot load windrop.dll into the window's process\n", function);
        return 2;
    }
    const BYTE* there = base + (start - reinterpret_cast<const BYTE*>(here.get()));
    const std::optional<DWORD> code = runThere(process.get(), there, remote);
    if (code != 0u) {
        std::printf("%s: failed there\n", function);
        return 2;
    }
    return 0;
}

int dropFiles(HWND w, const std::vector<std::string>& files) {
    std::wstring names;
    for (const auto& f : files) {
        names += orvel::win32::widen(f);
        names += L'\0';
    }
    names += L'\0';
    DropRequest head{w, static_cast<DWORD>(sizeof(DROPFILES) + names.size() * sizeof(wchar_t))};
    std::vector<char> request(sizeof head + head.bytes);
    DROPFILES dropHead{};
    dropHead.pFiles = sizeof(DROPFILES);
    dropHead.fWide = TRUE;
    std::memcpy(request.data(), &head, sizeof head);
    std::memcpy(request.data() + sizeof head, &dropHead, sizeof dropHead);
    std::memcpy(request.data() + sizeof head + sizeof dropHead, names.data(), names.size() * sizeof(wchar_t));

    return runHelper(w, "postDrop", request.data(), request.size());
}

}  // namespace orvel::driver
