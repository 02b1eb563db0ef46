// Per-window DPI where the system offers it (bound at run time: older systems lack the call).
#include "dpi.hpp"

#include "win32/unique_handle.hpp"

namespace orvel::player::win32 {

UINT windowDpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = [] {
        HMODULE user = GetModuleHandleW(L"user32.dll");
        return user ? reinterpret_cast<GetDpiForWindowFn>(
                          reinterpret_cast<void (*)()>(GetProcAddress(user, "GetDpiForWindow")))
                    : nullptr;
    }();
    if (window && getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window)) return dpi;
    }
    UINT dpi = 0;
    if (const orvel::win32::UniqueScreenDc screen(GetDC(nullptr)); screen)
        dpi = static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSY));
    return dpi ? dpi : kLayoutDpi;
}

}  // namespace orvel::player::win32
