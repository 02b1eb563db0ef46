// Error information for script clients: number, source and description.
#include "error_info.hpp"

#include <oleauto.h>

#include "com_owners.hpp"
#include "ids.hpp"

namespace orvel::plugin::win32 {

// Turns a script error number into a failure HRESULT and leaves the description in the thread's
// error object, where the client looks after the call returns. If that object cannot be created,
// only the text is lost; the code still goes back.
HRESULT errorHresult(std::int32_t number) {
    if (number < 0) return static_cast<HRESULT>(number);
    if (number == 0) return E_FAIL;
    // Error 13 becomes 0x800A000D; only the low 16 bits are kept.
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number & 0xFFFF);
}

HRESULT reportError(std::int32_t number, const std::string& description, const std::string& source) {
    const HRESULT hr = errorHresult(number);
    ComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(::CreateErrorInfo(create.receive()))) {
        create->SetGUID(IID__clsPathfinch);
        const std::wstring from = source.empty() ? std::wstring(L"Pathfinch") : widen(source);
        create->SetSource(const_cast<LPOLESTR>(from.c_str()));
        const std::wstring text = widen(description);
        create->SetDescription(const_cast<LPOLESTR>(text.c_str()));
        ComPtr<IErrorInfo> info;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, info.receiveVoid()))) ::SetErrorInfo(0, info.get());
    }
    return hr;
}

}  // namespace orvel::plugin::win32
