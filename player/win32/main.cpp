// orvel3.exe: starting the program loads and shows the player window; it ends with the window.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "player_window.hpp"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    orvel::player::win32::PlayerWindow window(instance);
    if (!window.create(showCommand)) return 1;

    // "Open with" passes the file quoted; an unquoted path with spaces arrives in pieces.
    std::string file;
    for (int i = 1; i < __argc; ++i) file += (i > 1 ? " " : "") + std::string(__argv[i]);
    window.openFromCommandLine(file);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        window.previewKey(msg);  // key preview: the window sees the key first, the control still gets it
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
