// The list's find box: Ctrl+F opens it over the list; each change of what is typed selects the
// first row that shows it, F3 the next, Enter plays the selected row, Esc closes it.
#include "player_window.hpp"

#include <commctrl.h>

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
        findBox_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r.left + whole / 3, r.top,
                                   whole * 2 / 3 - barWidth, height, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFindBox)), instance_, nullptr);
        if (!findBox_) return;
        if (font_) SendMessageW(findBox_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        SetWindowSubclass(findBox_, findSubclass, 1, reinterpret_cast<DWORD_PTR>(this));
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

LRESULT CALLBACK PlayerWindow::findSubclass(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<PlayerWindow*>(data);
    switch (msg) {
    case WM_KEYDOWN:
        if (wp == VK_RETURN) {
            self->loadEnginePending();
            self->runEvent([&] { self->player_.play(); });
            self->closeFind();
            return 0;
        }
        if (wp == VK_ESCAPE) {
            self->closeFind();
            return 0;
        }
        if (wp == VK_F3) {
            self->findNext();
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == L'\r' || wp == 0x1B) return 0;  // no beep: the key was the box's
        break;
    case WM_KILLFOCUS:
        // Closed when the user goes elsewhere, after the focus has moved on.
        if (self->window_) PostMessageW(self->window_, kCloseFindMessage, 0, 0);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(w, findSubclass, 1);
        break;
    default:
        break;
    }
    return DefSubclassProc(w, msg, wp, lp);
}

}  // namespace orvel::player::win32
