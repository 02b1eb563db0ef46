// windriver: the end-to-end tests' hands on the desktop. It finds windows by caption or class,
// reads their text, presses message-box buttons, posts keys and clicks, and runs programs with a
// time limit. One action per run; the result is the exit code (0 done, 2 not found, 3 usage,
// 4 timed out), and anything read is printed on stdout in UTF-8; arguments are read as UTF-16, so
// names in any script reach it whole. The commands are named functions of finding.cpp,
// reading.cpp and acting.cpp; this file holds their table, the options and main.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/command_line.hpp"
#include "win32/wide.hpp"
#include "windriver.hpp"

namespace {

using namespace orvel::driver;
using orvel::win32::narrow;

bool parse(int argc, char** argv, Options& o) {
    if (argc < 2) return false;
    o.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--") {  // the rest, options included, belongs to the program to run
            for (++i; i < argc; ++i) o.rest.emplace_back(argv[i]);
            break;
        }
        if (a == "--caption") o.caption = value();
        else if (a == "--class") o.className = value();
        else if (a == "--id") o.controlId = std::atoi(value().c_str());
        else if (a == "--control") o.controlClass = value();
        else if (a == "--part") o.part = value();
        else if (a == "--index") o.index = std::atoi(value().c_str());
        else if (a == "--timeout") o.timeoutMs = static_cast<DWORD>(std::strtoul(value().c_str(), nullptr, 10));
        else if (a == "--dpi-aware") o.dpiAware = true;
        else if (a == "--hidden") o.hidden = true;
        else o.rest.push_back(a);
    }
    return true;
}

// Commands on the desktop or on files need no window; the others wait for theirs first.
enum class Needs { Nothing, Window };

// The functions in the table capture nothing, so they convert to this plain function pointer. What
// they return becomes the exit code.
struct Command {
    const char* name;
    const char* help;  // its lines in the usage text
    Needs needs;
    int (*run)(const Options& o, const Found& f);
};

const Command kCommands[] = {
    {"wait", "  wait                 wait until the window exists\n", Needs::Window, printText},
    {"gone", "  gone                 wait until it no longer exists\n", Needs::Nothing, goneCommand},
    {"text", "  text                 print its text (or the control's)\n", Needs::Window, printText},
    {"children", "  children             print every child: id, class, rectangle, text\n", Needs::Window,
     childrenCommand},
    {"rect", "  rect                 print window and client rectangles (screen, client size)\n", Needs::Window,
     rectCommand},
    {"msgbox", "  msgbox BUTTON        print a message box's text, then press ok|cancel|yes|no|...\n", Needs::Window,
     msgboxCommand},
    {"box", "  box BUTTON           print a message box's buttons, icon and text, then press BUTTON\n", Needs::Window,
     boxCommand},
    {"ownedbox", "  ownedbox BUTTON      wait for a message box owned by the window, print its text, press BUTTON\n",
     Needs::Nothing, ownedboxCommand},
    {"resources", "  resources FILE       print a program's icon 101 size, manifest size and file version\n",
     Needs::Nothing, resourcesCommand},
    {"key",
     "  key KEY...           post key down/up of each key (a letter or a virtual-key number; shift+KEY\n"
     "                       holds Shift)\n",
     Needs::Window, keyCommand},
    {"click", "  click [X Y]          post a left click at X,Y of the target (default: its centre)\n", Needs::Window,
     clickCommand},
    {"button", "  button               press a button control (BM_CLICK), or a part by its default action\n",
     Needs::Window, buttonCommand},
    {"post",
     "  post                 press a button control by a posted click: returns at once, even when\n"
     "                       the press opens a modal box\n",
     Needs::Window, postCommand},
    {"close", "  close                post WM_CLOSE\n", Needs::Window, closeCommand},
    {"tooltips", "  tooltips             print every tooltip of the window's thread: control id, text\n", Needs::Window,
     tooltipsCommand},
    {"items", "  items                print a list box's selected row and its rows\n", Needs::Window, itemsCommand},
    {"combo", "  combo                print a combo box's selected index and that item's text\n", Needs::Window,
     comboCommand},
    {"settext", "  settext TEXT         set the target's text (WM_SETTEXT)\n", Needs::Window, settextCommand},
    {"scroll", "  scroll N             move a scroll bar control to N as its user would (thumb let go at N)\n",
     Needs::Window, scrollCommand},
    {"scrollpos", "  scrollpos            print a scroll bar control's position\n", Needs::Window, scrollposCommand},
    {"scrollinfo", "  scrollinfo           print a scroll bar control's position, range, page and dragged position\n",
     Needs::Window, scrollinfoCommand},
    {"wheel", "  wheel N              post the target N notches of the mouse wheel (negative: towards the user)\n",
     Needs::Window, wheelCommand},
    {"dblclick", "  dblclick [X Y]       post a left double-click at X,Y of the target (default: its centre)\n",
     Needs::Window, dblclickCommand},
    {"count", "  count                print how many visible top-level windows match\n", Needs::Nothing, countCommand},
    {"waittext", "  waittext TEXT        wait until the target's text is TEXT (it may show only a moment)\n",
     Needs::Window, waittextCommand},
    {"send", "  send MSG WPARAM LPARAM  send a message (numbers) and print its result\n", Needs::Window, sendCommand},
    {"drop", "  drop FILE...         post WM_DROPFILES with the files, as a drag from the desktop would\n",
     Needs::Window, dropCommand},
    {"appcommand", "  appcommand N         send WM_APPCOMMAND with command N, as a media key would\n", Needs::Window,
     appcommandCommand},
    {"trayicon", "  trayicon ID          ask the notification area whether the window's icon ID exists\n",
     Needs::Window, trayiconCommand},
    {"traymenu",
     "  traymenu MSG [KEY...]  post the icon's callback (MSG a mouse message number), then keys to\n"
     "                       the menu it opens\n",
     Needs::Window, traymenuCommand},
    {"chord",
     "  chord MOD KEY...     post key down/up of each key while MOD (ctrl, shift) is held in the\n"
     "                       target thread's key state, as a real press of both would have it\n",
     Needs::Window, chordCommand},
    {"drag",
     "  drag X1 Y1 X2 Y2 [MS] post a press at X1,Y1 of the target, moves to X2,Y2 and the release there\n"
     "                       after MS milliseconds (50)\n",
     Needs::Window, dragCommand},
    {"contextmenu",
     "  contextmenu X Y [KEY...]  post the target's parent a right-click menu request at X,Y of the\n"
     "                       target, then keys to the menu it opens\n",
     Needs::Window, contextmenuCommand},
    {"run", "  run -- PROGRAM [ARGS]  run a program and print its exit code; ended on timeout\n", Needs::Nothing,
     runCommand},
    {"monkey",
     "  monkey SEED ACTIONS PAUSE_MS EXE SAVE_FOLDER FILE...  seeded random actions on the player\n"
     "                       window (EXE \"-\": no second starts); fails when it stops answering\n",
     Needs::Window, monkeyCommand},
    {"modules", "  modules              print the full path of every module loaded in the window's process\n",
     Needs::Window, modulesCommand},
    {"accessible", "  accessible           print the target's accessible name, value, role, state and children\n",
     Needs::Window, accessibleCommand},
    {"focus", "  focus                print the control that has the keyboard focus: id, class\n", Needs::Window,
     focusCommand},
    {"highcontrast",
     "  highcontrast on|off  switch the system's high-contrast mode, telling every window; where the\n"
     "                       system keeps it (Wine), the window's program is given the answer\n",
     Needs::Window, highcontrastCommand},
    {"shown", "  shown                print whether the window is visible, minimised, in front\n", Needs::Window,
     shownCommand},
    // Proves the audio path: plays a WAV file to its end.
    {"sound", "  sound FILE.wav       play a WAV file to its end\n", Needs::Nothing, soundCommand},
};

void usage() {
    std::fputs(
        "windriver COMMAND [--caption TEXT] [--class NAME] [--id N | --control CLASS [--index N] | --part NAME]\n"
        "                  [--timeout MS] [--dpi-aware] [--hidden] [ARGS]\n",
        stdout);
    for (const Command& c : kCommands) std::fputs(c.help, stdout);
    std::fputs("\n", stdout);
}

const Command* findCommand(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace

int main() {
    std::vector<std::string> args;
    for (const std::wstring& a : orvel::win32::commandLine()) args.push_back(narrow(a));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Options o;
    if (!parse(static_cast<int>(argv.size()), argv.data(), o)) {
        usage();
        return kUsage;
    }
    if (o.dpiAware) {
        using SetAwareFn = BOOL(WINAPI*)();
        if (auto setAware = reinterpret_cast<SetAwareFn>(
                reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware"))))
            setAware();
    }
    const Command* command = findCommand(o.command);
    Found f;
    // An unknown command still looks for its window first, so a missing window is reported as such.
    if (!command || command->needs == Needs::Window) {
        f.top = waitTop(o);
        if (!f.top) {
            std::printf("no window caption=\"%s\" class=\"%s\"\n", o.caption.c_str(), o.className.c_str());
            return kNotFound;
        }
        f.w = target(f.top, o);
        if (!f.w || (!o.part.empty() && !waitPart(f, o))) {
            std::printf("no such control\n");
            return kNotFound;
        }
    }
    if (!command) {
        usage();
        return kUsage;
    }
    const int code = command->run(o, f);
    std::fflush(stdout);
    return code;
}
