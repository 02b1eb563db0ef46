// The two browser windows. One window per call, on the caller's thread; the class is registered
// for the call and removed after it, so an unloaded DLL leaves no window procedure behind.
#include "browser_window.hpp"

#include <windows.h>

#include <string>
#include <vector>

#include "com_owners.hpp"
#include "core/folder_rows.hpp"
#include "core/script_error.hpp"
#include "file_system_win.hpp"
#include "module.hpp"
#include "win32/window_dpi.hpp"
#include "win32/error_text.hpp"
#include "win32/list_box.hpp"
#include "win32/window.hpp"

namespace orvel::plugin::win32 {
namespace {

using orvel::win32::ListBox;
using orvel::win32::windowDpi;

constexpr wchar_t kClassName[] = L"FinchFileListBrowser";

// Places and sizes in twips (1/1440 inch), turned into pixels at the window's DPI.
constexpr int kTwipsPerInch = 1440;
constexpr int kClientWidth = 6750;
constexpr int kClientHeight = 6165;

struct Place {
    int id;
    int left, top, width, height;
};
constexpr Place kPlaces[] = {
    {kDriveList, 360, 120, 5895, 315},
    {kFolderList, 360, 600, 2415, 3690},
    {kFileList, 2880, 600, 3375, 3795},
    {kReturnButton, 3480, 4560, 2055, 615},
};
constexpr int kDropDownHeight = 3000;  // the drive list's open part, below its 315

int pixels(int twips, UINT dpi) { return ::MulDiv(twips, static_cast<int>(dpi), kTwipsPerInch); }

std::wstring withoutTrailingSeparator(std::wstring path) {
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

class BrowserWindow : orvel::win32::Window<BrowserWindow> {
public:
    static WNDPROC windowProcedure() { return proc; }

    static constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    static constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

    BrowserWindow(FileSystem& fileSystem, bool multiSelect) : fileSystem_(fileSystem), multi_(multiSelect) {}
    BrowserWindow(const BrowserWindow&) = delete;
    BrowserWindow& operator=(const BrowserWindow&) = delete;
    ~BrowserWindow() {
        if (hwnd_) ::DestroyWindow(hwnd_);
    }

    bool create() {
        const wchar_t* caption = multi_ ? L"FileListBrowser (MULTI SELECT)" : L"FileListBrowser (SINGLE SELECT)";
        // No owner: the engine's windows are not the browser's parent. Sized once its DPI is known.
        return ::CreateWindowExW(kExStyle, kClassName, caption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, nullptr, nullptr, moduleHandle(), this) != nullptr;
    }

    void startIn(const std::string& folder) {
        // As when a path cannot be set: the folder list keeps the process's current folder.
        if (folder.empty() || !setFolder(widen(folder))) setFolder(L".");
    }

    BrowserOutcome run() {
        ::ShowWindow(hwnd_, SW_SHOWNORMAL);
        ::SetFocus(drives_);
        MSG msg;
        while (running_) {
            const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {  // the application is ending: pass the request on, count nothing
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                closed_ = true;
                break;
            }
            if (got < 0) break;
            // Enter opens the chosen folder too, before the dialog keys turn it into IDOK.
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && msg.hwnd == folders_) {
                openSelectedFolder();
                continue;
            }
            if (hwnd_ && ::IsDialogMessageW(hwnd_, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        BrowserOutcome outcome;
        if (closed_ || !hwnd_) {
            outcome.closedByTitleBar = true;
            return outcome;
        }
        outcome.folder = narrow(folder_);
        const ListBox files(files_);
        for (int i = 0, count = files.count(); i < count; ++i)
            if (files.isSelected(i)) outcome.chosen.push_back(files.text(i));
        return outcome;
    }

private:
    friend Window;
    void bound(HWND hwnd) { hwnd_ = hwnd; }
    void unbound() {
        hwnd_ = nullptr;
        running_ = false;
    }

    LRESULT windowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_CREATE:
            return onCreate() ? 0 : -1;
        case WM_COMMAND:
            onCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            layOut(HIWORD(wParam));
            ::SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            // Through the title bar: the window and its contents are gone.
            closed_ = true;
            stop();
            ::DestroyWindow(hwnd_);
            return 0;
        default:
            return ::DefWindowProcW(hwnd_, message, wParam, lParam);
        }
    }

    // A sent message (the button's notification) does not end GetMessage's wait: wake it.
    void stop() {
        running_ = false;
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
    }

    HWND control(int id, const wchar_t* cls, const wchar_t* text, DWORD style) {
        HWND w = ::CreateWindowExW(id == kReturnButton ? 0 : WS_EX_CLIENTEDGE, cls, text,
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0, 0, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), moduleHandle(), nullptr);
        if (w) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return w;
    }

    bool onCreate() {
        drives_ = control(kDriveList, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL);
        folders_ = control(kFolderList, L"LISTBOX", L"", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL);
        files_ = control(kFileList, L"LISTBOX", L"",
                         LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | (multi_ ? LBS_MULTIPLESEL : 0));
        button_ = control(kReturnButton, L"BUTTON", multi_ ? L"Choose Selected Files" : L"Choose Selected File",
                          BS_PUSHBUTTON);
        if (!drives_ || !folders_ || !files_ || !button_) return false;
        const UINT dpi = windowDpi(hwnd_);
        RECT r{0, 0, pixels(kClientWidth, dpi), pixels(kClientHeight, dpi)};
        ::AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
        ::SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        layOut(dpi);
        fillDrives();
        return true;
    }

    // The controls keep their places when the window is resized; only the DPI moves them.
    void layOut(UINT dpi) {
        for (const Place& p : kPlaces) {
            const int extra = p.id == kDriveList ? kDropDownHeight : 0;
            ::MoveWindow(::GetDlgItem(hwnd_, p.id), pixels(p.left, dpi), pixels(p.top, dpi), pixels(p.width, dpi),
                         pixels(p.height + extra, dpi), TRUE);
        }
    }

    void onCommand(int id, int code) {
        if (id == kReturnButton && code == BN_CLICKED) {
            ::ShowWindow(hwnd_, SW_HIDE);
            stop();
        } else if (id == kDriveList && code == CBN_SELCHANGE) {
            onDriveChange();
        } else if (id == kFolderList && code == LBN_DBLCLK) {
            openSelectedFolder();
        }
    }

    void openSelectedFolder() {
        const int row = ListBox(folders_).selection();
        if (row >= 0 && static_cast<size_t>(row) < folderRows_.size()) setFolder(folderRows_[static_cast<size_t>(row)]);
    }

    void fillDrives() {
        const DWORD mask = ::GetLogicalDrives();
        for (int i = 0; i < 26; ++i) {
            if (!(mask & (1u << i))) continue;
            const wchar_t text[] = {static_cast<wchar_t>(L'a' + i), L':', 0};
            ::SendMessageW(drives_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
    }

    // The drive list follows the folder shown; a server folder has no drive to show.
    void showDriveOfFolder() {
        LRESULT row = CB_ERR;
        if (folder_.size() >= 2 && folder_[1] == L':') {
            const wchar_t text[] = {static_cast<wchar_t>(::towlower(folder_[0])), L':', 0};
            row = ::SendMessageW(drives_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        }
        ::SendMessageW(drives_, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }

    // The drive list's change: the folder list goes to that drive's current folder; a failure
    // asks whether to retry (OK) or go back to the drive of the folder shown (Cancel).
    void onDriveChange() {
        for (;;) {
            const auto row = ::SendMessageW(drives_, CB_GETCURSEL, 0, 0);
            if (row == CB_ERR) return;
            const std::wstring drive = comboText(drives_, row);
            if (setFolder(drive)) return;
            const DWORD error = ::GetLastError();
            const std::wstring text =
                L"Error: " + widen(std::to_string(error)) + L": " + orvel::win32::errorTextW(error);
            if (::MessageBoxW(hwnd_, text.c_str(), L"No Data", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
                showDriveOfFolder();
                return;
            }
        }
    }

    // The folder list's Path; its change refills the file list and clears the selection.
    // False, with the reason in GetLastError, when `path` is no reachable folder.
    bool setFolder(const std::wstring& path) {
        std::wstring full;
        try {
            full = withoutTrailingSeparator(fullPath(path));
            const DWORD a = ::GetFileAttributesW(systemPath(full).c_str());
            if (a == INVALID_FILE_ATTRIBUTES) return false;
            if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
                ::SetLastError(ERROR_DIRECTORY);
                return false;
            }
        } catch (const ScriptError&) {
            return false;
        }
        folder_ = full;
        showDriveOfFolder();
        fillFolders();
        fillFiles();
        return true;
    }

    void fillFolders() {
        ::SendMessageW(folders_, WM_SETREDRAW, FALSE, 0);
        const ListBox folders(folders_);
        folders.clear();
        folderRows_.clear();
        const FolderRows shown = folderRows(fileSystem_, narrow(folder_));
        for (const FolderRow& row : shown.rows) {
            folders.add(row.text);
            folderRows_.push_back(widen(row.path));
        }
        folders.select(static_cast<int>(shown.current));
        ::SendMessageW(folders_, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(folders_, nullptr, TRUE);
    }

    void fillFiles() {
        ::SendMessageW(files_, WM_SETREDRAW, FALSE, 0);
        const ListBox files(files_);
        files.clear();
        try {
            for (const auto& name : folderListing(fileSystem_, narrow(folder_))) files.add(name);
        } catch (const ScriptError&) {}
        ::SendMessageW(files_, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(files_, nullptr, TRUE);
    }

    static std::wstring comboText(HWND combo, LRESULT row) {
        const auto n = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
        if (n <= 0) return {};
        std::wstring text(static_cast<size_t>(n) + 1, L'\0');
        const auto got =
            ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return text;
    }

    FileSystem& fileSystem_;
    const bool multi_;
    HWND hwnd_ = nullptr;
    HWND drives_ = nullptr, folders_ = nullptr, files_ = nullptr, button_ = nullptr;
    std::wstring folder_;
    std::vector<std::wstring> folderRows_;  // the full path behind each row of the folder list
    bool running_ = true;
    bool closed_ = false;
};

// The class lives for one call; a second, nested or parallel call finds it already there.
class WindowClass {
public:
    WindowClass() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = BrowserWindow::windowProcedure();
        wc.hInstance = moduleHandle();
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hIcon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClassName;
        registered_ = ::RegisterClassExW(&wc) != 0;
    }
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;
    ~WindowClass() {
        if (registered_) ::UnregisterClassW(kClassName, moduleHandle());
    }

private:
    bool registered_ = false;
};

}  // namespace

void unregisterBrowserClass() { ::UnregisterClassW(kClassName, moduleHandle()); }

BrowserOutcome BrowserWindows::browse(bool multiSelect, const std::string& startFolder) {
    WindowClass windowClass;
    BrowserWindow window(fileSystem_, multiSelect);
    if (!window.create())
        throw ScriptError(static_cast<std::int32_t>(HRESULT_FROM_WIN32(::GetLastError())),
                          "Cannot create the browser window");
    window.startIn(startFolder);
    return window.run();
}

}  // namespace orvel::plugin::win32
