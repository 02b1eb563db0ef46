// The window's ways in from outside its own controls: a second start's hand-over, files dropped
// on it, media keys, its notification-area icon, and the end of the session.
#include "player_window.hpp"

#include <shellapi.h>

#include "paths.hpp"
#include "single_instance.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

// Hot key identifiers, one per media key.
struct MediaKey {
    // Also fixes the key's slot in `hotKeys_`, which is id - 1: id 1 uses slot 0 and id 4 slot 3.
    // The ids must stay unique and within 1 to 4, as the array holds four flags.
    int id;
    UINT key;
    PlayerWindow::Media action;
};
constexpr MediaKey kMediaKeys[] = {
    {1, VK_MEDIA_PLAY_PAUSE, PlayerWindow::Media::PlayPause},
    {2, VK_MEDIA_STOP, PlayerWindow::Media::Stop},
    {3, VK_MEDIA_NEXT_TRACK, PlayerWindow::Media::Next},
    {4, VK_MEDIA_PREV_TRACK, PlayerWindow::Media::Previous},
};

// Unlike the hot keys, these commands include a separate Play and Pause besides the toggle.
struct AppCommand {
    int command;
    PlayerWindow::Media action;
};
constexpr AppCommand kAppCommands[] = {
    {APPCOMMAND_MEDIA_PLAY_PAUSE, PlayerWindow::Media::PlayPause},
    {APPCOMMAND_MEDIA_PLAY, PlayerWindow::Media::Play},
    {APPCOMMAND_MEDIA_PAUSE, PlayerWindow::Media::Pause},
    {APPCOMMAND_MEDIA_STOP, PlayerWindow::Media::Stop},
    {APPCOMMAND_MEDIA_NEXTTRACK, PlayerWindow::Media::Next},
    {APPCOMMAND_MEDIA_PREVIOUSTRACK, PlayerWindow::Media::Previous},
};

// The tray menu's items that act as media keys.
struct TrayItem {
    int item;
    PlayerWindow::Media action;
};
constexpr TrayItem kTrayItems[] = {
    {TrayIcon::kPlay, PlayerWindow::Media::Play}, {TrayIcon::kPause, PlayerWindow::Media::Pause},
    {TrayIcon::kStop, PlayerWindow::Media::Stop}, {TrayIcon::kPrevious, PlayerWindow::Media::Previous},
    {TrayIcon::kNext, PlayerWindow::Media::Next},
};

}  // namespace

// Hot keys, app commands and the tray menu all end here. A deferred engine library is dealt with
// first, so the action never runs ahead of that step; `runEvent` then draws what changed.
void PlayerWindow::media(Media action) {
    loadEnginePending();
    switch (action) {
    case Media::PlayPause:
        runEvent([&] { player_.playPause(); });
        break;
    case Media::Play:
        runEvent([&] { player_.play(); });
        break;
    case Media::Pause:
        // When already paused, neither the core event nor the sync after it runs.
        if (player_.playState() != PlayState::Paused) runEvent([&] { player_.pause(); });
        break;
    case Media::Stop:
        runEvent([&] { player_.stop(); });
        break;
    case Media::Next:
        runEvent([&] { player_.forward(); });
        break;
    case Media::Previous:
        runEvent([&] { player_.back(); });
        break;
    }
}

// True only for a command in the table, so the caller can tell the ones left alone, such as
// volume.
bool PlayerWindow::onAppCommand(int command) {
    for (const AppCommand& c : kAppCommands) {
        if (c.command != command) continue;
        media(c.action);
        return true;
    }
    return false;
}

void PlayerWindow::registerMediaKeys() {
    // Quietly none where another program holds a key.
    for (const MediaKey& k : kMediaKeys)
        hotKeys_[static_cast<std::size_t>(k.id - 1)] = RegisterHotKey(window_, k.id, 0, k.key);
}

void PlayerWindow::unregisterMediaKeys() {
    for (const MediaKey& k : kMediaKeys) {
        // By reference, so clearing it below updates the array: only keys actually granted are
        // released, and a second call releases nothing.
        auto& held = hotKeys_[static_cast<std::size_t>(k.id - 1)];
        if (held) UnregisterHotKey(window_, k.id);
        held = false;
    }
}

void PlayerWindow::onHotKey(int id) {
    for (const MediaKey& k : kMediaKeys)
        if (k.id == id) media(k.action);
}

void PlayerWindow::onDropFiles(HDROP drop) {
    std::vector<std::string> paths;
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT n = DragQueryFileW(drop, i, nullptr, 0);
        // The length leaves out the terminating null, which the copy does write. For `C:\a.mp3`, n
        // is 8, the buffer takes 9, and the resize to the 8 copied drops the null. A failed copy
        // gives 0 and the path is skipped.
        std::wstring path(n + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), n + 1));
        if (!path.empty()) paths.push_back(orvel::win32::narrow(path));
    }
    // Frees the drop's memory; `drop` must not be used after this, and the paths are already
    // copied.
    DragFinish(drop);
    loadEnginePending();
    runEvent([&] { player_.dropFiles(paths); });
}

// False for another sender's tag or data that does not unpack, before the window is raised or the
// player touched.
bool PlayerWindow::onCopyData(const COPYDATASTRUCT& data) {
    if (data.dwData != kHandOverTag) return false;
    const auto arguments = unpackArguments(data.lpData, data.cbData);
    if (!arguments) return false;
    bringToFront();
    // A start without a file only brings the window forward. Otherwise just the first argument is
    // opened.
    if (arguments->empty() || arguments->front().empty()) return true;
    const std::string file = orvel::win32::narrow(arguments->front());
    loadEnginePending();
    runEvent([&] { player_.openHandedOver(file); });
    return true;
}

void PlayerWindow::bringToFront() {
    // Restoring comes first for a minimised window; the next call shows one that was hidden.
    if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
    ShowWindow(window_, SW_SHOW);
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window_);
}

void PlayerWindow::onTrayNotify(UINT mouseMessage) {
    switch (mouseMessage) {
    case WM_LBUTTONUP:
        onTrayClick();
        break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: {
        const int chosen = tray_.showMenu();
        // Leaving does not ready the engine first, and the sync skips the feeder check. This item
        // is not in `kTrayItems`, so the loop below adds nothing.
        if (chosen == TrayIcon::kExit) runEvent([&] { player_.unload(); }, false);
        for (const TrayItem& t : kTrayItems)
            if (t.item == chosen) media(t.action);
        break;
    }
    default:
        break;
    }
}

// In screen pixels, the same unit `placeWindow` takes.
std::optional<std::pair<int, int>> PlayerWindow::windowPlace() {
    RECT r{};
    if (!window_ || !GetWindowRect(window_, &r)) return std::nullopt;
    return std::pair{static_cast<int>(r.left), static_cast<int>(r.top)};
}

// A place kept on a screen that is no longer there would hide the window: it stays where it is.
void PlayerWindow::placeWindow(int x, int y) {
    RECT r{};
    if (!window_ || !GetWindowRect(window_, &r)) return;
    const RECT there{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    // Null only when the window, at its present size, would touch no monitor; a partial overlap is
    // enough to move it.
    if (!MonitorFromRect(&there, MONITOR_DEFAULTTONULL)) return;
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Keeps the fractional position in step with the real one. At 96 DPI a pixel is 15 twips, so x
    // = 100 gives 1500.
    leftTwips_ = x * tppX_;
    topTwips_ = y * tppY_;
}

// What plays, as its row shows it (the title once its tags are read), or the file that could not.
void PlayerWindow::syncTray() {
    const std::string shown = player_.trayText();
    // Called again with the same text, it leaves the icon alone. As `trayFile_` starts empty, the
    // fallback name below is set only once a shown text has gone.
    if (shown == trayFile_) return;
    trayFile_ = shown;
    tray_.setTip(shown.empty() ? std::wstring(L"Zorvak MP3") : orvel::win32::widen(shown));
}

}  // namespace orvel::player::win32
