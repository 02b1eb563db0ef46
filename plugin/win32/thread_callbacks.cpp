// The per-thread `callbacks` reference in a TLS slot.
#include "thread_callbacks.hpp"

#include <windows.h>

namespace orvel::plugin::win32 {
namespace {
DWORD g_slot = TLS_OUT_OF_INDEXES;
}

IDispatch* threadCallbacks() {
    return g_slot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<IDispatch*>(::TlsGetValue(g_slot));
}

void setThreadCallbacks(IDispatch* object) {
    if (g_slot == TLS_OUT_OF_INDEXES) return;
    IDispatch* old = threadCallbacks();
    if (object) object->AddRef();
    ::TlsSetValue(g_slot, object);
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
