// The engine stand-ins' scripts: one action a line, each echoed as "> line" before its answer on
// stdout, and the way they print an HRESULT.
#pragma once

#include <windows.h>

#include <cstdio>
#include <istream>
#include <string>
#include <string_view>

#include "win32/wide.hpp"

namespace orvel::plugin::testing {

inline void say(const std::string& s) {
    std::printf("%s\n", s.c_str());
    std::fflush(stdout);
}

inline std::string hex(HRESULT hr) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08lX", static_cast<unsigned long>(hr));
    return b;
}

// Runs `act(command, rest)` for every line that is neither empty nor a "#" comment; `rest` is
// what follows the first space, in UTF-16.
template <typename Act>
void runScript(std::istream& in, Act&& act) {
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::printf("> %s\n", line.c_str());
        const size_t space = line.find(' ');
        act(std::string_view(line).substr(0, space),
            space == std::string::npos ? std::wstring() : orvel::win32::widen(line.substr(space + 1)));
    }
}

}  // namespace orvel::plugin::testing
