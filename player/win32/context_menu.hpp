// The list's right-click menu: its items as data, shown at a point, the chosen one answered.
#pragma once

#include <windows.h>

namespace orvel::player::win32 {

enum ListMenuItem : int { kMenuPlay = 400, kMenuRemove, kMenuMoveUp, kMenuMoveDown, kMenuNames, kMenuFolder };

struct ListMenuState {
    bool anySelected;  // Play, Remove, the moves and the folder act on the selected rows
    bool fileNames;    // the list shows file names: the item offers titles back
};

// Modal until chosen or dismissed; the item chosen, or 0.
int showListMenu(HWND owner, POINT screen, const ListMenuState& state);

}  // namespace orvel::player::win32
