// What windriver hands its drop helper inside the program under test: the window and the
// DROPFILES image that follows this header in the same block.
#pragma once

#include <windows.h>

namespace orvel::driver {

struct alignas(8) DropRequest {
    HWND window;
    DWORD bytes;  // of the DROPFILES image after the header
};

}  // namespace orvel::driver
