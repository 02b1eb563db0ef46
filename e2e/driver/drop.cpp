// Drops as the shell makes them: the DROPFILES block is made in the target's own global memory
// by windrop.dll, which windriver loads there, since its receiver frees it with DragFinish.
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "drop_request.hpp"
#include "monkey.hpp"
#include "win32/module_path.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::driver {
namespace {

constexpr const wchar_t* kHelper = L"windrop.dll";
constexpr DWORD kRemoteMs = 10000;

// Memory in another process, released with it unless a thread there may still be using it.
class RemoteBlock {
public:
    RemoteBlock(HANDLE process, SIZE_T bytes)
        : process_(process), at_(VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    ~RemoteBlock() {
        if (at_) VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    }
    [[nodiscard]] void* get() const { return at_; }
    bool write(const void* data, SIZE_T bytes) const {
        return at_ && WriteProcessMemory(process_, at_, data, bytes, nullptr);
    }
    void abandon() { at_ = nullptr; }

private:
    HANDLE process_;
    void* at_;
};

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

// Where the helper is loaded in process `pid`; null when it is not.
BYTE* helperBase(DWORD pid) {
    const orvel::win32::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
    if (!snapshot) return nullptr;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot.get(), &entry); more; more = Module32NextW(snapshot.get(), &entry))
        if (_wcsicmp(entry.szModule, kHelper) == 0) return entry.modBaseAddr;
    return nullptr;
}

// Loads the helper into the target once: LoadLibraryW run there, at the address it has here,
// since the system's libraries sit at one address in every process of a session.
BYTE* loadHelper(HANDLE process, DWORD pid, const std::wstring& path) {
    if (BYTE* base = helperBase(pid)) return base;
    const SIZE_T bytes = (path.size() + 1) * sizeof(wchar_t);
    RemoteBlock name(process, bytes);
    const void* load = reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW"));
    if (!name.write(path.c_str(), bytes) || !load || !runThere(process, load, name)) return nullptr;
    return helperBase(pid);
}

}  // namespace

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

    const std::wstring path = orvel::win32::moduleFolder(nullptr) + L"\\" + kHelper;
    const orvel::win32::UniqueModule here(LoadLibraryW(path.c_str()));
    const auto* post = here ? reinterpret_cast<const BYTE*>(GetProcAddress(here.get(), "postDrop")) : nullptr;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    const orvel::win32::UniqueKernelHandle process(OpenProcess(
        PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
        FALSE, pid));
    if (!post || !process) {
        std::printf("drop: %s\n", post ? "cannot open the window's process" : "windrop.dll is not beside windriver");
        return 2;
    }
    BYTE* base = loadHelper(process.get(), pid, path);
    RemoteBlock remote(process.get(), request.size());
    if (!base || !remote.write(request.data(), request.size())) {
        std::printf("drop: cannot load windrop.dll into the window's process\n");
        return 2;
    }
    const BYTE* there = base + (post - reinterpret_cast<const BYTE*>(here.get()));
    const std::optional<DWORD> code = runThere(process.get(), there, remote);
    if (code != 0u) {
        std::printf("drop: not posted\n");
        return 2;
    }
    return 0;
}

}  // namespace orvel::driver
