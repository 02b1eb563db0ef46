// Writing and removing the server's registry entries.
#pragma once

#include <windows.h>

namespace orvel::plugin::win32 {

// Machine-wide, as regsvr32 does it: the class, the ProgID and the type library. Nothing is
// left half-written when a step fails.
HRESULT registerServer(bool install);
// DllInstall's scopes: "user" (any case) for the calling user only, empty for machine-wide;
// anything else is E_INVALIDARG.
HRESULT installServer(bool install, const wchar_t* scope);

}  // namespace orvel::plugin::win32
