// setup.exe: asks whether to install the product named in "setup.inf", then runs the two
// installers beside it, each to its end. No window of its own; wide names throughout.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "launcher.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace {

using namespace orvel::setup;
using orvel::win32::UniqueFile;
using orvel::win32::UniqueKernelHandle;

using orvel::win32::narrow;
using orvel::win32::widen;

// The system's text for an error code, without its line break and full stop. Not the shared
// errorTextW: its number formatting links the C library's printf family, 29 KB of this program.
std::string reasonFor(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n ? narrow({buffer, n}) : "Error " + decimal(code);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

class SystemLauncher final : public LauncherPort {
public:
    explicit SystemLauncher(const std::optional<std::string>& logFile) {
        // Appended to by whole lines, so two runs logging to one file never tear each other's lines.
        if (logFile)
            log_.reset(CreateFileW(widen(*logFile).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    }

    bool askYesNo(const std::string& text, const std::string& title) override {
        return MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(), MB_YESNO) == IDYES;
    }

    void tell(const std::string& text, const std::string& title, BoxIcon icon) override {
        const UINT look = icon == BoxIcon::Error ? MB_ICONERROR : icon == BoxIcon::Information ? MB_ICONINFORMATION : 0;
        MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(), MB_OK | look);
    }

    Started runAndWait(const std::string& program, const std::string& commandLine) override {
        // The application name is the full path, so the program search order is never consulted;
        // the current folder and the environment are the launcher's own.
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        std::wstring line = widen(commandLine);  // CreateProcessW may write into it
        if (!CreateProcessW(widen(program).c_str(), line.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                            nullptr, &startup, &info))
            return {false, 0, reasonFor(GetLastError())};
        const UniqueKernelHandle process(info.hProcess);
        const UniqueKernelHandle thread(info.hThread);  // closed first, as it was made last
        WaitForSingleObject(process.get(), INFINITE);
        DWORD code = 0;
        if (!GetExitCodeProcess(process.get(), &code)) code = 1;
        return {true, code, {}};
    }

    FileHead readHead(const std::string& path, std::size_t limit) override {
        const UniqueFile file(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            const DWORD error = GetLastError();
            const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
            return {absent ? FileHead::Status::Absent : FileHead::Status::Failed, {}, reasonFor(error)};
        }
        std::string bytes(limit, '\0');
        std::size_t got = 0;
        DWORD n = 0;
        while (got < limit && ReadFile(file.get(), bytes.data() + got, static_cast<DWORD>(limit - got), &n, nullptr) &&
               n)
            got += n;
        bytes.resize(got);
        return {FileHead::Status::Read, bytes, {}};
    }

    std::string fromAnsi(std::string_view bytes) override {
        std::wstring text(bytes.size(), L'\0');
        text.resize(static_cast<std::size_t>(MultiByteToWideChar(
            CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), static_cast<int>(text.size()))));
        return narrow(text);
    }

    void log(const std::string& line) override {
        if (!log_) return;
        SYSTEMTIME t;
        GetLocalTime(&t);
        auto two = [](WORD v) {
            return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
        };
        const std::string entry = decimal(t.wYear) + "-" + two(t.wMonth) + "-" + two(t.wDay) + " " + two(t.wHour) +
                                  ":" + two(t.wMinute) + ":" + two(t.wSecond) + " " + line + "\r\n";
        DWORD written = 0;
        WriteFile(log_.get(), entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr);
    }

private:
    UniqueFile log_;
};

// The folder this program was started from, without a trailing separator; any length, any letters.
std::string launcherFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : narrow(std::wstring_view(path).substr(0, slash));
}

std::vector<std::string> arguments() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 1; argv && i < count; ++i) out.push_back(narrow(argv[i]));
    LocalFree(argv);
    return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const Switches switches = parseSwitches(arguments());
    SystemLauncher system(switches.logFile);
    return static_cast<int>(runSetup(system, switches, launcherFolder()));
}
