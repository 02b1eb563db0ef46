// The notification-area icon and its menu.
#include "tray_icon.hpp"

#include <shellapi.h>

#include <cwchar>

#include "win32/unique_handle.hpp"

namespace orvel::player::win32 {
namespace {

// Shows one notification-area icon for a window, with a tooltip and a popup menu. The first
// registration stores the window, icon and tip, so readd can register the same values again after
// the taskbar restarts. Each shell call is built afresh from those fields in notify, where the
// flags tell the shell which parts count. While added_ is false, a new tip is only stored and
// shows with the next successful readd.
constexpr UINT kIconId = 1;

void destroyMenu(HMENU menu) noexcept { DestroyMenu(menu); }
using UniqueMenu = orvel::win32::UniqueHandle<orvel::win32::detail::NullInvalid<HMENU, destroyMenu>>;

}  // namespace

UINT TrayIcon::taskbarCreated() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

bool TrayIcon::notify(DWORD action, UINT flags) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner_;
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = icon_;
    // The tooltip holds 127 characters: a longer name keeps its end, where the file name is.
    const std::size_t room = std::size(data.szTip) - 1;
    // The ellipsis takes one place: a tip of 200 characters is cut from 200 - 127 + 1 = 74, which
    // leaves 126 plus the ellipsis.
    const std::wstring tip = tip_.size() > room ? L"\u2026" + tip_.substr(tip_.size() - room + 1) : tip_;
    wcsncpy(data.szTip, tip.c_str(), room);
    return Shell_NotifyIconW(action, &data) != FALSE;
}

bool TrayIcon::add(HWND owner, HICON icon, const std::wstring& tip) {
    owner_ = owner;
    icon_ = icon;
    tip_ = tip;
    return readd();
}

bool TrayIcon::readd() {
    if (!owner_) return false;
    added_ = notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    return added_;
}

void TrayIcon::setTip(const std::wstring& tip) {
    if (tip == tip_) return;
    tip_ = tip;
    if (added_) notify(NIM_MODIFY, NIF_TIP);
}

void TrayIcon::remove() {
    if (added_) notify(NIM_DELETE, 0);
    added_ = false;
}

int TrayIcon::showMenu() {
    const UniqueMenu menu(CreatePopupMenu());
    if (!menu) return 0;
    static const struct {
        Command id;
        const wchar_t* text;
    } kItems[] = {{kPlay, L"Play"}, {kPause, L"Pause"}, {kStop, L"Stop"}, {kPrevious, L"Previous"}, {kNext, L"Next"}};
    for (const auto& item : kItems) AppendMenuW(menu.get(), MF_STRING, item.id, item.text);
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.get(), MF_STRING, kExit, L"Exit");
    POINT at{};
    GetCursorPos(&at);
    // The owner must be in front, or the menu does not close when the user clicks elsewhere.
    SetForegroundWindow(owner_);
    // With TPM_RETURNCMD the choice comes back as the return value, and 0 means dismissed, so no
    // Command may be 0.
    const int chosen = static_cast<int>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner_, nullptr));
    // Without this empty message after the menu, the next one can close as soon as it opens.
    PostMessageW(owner_, WM_NULL, 0, 0);
    return chosen;
}

}  // namespace orvel::player::win32
