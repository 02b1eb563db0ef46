// windriver's monkey: seeded random actions on the running player window, the way a restless
// user would act: every button, keys, the seek bar, presses and drags on the two scroll bars and the
// wheel, clicks and double-clicks on rows, drags of
// the body, the Open and Save dialogs answered or cancelled, files dropped and files handed over
// by a second start. The window must answer after each batch, and within a second at the end.
#include "monkey.hpp"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "control_ids.h"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::driver {
namespace {

using orvel::win32::widen;

// The player's buttons, drawn by its window and found by their accessible names; the close
// button (IDC_COMMAND3) ends the program and is left out.
struct Button {
    int id;
    const char* name;
};
constexpr Button kButtons[] = {{IDC_PLAY, "Play"},         {IDC_COMMAND1, "Open"},
                               {IDC_COMMAND2, "Stop"},     {IDC_COMMAND4, "Back"},
                               {IDC_COMMAND5, "Pause"},    {IDC_COMMAND6, "Forward"},
                               {IDC_COMMAND7, "New playlist"}, {IDC_COMMAND8, "Save playlist"},
                               {IDC_CHECK1, "Randomize playlist"}};
constexpr int kOpen = IDC_COMMAND1, kStop = IDC_COMMAND2, kSave = IDC_COMMAND8, kList = IDC_PLAYLIST, kPos = IDC_POS,
              kListBar = IDC_PLAYLIST_BAR;

struct DialogSearch {
    DWORD pid;
    HWND found = nullptr;
};

BOOL CALLBACK findDialog(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<DialogSearch*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (pid == s->pid && IsWindowVisible(w) && std::string(cls) == "#32770") {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

class Monkey {
public:
    Monkey(HWND top, const MonkeyOptions& o) : top_(top), o_(o), random_(o.seed) {
        GetWindowThreadProcessId(top_, &pid_);
        list_ = GetDlgItem(top_, kList);
        pos_ = GetDlgItem(top_, kPos);
        listBar_ = GetDlgItem(top_, kListBar);
        for (std::size_t i = 0; i < std::size(kButtons); ++i) {
            long child = 0;
            RECT r{};
            if (findPart(top_, kButtons[i].name, child, r))
                buttonAt_[i] = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
    }

    int run() {
        std::printf("monkey seed %u, %ld actions\n", o_.seed, o_.actions);
        std::fflush(stdout);
        const DWORD start = GetTickCount();
        for (long i = 0; i < o_.actions; ++i) {
            std::string what = act();
            history_.push_back(std::to_string(i) + " " + what);
            if (history_.size() > 40) history_.erase(history_.begin());  // a batch of 25 and some before it
            Sleep(o_.pauseMs);
            if (i % 25 == 24 && !answers(i, 10000)) return 1;
        }
        // Left alone and stopped (so that no tick starts a file meanwhile), it must answer at once.
        press(kStop);
        Sleep(2000);
        if (!answers(o_.actions - 1, 1000)) return 1;
        if (undelivered_ > 0) {
            std::printf("monkey: %d drops could not be delivered (seed %u)\n", undelivered_, o_.seed);
            return 1;
        }
        std::printf(
            "monkey done: %ld actions in %lu ms, %d dialogs (%lu ms), %d second starts (%lu ms); slowest answer %lu "
            "ms\n",
            o_.actions, GetTickCount() - start, dialogs_, dialogMs_, secondStarts_, secondStartMs_, slowest_);
        return 0;
    }

private:
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    const std::string& anyFile() { return o_.files[static_cast<size_t>(pick(static_cast<int>(o_.files.size())))]; }

    // Within `ms`, timed. A common dialog of Wine's may keep the thread for a moment after it
    // closes, so between batches a slow answer is tolerated and only a hang fails; at the end the
    // window, left alone for a moment, must answer within a second.
    bool answers(long i, DWORD ms) {
        DWORD_PTR result = 0;
        const DWORD start = GetTickCount();
        const bool answered = IsWindow(top_) && SendMessageTimeoutW(top_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ms, &result);
        const DWORD took = GetTickCount() - start;
        if (took > slowest_) slowest_ = took;
        if (answered) return true;
        std::printf("monkey: after action %ld the window %s (seed %u); the last actions:\n", i,
                    IsWindow(top_) ? ("did not answer within " + std::to_string(ms) + " ms").c_str() : "is gone",
                    o_.seed);
        for (const auto& h : history_) std::printf("  %s\n", h.c_str());
        std::fflush(stdout);
        return false;
    }

    void post(HWND w, UINT msg, WPARAM wp, LPARAM lp) { PostMessageW(w, msg, wp, lp); }
    // A click at the middle of a button, on the window that draws it.
    void press(int id) {
        for (std::size_t i = 0; i < std::size(kButtons); ++i) {
            if (kButtons[i].id != id) continue;
            post(top_, WM_LBUTTONDOWN, MK_LBUTTON, buttonAt_[i]);
            post(top_, WM_LBUTTONUP, 0, buttonAt_[i]);
        }
    }

    std::string act() {
        const int kind = pick(100);
        if (kind < 20) {
            const int id = kButtons[pick(static_cast<int>(std::size(kButtons)))].id;
            press(id);
            if (id == kOpen || id == kSave) {
                const DWORD start = GetTickCount();
                std::string what = answerDialog(id) + " after button " + std::to_string(id);
                dialogMs_ += GetTickCount() - start;
                return what;
            }
            return "button " + std::to_string(id);
        }
        if (kind < 40) {
            static const WPARAM keys[] = {'Z',     'X',    'C',      'V',     'B',     'Z',       'X',
                                          'C',     'V',    'B',      VK_UP,   VK_DOWN, VK_RETURN, VK_SPACE,
                                          VK_HOME, VK_END, VK_PRIOR, VK_NEXT, 'A',     '7',       VK_F5,
                                          VK_TAB};
            const WPARAM vk = keys[pick(static_cast<int>(std::size(keys)))];
            const UINT scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
            post(list_, WM_KEYDOWN, vk, static_cast<LPARAM>(1 | (scan << 16)));
            post(list_, WM_KEYUP, vk, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
            return "key " + std::to_string(vk);
        }
        if (kind < 55) {
            if (pick(3) == 0) return onBar();
            static const int codes[] = {SB_LINELEFT, SB_LINERIGHT, SB_PAGELEFT, SB_PAGERIGHT, SB_LEFT, SB_RIGHT};
            if (pick(2)) {
                const int to = pick(111) - 5;
                SendMessageTimeoutW(top_, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, to), reinterpret_cast<LPARAM>(pos_),
                                    SMTO_ABORTIFHUNG, 2000, nullptr);
                SendMessageTimeoutW(top_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, to), reinterpret_cast<LPARAM>(pos_),
                                    SMTO_ABORTIFHUNG, 2000, nullptr);
                return "seek to " + std::to_string(to);
            }
            const int code = codes[pick(static_cast<int>(std::size(codes)))];
            post(top_, WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(pos_));
            post(top_, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(pos_));
            return "scroll code " + std::to_string(code);
        }
        if (kind < 72) return clickRow(pick(3) != 0);
        if (kind < 82) return drag();
        if (kind < 90) {
            std::vector<std::string> files;
            for (int n = 1 + pick(3); n > 0; --n) files.push_back(anyFile());
            const bool delivered = dropFiles(top_, files) == 0;
            if (!delivered) ++undelivered_;
            return "drop " + std::to_string(files.size()) + " files, first " + files[0] + (delivered ? "" : " (not delivered)");
        }
        if (kind < 92 && !o_.exe.empty()) {
            const DWORD start = GetTickCount();
            std::string what = secondStart();
            secondStartMs_ += GetTickCount() - start;
            return what;
        }
        post(top_, WM_TIMER, 1, 0);  // an extra tick between the real ones
        return "tick";
    }

    std::string clickRow(bool twice) {
        // Asked with a time limit: a player that hangs must be reported, not wait for forever.
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(list_, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer);
        const int count = static_cast<int>(answer);
        const int row = pick(count + 2) - 1;  // sometimes below the last row or above the first
        RECT r{0, -8, 40, 0};
        if (row >= 0 && row < count)
            SendMessageTimeoutW(list_, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r),
                                SMTO_ABORTIFHUNG, 10000, nullptr);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        post(list_, WM_LBUTTONDOWN, MK_LBUTTON, at);
        post(list_, WM_LBUTTONUP, 0, at);
        if (twice) {
            post(list_, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            post(list_, WM_LBUTTONUP, 0, at);
        }
        return std::string(twice ? "double-click" : "click") + " row " + std::to_string(row) + " of " +
               std::to_string(count);
    }

    // A press on one of the scroll bars, moves that may leave it, the release; or the wheel over the list.
    std::string onBar() {
        if (pick(4) == 0) {
            const int notches = pick(7) - 3;
            RECT r{};
            GetWindowRect(list_, &r);
            post(list_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(notches * WHEEL_DELTA)),
                 MAKELPARAM(r.left + 10, r.top + 10));
            return "wheel " + std::to_string(notches);
        }
        HWND bar = pick(2) ? pos_ : listBar_;
        RECT c{};
        GetClientRect(bar, &c);
        int x = pick(c.right > 0 ? c.right : 1), y = pick(c.bottom > 0 ? c.bottom : 1);
        post(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        for (int n = pick(5); n > 0; --n) {
            x += pick(121) - 60, y += pick(121) - 60;
            post(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<short>(x), static_cast<short>(y)));
        }
        post(bar, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<short>(x), static_cast<short>(y)));
        return std::string(bar == pos_ ? "seek bar" : "list's bar") + " pressed, let go at " + std::to_string(x) +
               "," + std::to_string(y);
    }

    // The body moves the window; the drag ends inside or outside it.
    std::string drag() {
        RECT c{};
        GetClientRect(top_, &c);
        int x = pick(c.right > 0 ? c.right : 1), y = pick(c.bottom > 0 ? c.bottom : 1);
        post(top_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        for (int n = 1 + pick(5); n > 0; --n) {
            x += pick(41) - 20, y += pick(41) - 20;
            post(top_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<short>(x), static_cast<short>(y)));
        }
        post(top_, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<short>(x), static_cast<short>(y)));
        return "drag to " + std::to_string(x) + "," + std::to_string(y);
    }

    // Starts the player again with a file: the first instance takes it over and the second ends.
    std::string secondStart() {
        ++secondStarts_;
        const std::string& file = anyFile();
        std::wstring line = L"\"" + widen(o_.exe) + L"\" \"" + widen(file) + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return "second start failed";
        orvel::win32::UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);
        const bool ended = WaitForSingleObject(pi.hProcess, 15000) == WAIT_OBJECT_0;
        if (!ended) TerminateProcess(pi.hProcess, 1);
        return std::string("second start with ") + file + (ended ? "" : " (did not end: terminated)");
    }

    HWND waitDialog(DWORD ms) {
        const DWORD start = GetTickCount();
        for (;;) {
            DialogSearch s{pid_};
            EnumWindows(findDialog, reinterpret_cast<LPARAM>(&s));
            if (s.found || GetTickCount() - start >= ms) return s.found;
            Sleep(50);
        }
    }

    // Cancelled, or a file typed and confirmed: an existing one to open, a new one to save. Any
    // box that follows is closed too.
    std::string answerDialog(int id) {
        HWND dialog = waitDialog(5000);
        if (!dialog) return "no dialog";
        ++dialogs_;
        std::string what = "dialog cancelled";
        HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
        if (!edit) {  // the name box sits inside a combo box in the Explorer-style dialog
            HWND combo = FindWindowExW(dialog, nullptr, L"ComboBoxEx32", nullptr);
            if (!combo) combo = FindWindowExW(dialog, nullptr, L"ComboBox", nullptr);
            if (combo) edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
        }
        if (edit && pick(3) != 0) {
            const std::string name =
                id == kSave ? o_.saveFolder + "\\monkey-" + std::to_string(++saves_) + ".m3u" : anyFile();
            SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widen(name).c_str()), SMTO_ABORTIFHUNG,
                                2000, nullptr);
            post(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            what = "dialog answered " + name;
        } else {
            post(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        }
        // Whatever is still open after a moment (a box about the name, the dialog itself) is cancelled.
        for (int round = 0; round < 20; ++round) {
            Sleep(250);
            HWND left = waitDialog(0);
            if (!left) return what;
            post(left, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(left, IDCANCEL)));
            post(left, WM_CLOSE, 0, 0);
        }
        return what + " (a dialog stayed open)";
    }

    HWND top_;
    HWND list_ = nullptr;
    LPARAM buttonAt_[std::size(kButtons)] = {};  // where each button is pressed, in the window
    HWND pos_ = nullptr;
    HWND listBar_ = nullptr;
    DWORD pid_ = 0;
    MonkeyOptions o_;
    std::mt19937 random_;
    std::vector<std::string> history_;
    int dialogs_ = 0;
    int secondStarts_ = 0;
    int saves_ = 0;
    int undelivered_ = 0;
    DWORD slowest_ = 0;
    DWORD dialogMs_ = 0;
    DWORD secondStartMs_ = 0;
};

}  // namespace

int runMonkey(HWND top, const MonkeyOptions& options) {
    if (options.files.empty()) return 3;
    return Monkey(top, options).run();
}

}  // namespace orvel::driver
