// How the owner-drawn buttons look: a bevelled face of the skin's colours with the icon on it.
#pragma once

#include <windows.h>

namespace orvel::player::win32 {

enum class Face { Picture, Close };

// `down`: pressed, or a check button that is set (it stays down while set).
void drawButtonFace(HDC dc, RECT r, HICON icon, int iconSize, bool down, bool accent, Face face);
// The same face in the system's colours, for high contrast.
void drawSystemButtonFace(HDC dc, RECT r, HICON icon, int iconSize, bool down, Face face);
// The keyboard focus: a frame on the face's edge, amber on the skin, the highlight colour else.
void drawFocusMark(HDC dc, RECT r, bool systemColours);

}  // namespace orvel::player::win32
