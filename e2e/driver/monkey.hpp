// windriver's parts shared between its source files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orvel::driver {

// Posts WM_DROPFILES with `files` (UTF-8) to `w`, as a drag from the desktop would.
int dropFiles(HWND w, const std::vector<std::string>& files);

struct MonkeyOptions {
    unsigned seed = 0;
    long actions = 0;
    DWORD pauseMs = 20;              // between actions
    std::string exe;                 // the player, for second starts; empty: none
    std::string saveFolder;          // where Save writes its new files
    std::vector<std::string> files;  // what Open, drops and second starts pick from
};

// Random actions on the player window `top`; 0 when it answered after every batch, 1 otherwise
// (the last actions are printed with the seed).
int runMonkey(HWND top, const MonkeyOptions& options);

}  // namespace orvel::driver
