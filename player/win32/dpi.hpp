// Dots per inch of the window's monitor. The layout is drawn for 96; every size is scaled from it.
#pragma once

#include <windows.h>

#include "win32/window_dpi.hpp"

namespace orvel::player::win32 {

using orvel::win32::kLayoutDpi;
using orvel::win32::windowDpi;

inline int scaled(int pixelsAt96, UINT dpi) { return MulDiv(pixelsAt96, static_cast<int>(dpi), kLayoutDpi); }

}  // namespace orvel::player::win32
