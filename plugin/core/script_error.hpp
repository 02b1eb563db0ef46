// The one error of the plug-in core: what fails a command towards the engine.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace orvel::plugin {

// An automation-style failure: `number` is HRESULT-like, `description` UTF-8. Every port
// member throws this (and nothing else) for its failures; the COM shell turns it into a
// failure HRESULT with error information.
class ScriptError : public std::exception {
public:
    ScriptError(std::int32_t errorNumber, std::string errorDescription)
        : number(errorNumber), description(std::move(errorDescription)) {}
    const char* what() const noexcept override { return description.c_str(); }

    std::int32_t number;
    std::string description;
};

// Numbers the core itself raises.
inline constexpr std::int32_t kErrObjectNotSet = static_cast<std::int32_t>(0x800A005Bu);
inline constexpr std::int32_t kErrCannotCreateObject = static_cast<std::int32_t>(0x800A01ADu);

}  // namespace orvel::plugin
