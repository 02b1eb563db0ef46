// The one error of the plug-in core: what fails a command towards the engine.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace orvel::plugin {

// An automation-style failure: `number` is HRESULT-like, `description` and `source` UTF-8.
// Every port member throws this (and nothing else) for its failures; the COM shell turns it
// into a failure HRESULT with error information. An empty source is the plug-in itself; a
// host's own error keeps the host's.
class ScriptError : public std::exception {
public:
    ScriptError(std::int32_t errorNumber, std::string errorDescription, std::string errorSource = {})
        : number(errorNumber), description(std::move(errorDescription)), source(std::move(errorSource)) {}
    const char* what() const noexcept override { return description.c_str(); }

    std::int32_t number;
    std::string description;
    std::string source;
};

// Numbers the core itself raises.
inline constexpr std::int32_t kErrObjectNotSet = static_cast<std::int32_t>(0x800A005Bu);
inline constexpr std::int32_t kErrCannotCreateObject = static_cast<std::int32_t>(0x800A01ADu);

}  // namespace orvel::plugin
