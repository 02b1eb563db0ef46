// windriver's acting: keys, clicks and button presses posted as a user's input would come,
// messages sent, message boxes answered, files dropped, programs run with a time limit.
#include <windows.h>
#include <mmsystem.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "control_ids.h"
#include "monkey.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"
#include "windriver.hpp"

namespace orvel::driver {
namespace {

using orvel::win32::widen;

// Compares names without regard to case, so "OK" and "ok" both give IDOK. Whatever is not in the
// table is read as a decimal control id: "1001" gives 1001, and text that is no number gives 0.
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

// A single character is taken as the key itself, since letters and digits have their upper-case
// character code as virtual key: "a" gives 0x41 and "8" gives 0x38. Longer text is a number with C
// prefixes, so "13" and "0x0D" both mean Enter, while Backspace has to be written "0x08".
int virtualKey(const std::string& key) {
    if (key.size() == 1) return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(key[0])));
    return static_cast<int>(std::strtol(key.c_str(), nullptr, 0));
}

// Shift down or up in the input state the window's thread reads (GetKeyState): shared with it
// for the moment by attaching this thread's input to it.
void holdShift(HWND w, bool down) {
    // Calls come in pairs on the same window: the one with `down` attaches the two threads' input,
    // the one without it detaches them again.
    const DWORD thread = GetWindowThreadProcessId(w, nullptr);
    if (down && !AttachThreadInput(GetCurrentThreadId(), thread, TRUE)) return;
    BYTE keys[256] = {};
    // The whole table is read first because SetKeyboardState writes all 256 entries back; keys
    // other than Shift keep their state.
    GetKeyboardState(keys);
    // The generic and the left Shift have separate entries, and a program may ask for either. 0x80
    // is the bit that marks a key as down.
    for (const int k : {VK_SHIFT, VK_LSHIFT}) keys[k] = down ? 0x80 : 0;
    SetKeyboardState(keys);
    // Detached only after Shift is up in the shared state; once detached, a write here would no
    // longer reach the window's thread.
    if (!down) AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
}

int runProgram(const Options& o) {
    if (o.rest.empty()) return kUsage;
    std::wstring line;
    // Each argument is put in quotes, so one with spaces stays whole: `a b` and `c` become `"a b"
    // "c"`.
    for (const auto& a : o.rest) line += (line.empty() ? L"" : L" ") + (L"\"" + widen(a) + L"\"");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // With no application name given, the program is the first quoted argument. CreateProcessW may
    // write into the command line, hence the mutable buffer.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::printf("cannot start: %lu\n", GetLastError());
        return kNotFound;
    }
    // Both handles are owned from here on, so every return below closes them.
    orvel::win32::UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);
    if (WaitForSingleObject(process.get(), o.timeoutMs) == WAIT_TIMEOUT) {
        TerminateProcess(process.get(), 1);  // only what we started, by its own handle
        // TerminateProcess only starts the ending; this gives the process up to five seconds to be
        // gone before the timeout is reported.
        WaitForSingleObject(process.get(), 5000);
        std::printf("timed out\n");
        return kTimedOut;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    // The program's exit code is only printed. The command itself counts as done whatever that
    // code was.
    std::printf("exit %lu\n", code);
    return kDone;
}

// Where a click lands: X Y from the arguments, else the centre of the target's part or client area.
LPARAM clickPoint(const Found& f, const Options& o) {
    RECT c{};
    if (f.part > 0) c = f.partPlace;
    else GetClientRect(f.w, &c);
    int x = (c.left + c.right) / 2, y = (c.top + c.bottom) / 2;
    // Given coordinates replace the centre altogether: they count from the client area's corner
    // even when a part was named. A lone number is ignored.
    if (o.rest.size() >= 2) {
        x = std::atoi(o.rest[0].c_str());
        y = std::atoi(o.rest[1].c_str());
    }
    return MAKELPARAM(x, y);
}

int answerBox(const Options& o, HWND box, bool withIcon) {
    if (o.rest.empty()) return kUsage;
    if (withIcon) printBox(box);
    else std::printf("%s\n", messageText(box).c_str());
    // The text goes out before the button is pressed, because the box may be gone afterwards.
    std::fflush(stdout);
    const int id = buttonId(o.rest[0]);
    HWND button = GetDlgItem(box, id);
    if (!button) return kNotFound;
    // Tells the box what a pressed button would tell its parent. Posted, so the driver does not
    // wait for whatever the answer sets off.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return kDone;
}

int click(const Options& o, const Found& f, bool twice) {
    const LPARAM at = clickPoint(f, o);
    PostMessageA(f.w, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(f.w, WM_LBUTTONUP, 0, at);
    if (twice) {
        // The system replaces the second press of a double click with WM_LBUTTONDBLCLK, so the
        // full order is down, up, double click, up.
        PostMessageA(f.w, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageA(f.w, WM_LBUTTONUP, 0, at);
    }
    return kDone;
}

}  // namespace

int msgboxCommand(const Options& o, const Found& f) { return answerBox(o, f.w, false); }

int boxCommand(const Options& o, const Found& f) { return answerBox(o, f.w, true); }

int ownedboxCommand(const Options& o, const Found&) {
    // Checked before the wait, so a call without an answer or caption fails at once rather than
    // after the timeout.
    if (o.rest.empty() || o.caption.empty()) return kUsage;
    HWND box = waitOwnedBox(o);
    return box ? answerBox(o, box, false) : kNotFound;
}

int keyCommand(const Options& o, const Found& f) {
    for (const auto& named : o.rest) {
        // "shift+KEY": Shift is held in the window's input state while the key is read.
        const bool shift = named.rfind("shift+", 0) == 0;
        const std::string k = shift ? named.substr(6) : named;
        if (shift) holdShift(f.w, true);
        const auto vk = static_cast<WPARAM>(virtualKey(k));
        // The scan code belongs in bits 16 to 23 of a key message's lParam, above the repeat count
        // of 1. Scan code 0x1E gives 0x001E0001 for the press and 0xC01E0001 for the release,
        // whose two top bits say the key was down and is going up.
        const UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
        PostMessageA(f.w, WM_KEYDOWN, vk, static_cast<LPARAM>(1 | (scan << 16)));
        // Letters alone get a character message too, in lower case whether or not Shift is held:
        // key 0x41 brings character 0x61.
        if (vk >= 'A' && vk <= 'Z') PostMessageA(f.w, WM_CHAR, vk + ('a' - 'A'), static_cast<LPARAM>(1 | (scan << 16)));
        PostMessageA(f.w, WM_KEYUP, vk, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
        // Posted keys are read later by the window's own thread, so Shift has to stay down long
        // enough for it to get to them.
        Sleep(shift ? 400 : 100);
        if (shift) holdShift(f.w, false);
    }
    return kDone;
}

int clickCommand(const Options& o, const Found& f) { return click(o, f, false); }

int buttonCommand(const Options&, const Found& f) {
    // A part has no window to receive BM_CLICK, so it is pressed through its accessible default
    // action.
    if (f.part > 0) return doDefaultAction(f.w, f.part) == 0 ? kDone : kNotFound;
    // Sent, so this returns only when the click has been handled, including any modal box it
    // opens; `postCommand` does not wait.
    SendMessageA(f.w, BM_CLICK, 0, 0);
    return kDone;
}

int postCommand(const Options&, const Found& f) {
    // Goes straight to the parent as the button's own notification; the button itself receives
    // nothing.
    PostMessageW(GetParent(f.w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(f.w), BN_CLICKED), reinterpret_cast<LPARAM>(f.w));
    return kDone;
}

int closeCommand(const Options&, const Found& f) {
    PostMessageA(f.w, WM_CLOSE, 0, 0);
    return kDone;
}

int settextCommand(const Options& o, const Found& f) {
    if (o.rest.empty()) return kUsage;
    // Has to be sent, not posted: the widened text is a temporary that lives only until this
    // statement ends.
    SendMessageW(f.w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widen(o.rest[0]).c_str()));
    return kDone;
}

int scrollCommand(const Options& o, const Found& f) {
    if (o.rest.empty()) return kUsage;
    const int pos = std::atoi(o.rest[0].c_str());
    HWND parent = GetParent(f.w);
    const auto bar = reinterpret_cast<LPARAM>(f.w);
    // Replays the end of a thumb drag to the parent, which is where a bar reports. The bar itself
    // is sent nothing, and the position has just the 16 bits of the high word.
    SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), bar);
    SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), bar);
    SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), bar);
    return kDone;
}

// Over the target's centre, as the system posts it to the window under the pointer or with the focus.
int wheelCommand(const Options& o, const Found& f) {
    if (o.rest.empty()) return kUsage;
    const int notches = std::atoi(o.rest[0].c_str());
    RECT r{};
    GetWindowRect(f.w, &r);
    // Wheel messages carry screen coordinates, unlike clicks, hence the window rectangle instead
    // of the client one.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const auto delta = static_cast<WORD>(notches < 0 ? -WHEEL_DELTA : WHEEL_DELTA);
    // One message for each notch, with the sign in the delta: -3 posts three messages of -120, and
    // 0 posts none.
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i)
        PostMessageW(f.w, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), at);
    return kDone;
}

int dblclickCommand(const Options& o, const Found& f) { return click(o, f, true); }

int sendCommand(const Options& o, const Found& f) {
    if (o.rest.size() < 3) return kUsage;
    // Base 0 accepts decimal, 0x and negative values, so message numbers can be given in
    // hexadecimal.
    const auto number = [](const std::string& t) { return std::strtoll(t.c_str(), nullptr, 0); };
    DWORD_PTR result = 0;
    SendMessageTimeoutW(f.w, static_cast<UINT>(number(o.rest[0])), static_cast<WPARAM>(number(o.rest[1])),
                        static_cast<LPARAM>(number(o.rest[2])), SMTO_NORMAL, o.timeoutMs, &result);
    std::printf("%lld\n", static_cast<long long>(result));
    return kDone;
}

int dropCommand(const Options& o, const Found& f) {
    return o.rest.empty() ? kUsage : orvel::driver::dropFiles(f.w, o.rest);
}

int appcommandCommand(const Options& o, const Found& f) {
    if (o.rest.empty()) return kUsage;
    const auto command = static_cast<WORD>(std::atoi(o.rest[0].c_str()));
    // The command sits in the high word, where its upper bits would name the input device; a
    // command of 14 is sent as 0x000E0000. The printed number is the window's reply.
    std::printf("%d\n", static_cast<int>(
                            SendMessageW(f.w, WM_APPCOMMAND, reinterpret_cast<WPARAM>(f.w), MAKELPARAM(0, command))));
    return kDone;
}

// Waits for the menu a request opened, says so, and presses the option's keys from `firstKey` on in it.
int keysToMenu(const Options& o, size_t firstKey) {
    HWND menu = nullptr;
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    while (!menu && GetTickCount() - start < o.timeoutMs) {
        menu = visibleMenu();
        if (!menu) Sleep(50);
    }
    if (!menu) return kNotFound;
    std::puts("menu");
    // The arguments before `firstKey` were used by the caller: one for the tray message, two for a
    // context menu's point.
    for (size_t i = firstKey; i < o.rest.size(); ++i) {
        PostMessageW(menu, WM_KEYDOWN, static_cast<WPARAM>(virtualKey(o.rest[i])), 1);
        PostMessageW(menu, WM_KEYUP, static_cast<WPARAM>(virtualKey(o.rest[i])), 1 | (3u << 30));
        Sleep(100);
    }
    return kDone;
}

int traymenuCommand(const Options& o, const Found& f) {
    if (o.rest.empty()) return kUsage;
    // Posted because a menu runs its own message loop until it closes; a sent message could hold
    // the driver there before it pressed any key.
    PostMessageW(f.w, ORVEL_TRAY_MESSAGE, 1, std::atoi(o.rest[0].c_str()));
    return keysToMenu(o, 1);
}

int chordCommand(const Options& o, const Found& f) {
    if (o.rest.size() < 2) return kUsage;
    const int mod = o.rest[0] == "ctrl" ? VK_CONTROL : o.rest[0] == "shift" ? VK_SHIFT : 0;
    if (!mod) return kUsage;
    const DWORD target = GetWindowThreadProcessId(f.w, nullptr);
    // Attached, the two threads share one key state: what is set here the target reads.
    if (!AttachThreadInput(GetCurrentThreadId(), target, TRUE)) return kNotFound;
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // One hold covers all the keys that follow: "ctrl a c" presses both A and C with Ctrl down.
    keys[mod] = 0x80;
    SetKeyboardState(keys);
    for (size_t i = 1; i < o.rest.size(); ++i) {
        const auto vk = static_cast<WPARAM>(virtualKey(o.rest[i]));
        PostMessageW(f.w, WM_KEYDOWN, vk, 1);
        PostMessageW(f.w, WM_KEYUP, vk, 1 | (3u << 30));
        Sleep(300);  // taken while the key state still holds
    }
    // The modifier is let go while the threads still share their state, or the target would go on
    // seeing it as down.
    keys[mod] = 0;
    SetKeyboardState(keys);
    AttachThreadInput(GetCurrentThreadId(), target, FALSE);
    return kDone;
}

int dragCommand(const Options& o, const Found& f) {
    if (o.rest.size() < 4) return kUsage;
    int v[4];
    for (int i = 0; i < 4; ++i) v[i] = std::atoi(o.rest[static_cast<size_t>(i)].c_str());
    PostMessageW(f.w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(v[0], v[1]));
    // Four even moves, the last exactly on the end point because the product is taken before the
    // division: from 10 to 50 gives 20, 30, 40, 50.
    for (int step = 1; step <= 4; ++step) {
        Sleep(50);
        PostMessageW(f.w, WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(v[0] + (v[2] - v[0]) * step / 4, v[1] + (v[3] - v[1]) * step / 4));
    }
    // Held at the end before the release, for as long as asked.
    Sleep(o.rest.size() > 4 ? static_cast<DWORD>(std::max(50, std::atoi(o.rest[4].c_str()))) : 50);
    PostMessageW(f.w, WM_LBUTTONUP, 0, MAKELPARAM(v[2], v[3]));
    return kDone;
}

int contextmenuCommand(const Options& o, const Found& f) {
    if (o.rest.size() < 2) return kUsage;
    POINT at{std::atoi(o.rest[0].c_str()), std::atoi(o.rest[1].c_str())};
    // The arguments are client coordinates of the target, while WM_CONTEXTMENU carries screen
    // ones.
    ClientToScreen(f.w, &at);
    // The parent gets the message, with the target named in wParam; a window without a parent gets
    // it itself.
    HWND parent = GetParent(f.w) ? GetParent(f.w) : f.w;
    PostMessageW(parent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.w), MAKELPARAM(at.x, at.y));
    return keysToMenu(o, 2);
}

int runCommand(const Options& o, const Found&) { return runProgram(o); }

int monkeyCommand(const Options& o, const Found& f) {
    // In order: seed, number of actions, pause in milliseconds, program or "-" for none, save
    // folder, then at least one file.
    if (o.rest.size() < 6) return kUsage;
    orvel::driver::MonkeyOptions m;
    m.seed = static_cast<unsigned>(std::strtoul(o.rest[0].c_str(), nullptr, 10));
    m.actions = std::atol(o.rest[1].c_str());
    m.pauseMs = static_cast<DWORD>(std::strtoul(o.rest[2].c_str(), nullptr, 10));
    m.exe = o.rest[3] == "-" ? std::string() : o.rest[3];
    m.saveFolder = o.rest[4];
    m.files.assign(o.rest.begin() + 5, o.rest.end());
    return orvel::driver::runMonkey(f.top, m);
}

int highcontrastCommand(const Options& o, const Found& f) {
    if (o.rest.empty() || (o.rest[0] != "on" && o.rest[0] != "off")) return kUsage;
    return orvel::driver::setHighContrast(f.top, o.rest[0] == "on");
}

// Proves the audio path: plays a WAV file to its end.
int soundCommand(const Options& o, const Found&) {
    if (o.rest.empty()) return kUsage;
    // SND_NODEFAULT makes a file that cannot be found a failure instead of playing the system's
    // default sound.
    return PlaySoundW(widen(o.rest[0]).c_str(), nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT) ? kDone : kNotFound;
}

}  // namespace orvel::driver
