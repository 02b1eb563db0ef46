// The few POSIX thread calls the C++ runtime's unwinder, exception pool and thread-local
// emulation make, served by the system's own locks, once and fibre-local slots for the files that
// link this object. The static POSIX thread library they otherwise bring is 31 KB, for threads,
// conditions and read-write locks those files never use. A call it does not serve stays
// unresolved here, and the link fails rather than mixing two layers.
#include <windows.h>
#include <pthread.h>

#include <cerrno>
#include <cstdint>

namespace {

// A mutex is the pointer-sized value its type is; a statically initialised one holds the
// library's initialiser, -1, until its first use turns it into an unlocked system lock (0),
// a value a held or waited-on system lock never has.
SRWLOCK* systemLock(pthread_mutex_t* m) {
    pthread_mutex_t unmade = PTHREAD_MUTEX_INITIALIZER;
    __atomic_compare_exchange_n(m, &unmade, 0, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
    static_assert(sizeof(pthread_mutex_t) == sizeof(SRWLOCK));
    return reinterpret_cast<SRWLOCK*>(m);
}

// A key's destructor runs at its thread's end, as the system ends the thread's fibre-local
// slots; the system's callback has its own calling convention, so each key has a slot of its
// own with a forwarder. The runtime makes a key for thread-local storage and one for the ends of
// thread-local objects.
constexpr int kKeySlots = 4;
using Destructor = void (*)(void*);
Destructor keyDestructors[kKeySlots];

template <int Slot>
void WINAPI endOfThread(void* value) {
    if (value && keyDestructors[Slot]) keyDestructors[Slot](value);
}

constexpr PFLS_CALLBACK_FUNCTION kForwarders[kKeySlots] = {&endOfThread<0>, &endOfThread<1>, &endOfThread<2>,
                                                           &endOfThread<3>};

}  // namespace

extern "C" {

int pthread_mutex_init(pthread_mutex_t* m, const pthread_mutexattr_t*) {
    *m = 0;
    return 0;
}
int pthread_mutex_destroy(pthread_mutex_t*) { return 0; }
int pthread_mutex_lock(pthread_mutex_t* m) {
    AcquireSRWLockExclusive(systemLock(m));
    return 0;
}
int pthread_mutex_unlock(pthread_mutex_t* m) {
    ReleaseSRWLockExclusive(systemLock(m));
    return 0;
}

// 0: not run; 1: running; 2: done. Another caller waits for the first to finish.
int pthread_once(pthread_once_t* once, void (*run)(void)) {
    pthread_once_t notRun = 0;
    if (__atomic_compare_exchange_n(once, &notRun, 1, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        run();
        __atomic_store_n(once, 2, __ATOMIC_RELEASE);
        return 0;
    }
    while (__atomic_load_n(once, __ATOMIC_ACQUIRE) != 2) SwitchToThread();
    return 0;
}

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
    static volatile LONG used = 0;
    const LONG slot = InterlockedIncrement(&used) - 1;
    if (slot >= kKeySlots) return EAGAIN;
    keyDestructors[slot] = destructor;
    const DWORD index = FlsAlloc(kForwarders[slot]);
    if (index == FLS_OUT_OF_INDEXES) return EAGAIN;
    *key = index;
    return 0;
}
// A key's slot is not given out again; the runtime deletes its keys only as the program ends.
int pthread_key_delete(pthread_key_t key) { return FlsFree(key) ? 0 : EINVAL; }
void* pthread_getspecific(pthread_key_t key) { return FlsGetValue(key); }
int pthread_setspecific(pthread_key_t key, const void* value) {
    return FlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL;
}

}  // extern "C"
