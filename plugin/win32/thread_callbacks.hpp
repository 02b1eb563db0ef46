// The per-thread `callbacks` reference: each thread that uses the library keeps its own engine
// object, replaced by the next setCallbacks on that thread.
#pragma once

#include <oaidl.h>

namespace orvel::plugin::win32 {

// The calling thread's engine object, borrowed; null until setCallbacks has run on it.
IDispatch* threadCallbacks();
// Takes a reference to `object` (may be null) and releases the one held before.
void setThreadCallbacks(IDispatch* object);

// DllMain's part: the slot is made at load, a thread's reference goes when the thread ends,
// and the unloading thread's own when the library unloads.
bool threadCallbacksAttach();
void releaseThreadCallbacks();
void threadCallbacksDetach(bool unloading);

}  // namespace orvel::plugin::win32
