// Small pieces every handler shares (internal to the core).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/commands.hpp"

namespace orvel::plugin::detail {

inline FileSystem& fileSystemOf(const Ports& ports) {
    if (!ports.fileSystem) throw ScriptError(kErrCannotCreateObject, "Cannot create object");
    return *ports.fileSystem;
}

inline Browser& browserOf(const Ports& ports) {
    if (!ports.browser) throw ScriptError(kErrCannotCreateObject, "Cannot create object");
    return *ports.browser;
}

// stem + "[" + n + "]", n in plain decimal.
inline std::string numberedVariable(std::string_view stem, std::int64_t n) {
    std::string name(stem);
    name += '[';
    name += std::to_string(n);
    name += ']';
    return name;
}

// Runs one step of a continue-on-error handler: a failing step is abandoned, the next runs.
template <typename Step>
bool tryStep(Step&& step) {
    try {
        step();
        return true;
    } catch (const ScriptError&) {
        return false;
    }
}

}  // namespace orvel::plugin::detail
