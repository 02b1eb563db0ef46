// The launcher's command-line switches.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvel::setup {

struct Switches {
    bool quiet = false;  // no question and no boxes: the answer is Yes
    bool help = false;
    std::optional<std::string> logFile;  // UTF-8 path, appended to
};

// The arguments after the program's name. Switches start with "/" or "-" and match in any case:
// quiet, q, s; log FILE; ?, h, help. Anything else is ignored, a "log" without a file too.
Switches parseSwitches(const std::vector<std::string>& arguments);

// The text of the usage box.
extern const char* const kUsageText;

}  // namespace orvel::setup
