// The time display's text, fitted to its label: a message longer than a time is drawn smaller
// rather than cut at both ends.
#include "player_window.hpp"

#include "win32/unique_handle.hpp"

namespace orvel::player::win32 {

void PlayerWindow::drawFittingText(HDC dc, const RECT& r, const wchar_t* text) {
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    const int width = r.right - r.left;
    orvel::win32::UniqueGdiObject smaller;
    LOGFONTW font{};
    if (font_ && GetObjectW(font_.get(), sizeof font, &font)) {
        for (int step = 0; step < 8; ++step) {
            RECT need{0, 0, 0, 0};
            DrawTextW(dc, text, -1, &need, format | DT_CALCRECT);
            if (need.right - need.left <= width) break;
            // A tenth smaller each time, from the window's own font.
            font.lfHeight = font.lfHeight * 9 / 10;
            if (font.lfHeight == 0) break;
            orvel::win32::UniqueGdiObject next(CreateFontIndirectW(&font));
            if (!next) break;
            SelectObject(dc, next.get());  // before the one it replaces goes: never delete a selected font
            smaller = std::move(next);
        }
    }
    RECT box = r;
    DrawTextW(dc, text, -1, &box, format);
    if (font_) SelectObject(dc, font_.get());  // the smaller font is not selected when it goes
}

}  // namespace orvel::player::win32
