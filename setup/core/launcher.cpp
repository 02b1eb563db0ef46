// The launcher's main sequence over a small port for message boxes and starting programs.
#include "launcher.hpp"

#include "setup_inf.hpp"

namespace orvel::setup {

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
    line += arguments;
    return line;
}

int runSetup(LauncherPort& port, const std::optional<std::string>& firstLine, std::string_view launcherFolder) {
    if (!firstLine) {
        port.tell("Cannot open setup.inf", "Cannot install", false);
        return 1;
    }
    const std::string productName = removeCharacter(*firstLine, '\n');
    if (!port.askYesNo(question(productName), "Install")) return 0;

    int exitCode = 0;
    // Each installer runs to its end before the next starts; a failed start is reported and
    // the sequence goes on, so a missing run-time installer does not keep phase 2 from running.
    for (auto [file, arguments] : {std::pair{kRuntimeInstaller, kRuntimeArguments},
                                   std::pair{kPhase2Installer, std::string_view{}}}) {
        const std::string program = besideLauncher(launcherFolder, file);
        if (auto reason = port.runAndWait(program, quotedCommandLine(program, arguments))) {
            port.tell("Cannot start " + program + ":\n" + *reason, "Cannot install", true);
            exitCode = 1;
        }
    }
    return exitCode;
}

}  // namespace orvel::setup
