// The launcher's main sequence over a small port for message boxes and starting programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel::setup {

// The run-time redistributable's installer, beside the launcher; started with " /Q".
inline constexpr std::string_view kRuntimeInstaller = "runtime-setup.exe";
inline constexpr std::string_view kRuntimeArguments = " /Q";
inline constexpr std::string_view kPhase2Installer = "phase2.exe";

// What the launcher asks of the system.
class LauncherPort {
public:
    virtual ~LauncherPort() = default;
    // A Yes/No box without owner or icon; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
    // An OK box without owner; `error` adds the error icon.
    virtual void tell(const std::string& text, const std::string& title, bool error) = 0;
    // Starts `program` (a full path) with `commandLine` and waits for its end. Nothing when it
    // ran, otherwise the system's reason why it could not be started.
    virtual std::optional<std::string> runAndWait(const std::string& program, const std::string& commandLine) = 0;
};

// `folder` + "\" + `file`, with no doubled separator.
std::string besideLauncher(std::string_view folder, std::string_view file);

// The full, quoted program path followed by its arguments.
std::string quotedCommandLine(std::string_view program, std::string_view arguments);

// The whole run: `firstLine` is what readFirstLine gave for "setup.inf"; the installers are
// started from `launcherFolder`. Returns the exit code: 0 when everything asked for ran (or
// the answer was No), 1 when "setup.inf" could not be opened or an installer did not start.
int runSetup(LauncherPort& port, const std::optional<std::string>& firstLine, std::string_view launcherFolder);

}  // namespace orvel::setup
