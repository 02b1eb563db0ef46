// The launcher's main sequence over a small port for message boxes, files and starting programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "setup_inf.hpp"
#include "switches.hpp"

namespace orvel::setup {

// The run-time redistributable's installer, beside the launcher; started with "/Q" unless
// setup.inf says otherwise.
inline constexpr std::string_view kRuntimeInstaller = "runtime-setup.exe";
inline constexpr std::string_view kRuntimeArguments = "/Q";
inline constexpr std::string_view kPhase2Installer = "phase2.exe";

// A command line the launcher will not run: the answer to a usage error.
inline constexpr std::uint32_t kInvalidParameter = 87;

// Installer exit codes with a meaning of their own.
inline constexpr std::uint32_t kRestartRequired = 3010;
inline constexpr std::uint32_t kRestartStarted = 1641;
inline constexpr std::uint32_t kNewerVersionPresent = 1638;

enum class BoxIcon { None, Error, Warning, Information };

struct FileHead {
    enum class Status { Read, Absent, Failed } status = Status::Failed;
    std::string bytes;   // at most the asked-for count, from the file's start
    std::string reason;  // the system's text when not read
};

struct LogOpened {
    bool opened = false;
    std::uint32_t code = 0;  // when not: the system's error code
    std::string reason;      // and its text
};

struct Started {
    bool started = false;
    std::uint32_t exitCode = 0;  // when started: the program's own code
    std::string reason;          // when not: the system's text
};

// What the launcher asks of the system. Texts and paths are UTF-8.
class LauncherPort {
public:
    virtual ~LauncherPort() = default;
    // A Yes/No box without owner; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& title, BoxIcon icon) = 0;
    // An OK box without owner.
    virtual void tell(const std::string& text, const std::string& title, BoxIcon icon) = 0;
    // Starts `program` (a full path) with `commandLine`, waits for its end, reads its exit code.
    virtual Started runAndWait(const std::string& program, const std::string& commandLine) = 0;
    // The first `limit` bytes of a file (fewer if it is shorter); others may read and write it meanwhile.
    virtual FileHead readHead(const std::string& path, std::size_t limit) = 0;
    virtual std::string fromAnsi(std::string_view bytes) = 0;
    // The user's folder for temporary files; empty when the system names none.
    virtual std::string tempFolder() = 0;
    // Opens `path` for appending; from then on log() writes there. Called once at most.
    virtual LogOpened openLog(const std::string& path) = 0;
    // One step for the log, if one is open; the port adds the time.
    virtual void log(const std::string& line) = 0;
};

// `folder` + "\" + `file`, with no doubled separator.
std::string besideLauncher(std::string_view folder, std::string_view file);

// The full, quoted program path, then a blank and `arguments` when there are any.
std::string quotedCommandLine(std::string_view program, std::string_view arguments);

// One argument as a program splitting its command line the C run-time's way gets it back.
std::string quoteArgument(std::string_view argument);

// The arguments for each installer: setup.inf's quiet key in quiet mode, else its plain key, else
// the default; phase2.exe also gets every argument after the launcher's "--".
std::string runtimeArguments(const SetupInf& inf, bool quiet);
std::string phase2Arguments(const SetupInf& inf, bool quiet, const std::vector<std::string>& extra);

// A system message fetched without its inserts, with "%1" (the only insert those messages about
// a file carry) filled by `name` and any other insert dropped; "%%" is a percent sign.
std::string fillInserts(std::string_view text, std::string_view name);

// `name` usable as part of a file name: characters no file name may hold become "_", control
// characters too, and it keeps at most kSafeNameLimit characters so that a suffix still fits.
inline constexpr std::size_t kSafeNameLimit = 100;
std::string safeFileName(std::string_view name);

// Where a quiet run logs without /log: "<temp>\<product>-setup.log", "setup.log" without a product.
std::string defaultLogPath(std::string_view tempFolder, std::string_view productName);

// Whether an installer's exit code means it did its work (restarts and newer versions included).
bool installerSucceeded(std::uint32_t code);

std::string decimal(std::uint32_t n);

// The whole run. "setup.inf" comes from the current folder, or from `launcherFolder` where the
// current folder has none; the installers always from `launcherFolder`. Returns the exit code:
// 87 for a usage error; in a quiet run, the system's code when the log cannot be opened; 0 when
// everything asked for succeeded (or the answer was No); else the first failing installer's code
// (1 when it did not start, or when "setup.inf" could not be read or names no product); else
// 1641 when an installer started a restart (nothing runs after it); else 3010 when one asked for
// a restart. A failing run-time install ends a quiet run before phase2.exe; interactively the
// user chooses whether phase2.exe still runs.
std::uint32_t runSetup(LauncherPort& port, const Switches& switches, std::string_view launcherFolder);

}  // namespace orvel::setup
