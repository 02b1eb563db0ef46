// The launcher: its switches, the first line of "setup.inf" in every encoding it reads, and the
// whole run over a system that answers from the fuzz input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "fuzz_input.hpp"
#include "launcher.hpp"
#include "text/utf8.hpp"

namespace {

using namespace orvel::setup;
using orvel::fuzz::FuzzInput;

// Code points of well-formed UTF-8, or -1.
long utf8Length(std::string_view s) {
    // The count goes up once per character, in the loop's own step, while i moves on by the
    // character's whole length at the end of the body.
    long count = 0;
    for (std::size_t i = 0; i < s.size(); ++count) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray trail
        // byte such as 0xA9 matches no case and gives 0, which ends in -1.
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A character cut off by the end of the text is refused here, before the loop below reads
        // its trail bytes.
        if (n == 0 || i + n > s.size()) return -1;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
        i += n;
    }
    return count;
}

// Each byte becomes the code point of the same number, so 0xE9 turns into C3 A9 and no byte can
// fail. It serves as the ANSI conversion for both firstLine and InputSystem.
std::string latin1(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) orvel::text::appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Reads the arguments a second time with a plain loop of its own and compares the outcome with
// what parseSwitches gave.
void switches(FuzzInput& in) {
    static const std::vector<std::string_view> pieces = {
        "/", "-", "--", "quiet", "Q", "s", "log", "LOG", "?", "h", "Help", " ", "x", "\\", "C:\\setup.log", "\xC3\xA9"};
    std::vector<std::string> args;
    for (std::size_t n = in.below(8), i = 0; i < n; ++i) args.push_back(in.text(pieces, 4));
    const Switches s = parseSwitches(args);
    bool quiet = false, help = false, log = false, fault = false;
    std::size_t extra = 0;
    auto isSwitch = [](const std::string& a) { return !a.empty() && (a[0] == '/' || a[0] == '-'); };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string a = lower(args[i]);
        // Whatever follows "--" is only counted, even if it looks like a switch: "/q", "--", "/x"
        // gives extra = 3 - 1 - 1 = 1 and no fault.
        if (a == "--") {
            extra = args.size() - i - 1;
            break;
        }
        // Empty and plain arguments are passed over without counting as a fault.
        if (!isSwitch(a)) continue;
        // Only one character comes off, so "--quiet" leaves "-quiet" and "/" leaves an empty name;
        // both are unknown and count as a fault.
        const std::string name = a.substr(1);
        const bool known = name == "quiet" || name == "q" || name == "s" || name == "?" || name == "h" ||
                           name == "help" || name == "log";
        fault |= !known;
        quiet |= name == "quiet" || name == "q" || name == "s";
        help |= name == "?" || name == "h" || name == "help";
        // "log" takes the next argument as its file unless that is missing, empty or a switch.
        if (name == "log") {
            // Stepping i past the file keeps it from being read as an argument of its own. "--"
            // counts as a switch here, so "/log", "--" is a fault, and the next turn still ends
            // the switches at "--".
            if (i + 1 < args.size() && !args[i + 1].empty() && !isSwitch(args[i + 1]))
                log = true, ++i;
            else
                fault = true;
        }
    }
    FUZZ_CHECK(s.quiet == quiet && s.help == help);
    FUZZ_CHECK(s.logFile.has_value() == log);
    FUZZ_CHECK(s.usageError.empty() == !fault);
    FUZZ_CHECK(s.phase2Extra.size() == extra);
}

void firstLine(FuzzInput& in) {
    const std::string file = in.rest();
    std::string_view head = file;
    TextForm form = takeByteOrderMark(head);
    // Declared outside the branch because head may view it until the line has been taken.
    std::string converted;
    // ANSI bytes are converted first and then read as UTF-8, so firstLineOf is not given the Ansi
    // form here.
    if (form == TextForm::Ansi) {
        converted = latin1(head);
        head = converted, form = TextForm::Utf8;
    }
    const std::string line = firstLineOf(head, form);
    const long length = utf8Length(line);
    // The limit counts code points, not bytes, so a line of two-byte characters may be longer than
    // kFirstLineLimit in bytes. The test for -1 comes first, since the cast would turn it into a
    // huge number.
    FUZZ_CHECK(length >= 0 && static_cast<std::size_t>(length) <= kFirstLineLimit);
    const std::size_t lf = line.find('\n');
    // A line feed may stand only at the very end: in "abc\n" it is at 3 and the size is 4.
    FUZZ_CHECK(lf == std::string::npos || lf + 1 == line.size());
    FUZZ_CHECK(line.find('\x1A') == std::string::npos);
    const std::string name = removeCharacter(line, '\n');
    FUZZ_CHECK(question(name) == "Do you wish to install " + name + "?");
}

// Answers each of the launcher's calls from the fuzz input and records what was asked of it, which
// wholeRun then checks. Answers are drawn in the order of the calls, so the same input repeats the
// same run. It holds the input by reference, which must outlive it.
struct InputSystem : LauncherPort {
    explicit InputSystem(FuzzInput& input) : in(input) {}
    FuzzInput& in;
    int asked = 0, told = 0;
    std::vector<std::string> started;
    std::vector<std::uint32_t> codes;  // of those that started and ended
    std::vector<std::string> logged;
    bool logFailed = false;

    bool askYesNo(const std::string&, const std::string&, BoxIcon) override {
        ++asked;
        return in.flag();
    }
    void tell(const std::string&, const std::string&, BoxIcon) override { ++told; }
    Started runAndWait(const std::string& program, const std::string&) override {
        // Recorded before the start can fail, so started may hold more entries than codes.
        started.push_back(program);
        // The "%1" is left in for the launcher to fill; the end of wholeRun checks that the
        // program's name took its place.
        if (in.below(8) == 0) return {false, 0, "cannot %1"};
        const std::uint32_t code = in.below(8) ? in.pick(kCodes) : in.word();
        codes.push_back(code);
        return {true, code, {}};
    }
    // 0 is listed twice, which gives success a double share of the picks.
    inline static const std::vector<std::uint32_t> kCodes = {0, 0, 1, 3010, 1641, 1638, 1603, 0xFFFFFFFFu};
    FileHead readHead(const std::string&, std::size_t limit) override {
        const std::uint32_t k = in.below(8);
        if (k == 0) return {FileHead::Status::Absent, {}, "absent"};
        if (k == 1) return {FileHead::Status::Failed, {}, "failed"};
        std::string bytes = in.bytes(limit + 8);
        // More than the limit may have been drawn, but a head never exceeds what the caller asked
        // for.
        if (bytes.size() > limit) bytes.resize(limit);
        return {FileHead::Status::Read, bytes, {}};
    }
    std::string fromAnsi(std::string_view bytes) override { return latin1(bytes); }
    std::string tempFolder() override { return in.flag() ? "C:\\Temp" : std::string(); }
    LogOpened openLog(const std::string& path) override {
        FUZZ_CHECK(!path.empty());
        if (in.below(8)) return {true, 0, {}};
        logFailed = true;
        // The error code may be 0 here, yet a quiet run must still end with a code from 1 to 3, so
        // the launcher cannot simply pass it on.
        return {false, in.below(4), "denied %1"};
    }
    void log(const std::string& line) override { logged.push_back(line); }
};

// Fills Switches by hand instead of through parseSwitches, so the run also meets combinations that
// no command line needs to produce. The expectations below come from the switches and from what
// InputSystem recorded.
void wholeRun(FuzzInput& in) {
    Switches s;
    s.quiet = in.flag();
    s.help = in.below(8) == 0;
    if (in.below(4) == 0) s.usageError = "Unknown switch /x";
    if (in.flag()) s.logFile = "C:\\a.log";
    if (in.flag()) s.phase2Extra = {"a b", "\\\""};
    InputSystem sys(in);
    const std::string folder = in.flag() ? "C:\\Media\\Disc" : in.text(orvel::fuzz::kPathPieces, 4);
    const std::uint32_t code = runSetup(sys, s, folder);
    // Help counts only without a usage error; with both set, the run falls through to the checks
    // for the error.
    if (s.help && s.usageError.empty()) {
        FUZZ_CHECK(code == 0 && sys.told == 1 && sys.started.empty());
        return;
    }
    if (s.quiet) FUZZ_CHECK(sys.asked == 0 && sys.told == 0);
    // Only a quiet run stops on a log that cannot be opened. Otherwise the run goes on and must
    // pass the checks below, the last logged line included.
    if (s.quiet && sys.logFailed) {
        // Nothing starts and nothing is written; the code says why.
        FUZZ_CHECK(sys.started.empty() && sys.logged.empty());
        FUZZ_CHECK(s.usageError.empty() ? code >= 1 && code < 4 : code == kInvalidParameter);
        return;
    }
    FUZZ_CHECK(!sys.logged.empty() && sys.logged.back() == "Exit code " + decimal(code));
    if (!s.usageError.empty()) FUZZ_CHECK(code == kInvalidParameter && sys.started.empty());
    // The run-time first, then phase 2, each from the launcher's folder; phase 2 is left out only
    // after a run-time install that failed or started a restart.
    FUZZ_CHECK(sys.started.size() <= 2);
    if (!sys.started.empty()) FUZZ_CHECK(sys.started[0] == besideLauncher(folder, kRuntimeInstaller));
    if (sys.started.size() == 2) FUZZ_CHECK(sys.started[1] == besideLauncher(folder, kPhase2Installer));
    // A single start means the run-time did start and its own code ended the run. Had it failed to
    // start, codes would be empty and the check would fail, so phase 2 must be tried in that case.
    if (sys.started.size() == 1) {
        FUZZ_CHECK(sys.codes.size() == 1);
        const std::uint32_t runtime = sys.codes[0];
        FUZZ_CHECK(runtime == kRestartStarted || !installerSucceeded(runtime));
        FUZZ_CHECK(code == runtime);
    }
    if (sys.started.empty()) FUZZ_CHECK(code == 0 || code == 1 || code == kInvalidParameter);
    // With a single start the code is a failure or a restart already begun, so a restart still to
    // be done can be reported only after both programs.
    if (code == kRestartRequired) FUZZ_CHECK(sys.started.size() == 2);
    // A system text's insert is the program's name.
    for (const std::string& program : sys.started) {
        const std::string cannot = "Cannot start " + program + ": ";
        // For a program X the whole line must read "Cannot start X: cannot X"; a "%1" left in
        // place fails here.
        for (const std::string& line : sys.logged)
            if (line.starts_with(cannot)) FUZZ_CHECK(line == cannot + "cannot " + program);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    // The first draw picks the part to test, and what is left of the input feeds it.
    switch (in.below(3)) {
    case 0:
        switches(in);
        break;
    case 1:
        firstLine(in);
        break;
    default:
        wholeRun(in);
        break;
    }
    return 0;
}
