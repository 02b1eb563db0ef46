// The list's scroll bar: a skinned bar beside the list where the system's own would sit, as wide,
// kept in step with the list both ways.
#include "player_window.hpp"

#include <algorithm>

#include "dpi.hpp"
#include "win32/list_box.hpp"

namespace orvel::player::win32 {

int PlayerWindow::listBarWidth() const { return systemMetric(SM_CXVSCROLL, dpi_); }

void PlayerWindow::placeList(const RECT& both) {
    const int width = both.right - both.left, height = both.bottom - both.top;
    const int bar = std::clamp(listBarWidth(), 0, width);
    SetWindowPos(listWindow(), nullptr, both.left, both.top, width - bar, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(listBar_.window(), nullptr, both.right - bar, both.top, bar, height, SWP_NOZORDER | SWP_NOACTIVATE);
    syncListBar();
}

// The range as the system's list gives its own bar: a position per row, a page of the rows that
// fit whole, the top row as the position. A list whose rows all fit shows the track alone.
void PlayerWindow::syncListBar() {
    HWND list = listWindow();
    if (!list || !listBar_.window()) return;
    RECT client{};
    GetClientRect(list, &client);
    const int rowHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const ListBarShown now{static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)),
                           std::max(1, rowHeight > 0 ? static_cast<int>(client.bottom) / rowHeight : 1),
                           static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0))};
    if (now == listBarShown_) return;
    listBarShown_ = now;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = std::max(now.rows - 1, 0);
    info.nPage = static_cast<UINT>(now.page);
    info.nPos = now.top;
    SendMessageW(listBar_.window(), SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
}

// The bar moves the list's top row, as the system's bar of a list does; the list keeps the top
// within its rows, and the bar is then set from where the list went.
void PlayerWindow::onListScroll(int code) {
    const orvel::win32::ListBox list(listWindow());
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!SendMessageW(listBar_.window(), SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info))) return;
    const int page = std::max(1, static_cast<int>(info.nPage));
    int top = list.topIndex();
    switch (code) {
    case SB_LINEUP:
        --top;
        break;
    case SB_LINEDOWN:
        ++top;
        break;
    case SB_PAGEUP:
        top -= page;
        break;
    case SB_PAGEDOWN:
        top += page;
        break;
    case SB_THUMBTRACK:  // the list follows the thumb while it is dragged
    case SB_THUMBPOSITION:
        top = info.nTrackPos;  // all 32 bits of it, not the message's 16
        break;
    case SB_TOP:
        top = 0;
        break;
    case SB_BOTTOM:
        top = info.nMax;
        break;
    default:
        return;
    }
    scrollListTo(top);
}

void PlayerWindow::scrollListTo(int top) {
    const orvel::win32::ListBox list(listWindow());
    list.setTopIndex(std::clamp(top, 0, std::max(list.count() - 1, 0)));
    syncListBar();
}

}  // namespace orvel::player::win32
