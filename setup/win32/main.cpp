// setup.exe: asks whether to install the product named in "setup.inf", then runs the two
// installers beside it, each to its end. No window of its own.
#include <windows.h>

#include <string>

#include "launcher.hpp"
#include "setup_inf.hpp"
#include "win32/error_text.hpp"
#include "win32/unique_handle.hpp"

namespace {

using orvel::win32::UniqueKernelHandle;

class SystemLauncher final : public orvel::setup::LauncherPort {
public:
    bool askYesNo(const std::string& text, const std::string& title) override {
        return MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_YESNO) == IDYES;
    }

    void tell(const std::string& text, const std::string& title, bool error) override {
        MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | (error ? MB_ICONERROR : 0u));
    }

    std::optional<std::string> runAndWait(const std::string& program, const std::string& commandLine) override {
        // The application name is the full path, so the program search order is never consulted.
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        std::string line = commandLine;  // CreateProcessA may write into it
        if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                            nullptr, &startup, &info))
            return orvel::win32::errorText(GetLastError());
        const UniqueKernelHandle process(info.hProcess);
        const UniqueKernelHandle thread(info.hThread);  // closed first, as it was made last
        WaitForSingleObject(process.get(), INFINITE);
        return std::nullopt;
    }
};

// The folder this program was started from, without a trailing separator.
std::string launcherFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    SystemLauncher system;
    // "setup.inf" comes from the current folder, the installers from the launcher's own.
    return orvel::setup::runSetup(system, orvel::setup::readFirstLine("setup.inf"), launcherFolder());
}
