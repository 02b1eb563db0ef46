// Dots per inch a window is drawn at, for the shells that size their windows from a 96-DPI layout.
#pragma once

#include <windows.h>

#include "win32/gdi_scope.hpp"
#include "win32/late_bound.hpp"

namespace orvel::win32 {

inline constexpr UINT kLayoutDpi = 96;

// The DPI of the monitor the window is on where the system tells it per window (bound at run
// time: older systems lack the call), else the screen's; 96 when neither answers.
inline UINT windowDpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = [] {
        GetDpiForWindowFn f = nullptr;
        bindExport(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow", f);
        return f;
    }();
    if (window && getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window)) return dpi;
    }
    UINT dpi = 0;
    if (const WindowDc screen(nullptr); screen) dpi = static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSY));
    return dpi ? dpi : kLayoutDpi;
}

}  // namespace orvel::win32
