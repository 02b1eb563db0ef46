// The per-thread `callbacks` reference: each thread that uses the library keeps its own engine
// object, replaced by the next setCallbacks on that thread, together with the dispatch
// identifiers of the object's members once they have been looked up.
#pragma once

#include <oaidl.h>

namespace orvel::plugin::win32 {

// The engine members the plug-in calls, as indices into a member cache.
enum class EngineMember : int {
    GetCommandName,
    GetBrackets,
    CountBracketElements,
    GetBracketElement,
    GetElementType,
    GetNumElementValue,
    GetStringElementValue,
    DebugMessage,
    SetString,
    Count
};

// The identifiers found for one engine object; DISPID_UNKNOWN where none was looked up yet.
struct MemberCache {
    IDispatch* owner = nullptr;  // not a reference: the object whose identifiers these are
    DISPID ids[static_cast<int>(EngineMember::Count)];
};

// The calling thread's engine object, borrowed; null until setCallbacks has run on it.
IDispatch* threadCallbacks();
// The calling thread's member cache, borrowed; null when the thread has no engine object.
// It lives until the thread ends; a new object empties it.
MemberCache* threadMemberCache();
// Takes a reference to `object` (may be null) and releases the one held before.
void setThreadCallbacks(IDispatch* object);

// The slot is made at load and freed at unload (DllMain); a thread's reference goes when the
// thread ends, and the calling thread's when DllCanUnloadNow lets the library go.
bool threadCallbacksAttach();
void releaseThreadCallbacks();
void threadCallbacksDetach();

}  // namespace orvel::plugin::win32
