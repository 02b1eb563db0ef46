// orvel3.exe: starting the program loads and shows the player window; it ends with the window.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "player_window.hpp"
#include "win32/wide.hpp"

namespace {

// The arguments in UTF-16, as given: the narrow ones would lose every name outside the code page.
std::string commandLineFile() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return {};
    // "Open with" passes the file quoted; an unquoted path with spaces arrives in pieces.
    std::wstring file;
    for (int i = 1; i < argc; ++i) file += (i > 1 ? L" " : L"") + std::wstring(argv[i]);
    LocalFree(argv);
    return orvel::win32::narrow(file);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    orvel::player::win32::PlayerWindow window(instance);
    if (!window.create(showCommand)) return 1;
    window.openFromCommandLine(commandLineFile());

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        window.previewKey(msg);  // key preview: the window sees the key first, the control still gets it
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
