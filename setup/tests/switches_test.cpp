// The launcher's switches: which arguments mean what, in any case, with "/" or "-".
#include "switches.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvel::setup {
namespace {

TEST(Switches, Table) {
    struct Case {
        std::vector<std::string> arguments;
        bool quiet, help;
        std::optional<std::string> log;
    } const cases[] = {
        {{}, false, false, {}},
        {{"/quiet"}, true, false, {}},
        {{"/QUIET"}, true, false, {}},
        {{"-Quiet"}, true, false, {}},
        {{"/q"}, true, false, {}},
        {{"/S"}, true, false, {}},
        {{"-s"}, true, false, {}},
        {{"/?"}, false, true, {}},
        {{"-?"}, false, true, {}},
        {{"/h"}, false, true, {}},
        {{"/HELP"}, false, true, {}},
        {{"/log", "C:\\Temp\\Диск setup.log"}, false, false, "C:\\Temp\\Диск setup.log"},
        {{"-LOG", "/quiet"}, false, false, "/quiet"},  // what follows /log is its file, whatever it looks like
        {{"/quiet", "/log", "x.log"}, true, false, "x.log"},
        {{"/log"}, false, false, {}},  // no file: nothing to write to
        {{"/log", "a.log", "/log", "b.log"}, false, false, "b.log"},
        {{"/quietly", "/qq", "quiet", "/", "-", "", "/x", "/logfile", "a.log"}, false, false, {}},
        {{"/s", "/?"}, true, true, {}},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.arguments) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const Switches s = parseSwitches(c.arguments);
        EXPECT_EQ(s.quiet, c.quiet);
        EXPECT_EQ(s.help, c.help);
        EXPECT_EQ(s.logFile, c.log);
    }
}

}  // namespace
}  // namespace orvel::setup
