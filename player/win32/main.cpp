// orvel3.exe: starting the program loads and shows the player window; it ends with the window.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "player_window.hpp"
#include "single_instance.hpp"
#include "win32/command_line.hpp"
#include "win32/full_path.hpp"
#include "win32/wide.hpp"

namespace {

// The arguments in UTF-16, as given: the narrow ones would lose every name outside the code page.
std::wstring commandLineFile() {
    const std::vector<std::wstring> args = orvel::win32::commandLine();
    // "Open with" passes the file quoted; an unquoted path with spaces arrives in pieces.
    std::wstring file;
    for (std::size_t i = 1; i < args.size(); ++i) file += (i > 1 ? L" " : L"") + args[i];
    // Made absolute here, in the folder it was given from: a running player that takes it over
    // has a current folder of its own.
    if (file.empty()) return file;
    return orvel::win32::fullPath(file).value_or(file);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    const std::wstring file = commandLineFile();
    // A second start gives its file to the running player and ends without a window.
    orvel::player::win32::SingleInstance one;
    if (!one.claim(file.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{file})) return 0;

    orvel::player::win32::PlayerWindow window(instance);
    if (!window.create(showCommand, file.empty(), file.empty())) return 1;
    window.openFromCommandLine(orvel::win32::narrow(file));

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Key preview: the window sees the key first; the control gets it unless the window used it up.
        if (window.previewKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
