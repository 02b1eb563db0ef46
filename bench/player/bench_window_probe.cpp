// Times a windowed program's start-up from inside Wine, the same way for every program: from
// starting it until a visible top-level window of it, and every visible control in it, has been
// painted (no update region left) and the window answers a sent message. Then it closes the
// program and waits until it is gone. Prints "startup_ms N".
//   bench_window_probe startup PROGRAM [ARGS]
// WaitForInputIdle is not the end point: it returns at the first wait for input, which need not
// follow the first paint.
// And the player with a long list: from its start with the list until the list box holds a first
// row and then every row, then how long each message sent to the list box takes to be answered
// while the rows' titles fill in, until the last row shows TITLE (or 120 s). Prints
// "first_rows_ms", "all_rows_ms", "filled_ms", "answers", "slowest_answer_ms", "over_100ms".
//   bench_window_probe list ROWS TITLE PROGRAM [ARGS]
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "win32/wide.hpp"

#include "win32/unique_handle.hpp"

namespace {

using orvel::win32::UniqueKernelHandle;

constexpr DWORD kStartMs = 30000, kCloseMs = 10000;

struct Started {
    UniqueKernelHandle process, thread;
    DWORD id = 0;
};

bool start(int argc, char** argv, int first, Started& out) {
    std::string line;
    for (int i = first; i < argc; ++i) line += (i > first ? " " : "") + ("\"" + std::string(argv[i]) + "\"");
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    out.process.reset(pi.hProcess);
    out.thread.reset(pi.hThread);
    out.id = pi.dwProcessId;
    return true;
}

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK takeVisible(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<Search*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    RECT r{};
    if (owner != s->process || !IsWindowVisible(w) || !GetWindowRect(w, &r) || r.right <= r.left) return TRUE;
    s->found = w;
    return FALSE;
}

// A shown top-level window of the process with an area: what the user sees of it.
HWND visibleWindowOf(DWORD process) {
    Search s{process, nullptr};
    EnumWindows(takeVisible, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

BOOL CALLBACK findUnpainted(HWND child, LPARAM p) {
    if (!IsWindowVisible(child) || !GetUpdateRect(child, nullptr, FALSE)) return TRUE;
    *reinterpret_cast<bool*>(p) = false;
    return FALSE;
}

// Painted: neither the window nor any shown control in it has anything left to paint.
bool painted(HWND w) {
    if (GetUpdateRect(w, nullptr, FALSE)) return false;
    bool all = true;
    EnumChildWindows(w, findUnpainted, reinterpret_cast<LPARAM>(&all));
    return all;
}

// Waits for the end point; the window that reached it, or null on a timeout or an early end.
HWND waitPaintedAndAnswering(const Started& s) {
    const DWORD begun = GetTickCount();
    while (GetTickCount() - begun < kStartMs) {
        if (WaitForSingleObject(s.process.get(), 0) == WAIT_OBJECT_0) return nullptr;
        if (HWND w = visibleWindowOf(s.id)) {
            // A sent message is answered when the program reads its queue; its pending paints
            // come after it, so the update regions are read once the answer is in.
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, kStartMs, &answer) && painted(w)) return w;
        }
        Sleep(1);
    }
    return nullptr;
}

// Closed as the user closes it, so it removes what it put in the notification area; ended by
// force only if it does not go.
void end(const Started& s, HWND w) {
    if (w) PostMessageW(w, WM_CLOSE, 0, 0);
    if (!w || WaitForSingleObject(s.process.get(), kCloseMs) != WAIT_OBJECT_0) {
        TerminateProcess(s.process.get(), 0);  // only the program this probe started
        WaitForSingleObject(s.process.get(), kCloseMs);
    }
}

double msSince(const LARGE_INTEGER& t0) {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart);
}

// The list box's rows, answered within 5 s, or -1.
LRESULT rowsOf(HWND list) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 5000, &answer)) return -1;
    return static_cast<LRESULT>(answer);
}

int timeList(int argc, char** argv) {
    const LRESULT rows = std::atol(argv[2]);
    const std::wstring title = orvel::win32::widen(argv[3]);
    LARGE_INTEGER t0;
    QueryPerformanceCounter(&t0);
    Started s;
    if (!start(argc, argv, 4, s)) return 2;
    HWND top = nullptr, list = nullptr;
    double first = -1, all = -1;
    while (msSince(t0) < 60000 && all < 0) {
        if (!list) {
            top = FindWindowW(L"mp3player", nullptr);
            if (top) list = FindWindowExW(top, nullptr, L"ListBox", nullptr);
        }
        const LRESULT n = list ? rowsOf(list) : -1;
        if (n > 0 && first < 0) first = msSince(t0);
        if (n >= rows) all = msSince(t0);
        if (all < 0) Sleep(1);
    }
    if (all < 0) {
        end(s, top);
        return 5;
    }
    // Every few milliseconds one sent message, timed: the last row's text, until it is the title.
    double slowest = 0, filled = title == L"-" ? all : -1;  // "-": the rows alone
    int answers = 0, late = 0;
    std::wstring text(1024, L'\0');
    while (msSince(t0) < all + 120000 && filled < 0) {
        LARGE_INTEGER a;
        QueryPerformanceCounter(&a);
        DWORD_PTR got = 0;
        std::fill(text.begin(), text.end(), L'\0');
        const bool answered = SendMessageTimeoutW(list, LB_GETTEXT, static_cast<WPARAM>(rows - 1),
                                                  reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, 5000, &got) != 0;
        const double took = msSince(a);
        ++answers;
        slowest = std::max(slowest, took);
        if (!answered || took > 100) ++late;
        if (answered && text.c_str() == title) filled = msSince(t0);
        Sleep(5);
    }
    end(s, top);
    std::printf("first_rows_ms %.3f\nall_rows_ms %.3f\nfilled_ms %.3f\nanswers %d\nslowest_answer_ms %.3f\nover_100ms %d\n",
                first, all, filled, answers, slowest, late);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "startup") {
        LARGE_INTEGER f, t0, t1;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&t0);
        Started s;
        if (!start(argc, argv, 2, s)) return 2;
        HWND w = waitPaintedAndAnswering(s);
        QueryPerformanceCounter(&t1);
        end(s, w);
        if (!w) return 4;
        std::printf("startup_ms %.3f\n",
                    1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart));
        return 0;
    }
    if (argc >= 5 && std::string(argv[1]) == "list") return timeList(argc, argv);
    std::puts("usage: bench_window_probe startup PROGRAM [ARGS] | list ROWS TITLE PROGRAM [ARGS]");
    return 3;
}
