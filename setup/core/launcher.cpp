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

std::string quotedCommandLine(std::string_view program, std::string_view arguments) {
    std::string line = "\"";
    line += program;
    line += '"';
    if (!arguments.empty()) {
        line += ' ';
        line += arguments;
    }
    return line;
}

std::string quoteArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(argument);
    // Backslashes count only before a quote: there, and before the closing quote, they are doubled.
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string runtimeArguments(const SetupInf& inf, bool quiet) {
    if (quiet && inf.runtimeQuietArgs) return *inf.runtimeQuietArgs;
    return inf.runtimeArgs ? *inf.runtimeArgs : std::string(kRuntimeArguments);
}

std::string phase2Arguments(const SetupInf& inf, bool quiet, const std::vector<std::string>& extra) {
    std::string arguments = quiet && inf.phase2QuietArgs ? *inf.phase2QuietArgs : inf.phase2Args.value_or("");
    for (const std::string& a : extra) {
        if (!arguments.empty()) arguments += ' ';
        arguments += quoteArgument(a);
    }
    return arguments;
}

std::string fillInserts(std::string_view text, std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (next >= '1' && next <= '9') {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            if (text.substr(i + 1, j - i - 1) == "1") out += name;
            // A printf form after the number, "%1!s!", belongs to the insert.
            if (j < text.size() && text[j] == '!') {
                const auto close = text.find('!', j + 1);
                if (close != std::string_view::npos) j = close + 1;
            }
            i = j - 1;
        } else {
            out += '%';
        }
    }
    return out;
}

std::string safeFileName(std::string_view name) {
    std::string out;
    std::size_t characters = 0;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        const bool lead = (u & 0xC0) != 0x80;
        if (lead && characters++ == kSafeNameLimit) break;
        const bool forbidden = u < 0x20 || u == 0x7F || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
        out += forbidden ? '_' : c;
    }
    return out;
}

std::string defaultLogPath(std::string_view tempFolder, std::string_view productName) {
    return besideLauncher(tempFolder, productName.empty() ? std::string("setup.log")
                                                          : safeFileName(productName) + "-setup.log");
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

struct InfRead {
    std::string path;
    std::optional<SetupInf> inf;  // nothing: the file could not be read
    std::string reason;
};

InfRead readSetupInf(LauncherPort& port, std::string_view launcherFolder) {
    InfRead r{"setup.inf", {}, {}};
    // One byte beyond the limit tells whether the file goes on.
    FileHead head = port.readHead(r.path, kInfBytes + 1);
    if (head.status == FileHead::Status::Absent) {
        r.path = besideLauncher(launcherFolder, "setup.inf");
        head = port.readHead(r.path, kInfBytes + 1);
    }
    if (head.status != FileHead::Status::Read) {
        r.reason = fillInserts(head.reason, r.path);
        return r;
    }
    const bool complete = head.bytes.size() <= kInfBytes;
    std::string_view bytes = head.bytes;
    if (!complete) bytes = bytes.substr(0, kInfBytes);
    TextForm form = takeByteOrderMark(bytes);
    std::string text;
    if (form == TextForm::Ansi) {
        // Without a mark, bytes that are UTF-8 throughout are taken for UTF-8; a cut last line
        // must not spoil that, so the check ends at the last line break of a file that goes on.
        std::string_view whole = bytes;
        if (!complete && whole.rfind('\n') != std::string_view::npos) whole = whole.substr(0, whole.rfind('\n') + 1);
        text = isUtf8(whole) ? decodeText(bytes, TextForm::Utf8) : port.fromAnsi(bytes);
    } else {
        text = decodeText(bytes, form);
    }
    r.inf = parseSetupInf(text, complete);
    return r;
}

}  // namespace

std::uint32_t runSetup(LauncherPort& port, const Switches& switches, std::string_view launcherFolder) {
    if (switches.help && switches.usageError.empty()) {
        port.tell(kUsageText, "Setup", BoxIcon::Information);
        return 0;
    }
    // Steps before the log is open wait here; the log's own name may come from setup.inf.
    std::vector<std::string> early;
    early.push_back(std::string("Setup started from ") + std::string(launcherFolder) + (switches.quiet ? ", quiet" : ""));
    if (!switches.usageError.empty()) early.push_back("Usage error: " + switches.usageError);

    const InfRead read = readSetupInf(port, launcherFolder);
    const std::string productName = read.inf ? read.inf->productName : std::string();
    if (!read.inf) {
        early.push_back("Cannot open " + read.path + ": " + read.reason);
    } else if (productName.empty()) {
        early.push_back("No product name on the first line of " + read.path);
    } else {
        early.push_back("Product from " + read.path + ": " + productName);
        for (const std::string& key : read.inf->unknownKeys)
            early.push_back("Unknown key in " + read.path + " ignored: " + key);
    }

    std::optional<std::string> logPath = switches.logFile;
    if (!logPath && switches.quiet) logPath = defaultLogPath(port.tempFolder(), productName);
    if (logPath) {
        const LogOpened log = port.openLog(*logPath);
        if (!log.opened) {
            if (switches.quiet)
                return !switches.usageError.empty() ? kInvalidParameter : log.code ? log.code : 1;
            port.tell("Cannot open the log " + *logPath + ":\n" + fillInserts(log.reason, *logPath), kFailureTitle,
                      BoxIcon::Warning);
        }
    }
    for (const std::string& line : early) port.log(line);

    auto end = [&port](std::uint32_t code) {
        port.log("Exit code " + decimal(code));
        return code;
    };
    if (!switches.usageError.empty()) {
        // The usage box of /?, with the fault on top.
        if (!switches.quiet) port.tell(switches.usageError + "\n\n" + kUsageText, "Setup", BoxIcon::Error);
        return end(kInvalidParameter);
    }
    if (productName.empty()) {
        tell(port, switches, "Cannot open setup.inf", BoxIcon::None);
        return end(1);
    }
    const SetupInf& inf = *read.inf;

    const std::string ask = question(productName);
    if (switches.quiet) {
        port.log(ask + " Yes (quiet)");
    } else {
        const bool yes = port.askYesNo(ask, "Install", BoxIcon::None);
        port.log(ask + (yes ? " Yes" : " No"));
        if (!yes) return end(0);
    }

    std::optional<std::uint32_t> failure;
    bool restart = false, restartStarted = false;
    // Each installer runs to its end before the next starts. One that cannot be started is told
    // and the next still runs; a failed run-time install stops a quiet run and asks otherwise;
    // a restart under way stops everything.
    const std::pair<std::string_view, std::string> steps[] = {
        {kRuntimeInstaller, runtimeArguments(inf, switches.quiet)},
        {kPhase2Installer, phase2Arguments(inf, switches.quiet, switches.phase2Extra)},
    };
    for (std::size_t step = 0; step < 2; ++step) {
        const bool last = step == 1;
        const std::string program = besideLauncher(launcherFolder, steps[step].first);
        const std::string commandLine = quotedCommandLine(program, steps[step].second);
        port.log("Starting " + commandLine);
        const Started run = port.runAndWait(program, commandLine);
        if (!run.started) {
            const std::string reason = fillInserts(run.reason, program);
            port.log("Cannot start " + program + ": " + reason);
            tell(port, switches, "Cannot start " + program + ":\n" + reason, BoxIcon::Error);
            if (!failure) failure = 1;
            continue;
        }
        port.log("Exit code " + decimal(run.exitCode) + " from " + program);
        if (run.exitCode == kRestartStarted) {
            restartStarted = true;
            if (!last) port.log(program + " has started a restart: nothing more is started");
            break;
        }
        if (run.exitCode == kRestartRequired) restart = true;
        if (installerSucceeded(run.exitCode)) continue;
        if (!failure) failure = run.exitCode;
        const std::string failed = program + " failed with exit code " + decimal(run.exitCode) + ".";
        if (last) {
            tell(port, switches, failed, BoxIcon::Error);
        } else if (switches.quiet) {
            port.log(std::string(kPhase2Installer) + " is not started after that failure");
            break;
        } else {
            const std::string goOn = "Continue with " + productName + " anyway?";
            const bool yes = port.askYesNo(failed + "\n\n" + goOn, kFailureTitle, BoxIcon::Warning);
            port.log(goOn + (yes ? " Yes" : " No"));
            if (!yes) break;
        }
    }
    return end(failure ? *failure : restartStarted ? kRestartStarted : restart ? kRestartRequired : 0);
}

}  // namespace orvel::setup
