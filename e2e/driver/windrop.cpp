// windrop.dll, loaded by windriver into the program under test: makes a drop there the way the
// shell does. WM_DROPFILES carries a handle to the receiver's own global memory, which its
// DragFinish frees; memory written from outside is no such handle, and freeing it as one is
// outside the contract (and leaked the block).
#include <windows.h>

#include <cstring>

#include "drop_request.hpp"
#include "win32/unique_handle.hpp"

// A thread's start routine, so windriver can run it with CreateRemoteThread; 0 when posted.
extern "C" DWORD WINAPI postDrop(void* parameter) {
    const auto* request = static_cast<const orvel::driver::DropRequest*>(parameter);
    orvel::win32::UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, request->bytes));
    if (!block) return 1;
    {
        const orvel::win32::UniqueGlobalLock image(GlobalLock(block.get()));
        if (!image) return 1;
        std::memcpy(image.get(), request + 1, request->bytes);
    }
    if (!PostMessageW(request->window, WM_DROPFILES, reinterpret_cast<WPARAM>(block.get()), 0)) return 1;
    block.release();  // the receiver's DragFinish frees it
    return 0;
}

namespace {

// The system's answer to high contrast as the program under test is to see it: Wine keeps the
// mode off whatever SystemParametersInfo is told, so the helper answers for it there.
LONG standInHighContrast = 0;
using SystemParametersInfoFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT);
SystemParametersInfoFn systemParametersInfo = nullptr;

BOOL WINAPI answerHighContrast(UINT action, UINT size, void* data, UINT flags) {
    const BOOL ok = systemParametersInfo(action, size, data, flags);
    if (action != SPI_GETHIGHCONTRAST || !ok || !data) return ok;
    auto* hc = static_cast<HIGHCONTRASTW*>(data);
    if (InterlockedCompareExchange(&standInHighContrast, 0, 0)) hc->dwFlags |= HCF_HIGHCONTRASTON;
    else hc->dwFlags &= ~static_cast<DWORD>(HCF_HIGHCONTRASTON);
    return TRUE;
}

// Points the main program's import of user32's SystemParametersInfoW at the stand-in, once.
bool redirectImport() {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* real = reinterpret_cast<SystemParametersInfoFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoW")));
    if (!base || !real) return false;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return false;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), "user32.dll") != 0) continue;
        for (auto* slot = reinterpret_cast<ULONG_PTR*>(base + d->FirstThunk); *slot; ++slot) {
            if (*slot == reinterpret_cast<ULONG_PTR>(answerHighContrast)) return true;  // already ours
            if (*slot != reinterpret_cast<ULONG_PTR>(real)) continue;
            DWORD old = 0;
            if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return false;
            systemParametersInfo = real;
            *slot = reinterpret_cast<ULONG_PTR>(answerHighContrast);
            VirtualProtect(slot, sizeof *slot, old, &old);
            return true;
        }
    }
    return false;
}

}  // namespace

// A thread's start routine: the parameter points at a LONG, 1 for high contrast on, 0 for off.
// 0 when the program now sees that answer.
extern "C" DWORD WINAPI setHighContrast(void* parameter) {
    InterlockedExchange(&standInHighContrast, *static_cast<const LONG*>(parameter) ? 1 : 0);
    return redirectImport() ? 0 : 1;
}
