// The list's right-click menu.
#include "context_menu.hpp"

#include <memory>
#include <type_traits>

namespace orvel::player::win32 {
namespace {

// One row of the menu. An id of 0 makes a separator; the null text of kMenuNames is replaced when
// the menu is built, as its wording depends on the list's state.
struct Item {
    int id;
    const wchar_t* text;
    bool needsSelection;
};
constexpr Item kItems[] = {
    {kMenuPlay, L"&Play", true},           {kMenuRemove, L"&Remove\tDel", true},
    {kMenuMoveUp, L"Move &up\tCtrl+Up", true}, {kMenuMoveDown, L"Move &down\tCtrl+Down", true},
    {0, nullptr, false},                   {kMenuNames, nullptr, false},
    {kMenuFolder, L"Open containing &folder", true},
};

// Lets the unique_ptr destroy the menu on every way out of showListMenu.
struct MenuCloser {
    void operator()(HMENU m) const { DestroyMenu(m); }
};

}  // namespace

int showListMenu(HWND owner, POINT screen, const ListMenuState& state) {
    std::unique_ptr<std::remove_pointer_t<HMENU>, MenuCloser> menu(CreatePopupMenu());
    if (!menu) return 0;
    for (const Item& item : kItems) {
        if (item.id == 0) {
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const wchar_t* text = item.id == kMenuNames ? (state.fileNames ? L"Show &titles" : L"Show file &names") : item.text;
        // A greyed item cannot be chosen, so with nothing selected the answer is kMenuNames or 0.
        const UINT flags = MF_STRING | (item.needsSelection && !state.anySelected ? MF_GRAYED : 0u);
        AppendMenuW(menu.get(), flags, static_cast<UINT_PTR>(item.id), text);
    }
    // The owner must be in front, or the menu does not close when the user clicks elsewhere.
    SetForegroundWindow(owner);
    // TPM_RETURNCMD makes the result the item's id, and TPM_NONOTIFY keeps messages from the
    // owner, so the caller must carry out the choice itself.
    const int chosen = static_cast<int>(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                       screen.x, screen.y, 0, owner, nullptr));
    // Goes with SetForegroundWindow above: without this empty message, the next menu may vanish as
    // soon as it opens.
    PostMessageW(owner, WM_NULL, 0, 0);
    return chosen;
}

}  // namespace orvel::player::win32
