// setup.exe: asks whether to install the product named in "setup.inf", then runs the two
// installers beside it, each to its end. No window of its own; wide names throughout.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "launcher.hpp"
#include "win32/command_line.hpp"
#include "win32/error_text.hpp"
#include "win32/module_path.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace {

using namespace orvel::setup;
using orvel::win32::UniqueFile;
using orvel::win32::UniqueKernelHandle;

using orvel::win32::errorText;
using orvel::win32::narrow;
using orvel::win32::widen;

class SystemLauncher final : public LauncherPort {
public:
    bool askYesNo(const std::string& text, const std::string& title, BoxIcon icon) override {
        return MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(), MB_YESNO | look(icon)) == IDYES;
    }

    void tell(const std::string& text, const std::string& title, BoxIcon icon) override {
        MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(), MB_OK | look(icon));
    }

    Started runAndWait(const std::string& program, const std::string& commandLine) override {
        // The application name is the full path, so the program search order is never consulted;
        // the current folder and the environment are the launcher's own.
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        std::wstring line = widen(commandLine);  // CreateProcessW may write into it
        // TRUE passes on inheritable handles; the log's is not among them, as it was opened
        // without security attributes.
        if (!CreateProcessW(widen(program).c_str(), line.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                            nullptr, &startup, &info))
            return {false, 0, errorText(GetLastError())};
        const UniqueKernelHandle process(info.hProcess);
        const UniqueKernelHandle thread(info.hThread);  // closed first, as it was made last
        // Waits without a time limit, and for this process alone, not for others it may have
        // started.
        WaitForSingleObject(process.get(), INFINITE);
        DWORD code = 0;
        // An exit code that cannot be fetched counts as failure 1, not as success.
        if (!GetExitCodeProcess(process.get(), &code)) code = 1;
        return {true, code, {}};
    }

    FileHead readHead(const std::string& path, std::size_t limit) override {
        const UniqueFile file(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            // Fetched at once, since a later Windows call may overwrite it.
            const DWORD error = GetLastError();
            const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
            return {absent ? FileHead::Status::Absent : FileHead::Status::Failed, {}, errorText(error)};
        }
        std::string bytes(limit, '\0');
        std::size_t got = 0;
        DWORD n = 0;
        // ReadFile may deliver less than asked, so reading goes on until the limit is reached or
        // zero bytes mark the end of the file.
        while (got < limit && ReadFile(file.get(), bytes.data() + got, static_cast<DWORD>(limit - got), &n, nullptr) &&
               n)
            got += n;
        bytes.resize(got);
        return {FileHead::Status::Read, bytes, {}};
    }

    std::string fromAnsi(std::string_view bytes) override { return narrow(orvel::win32::fromAnsi(bytes)); }

    std::string tempFolder() override {
        wchar_t path[MAX_PATH + 1];
        const DWORD n = GetTempPathW(MAX_PATH + 1, path);
        return n && n <= MAX_PATH ? narrow(std::wstring(path, n)) : std::string();
    }

    LogOpened openLog(const std::string& path) override {
        // Appended to by whole lines, so two runs logging to one file never tear each other's lines.
        log_.reset(CreateFileW(widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (log_) return {true, 0, {}};
        const DWORD error = GetLastError();
        return {false, error, errorText(error)};
    }

    void log(const std::string& line) override {
        if (!log_) return;
        SYSTEMTIME t;
        GetLocalTime(&t);
        // Pads to two digits: 7 gives "07".
        auto two = [](WORD v) {
            return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
        };
        const std::string entry = decimal(t.wYear) + "-" + two(t.wMonth) + "-" + two(t.wDay) + " " + two(t.wHour) +
                                  ":" + two(t.wMinute) + ":" + two(t.wSecond) + " " + line + "\r\n";
        DWORD written = 0;
        // The entry goes out with its line end in a single write; splitting it would let another
        // run's line fall in between.
        WriteFile(log_.get(), entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr);
    }

private:
    static UINT look(BoxIcon icon) {
        switch (icon) {
        case BoxIcon::Error: return MB_ICONERROR;
        case BoxIcon::Warning: return MB_ICONWARNING;
        case BoxIcon::Information: return MB_ICONINFORMATION;
        case BoxIcon::None: break;
        }
        return 0;
    }

    UniqueFile log_;
};

std::vector<std::string> arguments() {
    const std::vector<std::wstring> args = orvel::win32::commandLine();
    std::vector<std::string> out;
    // Starts at 1 because the first entry is the program's name.
    for (std::size_t i = 1; i < args.size(); ++i) out.push_back(narrow(args[i]));
    return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const Switches switches = parseSwitches(arguments());
    SystemLauncher system;
    return static_cast<int>(runSetup(system, switches, narrow(orvel::win32::moduleFolder(nullptr))));
}
