// A ScriptError leaving through a COM member: a failure HRESULT plus the thread's error information.
#pragma once

#include <windows.h>

#include <exception>
#include <new>

#include "core/script_error.hpp"

namespace orvel::plugin::win32 {

// A number without the failure bit is an automation error number; it goes out as the
// control facility's HRESULT, as script clients expect.
HRESULT errorHresult(std::int32_t number);

// Records `number`, `description` and `source` (empty: the plug-in) for the caller
// (GetErrorInfo) and returns the HRESULT.
HRESULT reportError(std::int32_t number, const std::string& description, const std::string& source = {});

// Runs a member's body; no C++ exception ever leaves through the COM boundary.
template <typename Body>
HRESULT guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const ScriptError& e) {
        return reportError(e.number, e.description, e.source);
    } catch (const std::bad_alloc&) {
        return reportError(E_OUTOFMEMORY, "Out of memory");
    } catch (const std::exception& e) {
        return reportError(E_UNEXPECTED, e.what());
    } catch (...) {
        return reportError(E_UNEXPECTED, "Unexpected error");
    }
}

}  // namespace orvel::plugin::win32
