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
    long count = 0;
    for (std::size_t i = 0; i < s.size(); ++count) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so "\xC3\xA9" is one code
        // point of two bytes. A continuation byte in lead position matches nothing and gives 0,
        // which ends the count with -1.
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the text is refused here, before the loop below reads
        // its continuation bytes.
        if (n == 0 || i + n > s.size()) return -1;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
        i += n;
    }
    return count;
}

// Each byte becomes the code point of the same value, so any input gives well-formed UTF-8: 0xE9
// becomes the two bytes C3 A9. The cast to unsigned keeps bytes from 0x80 up from turning
// negative.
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

// Works out the expected switches with a second, simpler reading of the same arguments and
// compares it with what parseSwitches returns.
void switches(FuzzInput& in) {
    static const std::vector<std::string_view> pieces = {
        "/", "-", "quiet", "Q", "s", "log", "LOG", "?", "h", "Help", " ", "x", "\\", "C:\\setup.log", "\xC3\xA9"};
    std::vector<std::string> args;
    for (std::size_t n = in.below(8), i = 0; i < n; ++i) args.push_back(in.text(pieces, 4));
    const Switches s = parseSwitches(args);
    bool quiet = false, help = false, log = false;
    // Arguments are read in order because "log" uses up the one after it. With "/log" then
    // "/quiet", log is set and quiet is not; with "/log" as the last argument, log stays unset.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string a = lower(args[i]);
        // A switch needs "/" or "-" and at least one character after it; anything else is passed
        // over.
        if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) continue;
        const std::string name = a.substr(1);
        quiet |= name == "quiet" || name == "q" || name == "s";
        help |= name == "?" || name == "h" || name == "help";
        // "log" takes the next argument as its file, whatever that looks like.
        if (name == "log" && i + 1 < args.size()) log = true, ++i;
    }
    FUZZ_CHECK(s.quiet == quiet && s.help == help);
    FUZZ_CHECK(s.logFile.has_value() == log);
}

void firstLine(FuzzInput& in) {
    const std::string file = in.rest();
    std::string_view head = file;
    TextForm form = takeByteOrderMark(head);
    // Must live as long as head, which becomes a view into it when the text is converted.
    std::string converted;
    if (form == TextForm::Ansi) {
        converted = latin1(head);
        // Once converted, the bytes are UTF-8, so the form has to change along with the view or
        // firstLineOf would be told the wrong encoding.
        head = converted, form = TextForm::Utf8;
    }
    const std::string line = firstLineOf(head, form);
    const long length = utf8Length(line);
    // The limit is held against code points, not bytes, so a line with non-ASCII characters may be
    // longer than the limit in bytes.
    FUZZ_CHECK(length >= 0 && static_cast<std::size_t>(length) <= kFirstLineLimit);
    const std::size_t lf = line.find('\n');
    // A line feed may appear only as the last character: in "Name\n" it is at 4 and the size is 5.
    // A line that ended with the text has none.
    FUZZ_CHECK(lf == std::string::npos || lf + 1 == line.size());
    FUZZ_CHECK(line.find('\x1A') == std::string::npos);
    const std::string name = removeCharacter(line, '\n');
    FUZZ_CHECK(question(name) == "Do you wish to install " + name + "?");
}

// Answers the launcher from the input and keeps counts and lists of what it did, which wholeRun
// checks afterwards.
struct InputSystem : LauncherPort {
    explicit InputSystem(FuzzInput& input) : in(input) {}
    FuzzInput& in;
    int asked = 0, told = 0;
    std::vector<std::string> started;
    std::vector<std::string> logged;

    bool askYesNo(const std::string&, const std::string&) override {
        ++asked;
        return in.flag();
    }
    void tell(const std::string&, const std::string&, BoxIcon) override { ++told; }
    Started runAndWait(const std::string& program, const std::string&) override {
        // Noted before the start may fail, so the list holds attempts. An installer that could not
        // be started still counts towards the two that are expected.
        started.push_back(program);
        static const std::vector<std::uint32_t> codes = {0, 0, 1, 3010, 1641, 1638, 1603, 0xFFFFFFFFu};
        if (in.below(8) == 0) return {false, 0, "cannot"};
        return {true, in.below(8) ? in.pick(codes) : in.word(), {}};
    }
    FileHead readHead(const std::string&, std::size_t limit) override {
        const std::uint32_t k = in.below(8);
        if (k == 0) return {FileHead::Status::Absent, {}, "absent"};
        if (k == 1) return {FileHead::Status::Failed, {}, "failed"};
        std::string bytes = in.bytes(limit + 8);
        // More than the limit is requested from the input, then cut, so the launcher never
        // receives a longer head than it asked for.
        if (bytes.size() > limit) bytes.resize(limit);
        return {FileHead::Status::Read, bytes, {}};
    }
    std::string fromAnsi(std::string_view bytes) override { return latin1(bytes); }
    void log(const std::string& line) override { logged.push_back(line); }
};

void wholeRun(FuzzInput& in) {
    Switches s;
    s.quiet = in.flag();
    s.help = in.below(8) == 0;
    InputSystem sys(in);
    const std::string folder = in.flag() ? "C:\\Media\\Disc" : in.text(orvel::fuzz::kPathPieces, 4);
    const std::uint32_t code = runSetup(sys, s, folder);
    // Help takes priority over everything, quiet included: one box, code 0 and no installer. It
    // returns here because the checks on the log and on quiet runs do not apply to it.
    if (s.help) {
        FUZZ_CHECK(code == 0 && sys.told == 1 && sys.started.empty());
        return;
    }
    // The exit code must be the last line logged, so nothing may be logged after it.
    FUZZ_CHECK(!sys.logged.empty() && sys.logged.back() == "Exit code " + decimal(code));
    if (s.quiet) FUZZ_CHECK(sys.asked == 0 && sys.told == 0);
    // Both installers or none, the run-time first, each from the launcher's folder.
    FUZZ_CHECK(sys.started.empty() || sys.started.size() == 2);
    if (sys.started.size() == 2) {
        FUZZ_CHECK(sys.started[0] == besideLauncher(folder, kRuntimeInstaller));
        FUZZ_CHECK(sys.started[1] == besideLauncher(folder, kPhase2Installer));
    }
    // A run that started no installer has no installer's code to pass on, so only 0 and 1 are
    // possible.
    if (sys.started.empty()) FUZZ_CHECK(code == 0 || code == 1);
    if (code == kRestartRequired) FUZZ_CHECK(sys.started.size() == 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    // The first draw picks one of three tests, and the chosen one uses the input that is left.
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
