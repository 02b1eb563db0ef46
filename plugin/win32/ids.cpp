// The only definitions of the GUIDs: ours (declared in ids.hpp from the type library's header),
// IDispatchEx's, which mingw's libuuid lacks, and the error interfaces' (libuuid keeps those in
// an object with hundreds of others).
#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

#include <initguid.h>

#include <dispex.h>

#include "ids.hpp"

DEFINE_GUID(IID_ISupportErrorInfo, 0xdf0b3d60, 0x548f, 0x101b, 0x8e, 0x65, 0x08, 0x00, 0x2b, 0x2b, 0xd1, 0x19);
DEFINE_GUID(IID_IErrorInfo, 0x1cf2b120, 0x547d, 0x101b, 0x8e, 0x65, 0x08, 0x00, 0x2b, 0x2b, 0xd1, 0x19);
