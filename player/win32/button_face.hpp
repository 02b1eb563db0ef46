// How the owner-drawn buttons look: a bevelled face of the skin's colours with the icon on it.
#pragma once

#include <windows.h>

namespace orvel::player::win32 {

enum class Face { Picture, Close };

// A face of the skin: `top` to `bottom` from its top edge down, its upper and left edges in one
// colour, its lower and right in another (lit: light above; pressed: the other way round).
void drawSkinFace(HDC dc, const RECT& r, COLORREF top, COLORREF bottom, COLORREF upperLeft, COLORREF lowerRight);
// `down`: pressed, or a check button that is set (it stays down while set).
void drawButtonFace(HDC dc, RECT r, HICON icon, int iconSize, bool down, bool accent, Face face);
// The same face in the system's colours, for high contrast.
void drawSystemButtonFace(HDC dc, RECT r, HICON icon, int iconSize, bool down, Face face);
// The keyboard focus: a frame on the face's edge, amber on the skin, the highlight colour else.
void drawFocusMark(HDC dc, RECT r, bool systemColours);

}  // namespace orvel::player::win32
