// windriver's parts shared between its source files.
#pragma once

#include <windows.h>

#include <cstddef>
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

// What a screen reader reads of `w` through the system's accessible object for its client
// area: name, value, role, state, default action and place (in its parent's client area), then
// each child's name; 2 when there is no object. With `child`, the same of that element of it.
int printAccessible(HWND w, long child = 0);
// An element `w` draws itself (a button without a window of its own), found by its accessible
// name: its number among the object's children and its place in `w`'s client area.
bool findPart(HWND w, const std::string& name, long& child, RECT& place);
// The element's default action, as a reader asks for it; 0 when it was done.
int doDefaultAction(HWND w, long child);
// The control that has the keyboard focus in `top`'s thread: its identifier and class, and the
// part of it that has the focus where it draws parts of its own ("part=NAME").
int printFocus(HWND top);
// Turns the system's high-contrast mode on or off and tells every window; prints the mode after.
// Where the system keeps it as it was, windrop.dll answers for it inside `w`'s program.
int setHighContrast(HWND w, bool on);
// Runs windrop.dll's `function` on a thread of `w`'s program, with a copy of `data` as its
// parameter; 0 when it ran and answered 0.
int runHelper(HWND w, const char* function, const void* data, std::size_t bytes);

}  // namespace orvel::driver
