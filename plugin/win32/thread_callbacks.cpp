// The per-thread `callbacks` reference and its member cache in one TLS slot.
#include "thread_callbacks.hpp"

#include <windows.h>

#include <new>
#include <utility>

#include "com_owners.hpp"

namespace orvel::plugin::win32 {
namespace {

// TLS_OUT_OF_INDEXES marks the time before attach and after detach; the functions below then
// answer null or do nothing.
DWORD g_slot = TLS_OUT_OF_INDEXES;

struct ThreadState {
    ComPtr<IDispatch> object;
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
    return s ? s->object.get() : nullptr;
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
        if (!object) return;
        s = new (std::nothrow) ThreadState;
        if (!s) throw std::bad_alloc();
        ::TlsSetValue(g_slot, s);
    }
    // Released last, at the end of this call: the old object's Release may call back into us.
    const ComPtr<IDispatch> old = std::exchange(s->object, ComPtr<IDispatch>(object));
    forget(s->cache, object);
    if (!object) {
        ::TlsSetValue(g_slot, nullptr);
        delete s;
    }
}

bool threadCallbacksAttach() {
    g_slot = ::TlsAlloc();
    return g_slot != TLS_OUT_OF_INDEXES;
}

void releaseThreadCallbacks() { setThreadCallbacks(nullptr); }

void threadCallbacksDetach() {
    if (g_slot == TLS_OUT_OF_INDEXES) return;
    ::TlsFree(g_slot);
    g_slot = TLS_OUT_OF_INDEXES;
}

}  // namespace orvel::plugin::win32
