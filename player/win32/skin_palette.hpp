// The skin's colours for the parts the window draws itself, and its one solid fill, matched to the picture of the skin
// that player/res/make_art.py draws (ACCENT, its panels and bevels).
#pragma once

#include <windows.h>

namespace orvel::player::win32::skin {

inline constexpr COLORREF kAccent = RGB(40, 200, 230);  // make_art.py's ACCENT
inline constexpr COLORREF kFocus = RGB(255, 200, 60);   // amber: stands out on the skin's blues
// A raised face, lit from above, and the same face pressed.
inline constexpr COLORREF kFaceTop = RGB(62, 72, 96), kFaceBottom = RGB(22, 26, 38);
inline constexpr COLORREF kDownTop = RGB(12, 14, 22), kDownBottom = RGB(30, 36, 52);
inline constexpr COLORREF kEdgeLight = RGB(120, 134, 160), kEdgeDark = RGB(4, 5, 8);
// A scroll bar's track: a shade lighter than the recessed panel it lies in.
inline constexpr COLORREF kTrough = RGB(20, 24, 34);

// `num`/`den` of the way from `a` to `b`.
inline COLORREF mix(COLORREF a, COLORREF b, int num, int den) {
    auto ch = [&](int shift) {
        const int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        return static_cast<COLORREF>(x + (y - x) * num / (den ? den : 1)) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

// A rectangle in one colour, with the DC's own brush: no brush to make and free.
inline void fill(HDC dc, const RECT& r, COLORREF c) {
    SetDCBrushColor(dc, c);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace orvel::player::win32::skin
