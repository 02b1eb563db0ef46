// The launcher's command-line switches.
#include "switches.hpp"

#include <initializer_list>
#include <string_view>

namespace orvel::setup {

// Turns the program's arguments into a Switches value and holds the text that explains them.
// parseSwitches goes through the list once, strips one leading "/" or "-" and compares the rest
// with fixed words, so a later log file replaces an earlier one. The words stand both here and in
// parseSwitches, so a new switch has to be added in both places.
const char* const kUsageText =
    "setup [/quiet] [/log FILE] [/?]\n"
    "\n"
    "/quiet, /q, /s\tInstall without asking and without messages.\n"
    "/log FILE\tAppend every step to FILE.\n"
    "/?, /h, /help\tShow this text.\n"
    "\n"
    "Exit code: 0 when everything succeeded; 3010 when an installer needs a restart; "
    "otherwise the first failing installer's exit code, or 1 when it could not be started "
    "or setup.inf could not be opened.";

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Folds ASCII letters alone, so the result does not depend on the locale.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (sameIgnoringCase(name, n)) return true;
    return false;
}

}  // namespace

Switches parseSwitches(const std::vector<std::string>& arguments) {
    Switches s;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view a = arguments[i];
        if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) continue;
        a.remove_prefix(1);
        if (isOneOf(a, {"quiet", "q", "s"})) {
            s.quiet = true;
        } else if (isOneOf(a, {"?", "h", "help"})) {
            s.help = true;
        } else if (isOneOf(a, {"log"}) && i + 1 < arguments.size()) {
            // Steps over the file name as well: "/log /quiet" logs to "/quiet" and leaves quiet
            // off.
            s.logFile = arguments[++i];
        }
    }
    return s;
}

}  // namespace orvel::setup
