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
