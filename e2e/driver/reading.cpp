// windriver's reading: a window's children, rectangles, rows, tooltips, message boxes (their
// icon judged by its pixels) and a program file's resources, printed on stdout in UTF-8.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "monkey.hpp"
#include "remote_block.hpp"
#include "win32/gdi_scope.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"
#include "windriver.hpp"

namespace orvel::driver {
namespace {

using orvel::win32::narrow;
using orvel::win32::widen;

BOOL CALLBACK printChild(HWND w, LPARAM) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    std::printf("child id=%d class=%s rect=%ld,%ld,%ld,%ld visible=%d text=%s\n", GetDlgCtrlID(w), classOf(w).c_str(),
                r.left, r.top, r.right - r.left, r.bottom - r.top, IsWindowVisible(w) ? 1 : 0, windowText(w).c_str());
    return TRUE;
}

struct FindTips {
    DWORD thread;
    std::vector<HWND> found;
};

BOOL CALLBACK matchTips(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindTips*>(p);
    if (GetWindowThreadProcessId(w, nullptr) == f->thread && _stricmp(classOf(w).c_str(), TOOLTIPS_CLASSA) == 0)
        f->found.push_back(w);
    return TRUE;
}

// Every tool of every tooltip control of the window's thread: the record and its text buffer
// live in the target process, since the messages carry pointers.
int printTooltips(HWND top) {
    DWORD pid = 0;
    FindTips f{GetWindowThreadProcessId(top, &pid), {}};
    EnumWindows(matchTips, reinterpret_cast<LPARAM>(&f));
    orvel::win32::UniqueKernelHandle process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
    if (!process) return kNotFound;
    constexpr SIZE_T kText = 1024;
    const orvel::driver::RemoteBlock block(process.get(), sizeof(TTTOOLINFOA) + kText);
    auto* remote = static_cast<char*>(block.get());
    if (!remote) return kNotFound;
    char* remoteText = remote + sizeof(TTTOOLINFOA);
    for (HWND tips : f.found) {
        const auto count = static_cast<int>(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TTTOOLINFOA ti{};
            ti.cbSize = sizeof ti;
            ti.lpszText = remoteText;
            char text[kText] = {};
            WriteProcessMemory(process.get(), remoteText, text, kText, nullptr);
            WriteProcessMemory(process.get(), remote, &ti, sizeof ti, nullptr);
            if (!SendMessageA(tips, TTM_ENUMTOOLSA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote))) continue;
            ReadProcessMemory(process.get(), remote, &ti, sizeof ti, nullptr);
            ReadProcessMemory(process.get(), remoteText, text, kText - 1, nullptr);
            HWND tool = (ti.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti.uId) : nullptr;
            std::printf("tool id=%d text=%s\n", tool ? GetDlgCtrlID(tool) : static_cast<int>(ti.uId), text);
        }
    }
    return kDone;
}

// The pixels of a w x h area of a device context, as 32-bit values.
std::vector<DWORD> pixelsOf(HDC from, int x, int y, int w, int h) {
    orvel::win32::UniqueDc dc(CreateCompatibleDC(from));
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof bi.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    orvel::win32::UniqueGdiObject bitmap(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) return {};
    const orvel::win32::SelectedObject selected(dc.get(), bitmap.get());
    BitBlt(dc.get(), 0, 0, w, h, from, x, y, SRCCOPY);
    GdiFlush();
    return std::vector<DWORD>(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + w * h);
}

// Which of the system's icons an icon control shows, judged by its pixels on the screen (icon
// handles belong to the process that loaded them). The box may not be painted yet: look again.
std::string shownIcon(HWND control) {
    static const struct {
        WORD id;
        const char* name;
    } icons[] = {
        // IDI_ERROR, IDI_WARNING, ...
        {32513, "error"},
        {32515, "warning"},
        {32516, "information"},
        {32514, "question"},
    };
    RECT r{};
    GetWindowRect(control, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return "none";
    const orvel::win32::WindowDc screenDc(nullptr);
    HDC screen = screenDc.get();
    std::string best = "other";
    for (int attempt = 0; attempt < 30 && best == "other"; ++attempt, Sleep(100)) {
        const std::vector<DWORD> shown = pixelsOf(screen, r.left, r.top, w, h);
        if (shown.empty()) break;
        size_t fewest = shown.size() / 20 + 1;  // a few pixels may differ where the edges blend
        for (const auto& i : icons) {
            orvel::win32::UniqueDc dc(CreateCompatibleDC(screen));
            orvel::win32::UniqueGdiObject bitmap(CreateCompatibleBitmap(screen, w, h));
            const orvel::win32::SelectedObject selected(dc.get(), bitmap.get());
            orvel::win32::UniqueGdiObject background(
                CreateSolidBrush(RGB(GetBValue(shown[0]), GetGValue(shown[0]), GetRValue(shown[0]))));
            RECT all{0, 0, w, h};
            FillRect(dc.get(), &all, static_cast<HBRUSH>(background.get()));
            DrawIconEx(dc.get(), 0, 0, LoadIconW(nullptr, MAKEINTRESOURCEW(i.id)), w, h, 0, nullptr, DI_NORMAL);
            const std::vector<DWORD> drawn = pixelsOf(dc.get(), 0, 0, w, h);
            size_t differ = 0;
            for (size_t k = 0; k < shown.size() && k < drawn.size(); ++k)
                differ += (shown[k] & 0xFFFFFF) != (drawn[k] & 0xFFFFFF);
            if (differ < fewest) fewest = differ, best = i.name;
        }
    }
    return best;
}

// What a program file carries for the shell: icon group 101, its version text and its manifest.
int printResources(const std::string& file) {
    const std::wstring path = widen(file);
    orvel::win32::UniqueModule module(
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) return kNotFound;
    orvel::win32::UniqueIcon icon(
        static_cast<HICON>(LoadImageW(module.get(), MAKEINTRESOURCEW(101), IMAGE_ICON, 32, 32, 0)));
    ICONINFO info{};
    BITMAP colour{};
    if (icon && GetIconInfo(icon.get(), &info)) {
        const orvel::win32::UniqueGdiObject colourBits(info.hbmColor), maskBits(info.hbmMask);
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof colour, &colour);
    }
    std::printf("icon101=%ldx%ld\n", colour.bmWidth, colour.bmHeight);
    HRSRC manifest = FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    std::printf("manifest=%lu\n", manifest ? static_cast<unsigned long>(SizeofResource(module.get(), manifest)) : 0ul);
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    wchar_t* version = nullptr;
    UINT length = 0;
    if (!block.empty() && GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()) &&
        VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", reinterpret_cast<void**>(&version),
                       &length))
        std::printf("version=%s\n", narrow(std::wstring_view(version, length ? length - 1 : 0)).c_str());
    else std::printf("version=\n");
    return kDone;
}

}  // namespace

std::string messageText(HWND box) {
    std::string best;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (_stricmp(classOf(c).c_str(), "Static") == 0) {
            std::string t = windowText(c);
            if (t.size() > best.size()) best = t;
        }
    }
    return best;
}

void printBox(HWND box) {
    static const struct {
        int id;
        const char* name;
    } buttons[] = {
        {IDOK, "ok"},         {IDCANCEL, "cancel"}, {IDABORT, "abort"}, {IDRETRY, "retry"},
        {IDIGNORE, "ignore"}, {IDYES, "yes"},       {IDNO, "no"},
    };
    std::string shown;
    for (const auto& b : buttons) {
        HWND w = GetDlgItem(box, b.id);
        if (w && IsWindowVisible(w)) shown += (shown.empty() ? "" : ",") + std::string(b.name);
    }
    std::string icon = "none";
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (_stricmp(classOf(c).c_str(), "Static") == 0 && (GetWindowLongPtrW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            SendMessageW(c, STM_GETICON, 0, 0) && IsWindowVisible(c))
            icon = shownIcon(c);
    }
    std::printf("buttons=%s icon=%s\n%s\n", shown.c_str(), icon.c_str(), messageText(box).c_str());
}

int printText(const Options&, const Found& f) {
    std::printf("%s\n", windowText(f.w).c_str());
    return kDone;
}

int childrenCommand(const Options&, const Found& f) {
    EnumChildWindows(f.w, printChild, 0);
    return kDone;
}

int rectCommand(const Options&, const Found& f) {
    RECT r{}, c{};
    GetWindowRect(f.w, &r);
    GetClientRect(f.w, &c);
    std::printf("window=%ld,%ld,%ld,%ld client=%ld,%ld style=0x%08lx exstyle=0x%08lx\n", r.left, r.top,
                r.right - r.left, r.bottom - r.top, c.right, c.bottom,
                static_cast<unsigned long>(GetWindowLongPtrA(f.w, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongPtrA(f.w, GWL_EXSTYLE)));
    return kDone;
}

int resourcesCommand(const Options& o, const Found&) { return o.rest.empty() ? kUsage : printResources(o.rest[0]); }

int tooltipsCommand(const Options&, const Found& f) { return printTooltips(f.top); }

int itemsCommand(const Options&, const Found& f) {
    const auto count = static_cast<int>(SendMessageA(f.w, LB_GETCOUNT, 0, 0));
    // A list that takes several rows answers LB_GETCURSEL with whatever its keyboard last left:
    // its selected row is the one with the caret where that is chosen, else the first chosen.
    int selected = static_cast<int>(SendMessageA(f.w, LB_GETCURSEL, 0, 0));
    if (GetWindowLongW(f.w, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) {
        const int caret = static_cast<int>(SendMessageA(f.w, LB_GETCARETINDEX, 0, 0));
        int first = -1;
        if (SendMessageA(f.w, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) != 1) first = -1;
        selected = caret >= 0 && SendMessageA(f.w, LB_GETSEL, static_cast<WPARAM>(caret), 0) > 0 ? caret : first;
    }
    std::printf("selected=%d count=%d\n", selected, count);
    for (int i = 0; i < count; ++i) {
        // The wide form: Wine hands the narrow one across processes cut after one character.
        const auto n = SendMessageW(f.w, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring row(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
        SendMessageW(f.w, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row.data()));
        std::printf("row %d %s\n", i, narrow(orvel::win32::untilNul(row)).c_str());
    }
    return kDone;
}

int comboCommand(const Options&, const Found& f) {
    const auto sel = static_cast<int>(SendMessageW(f.w, CB_GETCURSEL, 0, 0));
    std::wstring item;
    if (sel >= 0) {
        const auto n = SendMessageW(f.w, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0);
        item.assign(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
        SendMessageW(f.w, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item.data()));
    }
    std::printf("selected=%d %s\n", sel, narrow(orvel::win32::untilNul(item)).c_str());
    return kDone;
}

// Asked with the bar messages themselves: a bar of the program's own class answers those, where
// GetScrollPos and GetScrollInfo reach it only on systems that turn them into the messages.
int scrollposCommand(const Options&, const Found& f) {
    std::printf("%d\n", static_cast<int>(SendMessageW(f.w, SBM_GETPOS, 0, 0)));
    return kDone;
}

int scrollinfoCommand(const Options&, const Found& f) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!SendMessageW(f.w, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info))) return kNotFound;
    std::printf("pos=%d min=%d max=%d page=%u track=%d\n", info.nPos, info.nMin, info.nMax, info.nPage, info.nTrackPos);
    return kDone;
}

int waittextCommand(const Options& o, const Found& f) {
    if (o.rest.empty()) return kUsage;
    const DWORD start = GetTickCount();
    while (windowText(f.w) != o.rest[0]) {
        if (GetTickCount() - start >= o.timeoutMs) {
            std::printf("%s\n", windowText(f.w).c_str());
            return kTimedOut;
        }
        Sleep(20);
    }
    return kDone;
}

// Every module loaded in the window's process, by its full path: which libraries a start brought.
int modulesCommand(const Options&, const Found& f) {
    DWORD pid = 0;
    GetWindowThreadProcessId(f.top, &pid);
    orvel::win32::UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process) return kNotFound;
    std::vector<HMODULE> modules(512);
    DWORD bytes = 0;
    if (!K32EnumProcessModules(process.get(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                               &bytes))
        return kNotFound;
    modules.resize(std::min<std::size_t>(modules.size(), bytes / sizeof(HMODULE)));
    for (HMODULE m : modules) {
        wchar_t path[MAX_PATH * 2] = {};
        if (K32GetModuleFileNameExW(process.get(), m, path, static_cast<DWORD>(std::size(path))))
            std::printf("module %s\n", narrow(path).c_str());
    }
    return kDone;
}

int trayiconCommand(const Options& o, const Found& f) {
    if (o.rest.empty()) return kUsage;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = f.w;
    data.uID = static_cast<UINT>(std::atoi(o.rest[0].c_str()));
    // Changing nothing succeeds only for an icon that exists.
    const bool exists = Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    std::printf("%s\n", exists ? "present" : "absent");
    return exists ? kDone : kNotFound;
}

int accessibleCommand(const Options&, const Found& f) { return orvel::driver::printAccessible(f.w, f.part); }

int focusCommand(const Options&, const Found& f) { return orvel::driver::printFocus(f.top); }

int shownCommand(const Options&, const Found& f) {
    std::printf("visible=%d iconic=%d foreground=%d\n", IsWindowVisible(f.top) ? 1 : 0, IsIconic(f.top) ? 1 : 0,
                GetForegroundWindow() == f.top ? 1 : 0);
    return kDone;
}

}  // namespace orvel::driver
