// The one creatable class, clsPathfinch.
#pragma once

#include <windows.h>

namespace orvel::plugin::win32 {

const CLSID& pathfinchClassId();
const IID& pathfinchInterfaceId();
const GUID& pathfinchLibraryId();

// A new object with one reference, asked for `riid`.
HRESULT createPathfinch(REFIID riid, void** out);

}  // namespace orvel::plugin::win32
