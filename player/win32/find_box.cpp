// The list's find box: Ctrl+F opens it over the list; each change of what is typed selects the
// first row that shows it, F3 the next, Enter plays the selected row, Esc closes it.
#include "player_window.hpp"

#include "styled_controls.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {

void PlayerWindow::openFind() {
    HWND list = listWindow();
    if (!list) return;
    if (!findBox_) {
        // Over the right two thirds of the list and its bar, short of the bar.
        RECT r{}, bar{};
        GetWindowRect(list, &r);
        GetWindowRect(listBar_.window(), &bar);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
        const int barWidth = bar.right - bar.left, whole = r.right - r.left + barWidth;
        const int height = listRowHeight() + 6;
        const StyledControls styled;
        findBox_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r.left + whole / 3, r.top,
                                   whole * 2 / 3 - barWidth, height, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFindBox)), instance_, nullptr);
        if (!findBox_) return;
        if (font_) SendMessageW(findBox_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        putInFront(findBox_, FrontProc{findFront, this});
        SetWindowPos(findBox_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    ShowWindow(findBox_, SW_SHOW);
    SetFocus(findBox_);
    SendMessageW(findBox_, EM_SETSEL, 0, -1);
}

void PlayerWindow::closeFind() {
    if (!findBox_) return;
    HWND box = std::exchange(findBox_, nullptr);
    SetFocus(listWindow());
    DestroyWindow(box);
}

std::string PlayerWindow::findText() const {
    if (!findBox_) return {};
    const int n = GetWindowTextLengthW(findBox_);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(findBox_, text.data(), n + 1)));
    return orvel::win32::narrow(text);
}

void PlayerWindow::onFindCommand(int code) {
    if (code != EN_CHANGE || !findBox_) return;
    const std::string typed = findText();
    runEvent([&] { player_.findRow(typed, false); }, false);
}

void PlayerWindow::findNext() {
    const std::string typed = findText();
    if (!typed.empty()) runEvent([&] { player_.findRow(typed, true); }, false);
}

bool PlayerWindow::findFront(void* data, HWND, UINT msg, WPARAM wp, LPARAM, LRESULT& answer) {
    auto* self = static_cast<PlayerWindow*>(data);
    answer = 0;
    switch (msg) {
    case WM_KEYDOWN:
        if (wp == VK_RETURN) {
            self->loadEnginePending();
            self->runEvent([&] { self->player_.play(); });
            self->closeFind();
            return true;
        }
        if (wp == VK_ESCAPE) {
            self->closeFind();
            return true;
        }
        if (wp == VK_F3) {
            self->findNext();
            return true;
        }
        return false;
    case WM_CHAR:
        return wp == L'\r' || wp == 0x1B;  // no beep: the key was the box's
    case WM_KILLFOCUS:
        // Closed when the user goes elsewhere, after the focus has moved on.
        if (self->window_) PostMessageW(self->window_, kCloseFindMessage, 0, 0);
        return false;
    default:
        return false;
    }
}

}  // namespace orvel::player::win32
