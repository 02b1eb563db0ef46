// Dots per inch of the window's monitor. The layout is drawn for 96; every size is scaled from it.
#pragma once

#include <windows.h>

namespace orvel::player::win32 {

inline constexpr UINT kLayoutDpi = 96;

// The DPI of the monitor the window is on where the system tells it per window, else the
// screen's; 96 when neither answers.
UINT windowDpi(HWND window);

inline int scaled(int pixelsAt96, UINT dpi) { return MulDiv(pixelsAt96, static_cast<int>(dpi), kLayoutDpi); }

}  // namespace orvel::player::win32
