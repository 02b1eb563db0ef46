// The records a command passes by value: its parsed arguments and its typed result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvel::plugin {

// Type codes of an element (as the engine reports them) and of a command's result.
inline constexpr std::int32_t dtNumeric = 0;
inline constexpr std::int32_t dtLiteral = 1;

struct DataElement {
    std::int32_t dataType = dtNumeric;
    double num = 0;    // set for dtNumeric only
    std::string lit;   // set for dtLiteral only
    std::string text;  // the element's raw text, whatever its type
    bool operator==(const DataElement&) const = default;
};

struct CommandArguments {
    // As the engine reported it, even when 0 or negative.
    std::int32_t count = 0;
    // `count` entries when count >= 1; otherwise one blank entry.
    std::vector<DataElement> elements = std::vector<DataElement>(1);
};

struct CommandReturn {
    std::int32_t dataType = dtNumeric;
    double num = 0;
    std::string lit;
    bool usingReturnData = false;  // carried through; no handler reads it
};

}  // namespace orvel::plugin
