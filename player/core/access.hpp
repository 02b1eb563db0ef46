// What the keyboard and a screen reader get of the window: the order Tab walks, what a key does
// on the control that has the focus, and the seek bar's value in words.
#pragma once

#include <string>
#include <string_view>

#include "player.hpp"

namespace orvel::player {

// Every control a mouse can use, by its name in the window, in reading order: the seek bar, the
// transport row left to right, the playlist's buttons, the list, and the close button last.
inline constexpr std::string_view kFocusRing[] = {"pos",      "play",     "Command5", "Command2",
                                                  "Command4", "Command6", "Command1", "Command7",
                                                  "Command8", "Check1",   "playlist", "Command3"};

// The control Tab (or Shift+Tab) moves to from `from`; from a control outside the ring, the first
// (or the last).
std::string_view nextInRing(std::string_view from, bool backward);

enum class ControlRole { Button, Check, List, SeekBar, Other };
enum class FocusKey { None, Next, Previous, Press, PlayPause, Hide };

// What a key pressed on the focused control does beyond the control's own handling (the seek bar
// takes its arrows and pages itself). Keys are virtual-key codes.
FocusKey focusKeyAction(ControlRole focused, int virtualKey, bool shift);

// The seek bar's value as a screen reader says it: the elapsed time the time display shows, or
// the bar's percentage while the display holds a message instead of a time.
std::string seekValueText(const Controls& controls);

}  // namespace orvel::player
