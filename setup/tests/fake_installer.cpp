// A stand-in installer for the launcher's end-to-end tests. It appends to the UTF-8 file named by
// ORVEL_INSTALL_LOG: "start <command line>", "in <current folder>" and, after a pause that lets
// an overlap show, "end <own path> <code>"; then exits with the code in ORVEL_EXIT_<NAME> (its
// file name without ".exe", upper-cased, "-" as "_"), 0 without one.
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>

namespace {

std::wstring environment(const std::wstring& name) {
    wchar_t value[32768];
    const DWORD n = GetEnvironmentVariableW(name.c_str(), value, 32768);
    return n && n < 32768 ? std::wstring(value, n) : std::wstring();
}

void append(const std::wstring& log, const wchar_t* what, const std::wstring& text) {
    const std::wstring line = std::wstring(what) + L" " + text + L"\n";
    std::string bytes(line.size() * 3, '\0');
    bytes.resize(
        static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(),
                                                static_cast<int>(bytes.size()), nullptr, nullptr)));
    if (FILE* f = _wfopen(log.c_str(), L"ab")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

}  // namespace

int main() {
    const std::wstring log = environment(L"ORVEL_INSTALL_LOG");
    if (log.empty()) return 2;
    wchar_t self[32768] = {};
    GetModuleFileNameW(nullptr, self, 32768);
    wchar_t here[32768] = {};
    GetCurrentDirectoryW(32768, here);

    std::wstring name = self;
    name = name.substr(name.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.size() - 4);
    for (auto& c : name) c = c == L'-' ? L'_' : static_cast<wchar_t>(std::towupper(c));
    const std::wstring code = environment(L"ORVEL_EXIT_" + name);
    const int exitCode = code.empty() ? 0 : static_cast<int>(std::wcstoul(code.c_str(), nullptr, 10));

    append(log, L"start", GetCommandLineW());
    append(log, L"in", here);
    Sleep(700);
    append(log, L"end", std::wstring(self) + L" " + std::to_wstring(exitCode));
    return exitCode;
}
