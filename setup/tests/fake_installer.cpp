// A stand-in installer for the launcher's end-to-end tests: appends "start <path> <args>" and,
// after a pause that lets an overlap show, "end <path>" to the file named by ORVEL_INSTALL_LOG.
#include <windows.h>

#include <cstdio>

namespace {
void append(const char* log, const char* what, const char* text) {
    if (FILE* f = std::fopen(log, "a")) {
        std::fprintf(f, "%s %s\n", what, text);
        std::fclose(f);
    }
}
}  // namespace

int main() {
    char log[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("ORVEL_INSTALL_LOG", log, MAX_PATH)) return 2;
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    append(log, "start", GetCommandLineA());
    Sleep(700);
    append(log, "end", self);
    return 0;
}
