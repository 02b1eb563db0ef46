// Owner-drawn button faces in the skin's colours.
#include "button_face.hpp"

#include "skin_palette.hpp"
#include "win32/gdi_scope.hpp"

namespace orvel::player::win32 {
namespace {

// The pixel at (x2, y2) itself stays unpainted, because LineTo stops short of its end point;
// callers pass an end one step past the last pixel they want. The stock DC pen takes its colour
// from the DC, so no pen is created or deleted per line.
void line(HDC dc, int x1, int y1, int x2, int y2, COLORREF c) {
    SetDCPenColor(dc, c);
    const orvel::win32::SelectedObject pen(dc, GetStockObject(DC_PEN));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

}  // namespace

// Paints one-pixel rows, the first mixed at 0 and the last at h - 1, so a face 24 high runs from 0
// of 23 to 23 of 23. The edges go on afterwards, or the rows would cover them.
void drawSkinFace(HDC dc, const RECT& r, COLORREF top, COLORREF bottom, COLORREF upperLeft, COLORREF lowerRight) {
    const int h = r.bottom - r.top;
    for (int y = 0; y < h; ++y)
        skin::fill(dc, RECT{r.left, r.top + y, r.right, r.top + y + 1}, skin::mix(top, bottom, y, h - 1));
    line(dc, r.left, r.bottom - 1, r.left, r.top, upperLeft);
    line(dc, r.left, r.top, r.right, r.top, upperLeft);
    // Drawn after the upper and left edges, these two lines repaint the shared top-right and
    // bottom-left corners, so only the top-left corner keeps upperLeft.
    line(dc, r.right - 1, r.top, r.right - 1, r.bottom, lowerRight);
    line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, lowerRight);
}

void drawButtonFace(HDC dc, RECT r, HICON icon, int iconSize, bool down, bool accent, Face face) {
    const int h = r.bottom - r.top;
    const COLORREF light = accent ? skin::kAccent : skin::kEdgeLight;
    const COLORREF dark = skin::kEdgeDark;
    // Pressing swaps both the gradient and the edge colours. The accent replaces only the light
    // colour, so on a face that is down it shows along the lower and right edges.
    drawSkinFace(dc, r, down ? skin::kDownTop : skin::kFaceTop, down ? skin::kDownBottom : skin::kFaceBottom,
                 down ? dark : light, down ? light : dark);

    const int shift = down ? 1 : 0;
    if (face == Face::Close) {
        // A small cross, drawn rather than an icon: the button is only a few pixels wide.
        const int w = r.right - r.left;
        // With a 16 by 16 face at the origin, m is 4: one stroke runs from (4,4) to (11,11), the
        // other from (11,4) to (4,11). The -1 terms in the second stroke allow for the unpainted
        // end point.
        const int m = w / 4;
        const COLORREF c = RGB(240, 110, 100);
        line(dc, r.left + m + shift, r.top + m + shift, r.right - m + shift, r.bottom - m + shift, c);
        line(dc, r.right - m - 1 + shift, r.top + m + shift, r.left + m - 1 + shift, r.bottom - m + shift, c);
        return;
    }
    if (icon) {
        // Centres the icon: 16 pixels in a face 40 wide start at 12, or at 13 when down.
        const int x = r.left + (r.right - r.left - iconSize) / 2 + shift;
        const int y = r.top + (h - iconSize) / 2 + shift;
        DrawIconEx(dc, x, y, icon, iconSize, iconSize, 0, nullptr, DI_NORMAL);
    }
}

// Takes no accent, so a set check button differs from a raised one only by its sunken edge and
// shifted picture. The brush belongs to the system and must not be deleted.
void drawSystemButtonFace(HDC dc, RECT r, HICON icon, int iconSize, bool down, Face face) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const int shift = down ? 1 : 0;
    if (face == Face::Close) {
        const int m = (r.right - r.left) / 4;
        const COLORREF c = GetSysColor(COLOR_BTNTEXT);
        line(dc, r.left + m + shift, r.top + m + shift, r.right - m + shift, r.bottom - m + shift, c);
        line(dc, r.right - m - 1 + shift, r.top + m + shift, r.left + m - 1 + shift, r.bottom - m + shift, c);
        return;
    }
    if (icon) {
        const int x = r.left + (r.right - r.left - iconSize) / 2 + shift;
        const int y = r.top + (r.bottom - r.top - iconSize) / 2 + shift;
        DrawIconEx(dc, x, y, icon, iconSize, iconSize, 0, nullptr, DI_NORMAL);
    }
}

void drawFocusMark(HDC dc, RECT r, bool systemColours) {
    if (systemColours) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        return;
    }
    // FrameRect paints inside r, over the bevel's outermost pixels, so the mark has to be drawn
    // after the face.
    SetDCBrushColor(dc, skin::kFocus);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace orvel::player::win32
