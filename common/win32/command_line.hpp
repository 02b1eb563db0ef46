// The program's command line split into arguments, in UTF-16: the narrow forms would lose every
// name outside the code page.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "win32/unique_handle.hpp"

namespace orvel::win32 {

// As argv: the program's own name first, then each argument, split and unquoted as the C
// run-time does. Empty when the system cannot split it.
inline std::vector<std::wstring> commandLine() {
    int count = 0;
    const UniqueLocal<LPWSTR*> argv(::CommandLineToArgvW(::GetCommandLineW(), &count));
    if (!argv) return {};
    return std::vector<std::wstring>(argv.get(), argv.get() + count);
}

}  // namespace orvel::win32
