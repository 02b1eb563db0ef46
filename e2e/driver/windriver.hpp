// windriver's parts, split by what they do to the desktop: finding windows (finding.cpp),
// reading them (reading.cpp) and acting on them (acting.cpp). Each command of the driver is one
// function here; windriver.cpp holds the table of their names and usage lines, and main.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orvel::driver {

enum Exit { kDone = 0, kNotFound = 2, kUsage = 3, kTimedOut = 4 };

struct Options {
    std::string command;
    std::string caption;       // exact window text of the top-level window
    std::string className;     // window class of the top-level window
    int controlId = -1;        // a child by its identifier
    std::string controlClass;  // or the first child of this class
    int index = 0;             // ... the n-th such child
    std::string part;          // or an element the window draws itself, by its accessible name
    DWORD timeoutMs = 10000;
    bool dpiAware = false;  // read places in real pixels, not as a 96-DPI program would see them
    bool hidden = false;    // the top-level window may be hidden (its children exist by then)
    std::vector<std::string> rest;
};

// The windows a command acts on: the top-level window the options name and the control in it
// (the window itself when no control is named).
struct Found {
    HWND top = nullptr;
    HWND w = nullptr;
    long part = 0;      // with --part: its number among `w`'s accessible children
    RECT partPlace{};  // ... and its place in `w`'s client area
};

// Finding: a window's identity, and windows by caption, class, owner, id or class of control.
std::string windowText(HWND w);
std::string classOf(HWND w);
HWND findTop(const Options& o);
HWND waitTop(const Options& o);
// The target of an action: the named child if one was asked for, else the window itself.
HWND target(HWND top, const Options& o);
// The part the options name, in the target `f.w`, waited for as a window is; false when none came.
bool waitPart(Found& f, const Options& o);
// A message box that a window with the caption owns: a dialog's own question (it may bear the
// dialog's caption too, so a search by caption alone could find either of the two).
HWND waitOwnedBox(const Options& o);
// An open popup menu, or null.
HWND visibleMenu();
int goneCommand(const Options& o, const Found& f);
int countCommand(const Options& o, const Found& f);

// Reading: what a window shows, printed on stdout.
// A message box's text: the static control of the dialog that holds the message.
std::string messageText(HWND box);
// A message box as its user sees it: the visible buttons, the icon and the message.
void printBox(HWND box);
int printText(const Options& o, const Found& f);
int childrenCommand(const Options& o, const Found& f);
int rectCommand(const Options& o, const Found& f);
int resourcesCommand(const Options& o, const Found& f);
int tooltipsCommand(const Options& o, const Found& f);
int itemsCommand(const Options& o, const Found& f);
int comboCommand(const Options& o, const Found& f);
int scrollposCommand(const Options& o, const Found& f);
int scrollinfoCommand(const Options& o, const Found& f);
int waittextCommand(const Options& o, const Found& f);
int trayiconCommand(const Options& o, const Found& f);
int modulesCommand(const Options& o, const Found& f);
int accessibleCommand(const Options& o, const Found& f);
int focusCommand(const Options& o, const Found& f);
int shownCommand(const Options& o, const Found& f);

// Acting: messages posted or sent as a user's input would come, and programs run.
int msgboxCommand(const Options& o, const Found& f);
int boxCommand(const Options& o, const Found& f);
int ownedboxCommand(const Options& o, const Found& f);
int keyCommand(const Options& o, const Found& f);
int clickCommand(const Options& o, const Found& f);
int buttonCommand(const Options& o, const Found& f);
int postCommand(const Options& o, const Found& f);
int closeCommand(const Options& o, const Found& f);
int settextCommand(const Options& o, const Found& f);
int scrollCommand(const Options& o, const Found& f);
int wheelCommand(const Options& o, const Found& f);
int dblclickCommand(const Options& o, const Found& f);
int sendCommand(const Options& o, const Found& f);
int dropCommand(const Options& o, const Found& f);
int appcommandCommand(const Options& o, const Found& f);
int traymenuCommand(const Options& o, const Found& f);
int chordCommand(const Options& o, const Found& f);
int dragCommand(const Options& o, const Found& f);
int contextmenuCommand(const Options& o, const Found& f);
int runCommand(const Options& o, const Found& f);
int monkeyCommand(const Options& o, const Found& f);
int highcontrastCommand(const Options& o, const Found& f);
int soundCommand(const Options& o, const Found& f);

}  // namespace orvel::driver
