// How the owner-drawn buttons look: a bevelled face of the skin's colours with the icon on it.
#pragma once

#include <windows.h>

namespace orvel::player::win32 {

enum class Face { Picture, Close };

// `down`: pressed, or a check button that is set (it stays down while set).
void drawButtonFace(HDC dc, RECT r, HICON icon, int iconSize, bool down, bool accent, Face face);

}  // namespace orvel::player::win32
