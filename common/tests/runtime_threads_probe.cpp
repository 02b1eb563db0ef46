// Linked with the .exe's own static guards and thread layer: threads that throw and catch at
// once (the unwinder's registry, the exception pool, the per-thread exception state), statics
// met by many threads at once, one whose maker throws, and thread-local objects whose end runs
// at each thread's end. Prints what it counted; exits 0 when every count is right.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kThrowsEach = 2000;

volatile LONG slowMade = 0, flakyTries = 0, unwound = 0, caught = 0, localsMade = 0, localsEnded = 0;
HANDLE go = nullptr;

struct Slow {
    Slow() {
        Sleep(50);  // long enough for every thread to meet the static while it is being made
        InterlockedIncrement(&slowMade);
    }
    int value = 42;
};

struct Flaky {
    Flaky() {
        if (InterlockedIncrement(&flakyTries) == 1) throw std::runtime_error("first try fails");
    }
};

struct Unwound {
    ~Unwound() { InterlockedIncrement(&unwound); }
};

struct Local {
    Local() { InterlockedIncrement(&localsMade); }
    ~Local() { InterlockedIncrement(&localsEnded); }
    int uses = 0;
};

int slowValue() {
    static Slow slow;
    return slow.value;
}

bool flakyMade() {
    try {
        static Flaky flaky;
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

[[gnu::noinline]] void deep(int depth, int i) {
    Unwound guard;
    if (depth == 0) throw std::runtime_error("round " + std::to_string(i));
    deep(depth - 1, i);
}

thread_local Local local;
thread_local int plainCounter = 0;

DWORD WINAPI work(void*) {
    WaitForSingleObject(go, INFINITE);
    int ok = slowValue() == 42;
    flakyMade();
    for (int i = 0; i < kThrowsEach; ++i) {
        try {
            deep(3, i);
        } catch (const std::exception& e) {
            if (std::string(e.what()) == "round " + std::to_string(i)) InterlockedIncrement(&caught);
        }
        ++local.uses;
        ++plainCounter;
    }
    return ok && local.uses == kThrowsEach && plainCounter == kThrowsEach ? 0 : 1;
}

}  // namespace

int main() {
    go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<HANDLE> threads;
    for (int i = 0; i < kThreads; ++i) threads.push_back(CreateThread(nullptr, 0, work, nullptr, 0, nullptr));
    SetEvent(go);
    WaitForMultipleObjects(kThreads, threads.data(), TRUE, INFINITE);
    int threadFaults = 0;
    for (HANDLE t : threads) {
        DWORD code = 1;
        GetExitCodeThread(t, &code);
        threadFaults += code != 0;
        CloseHandle(t);
    }
    CloseHandle(go);
    const bool flakyNowMade = flakyMade();
    std::printf(
        "slow made %ld\nflaky tries %ld made %d\ncaught %ld\nunwound %ld\nlocals made %ld ended %ld\n"
        "thread faults %d\n",
        slowMade, flakyTries, flakyNowMade ? 1 : 0, caught, unwound, localsMade, localsEnded, threadFaults);
    const long throws = long{kThreads} * kThrowsEach;
    const bool right = slowMade == 1 && flakyTries == 2 && flakyNowMade && caught == throws && unwound == throws * 4 &&
                       localsMade == kThreads && localsEnded == kThreads && threadFaults == 0;
    std::puts(right ? "all counts right" : "a count is wrong");
    return right ? 0 : 1;
}
