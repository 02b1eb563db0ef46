// The guards of function-local statics, replaced for the files that link this object: the C++
// library's own guards wait on its POSIX thread layer, whose once, condition and thread code
// (25 KB) comes into a file for nothing else. One system lock and condition serve every guard;
// a static is made once, and a thread that meets one being made waits for it.
#include <windows.h>

#include <cstdint>

namespace {

// Statically initialised system objects: no constructor runs before the first guard.
SRWLOCK guardLock = SRWLOCK_INIT;
CONDITION_VARIABLE guardChanged = CONDITION_VARIABLE_INIT;

// The guard's first byte says "made" (read by the compiler's inline fast path); the second,
// "being made", is ours.
struct GuardBytes {
    explicit GuardBytes(std::uint64_t* guard) : bytes(reinterpret_cast<unsigned char*>(guard)) {}
    bool made() const { return __atomic_load_n(&bytes[0], __ATOMIC_ACQUIRE) != 0; }
    unsigned char* bytes;
};

}  // namespace

extern "C" {

int __cxa_guard_acquire(std::uint64_t* guard) {
    const GuardBytes g(guard);
    if (g.made()) return 0;
    AcquireSRWLockExclusive(&guardLock);
    while (g.bytes[1] != 0 && !g.made()) SleepConditionVariableSRW(&guardChanged, &guardLock, INFINITE, 0);
    const bool toMake = !g.made();
    if (toMake) g.bytes[1] = 1;
    ReleaseSRWLockExclusive(&guardLock);
    return toMake ? 1 : 0;
}

void __cxa_guard_release(std::uint64_t* guard) {
    const GuardBytes g(guard);
    AcquireSRWLockExclusive(&guardLock);
    __atomic_store_n(&g.bytes[0], 1, __ATOMIC_RELEASE);
    g.bytes[1] = 0;
    ReleaseSRWLockExclusive(&guardLock);
    WakeAllConditionVariable(&guardChanged);
}

// The initialiser threw: the static is unmade, and the next caller tries again.
void __cxa_guard_abort(std::uint64_t* guard) {
    const GuardBytes g(guard);
    AcquireSRWLockExclusive(&guardLock);
    g.bytes[1] = 0;
    ReleaseSRWLockExclusive(&guardLock);
    WakeAllConditionVariable(&guardChanged);
}

}  // extern "C"
