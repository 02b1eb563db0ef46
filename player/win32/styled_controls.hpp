// The common controls of version 6 (the system's visual style) for the windows made while one of
// these lives: tooltips, the find box, message boxes and file dialogs. The process itself runs
// without them: its owner-drawn list and time display look the same in the system's first
// controls, and the library then loads with the first tooltip, after the first paint, instead of
// before the window (under Wine, registering its thirty classes cost a start a tenth of its time).
#pragma once

#include <windows.h>

namespace orvel::player::win32 {

class StyledControls {
public:
    StyledControls();
    ~StyledControls();
    StyledControls(const StyledControls&) = delete;
    StyledControls& operator=(const StyledControls&) = delete;

private:
    ULONG_PTR cookie_ = 0;
    bool active_ = false;
};

}  // namespace orvel::player::win32
