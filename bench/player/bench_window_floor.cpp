// The floor of the window benchmark: the least a Win32 program does to show a painted window.
#include <windows.h>

namespace {

LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // BeginPaint clears the update region and has the background erased with the class brush.
    // Without it Windows would keep sending WM_PAINT.
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    if (msg == WM_DESTROY) {
        // Makes GetMessageA return 0, which ends the loop in WinMain.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "benchEmptyWindow";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, wc.lpszClassName, "empty", WS_POPUP | WS_MINIMIZEBOX, 100, 100, 289, 191, nullptr,
                             nullptr, instance, nullptr);
    ShowWindow(w, SW_SHOW);
    // Sends the first WM_PAINT straight to proc, before the message loop starts.
    UpdateWindow(w);
    MSG msg;
    // Comparing with 0 also stops the loop on -1, the error result.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
