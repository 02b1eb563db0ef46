// The one creatable class, clsPathfinch.
#pragma once

#include <windows.h>

namespace orvel::plugin::win32 {

// A new object with one reference, asked for `riid`.
HRESULT createPathfinch(REFIID riid, void** out);

// Lets go of the type information all objects share; only when none is left, at unload.
void releaseTypeInfo();

}  // namespace orvel::plugin::win32
