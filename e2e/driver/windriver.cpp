// windriver: the end-to-end tests' hands on the desktop. It finds windows by caption or class,
// reads their text, presses message-box buttons, posts keys and clicks, and runs programs with a
// time limit. One action per run; the result is the exit code (0 done, 2 not found, 3 usage,
// 4 timed out), and anything read is printed on stdout in UTF-8; arguments are read as UTF-16, so
// names in any script reach it whole.
#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "monkey.hpp"
#include "remote_block.hpp"
#include "win32/command_line.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace {

enum Exit { kDone = 0, kNotFound = 2, kUsage = 3, kTimedOut = 4 };

struct Options {
    std::string command;
    std::string caption;       // exact window text of the top-level window
    std::string className;     // window class of the top-level window
    int controlId = -1;        // a child by its identifier
    std::string controlClass;  // or the first child of this class
    int index = 0;             // ... the n-th such child
    DWORD timeoutMs = 10000;
    bool dpiAware = false;  // read places in real pixels, not as a 96-DPI program would see them
    std::vector<std::string> rest;
};

struct FindTop {
    const Options* o;
    HWND found = nullptr;
};

using orvel::win32::narrow;
using orvel::win32::widen;

std::string windowText(HWND w) {
    const int n = GetWindowTextLengthW(w);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    s.resize(static_cast<size_t>(GetWindowTextW(w, s.data(), n + 1)));
    return narrow(s);
}

std::string classOf(HWND w) {
    char name[256] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

BOOL CALLBACK matchTop(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindTop*>(p);
    if (!f->o->caption.empty() && windowText(w) != f->o->caption) return TRUE;
    if (!f->o->className.empty() && classOf(w) != f->o->className) return TRUE;
    if (!IsWindowVisible(w)) return TRUE;  // still being built: its children may not exist yet
    f->found = w;
    return FALSE;
}

HWND findTop(const Options& o) {
    FindTop f{&o};
    EnumWindows(matchTop, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

HWND waitTop(const Options& o) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND w = findTop(o)) return w;
        if (GetTickCount() - start >= o.timeoutMs) return nullptr;
        Sleep(50);
    }
}

struct FindChild {
    const Options* o;
    int seen = 0;
    HWND found = nullptr;
};

BOOL CALLBACK matchChild(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindChild*>(p);
    if (_stricmp(classOf(w).c_str(), f->o->controlClass.c_str()) != 0) return TRUE;
    if (f->seen++ != f->o->index) return TRUE;
    f->found = w;
    return FALSE;
}

// The target of an action: the named child if one was asked for, else the window itself.
HWND target(HWND top, const Options& o) {
    if (o.controlId >= 0) return GetDlgItem(top, o.controlId);
    if (!o.controlClass.empty()) {
        FindChild f{&o};
        EnumChildWindows(top, matchChild, reinterpret_cast<LPARAM>(&f));
        return f.found;
    }
    return top;
}

BOOL CALLBACK printChild(HWND w, LPARAM) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    std::printf("child id=%d class=%s rect=%ld,%ld,%ld,%ld visible=%d text=%s\n", GetDlgCtrlID(w), classOf(w).c_str(),
                r.left, r.top, r.right - r.left, r.bottom - r.top, IsWindowVisible(w) ? 1 : 0, windowText(w).c_str());
    return TRUE;
}

// A message box's text: the static control of the dialog that holds the message.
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

// A message box that a window with the caption owns: a dialog's own question (it may bear the
// dialog's caption too, so a search by caption alone could find either of the two).
struct FindOwned {
    const Options* o;
    HWND found = nullptr;
};

BOOL CALLBACK matchOwned(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindOwned*>(p);
    if (!IsWindowVisible(w) || classOf(w) != "#32770") return TRUE;
    HWND owner = GetWindow(w, GW_OWNER);
    if (!owner || windowText(owner) != f->o->caption) return TRUE;
    f->found = w;
    return FALSE;
}

HWND waitOwnedBox(const Options& o) {
    const DWORD start = GetTickCount();
    for (;;) {
        FindOwned f{&o};
        EnumWindows(matchOwned, reinterpret_cast<LPARAM>(&f));
        if (f.found) return f.found;
        if (GetTickCount() - start >= o.timeoutMs) return nullptr;
        Sleep(50);
    }
}

int buttonId(const std::string& name) {
    static const struct {
        const char* name;
        int id;
    } table[] = {
        {"ok", IDOK},       {"cancel", IDCANCEL}, {"yes", IDYES},       {"no", IDNO},
        {"retry", IDRETRY}, {"abort", IDABORT},   {"ignore", IDIGNORE},
    };
    for (const auto& e : table)
        if (_stricmp(name.c_str(), e.name) == 0) return e.id;
    return std::atoi(name.c_str());
}

int virtualKey(const std::string& key) {
    if (key.size() == 1) return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(key[0])));
    return static_cast<int>(std::strtol(key.c_str(), nullptr, 0));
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

int runProgram(const Options& o) {
    if (o.rest.empty()) return kUsage;
    std::wstring line;
    for (const auto& a : o.rest) line += (line.empty() ? L"" : L" ") + (L"\"" + widen(a) + L"\"");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::printf("cannot start: %lu\n", GetLastError());
        return kNotFound;
    }
    orvel::win32::UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);
    if (WaitForSingleObject(process.get(), o.timeoutMs) == WAIT_TIMEOUT) {
        TerminateProcess(process.get(), 1);  // only what we started, by its own handle
        WaitForSingleObject(process.get(), 5000);
        std::printf("timed out\n");
        return kTimedOut;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    std::printf("exit %lu\n", code);
    return kDone;
}

// Where a click lands: X Y from the arguments, else the centre of the target's client area.
LPARAM clickPoint(HWND w, const Options& o) {
    RECT c{};
    GetClientRect(w, &c);
    int x = (c.right - c.left) / 2, y = (c.bottom - c.top) / 2;
    if (o.rest.size() >= 2) {
        x = std::atoi(o.rest[0].c_str());
        y = std::atoi(o.rest[1].c_str());
    }
    return MAKELPARAM(x, y);
}

struct CountTop {
    const Options* o;
    int n = 0;
};

BOOL CALLBACK countTop(HWND w, LPARAM p) {
    auto* c = reinterpret_cast<CountTop*>(p);
    if (!c->o->caption.empty() && windowText(w) != c->o->caption) return TRUE;
    if (!c->o->className.empty() && classOf(w) != c->o->className) return TRUE;
    if (IsWindowVisible(w)) ++c->n;
    return TRUE;
}

BOOL CALLBACK findMenu(HWND w, LPARAM p) {
    if (classOf(w) == "#32768" && IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(p) = w;
        return FALSE;
    }
    return TRUE;
}

// The pixels of a w x h area of a device context, as 32-bit values.
std::vector<DWORD> pixelsOf(HDC from, int x, int y, int w, int h) {
    orvel::win32::UniqueDc dc(CreateCompatibleDC(from));
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof bi.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    orvel::win32::UniqueGdiObject bitmap(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) return {};
    const HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
    BitBlt(dc.get(), 0, 0, w, h, from, x, y, SRCCOPY);
    GdiFlush();
    std::vector<DWORD> out(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + w * h);
    SelectObject(dc.get(), old);
    return out;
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
    const orvel::win32::UniqueScreenDc screenDc(GetDC(nullptr));
    HDC screen = screenDc.get();
    std::string best = "other";
    for (int attempt = 0; attempt < 30 && best == "other"; ++attempt, Sleep(100)) {
        const std::vector<DWORD> shown = pixelsOf(screen, r.left, r.top, w, h);
        if (shown.empty()) break;
        size_t fewest = shown.size() / 20 + 1;  // a few pixels may differ where the edges blend
        for (const auto& i : icons) {
            orvel::win32::UniqueDc dc(CreateCompatibleDC(screen));
            orvel::win32::UniqueGdiObject bitmap(CreateCompatibleBitmap(screen, w, h));
            const HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
            orvel::win32::UniqueGdiObject background(
                CreateSolidBrush(RGB(GetBValue(shown[0]), GetGValue(shown[0]), GetRValue(shown[0]))));
            RECT all{0, 0, w, h};
            FillRect(dc.get(), &all, static_cast<HBRUSH>(background.get()));
            DrawIconEx(dc.get(), 0, 0, LoadIconW(nullptr, MAKEINTRESOURCEW(i.id)), w, h, 0, nullptr, DI_NORMAL);
            const std::vector<DWORD> drawn = pixelsOf(dc.get(), 0, 0, w, h);
            SelectObject(dc.get(), old);
            size_t differ = 0;
            for (size_t k = 0; k < shown.size() && k < drawn.size(); ++k)
                differ += (shown[k] & 0xFFFFFF) != (drawn[k] & 0xFFFFFF);
            if (differ < fewest) fewest = differ, best = i.name;
        }
    }
    return best;
}

// A message box as its user sees it: the visible buttons, the icon (compared with the system's
// own icons) and the message.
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

bool parse(int argc, char** argv, Options& o) {
    if (argc < 2) return false;
    o.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--") {  // the rest, options included, belongs to the program to run
            for (++i; i < argc; ++i) o.rest.emplace_back(argv[i]);
            break;
        }
        if (a == "--caption") o.caption = value();
        else if (a == "--class") o.className = value();
        else if (a == "--id") o.controlId = std::atoi(value().c_str());
        else if (a == "--control") o.controlClass = value();
        else if (a == "--index") o.index = std::atoi(value().c_str());
        else if (a == "--timeout") o.timeoutMs = static_cast<DWORD>(std::strtoul(value().c_str(), nullptr, 10));
        else if (a == "--dpi-aware") o.dpiAware = true;
        else o.rest.push_back(a);
    }
    return true;
}

// The windows a command acts on: the top-level window the options name and the control in it
// (the window itself when no control is named).
struct Found {
    HWND top = nullptr;
    HWND w = nullptr;
};

// Commands on the desktop or on files need no window; the others wait for theirs first.
enum class Needs { Nothing, Window };

struct Command {
    const char* name;
    const char* help;  // its lines in the usage text
    Needs needs;
    int (*run)(const Options& o, const Found& f);
};

int answerBox(const Options& o, HWND box, bool withIcon) {
    if (o.rest.empty()) return kUsage;
    if (withIcon) printBox(box);
    else std::printf("%s\n", messageText(box).c_str());
    std::fflush(stdout);
    const int id = buttonId(o.rest[0]);
    HWND button = GetDlgItem(box, id);
    if (!button) return kNotFound;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return kDone;
}

int printText(const Options&, const Found& f) {
    std::printf("%s\n", windowText(f.w).c_str());
    return kDone;
}

int click(const Options& o, const Found& f, bool twice) {
    const LPARAM at = clickPoint(f.w, o);
    PostMessageA(f.w, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(f.w, WM_LBUTTONUP, 0, at);
    if (twice) {
        PostMessageA(f.w, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageA(f.w, WM_LBUTTONUP, 0, at);
    }
    return kDone;
}

const Command kCommands[] = {
    {"wait", "  wait                 wait until the window exists\n", Needs::Window, printText},
    {"gone", "  gone                 wait until it no longer exists\n", Needs::Nothing,
     [](const Options& o, const Found&) -> int {
         const DWORD start = GetTickCount();
         while (findTop(o)) {
             if (GetTickCount() - start >= o.timeoutMs) return kTimedOut;
             Sleep(50);
         }
         return kDone;
     }},
    {"text", "  text                 print its text (or the control's)\n", Needs::Window, printText},
    {"children", "  children             print every child: id, class, rectangle, text\n", Needs::Window,
     [](const Options&, const Found& f) -> int {
         EnumChildWindows(f.w, printChild, 0);
         return kDone;
     }},
    {"rect", "  rect                 print window and client rectangles (screen, client size)\n", Needs::Window,
     [](const Options&, const Found& f) -> int {
         RECT r{}, c{};
         GetWindowRect(f.w, &r);
         GetClientRect(f.w, &c);
         std::printf("window=%ld,%ld,%ld,%ld client=%ld,%ld style=0x%08lx exstyle=0x%08lx\n", r.left, r.top,
                     r.right - r.left, r.bottom - r.top, c.right, c.bottom,
                     static_cast<unsigned long>(GetWindowLongPtrA(f.w, GWL_STYLE)),
                     static_cast<unsigned long>(GetWindowLongPtrA(f.w, GWL_EXSTYLE)));
         return kDone;
     }},
    {"msgbox", "  msgbox BUTTON        print a message box's text, then press ok|cancel|yes|no|...\n", Needs::Window,
     [](const Options& o, const Found& f) -> int { return answerBox(o, f.w, false); }},
    {"box", "  box BUTTON           print a message box's buttons, icon and text, then press BUTTON\n", Needs::Window,
     [](const Options& o, const Found& f) -> int { return answerBox(o, f.w, true); }},
    {"ownedbox", "  ownedbox BUTTON      wait for a message box owned by the window, print its text, press BUTTON\n",
     Needs::Nothing,
     [](const Options& o, const Found&) -> int {
         if (o.rest.empty() || o.caption.empty()) return kUsage;
         HWND box = waitOwnedBox(o);
         return box ? answerBox(o, box, false) : kNotFound;
     }},
    {"resources", "  resources FILE       print a program's icon 101 size, manifest size and file version\n",
     Needs::Nothing,
     [](const Options& o, const Found&) -> int { return o.rest.empty() ? kUsage : printResources(o.rest[0]); }},
    {"key", "  key KEY...           post key down/up of each key (a letter or a virtual-key number)\n", Needs::Window,
     [](const Options& o, const Found& f) -> int {
         for (const auto& k : o.rest) {
             const auto vk = static_cast<WPARAM>(virtualKey(k));
             const UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
             PostMessageA(f.w, WM_KEYDOWN, vk, static_cast<LPARAM>(1 | (scan << 16)));
             if (vk >= 'A' && vk <= 'Z')
                 PostMessageA(f.w, WM_CHAR, vk + ('a' - 'A'), static_cast<LPARAM>(1 | (scan << 16)));
             PostMessageA(f.w, WM_KEYUP, vk, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
             Sleep(100);
         }
         return kDone;
     }},
    {"click", "  click [X Y]          post a left click at X,Y of the target (default: its centre)\n", Needs::Window,
     [](const Options& o, const Found& f) -> int { return click(o, f, false); }},
    {"button", "  button               press a button control (BM_CLICK)\n", Needs::Window,
     [](const Options&, const Found& f) -> int {
         SendMessageA(f.w, BM_CLICK, 0, 0);
         return kDone;
     }},
    {"post",
     "  post                 press a button control by a posted click: returns at once, even when\n"
     "                       the press opens a modal box\n",
     Needs::Window,
     [](const Options&, const Found& f) -> int {
         PostMessageW(GetParent(f.w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(f.w), BN_CLICKED),
                      reinterpret_cast<LPARAM>(f.w));
         return kDone;
     }},
    {"close", "  close                post WM_CLOSE\n", Needs::Window,
     [](const Options&, const Found& f) -> int {
         PostMessageA(f.w, WM_CLOSE, 0, 0);
         return kDone;
     }},
    {"tooltips", "  tooltips             print every tooltip of the window's thread: control id, text\n", Needs::Window,
     [](const Options&, const Found& f) -> int { return printTooltips(f.top); }},
    {"items", "  items                print a list box's selected row and its rows\n", Needs::Window,
     [](const Options&, const Found& f) -> int {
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
     }},
    {"combo", "  combo                print a combo box's selected index and that item's text\n", Needs::Window,
     [](const Options&, const Found& f) -> int {
         const auto sel = static_cast<int>(SendMessageW(f.w, CB_GETCURSEL, 0, 0));
         std::wstring item;
         if (sel >= 0) {
             const auto n = SendMessageW(f.w, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0);
             item.assign(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
             SendMessageW(f.w, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item.data()));
         }
         std::printf("selected=%d %s\n", sel, narrow(orvel::win32::untilNul(item)).c_str());
         return kDone;
     }},
    {"settext", "  settext TEXT         set the target's text (WM_SETTEXT)\n", Needs::Window,
     [](const Options& o, const Found& f) -> int {
         if (o.rest.empty()) return kUsage;
         SendMessageW(f.w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widen(o.rest[0]).c_str()));
         return kDone;
     }},
    {"scroll", "  scroll N             move a scroll bar control to N as its user would (thumb let go at N)\n",
     Needs::Window,
     [](const Options& o, const Found& f) -> int {
         if (o.rest.empty()) return kUsage;
         const int pos = std::atoi(o.rest[0].c_str());
         HWND parent = GetParent(f.w);
         const auto bar = reinterpret_cast<LPARAM>(f.w);
         SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), bar);
         SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), bar);
         SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), bar);
         return kDone;
     }},
    {"scrollpos", "  scrollpos            print a scroll bar control's position\n", Needs::Window,
     [](const Options&, const Found& f) -> int {
         std::printf("%d\n", GetScrollPos(f.w, SB_CTL));
         return kDone;
     }},
    {"dblclick", "  dblclick [X Y]       post a left double-click at X,Y of the target (default: its centre)\n",
     Needs::Window, [](const Options& o, const Found& f) -> int { return click(o, f, true); }},
    {"count", "  count                print how many visible top-level windows match\n", Needs::Nothing,
     [](const Options& o, const Found&) -> int {
         CountTop c{&o};
         EnumWindows(countTop, reinterpret_cast<LPARAM>(&c));
         std::printf("%d\n", c.n);
         return kDone;
     }},
    {"waittext", "  waittext TEXT        wait until the target's text is TEXT (it may show only a moment)\n",
     Needs::Window,
     [](const Options& o, const Found& f) -> int {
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
     }},
    {"send", "  send MSG WPARAM LPARAM  send a message (numbers) and print its result\n", Needs::Window,
     [](const Options& o, const Found& f) -> int {
         if (o.rest.size() < 3) return kUsage;
         const auto number = [](const std::string& t) { return std::strtoll(t.c_str(), nullptr, 0); };
         DWORD_PTR result = 0;
         SendMessageTimeoutW(f.w, static_cast<UINT>(number(o.rest[0])), static_cast<WPARAM>(number(o.rest[1])),
                             static_cast<LPARAM>(number(o.rest[2])), SMTO_NORMAL, o.timeoutMs, &result);
         std::printf("%lld\n", static_cast<long long>(result));
         return kDone;
     }},
    {"drop", "  drop FILE...         post WM_DROPFILES with the files, as a drag from the desktop would\n",
     Needs::Window,
     [](const Options& o, const Found& f) -> int {
         return o.rest.empty() ? kUsage : orvel::driver::dropFiles(f.w, o.rest);
     }},
    {"appcommand", "  appcommand N         send WM_APPCOMMAND with command N, as a media key would\n", Needs::Window,
     [](const Options& o, const Found& f) -> int {
         if (o.rest.empty()) return kUsage;
         const auto command = static_cast<WORD>(std::atoi(o.rest[0].c_str()));
         std::printf("%d\n", static_cast<int>(SendMessageW(f.w, WM_APPCOMMAND, reinterpret_cast<WPARAM>(f.w),
                                                           MAKELPARAM(0, command))));
         return kDone;
     }},
    {"trayicon", "  trayicon ID          ask the notification area whether the window's icon ID exists\n",
     Needs::Window,
     [](const Options& o, const Found& f) -> int {
         if (o.rest.empty()) return kUsage;
         NOTIFYICONDATAW data{};
         data.cbSize = sizeof data;
         data.hWnd = f.w;
         data.uID = static_cast<UINT>(std::atoi(o.rest[0].c_str()));
         // Changing nothing succeeds only for an icon that exists.
         const bool exists = Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
         std::printf("%s\n", exists ? "present" : "absent");
         return exists ? kDone : kNotFound;
     }},
    {"traymenu",
     "  traymenu MSG [KEY...]  post the icon's callback (MSG a mouse message number), then keys to\n"
     "                       the menu it opens\n",
     Needs::Window,
     [](const Options& o, const Found& f) -> int {
         if (o.rest.empty()) return kUsage;
         PostMessageW(f.w, WM_APP + 1, 1, std::atoi(o.rest[0].c_str()));
         HWND menu = nullptr;
         const DWORD start = GetTickCount();
         while (!menu && GetTickCount() - start < o.timeoutMs) {
             EnumWindows(findMenu, reinterpret_cast<LPARAM>(&menu));
             if (!menu) Sleep(50);
         }
         if (!menu) return kNotFound;
         std::puts("menu");
         for (size_t i = 1; i < o.rest.size(); ++i) {
             PostMessageW(menu, WM_KEYDOWN, static_cast<WPARAM>(virtualKey(o.rest[i])), 1);
             PostMessageW(menu, WM_KEYUP, static_cast<WPARAM>(virtualKey(o.rest[i])), 1 | (3u << 30));
             Sleep(100);
         }
         return kDone;
     }},
    {"chord",
     "  chord MOD KEY...     post key down/up of each key while MOD (ctrl, shift) is held in the\n"
     "                       target thread's key state, as a real press of both would have it\n",
     Needs::Window,
     [](const Options& o, const Found& f) -> int {
         if (o.rest.size() < 2) return kUsage;
         const int mod = o.rest[0] == "ctrl" ? VK_CONTROL : o.rest[0] == "shift" ? VK_SHIFT : 0;
         if (!mod) return kUsage;
         const DWORD target = GetWindowThreadProcessId(f.w, nullptr);
         // Attached, the two threads share one key state: what is set here the target reads.
         if (!AttachThreadInput(GetCurrentThreadId(), target, TRUE)) return kNotFound;
         BYTE keys[256] = {};
         GetKeyboardState(keys);
         keys[mod] = 0x80;
         SetKeyboardState(keys);
         for (size_t i = 1; i < o.rest.size(); ++i) {
             const auto vk = static_cast<WPARAM>(virtualKey(o.rest[i]));
             PostMessageW(f.w, WM_KEYDOWN, vk, 1);
             PostMessageW(f.w, WM_KEYUP, vk, 1 | (3u << 30));
             Sleep(300);  // taken while the key state still holds
         }
         keys[mod] = 0;
         SetKeyboardState(keys);
         AttachThreadInput(GetCurrentThreadId(), target, FALSE);
         return kDone;
     }},
    {"drag",
     "  drag X1 Y1 X2 Y2     post a press at X1,Y1 of the target, moves to X2,Y2 and the release there\n",
     Needs::Window,
     [](const Options& o, const Found& f) -> int {
         if (o.rest.size() < 4) return kUsage;
         int v[4];
         for (int i = 0; i < 4; ++i) v[i] = std::atoi(o.rest[static_cast<size_t>(i)].c_str());
         PostMessageW(f.w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(v[0], v[1]));
         for (int step = 1; step <= 4; ++step) {
             Sleep(50);
             PostMessageW(f.w, WM_MOUSEMOVE, MK_LBUTTON,
                          MAKELPARAM(v[0] + (v[2] - v[0]) * step / 4, v[1] + (v[3] - v[1]) * step / 4));
         }
         Sleep(50);
         PostMessageW(f.w, WM_LBUTTONUP, 0, MAKELPARAM(v[2], v[3]));
         return kDone;
     }},
    {"contextmenu",
     "  contextmenu X Y [KEY...]  post the target's parent a right-click menu request at X,Y of the\n"
     "                       target, then keys to the menu it opens\n",
     Needs::Window,
     [](const Options& o, const Found& f) -> int {
         if (o.rest.size() < 2) return kUsage;
         POINT at{std::atoi(o.rest[0].c_str()), std::atoi(o.rest[1].c_str())};
         ClientToScreen(f.w, &at);
         HWND parent = GetParent(f.w) ? GetParent(f.w) : f.w;
         PostMessageW(parent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.w), MAKELPARAM(at.x, at.y));
         HWND menu = nullptr;
         const DWORD start = GetTickCount();
         while (!menu && GetTickCount() - start < o.timeoutMs) {
             EnumWindows(findMenu, reinterpret_cast<LPARAM>(&menu));
             if (!menu) Sleep(50);
         }
         if (!menu) return kNotFound;
         std::puts("menu");
         for (size_t i = 2; i < o.rest.size(); ++i) {
             PostMessageW(menu, WM_KEYDOWN, static_cast<WPARAM>(virtualKey(o.rest[i])), 1);
             PostMessageW(menu, WM_KEYUP, static_cast<WPARAM>(virtualKey(o.rest[i])), 1 | (3u << 30));
             Sleep(100);
         }
         return kDone;
     }},
    {"run", "  run -- PROGRAM [ARGS]  run a program and print its exit code; ended on timeout\n", Needs::Nothing,
     [](const Options& o, const Found&) -> int { return runProgram(o); }},
    {"monkey",
     "  monkey SEED ACTIONS PAUSE_MS EXE SAVE_FOLDER FILE...  seeded random actions on the player\n"
     "                       window (EXE \"-\": no second starts); fails when it stops answering\n",
     Needs::Window,
     [](const Options& o, const Found& f) -> int {
         if (o.rest.size() < 6) return kUsage;
         orvel::driver::MonkeyOptions m;
         m.seed = static_cast<unsigned>(std::strtoul(o.rest[0].c_str(), nullptr, 10));
         m.actions = std::atol(o.rest[1].c_str());
         m.pauseMs = static_cast<DWORD>(std::strtoul(o.rest[2].c_str(), nullptr, 10));
         m.exe = o.rest[3] == "-" ? std::string() : o.rest[3];
         m.saveFolder = o.rest[4];
         m.files.assign(o.rest.begin() + 5, o.rest.end());
         return orvel::driver::runMonkey(f.top, m);
     }},
    // Proves the audio path: plays a WAV file to its end.
    {"sound", "  sound FILE.wav       play a WAV file to its end\n", Needs::Nothing,
     [](const Options& o, const Found&) -> int {
         if (o.rest.empty()) return kUsage;
         return PlaySoundW(widen(o.rest[0]).c_str(), nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT) ? kDone
                                                                                                       : kNotFound;
     }},
};

void usage() {
    std::fputs(
        "windriver COMMAND [--caption TEXT] [--class NAME] [--id N | --control CLASS [--index N]]\n"
        "                  [--timeout MS] [--dpi-aware] [ARGS]\n",
        stdout);
    for (const Command& c : kCommands) std::fputs(c.help, stdout);
    std::fputs("\n", stdout);
}

const Command* findCommand(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace

int main() {
    std::vector<std::string> args;
    for (const std::wstring& a : orvel::win32::commandLine()) args.push_back(narrow(a));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Options o;
    if (!parse(static_cast<int>(argv.size()), argv.data(), o)) {
        usage();
        return kUsage;
    }
    if (o.dpiAware) {
        using SetAwareFn = BOOL(WINAPI*)();
        if (auto setAware = reinterpret_cast<SetAwareFn>(
                reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware"))))
            setAware();
    }
    const Command* command = findCommand(o.command);
    Found f;
    // An unknown command still looks for its window first, so a missing window is reported as such.
    if (!command || command->needs == Needs::Window) {
        f.top = waitTop(o);
        if (!f.top) {
            std::printf("no window caption=\"%s\" class=\"%s\"\n", o.caption.c_str(), o.className.c_str());
            return kNotFound;
        }
        f.w = target(f.top, o);
        if (!f.w) {
            std::printf("no such control\n");
            return kNotFound;
        }
    }
    if (!command) {
        usage();
        return kUsage;
    }
    const int code = command->run(o, f);
    std::fflush(stdout);
    return code;
}
