// IDispatch::Invoke served from a type library, accepting what script clients pass for
// by-reference parameters.
#pragma once

#include <oaidl.h>

namespace orvel::plugin::win32 {

// ITypeInfo::Invoke on `instance` (the vtable the type info describes), with one step before:
// a VT_BYREF|VT_VARIANT argument (how script clients pass their variables) becomes a temporary
// of the parameter's own type; after a successful call the temporaries are written back into
// the caller's variants. A failed call writes nothing back. A failure of the member itself
// comes back as DISP_E_EXCEPTION with `exception` filled from the thread's error information.
HRESULT invokeFromTypeInfo(ITypeInfo* typeInfo, void* instance, DISPID member, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

}  // namespace orvel::plugin::win32
