// The launcher's command-line switches.
#include "switches.hpp"

#include <initializer_list>
#include <string_view>

namespace orvel::setup {

// The header's extern declaration has to be seen before this line: a const pointer at namespace
// scope would otherwise be local to this file and the other users would not link.
const char* const kUsageText =
    "setup [/quiet] [/log FILE] [/?] [-- PHASE2-ARGUMENTS]\n"
    "\n"
    "/quiet, /q, /s\tInstall without asking and without messages.\n"
    "/log FILE\tAppend every step to FILE. Without it a quiet run logs to\n"
    "\t%TEMP%\\<product>-setup.log.\n"
    "/?, /h, /help\tShow this text.\n"
    "-- ...\t\tEverything after it goes to phase2.exe.\n"
    "\n"
    "Exit code: 0 when everything succeeded; 3010 when an installer needs a restart; "
    "1641 when an installer has started one (nothing runs after it); "
    "otherwise the first failing installer's exit code (a failed run-time install stops a quiet run "
    "before phase2.exe), 1 when an installer could not be started or setup.inf could not be read, "
    "87 for an unknown switch or a /log without its file.";

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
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

// The test for an empty argument must come first, as it guards a[0]. A lone "-" counts as a
// switch, with an empty name.
bool looksLikeSwitch(std::string_view a) { return !a.empty() && (a[0] == '/' || a[0] == '-'); }

}  // namespace

Switches parseSwitches(const std::vector<std::string>& arguments) {
    Switches s;
    // Parsing goes on after a fault so that a quiet switch anywhere still keeps every box away.
    auto fault = [&s](std::string text) {
        // Only the first fault is kept; later ones leave the text alone.
        if (s.usageError.empty()) s.usageError = std::move(text);
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Tested before looksLikeSwitch(), which would take "--" for a switch and end in a usage
        // error.
        if (argument == "--") {
            // When "--" comes last, the range is empty and so is the list.
            s.phase2Extra.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
            break;
        }
        if (!looksLikeSwitch(argument)) continue;
        const std::string_view name = std::string_view(argument).substr(1);
        if (isOneOf(name, {"quiet", "q", "s"})) {
            s.quiet = true;
        } else if (isOneOf(name, {"?", "h", "help"})) {
            s.help = true;
        } else if (isOneOf(name, {"log"})) {
            // The bound is tested before the element is read. A refused argument is not consumed:
            // "/log /quiet" records the fault and the next turn still sets `quiet`. With several
            // valid "/log" switches the last file wins.
            if (i + 1 < arguments.size() && !arguments[i + 1].empty() && !looksLikeSwitch(arguments[i + 1]))
                s.logFile = arguments[++i];
            else
                fault(argument + " needs a file name after it");
        } else {
            // "--quiet" ends here too, because only one leading character is removed and "-quiet"
            // is no known name.
            fault("Unknown switch " + argument);
        }
    }
    return s;
}

}  // namespace orvel::setup
