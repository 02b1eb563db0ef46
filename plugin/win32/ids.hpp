// The server's identifiers, declared from the type library's header: CLSID_clsPathfinch,
// IID__clsPathfinch and LIBID_Pathfinch. Defined once, in ids.cpp.
#pragma once

#include <windows.h>

#include "pathfinch.h"
