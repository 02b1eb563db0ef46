// The launcher's command-line switches.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvel::setup {

struct Switches {
    bool quiet = false;  // no question and no boxes: the answer is Yes
    bool help = false;
    std::optional<std::string> logFile;    // UTF-8 path, appended to
    std::vector<std::string> phase2Extra;  // every argument after "--", for phase2.exe
    std::string usageError;                // the first fault of the command line; empty when none
};

// The arguments after the program's name. Switches start with "/" or "-" and match in any case:
// quiet, q, s; log FILE; ?, h, help. Any other switch is a usage error, and so is a "log" whose
// next argument is missing, empty or itself a switch. Everything after "--" belongs to phase2.exe.
// Arguments that are not switches are ignored.
Switches parseSwitches(const std::vector<std::string>& arguments);

// The text of the usage box.
extern const char* const kUsageText;

}  // namespace orvel::setup
