// Times a windowed program's start-up from inside Wine: from starting it until its window is
// painted and it waits for input. Prints "startup_ms N".
//   bench_window_probe startup PROGRAM [ARGS]
#include <windows.h>

#include <cstdio>
#include <string>

#include "win32/unique_handle.hpp"

namespace {

using orvel::win32::UniqueKernelHandle;

struct Started {
    UniqueKernelHandle process, thread;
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
    return true;
}

void end(Started& s) {
    TerminateProcess(s.process.get(), 0);  // only the program this probe started
    WaitForSingleObject(s.process.get(), 5000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "startup") {
        LARGE_INTEGER f, t0, t1;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&t0);
        Started s;
        if (!start(argc, argv, 2, s)) return 2;
        // Idle comes after the window's first paint: both programs paint before their loop.
        const DWORD idle = WaitForInputIdle(s.process.get(), 30000);
        QueryPerformanceCounter(&t1);
        end(s);
        if (idle != 0) return 4;
        std::printf("startup_ms %.3f\n",
                    1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart));
        return 0;
    }
    std::puts("usage: bench_window_probe startup PROGRAM [ARGS]");
    return 3;
}
