// The per-thread `callbacks` reference and its member cache in one TLS slot.
#include "thread_callbacks.hpp"

#include <windows.h>

#include <new>

namespace orvel::plugin::win32 {
namespace {

// TLS_OUT_OF_INDEXES marks the time before attach and after detach; the functions below then
// answer null or do nothing.
DWORD g_slot = TLS_OUT_OF_INDEXES;

struct ThreadState {
    IDispatch* object = nullptr;  // counted
    MemberCache cache;
};

ThreadState* state() {
    return g_slot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<ThreadState*>(::TlsGetValue(g_slot));
}

// Every identifier is reset because a DISPID has meaning only for the object that gave it out.
void forget(MemberCache& cache, IDispatch* owner) {
    cache.owner = owner;
    for (DISPID& id : cache.ids) id = DISPID_UNKNOWN;
}

}  // namespace

IDispatch* threadCallbacks() {
    const ThreadState* s = state();
    return s ? s->object : nullptr;
}

MemberCache* threadMemberCache() {
    ThreadState* s = state();
    // A cache is handed out only together with an object, so its owner is never null for the
    // caller.
    return s && s->object ? &s->cache : nullptr;
}

void setThreadCallbacks(IDispatch* object) {
    if (g_slot == TLS_OUT_OF_INDEXES) return;
    ThreadState* s = state();
    if (!s) {
        // Clearing a thread that never had an object allocates nothing.
        if (!object) return;
        s = new (std::nothrow) ThreadState;
        if (!s) throw std::bad_alloc();
        ::TlsSetValue(g_slot, s);
    }
    IDispatch* old = s->object;
    // The new reference is taken before the old one is released, so setting the same object again
    // cannot drop its count to zero in between.
    if (object) object->AddRef();
    s->object = object;
    forget(s->cache, object);
    if (!object) {
        ::TlsSetValue(g_slot, nullptr);
        delete s;
    }
    // Released last: the old object's Release may call back into us.
    if (old) old->Release();
}

bool threadCallbacksAttach() {
    g_slot = ::TlsAlloc();
    return g_slot != TLS_OUT_OF_INDEXES;
}

void releaseThreadCallbacks() { setThreadCallbacks(nullptr); }

void threadCallbacksDetach(bool unloading) {
    if (g_slot == TLS_OUT_OF_INDEXES) return;
    if (unloading) releaseThreadCallbacks();
    ::TlsFree(g_slot);
    g_slot = TLS_OUT_OF_INDEXES;
}

}  // namespace orvel::plugin::win32
