// The launcher's main sequence over a small port for message boxes, files and starting programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup_inf.hpp"
#include "switches.hpp"

namespace orvel::setup {

// The run-time redistributable's installer, beside the launcher; started with " /Q".
inline constexpr std::string_view kRuntimeInstaller = "runtime-setup.exe";
inline constexpr std::string_view kRuntimeArguments = " /Q";
inline constexpr std::string_view kPhase2Installer = "phase2.exe";

// Installer exit codes with a meaning of their own.
inline constexpr std::uint32_t kRestartRequired = 3010;
inline constexpr std::uint32_t kRestartStarted = 1641;
inline constexpr std::uint32_t kNewerVersionPresent = 1638;

enum class BoxIcon { None, Error, Information };

struct FileHead {
    enum class Status { Read, Absent, Failed } status = Status::Failed;
    std::string bytes;   // at most the asked-for count, from the file's start
    std::string reason;  // the system's text when not read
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
    // A Yes/No box without owner or icon; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
    // An OK box without owner.
    virtual void tell(const std::string& text, const std::string& title, BoxIcon icon) = 0;
    // Starts `program` (a full path) with `commandLine`, waits for its end, reads its exit code.
    virtual Started runAndWait(const std::string& program, const std::string& commandLine) = 0;
    // The first `limit` bytes of a file (fewer if it is shorter); others may read and write it meanwhile.
    virtual FileHead readHead(const std::string& path, std::size_t limit) = 0;
    virtual std::string fromAnsi(std::string_view bytes) = 0;
    // One step for the log, if there is one; the port adds the time.
    virtual void log(const std::string& line) = 0;
};

// `folder` + "\" + `file`, with no doubled separator.
std::string besideLauncher(std::string_view folder, std::string_view file);

// The full, quoted program path followed by its arguments.
std::string quotedCommandLine(std::string_view program, std::string_view arguments);

// Whether an installer's exit code means it did its work (restarts and newer versions included).
bool installerSucceeded(std::uint32_t code);

std::string decimal(std::uint32_t n);

// The whole run. "setup.inf" comes from the current folder, or from `launcherFolder` where the
// current folder has none; the installers always from `launcherFolder`. Returns the exit code:
// 0 when everything asked for succeeded (or the answer was No); else the first failing
// installer's code (1 when it did not start, or when "setup.inf" could not be opened); else
// 3010 when an installer asked for a restart.
std::uint32_t runSetup(LauncherPort& port, const Switches& switches, std::string_view launcherFolder);

}  // namespace orvel::setup
