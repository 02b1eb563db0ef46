// The window at any DPI: the layout is in twips, so a new DPI is a new twips-per-pixel factor;
// the skin, the icons, the fonts and the meters follow it. At 96 everything is pixel for pixel.
#include "player_window.hpp"

#include <commctrl.h>

#include <algorithm>

#include "dpi.hpp"

namespace orvel::player::win32 {

void PlayerWindow::setDpi(UINT dpi) {
    dpi_ = dpi ? dpi : kLayoutDpi;
    tppX_ = tppY_ = 1440.0 / dpi_;
    font_.reset(CreateFontW(-MulDiv(825, static_cast<int>(dpi_), 7200), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, L"Arial"));
}

// The picture areas keep their start-up size, 80 x 30 at 96 DPI, scaled.
SIZE PlayerWindow::pictureSize() const { return SIZE{scaled(kPictureWidth, dpi_), scaled(kPictureHeight, dpi_)}; }

void PlayerWindow::loadIcon(std::size_t i, const RECT& r) {
    // The icons carry 32- and 16-pixel images; the one nearest the button's face is drawn.
    const int side = std::max(1, std::min<int>(r.right - r.left, r.bottom - r.top) - 2);
    iconSizes_[i] = side;
    icons_[i].reset(static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(kControls[i].icon), IMAGE_ICON, side, side, LR_DEFAULTCOLOR)));
}

void PlayerWindow::onDpiChanged(UINT dpi, const RECT& suggested) {
    setDpi(dpi);
    const RECT size = pixels(0, 0, kFormWidthTwips, kFormHeightTwips);
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, size.right, size.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    leftTwips_ = suggested.left * tppX_;
    topTwips_ = suggested.top * tppY_;
    RECT client{};
    GetClientRect(window_, &client);
    client_ = SIZE{client.right, client.bottom};
    composeBackBuffer();
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ControlSpec& c = kControls[i];
        if (drawnButton(c.kind)) continue;  // placed below, with their icons
        RECT r = pixels(c.left, c.top, c.width, c.height);
        if (c.kind == Kind::PictureArea) {
            const SIZE s = pictureSize();
            r.right = r.left + s.cx;
            r.bottom = r.top + s.cy;
        }
        if (c.kind == Kind::ListBox) {
            placeList(r);
        } else {
            SetWindowPos(controls_[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (font_) SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    placeButtons();
    sendButtonTips(TTM_NEWTOOLRECTW);
    SendMessageW(listWindow(), LB_SETITEMHEIGHT, 0, listRowHeight());
    syncListBar();  // as many rows shown as fit at the new height
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace orvel::player::win32
