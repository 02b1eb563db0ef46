// The launcher's main sequence over a small port for message boxes, files and starting programs.
#include "launcher.hpp"

#include <optional>
#include <utility>

namespace orvel::setup {

// An empty folder gets no separator, which leaves the bare file name. "D:\disc" gains a backslash,
// while "D:\" and "D:/" are used as they are.
std::string besideLauncher(std::string_view folder, std::string_view file) {
    std::string path(folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += file;
    return path;
}

// Nothing is put between the closing quote and the arguments, so non-empty arguments must bring
// their own leading space, as " /Q" does. The quotes keep a path with spaces together as one
// program name.
std::string quotedCommandLine(std::string_view program, std::string_view arguments) {
    std::string line = "\"";
    line += program;
    line += '"';
    line += arguments;
    return line;
}

bool installerSucceeded(std::uint32_t code) {
    return code == 0 || code == kRestartRequired || code == kRestartStarted || code == kNewerVersionPresent;
}

std::string decimal(std::uint32_t n) {
    // Ten digits are enough for the largest 32-bit value, 4294967295. They are stored lowest first
    // and read back in reverse: 3010 is stored as 0, 1, 0, 3. The do-while lets 0 still give one
    // digit.
    char digits[10];
    int i = 0;
    do {
        digits[i++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    std::string s;
    while (i) s += digits[--i];
    return s;
}

namespace {

constexpr const char* kFailureTitle = "Cannot install";

// A box, unless quiet: then the log and the exit code are all that tell.
void tell(LauncherPort& port, const Switches& switches, const std::string& text, BoxIcon icon) {
    if (!switches.quiet) port.tell(text, kFailureTitle, icon);
}

}  // namespace

std::uint32_t runSetup(LauncherPort& port, const Switches& switches, std::string_view launcherFolder) {
    // Help is answered before anything is logged or read, and its box appears even with quiet set
    // because it goes straight to the port.
    if (switches.help) {
        port.tell(kUsageText, "Setup", BoxIcon::Information);
        return 0;
    }
    port.log(std::string("Setup started from ") + std::string(launcherFolder) + (switches.quiet ? ", quiet" : ""));

    std::string infPath = "setup.inf";
    FileHead inf = port.readHead(infPath, kHeadBytes);
    // Only an absent file leads to the second place. One that exists but cannot be read ends the
    // run below, with infPath naming the file that was tried last.
    if (inf.status == FileHead::Status::Absent) {
        infPath = besideLauncher(launcherFolder, "setup.inf");
        inf = port.readHead(infPath, kHeadBytes);
    }
    if (inf.status != FileHead::Status::Read) {
        port.log("Cannot open " + infPath + ": " + inf.reason);
        tell(port, switches, "Cannot open setup.inf", BoxIcon::None);
        port.log("Exit code 1");
        return 1;
    }
    std::string_view head = inf.bytes;
    TextForm form = takeByteOrderMark(head);
    // Declared outside the block because head becomes a view into it and is still read afterwards.
    std::string converted;
    if (form == TextForm::Ansi) {
        converted = port.fromAnsi(head);
        head = converted, form = TextForm::Utf8;
    }
    // firstLineOf keeps the line's LF, which would otherwise break the question and the log line
    // in two.
    const std::string productName = removeCharacter(firstLineOf(head, form), '\n');
    port.log("Product from " + infPath + ": " + productName);

    const std::string ask = question(productName);
    if (switches.quiet) {
        port.log(ask + " Yes (quiet)");
    } else {
        const bool yes = port.askYesNo(ask, "Install");
        port.log(ask + (yes ? " Yes" : " No"));
        if (!yes) {
            port.log("Exit code 0");
            return 0;
        }
    }

    // Holds the first failure only; a later one is still told and logged but does not replace it.
    std::optional<std::uint32_t> failure;
    bool restart = false;
    // Each installer runs to its end before the next starts; a failure is told and the sequence
    // goes on, so a failed run-time install does not keep phase 2 from running.
    for (auto [file, arguments] :
         {std::pair{kRuntimeInstaller, kRuntimeArguments}, std::pair{kPhase2Installer, std::string_view{}}}) {
        const std::string program = besideLauncher(launcherFolder, file);
        const std::string commandLine = quotedCommandLine(program, arguments);
        port.log("Starting " + commandLine);
        const Started run = port.runAndWait(program, commandLine);
        if (!run.started) {
            port.log("Cannot start " + program + ": " + run.reason);
            tell(port, switches, "Cannot start " + program + ":\n" + run.reason, BoxIcon::Error);
            // A program that never started has no exit code of its own, so 1 stands in for it.
            if (!failure) failure = 1;
            continue;
        }
        port.log("Exit code " + decimal(run.exitCode) + " from " + program);
        if (!installerSucceeded(run.exitCode)) {
            tell(port, switches, program + " failed with exit code " + decimal(run.exitCode) + ".", BoxIcon::Error);
            if (!failure) failure = run.exitCode;
        } else if (run.exitCode == kRestartRequired || run.exitCode == kRestartStarted) {
            restart = true;
        }
    }
    // A failure outranks a restart: codes 3010 then 5 return 5, while 3010 then 0 return 3010. A
    // 1641 is also returned as 3010, and 1638 counts as plain success.
    const std::uint32_t exitCode = failure ? *failure : restart ? kRestartRequired : 0;
    port.log("Exit code " + decimal(exitCode));
    return exitCode;
}

}  // namespace orvel::setup
