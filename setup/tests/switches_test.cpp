// The launcher's switches: which arguments mean what, in any case, with "/" or "-"; which are
// usage errors; what goes to phase2.exe.
#include "switches.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvel::setup {
namespace {

using Args = std::vector<std::string>;

TEST(Switches, Table) {
    struct Case {
        Args arguments;
        bool quiet, help;
        std::optional<std::string> log;
        std::string error;  // empty: none
        Args phase2 = {};
    } const cases[] = {
        {{}, false, false, {}, ""},
        {{"/quiet"}, true, false, {}, ""},
        {{"/QUIET"}, true, false, {}, ""},
        {{"-Quiet"}, true, false, {}, ""},
        {{"/q"}, true, false, {}, ""},
        {{"/S"}, true, false, {}, ""},
        {{"-s"}, true, false, {}, ""},
        {{"/?"}, false, true, {}, ""},
        {{"-?"}, false, true, {}, ""},
        {{"/h"}, false, true, {}, ""},
        {{"/HELP"}, false, true, {}, ""},
        {{"/log", "C:\\Temp\\Диск setup.log"}, false, false, "C:\\Temp\\Диск setup.log", ""},
        {{"/quiet", "/log", "x.log"}, true, false, "x.log", ""},
        {{"/log", "a.log", "/log", "b.log"}, false, false, "b.log", ""},
        {{"/s", "/?"}, true, true, {}, ""},
        // Arguments that are not switches are ignored, as they always were.
        {{"quiet", "", "C:\\x"}, false, false, {}, ""},
        // Usage errors: the first is kept; parsing goes on, so a quiet switch anywhere holds.
        {{"/silent"}, false, false, {}, "Unknown switch /silent"},
        {{"/qn", "/passive"}, false, false, {}, "Unknown switch /qn"},
        {{"--help"}, false, false, {}, "Unknown switch --help"},
        {{"/quite", "/q"}, true, false, {}, "Unknown switch /quite"},
        {{"/"}, false, false, {}, "Unknown switch /"},
        {{"-"}, false, false, {}, "Unknown switch -"},
        {{"/quietly"}, false, false, {}, "Unknown switch /quietly"},
        {{"/logfile", "a.log"}, false, false, {}, "Unknown switch /logfile"},
        {{"/log"}, false, false, {}, "/log needs a file name after it"},
        {{"-LOG", "/quiet"}, true, false, {}, "-LOG needs a file name after it"},
        {{"/log", "-x"}, false, false, {}, "/log needs a file name after it"},
        {{"/log", ""}, false, false, {}, "/log needs a file name after it"},
        {{"/log", "--", "a"}, false, false, {}, "/log needs a file name after it", {"a"}},
        {{"/?", "/bogus"}, false, true, {}, "Unknown switch /bogus"},
        // After "--" everything is phase2.exe's, switches and "--" included.
        {{"/q", "--", "/S", "--", "/bogus", "/log"}, true, false, {}, "", {"/S", "--", "/bogus", "/log"}},
        {{"--"}, false, false, {}, ""},
        {{"--", "/q"}, false, false, {}, "", {"/q"}},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.arguments) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const Switches s = parseSwitches(c.arguments);
        EXPECT_EQ(s.quiet, c.quiet);
        EXPECT_EQ(s.help, c.help);
        EXPECT_EQ(s.logFile, c.log);
        EXPECT_EQ(s.usageError, c.error);
        EXPECT_EQ(s.phase2Extra, c.phase2);
    }
}

}  // namespace
}  // namespace orvel::setup
