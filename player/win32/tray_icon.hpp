// The player's icon in the notification area: the current file as its tooltip, a click to bring
// the window forward, and a menu of the transport actions.
#pragma once

#include <windows.h>

#include <string>

#include "control_ids.h"

namespace orvel::player::win32 {

class TrayIcon {
public:
    // What the icon posts to its window; lParam carries the mouse message.
    static constexpr UINT kCallbackMessage = ORVEL_TRAY_MESSAGE;
    enum Command : int { kPlay = 300, kPause, kStop, kPrevious, kNext, kExit };

    TrayIcon() = default;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon() { remove(); }

    // False when the shell has no notification area (yet); `readd` tries again when it comes.
    bool add(HWND owner, HICON icon, const std::wstring& tip);
    bool readd();
    void setTip(const std::wstring& tip);
    void remove();
    // Whether the icon is in the notification area: a window hidden to it can be found again.
    bool present() const { return added_; }
    // The menu at the pointer; the chosen Command, or 0.
    int showMenu();

    // Sent to every top-level window when the taskbar (re)starts.
    static UINT taskbarCreated();

private:
    bool notify(DWORD action, UINT flags);

    HWND owner_ = nullptr;
    HICON icon_ = nullptr;
    std::wstring tip_;
    bool added_ = false;
};

}  // namespace orvel::player::win32
