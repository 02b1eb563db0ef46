// The only definitions of the GUIDs: ours from the type library's header, and IDispatchEx's,
// which mingw's libuuid lacks.
#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

#include <initguid.h>

#include <dispex.h>

#include "pathfinch.h"
