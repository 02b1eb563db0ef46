// The buttons: drawn on the window's body, without a window each. Under Wine a child window
// costs start-up about as much as an empty window's whole paint, and there are ten buttons; so
// the body draws them, follows their presses as the system follows a button's, gives them the
// keyboard focus in turn, and lends them tooltips and accessible parts (focus_ring.cpp).
#include "player_window.hpp"

#include <commctrl.h>
#include <oleacc.h>
#include <windowsx.h>

#include "button_face.hpp"

namespace orvel::player::win32 {

void PlayerWindow::placeButtons() {
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ControlSpec& c = kControls[i];
        if (!drawnButton(c.kind)) continue;
        const RECT r = pixels(c.left, c.top, c.width, c.height);
        buttonPlaces_[i] = ButtonPlace{r.left, r.top, r.right, r.bottom};
        if (c.icon) loadIcon(i, r);
    }
}

RECT PlayerWindow::buttonRect(std::size_t i) const {
    const ButtonPlace& p = buttonPlaces_[i];
    return RECT{p.left, p.top, p.right, p.bottom};
}

void PlayerWindow::drawButtons(HDC dc, const RECT& area) const {
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ControlSpec& c = kControls[i];
        const RECT r = buttonRect(i);
        RECT both{};
        if (!drawnButton(c.kind) || !IntersectRect(&both, &r, &area)) continue;
        const bool checked = c.kind == Kind::CheckButton && player_.controls.randomChecked;
        const bool down = press_.shownDown() == static_cast<int>(i) || checked;
        const Face face = c.kind == Kind::CloseButton ? Face::Close : Face::Picture;
        if (highContrast_) drawSystemButtonFace(dc, r, icons_[i].get(), iconSizes_[i], down, face);
        else drawButtonFace(dc, r, icons_[i].get(), iconSizes_[i], down, checked, face);
        if (focusCues_ && buttonFocused() && focusedButton_ == i) drawFocusMark(dc, r, highContrast_);
    }
}

void PlayerWindow::invalidateButton(std::size_t i) const {
    if (i >= std::size(kControls) || !drawnButton(kControls[i].kind)) return;
    const RECT r = buttonRect(i);
    InvalidateRect(window_, &r, FALSE);
}

bool PlayerWindow::buttonFocused() const { return focusedButton_ < std::size(kControls) && GetFocus() == window_; }

// The part number a reader knows the button by: the drawn buttons in the layout's order, from 1.
long PlayerWindow::partNumber(std::size_t i) const {
    long n = 0;
    for (std::size_t k = 0; k <= i && k < std::size(kControls); ++k)
        if (drawnButton(kControls[k].kind)) ++n;
    return n;
}

void PlayerWindow::focusButton(std::size_t i) {
    const std::size_t was = focusedButton_;
    focusedButton_ = i;
    if (GetFocus() != window_) {
        SetFocus(window_);  // its WM_SETFOCUS marks the button and tells readers
        return;
    }
    if (was == i) return;
    invalidateButton(was);
    onBodyFocus(true);
}

void PlayerWindow::onBodyFocus(bool gained) {
    invalidateButton(focusedButton_);
    if (gained && focusedButton_ < std::size(kControls))
        NotifyWinEvent(EVENT_OBJECT_FOCUS, window_, OBJID_CLIENT, partNumber(focusedButton_));
}

bool PlayerWindow::onButtonMouse(UINT msg, LPARAM lp) {
    const int hit = buttonAt(buttonPlaces_, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (!press_.down(hit)) return false;
        SetCapture(window_);
        focusButton(static_cast<std::size_t>(hit));  // as a system button takes the focus when pressed
        invalidateButton(static_cast<std::size_t>(hit));
        return true;
    case WM_MOUSEMOVE:
        if (!press_.held()) return false;
        if (press_.move(hit)) invalidateButton(static_cast<std::size_t>(press_.pressed()));
        return true;
    case WM_LBUTTONUP: {
        if (!press_.held()) return false;
        const auto pressed = static_cast<std::size_t>(press_.pressed());
        const int clicked = press_.up(hit);
        if (GetCapture() == window_) ReleaseCapture();
        invalidateButton(pressed);
        if (clicked >= 0) onCommand(kControls[static_cast<std::size_t>(clicked)].id, BN_CLICKED);
        return true;
    }
    default:
        return false;
    }
}

void PlayerWindow::onCaptureLost() {
    if (!press_.held()) return;
    const auto pressed = static_cast<std::size_t>(press_.pressed());
    press_.cancel();
    invalidateButton(pressed);
}

void PlayerWindow::sendButtonTips(UINT message) {
    if (!tooltip_) return;
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        if (!kControls[i].tooltip || !drawnButton(kControls[i].kind)) continue;
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_SUBCLASS;
        ti.hwnd = window_;
        ti.uId = static_cast<UINT_PTR>(kControls[i].id);  // the button's tool, by its id
        ti.rect = buttonRect(i);
        ti.lpszText = const_cast<wchar_t*>(kControls[i].tooltip);
        SendMessageW(tooltip_, message, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

}  // namespace orvel::player::win32
