// A fake game engine: splits command lines itself and records every callback in order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/host_callbacks.hpp"

namespace orvel::plugin::testing {

// Command lines look like   name("a literal", 12, -3.5)   : literals in double quotes,
// everything else numeric. The engine's own error is ScriptError{kEngineError, ...}.
class FakeEngine : public HostCallbacks {
public:
    static constexpr std::int32_t kEngineError = static_cast<std::int32_t>(0x800A0005u);

    std::vector<std::string> calls;                     // "CBName(arg, arg)" in call order
    std::map<std::string, std::string> variables;       // set through CBSetString
    std::vector<std::string> variableLog;               // "name=value" in order
    std::vector<std::string> messages;                  // CBDebugMessage texts
    std::map<std::string, std::int32_t> typeOverrides;  // element text -> type code to report
    std::optional<std::int32_t> countOverride;          // reported for any bracket text

    // Make the n-th call (1-based) of member `member` throw; 0 means every call. Adds up.
    void failOn(const std::string& member, int nth = 0);
    // Only the member names, for order checks.
    std::vector<std::string> memberOrder() const;

    std::string CBGetCommandName(const std::string& commandLine) override;
    std::string CBGetBrackets(const std::string& commandLine) override;
    std::int32_t CBCountBracketElements(const std::string& brackets) override;
    std::string CBGetBracketElement(const std::string& brackets, std::int32_t number) override;
    std::int32_t CBGetElementType(const std::string& element) override;
    double CBGetNumElementValue(const std::string& element) override;
    std::string CBGetStringElementValue(const std::string& element) override;
    void CBDebugMessage(const std::string& message) override;
    void CBSetString(const std::string& name, const std::string& value) override;

private:
    void record(const std::string& member, const std::vector<std::string>& args);
    std::map<std::string, std::set<int>> failing_;  // member -> which calls (0 = all)
    std::map<std::string, int> seen_;
};

// The splitter on its own, so tests can check what the fake engine sees.
std::vector<std::string> splitElements(const std::string& brackets);

}  // namespace orvel::plugin::testing
