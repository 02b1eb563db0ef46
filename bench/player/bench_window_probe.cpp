// Times a windowed program's start-up from inside Wine, the same way for every program: from
// starting it until a visible top-level window of it, and every visible control in it, has been
// painted (no update region left) and the window answers a sent message. Then it closes the
// program and waits until it is gone. Prints "startup_ms N".
//   bench_window_probe startup PROGRAM [ARGS]
// WaitForInputIdle is not the end point: it returns at the first wait for input, which need not
// follow the first paint.
#include <windows.h>

#include <cstdio>
#include <string>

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
    std::puts("usage: bench_window_probe startup PROGRAM [ARGS]");
    return 3;
}
