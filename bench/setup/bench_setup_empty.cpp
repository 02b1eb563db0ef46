// The floor for setup.exe's size: a windowed program that does nothing, built like it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
