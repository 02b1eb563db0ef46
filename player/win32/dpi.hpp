// Dots per inch of the window's monitor. The layout is drawn for 96; every size is scaled from it.
#pragma once

#include <windows.h>

#include "win32/late_bound.hpp"
#include "win32/window_dpi.hpp"

namespace orvel::player::win32 {

using orvel::win32::kLayoutDpi;
using orvel::win32::windowDpi;

inline int scaled(int pixelsAt96, UINT dpi) { return MulDiv(pixelsAt96, static_cast<int>(dpi), kLayoutDpi); }

// A system size (SM_CXVSCROLL, say) as the system gives it a window at `dpi`: asked for that DPI
// where the system can tell (bound at run time: older systems lack the call), else the screen's
// size scaled from the screen's DPI.
inline int systemMetric(int index, UINT dpi) {
    using ForDpiFn = int(WINAPI*)(int, UINT);
    static const auto forDpi = [] {
        ForDpiFn f = nullptr;
        orvel::win32::bindExport(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi", f);
        return f;
    }();
    if (forDpi) {
        if (const int size = forDpi(index, dpi); size > 0) return size;
    }
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(windowDpi(nullptr)));
}

}  // namespace orvel::player::win32
