// The list's rows drawn by the window: white on the skin's black (the user's window colours under
// high contrast), the selection in the system's highlight, and what plays in amber (a link's
// colour under high contrast) behind a small triangle whatever is selected. Long texts end
// in an ellipsis instead of being cut.
#include "player_window.hpp"

#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kPlaying = RGB(255, 190, 40);
constexpr COLORREF kBack = RGB(0, 0, 0);

}  // namespace

int PlayerWindow::listRowHeight() const {
    const orvel::win32::UniqueScreenDc screen(GetDC(nullptr));
    HGDIOBJ old = font_ ? SelectObject(screen.get(), font_.get()) : nullptr;
    TEXTMETRICW tm{};
    GetTextMetricsW(screen.get(), &tm);
    if (old) SelectObject(screen.get(), old);
    return tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) + 1 : 14;
}

void PlayerWindow::measureListRow(MEASUREITEMSTRUCT& m) const {
    if (m.CtlID == static_cast<UINT>(kPlaylist)) m.itemHeight = static_cast<UINT>(listRowHeight());
}

void PlayerWindow::drawListRow(const DRAWITEMSTRUCT& d) {
    if (d.itemID == static_cast<UINT>(-1)) return;  // an empty list: the focus alone
    const int row = static_cast<int>(d.itemID);
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    const bool playing = row == player_.playingRow();
    HDC dc = d.hDC;
    RECT r = d.rcItem;
    // High contrast: the user's window colours, and what plays in the colour of a link.
    const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : highContrast_ ? GetSysColor(COLOR_WINDOW) : kBack;
    const COLORREF text = selected        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                          : highContrast_ ? GetSysColor(COLOR_WINDOWTEXT)
                                          : kText;
    const COLORREF ink = !playing ? text : highContrast_ ? (selected ? text : GetSysColor(COLOR_HOTLIGHT)) : kPlaying;
    SetBkColor(dc, back);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);  // fills the row
    const int side = (r.bottom - r.top) / 2;
    if (playing) {
        const int cx = r.left + 2, cy = (r.top + r.bottom) / 2;
        const POINT triangle[] = {{cx, cy - side / 2 - 1}, {cx + side - 1, cy}, {cx, cy + side / 2 + 1}};
        const orvel::win32::UniqueGdiObject brush(CreateSolidBrush(ink));
        HGDIOBJ oldBrush = SelectObject(dc, brush.get());
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Polygon(dc, triangle, 3);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }
    const Controls& k = player_.controls;
    const std::wstring words = static_cast<std::size_t>(row) < k.rows.size()
                                   ? orvel::win32::widen(k.rows[static_cast<std::size_t>(row)])
                                   : L"";
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    HGDIOBJ oldFont = font_ ? SelectObject(dc, font_.get()) : nullptr;
    RECT t{r.left + side + 4, r.top, r.right - 2, r.bottom};
    DrawTextW(dc, words.c_str(), static_cast<int>(words.size()), &t,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (oldFont) SelectObject(dc, oldFont);
    if (d.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
}

// Redraws the rows that gain or lose the mark.
void PlayerWindow::markPlaying() {
    const int now = player_.playingRow();
    if (now == markedRow_) return;
    HWND list = listWindow();
    for (const int row : {markedRow_, now}) {
        RECT r{};
        if (row >= 0 &&
            SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
            InvalidateRect(list, &r, FALSE);
    }
    markedRow_ = now;
}

}  // namespace orvel::player::win32
