// The fake engine's splitter and recorder.
#include "fakes/fake_engine.hpp"

#include <cstdlib>

#include "core/script_error.hpp"
#include "fakes/command_splitter.hpp"

namespace orvel::plugin::testing {
namespace {

// Plays the engine for the tests: it parses command lines, hands out elements and keeps messages
// and variables for later checks. Every CB member first goes through record, which logs the call
// and may throw, and only then does its work. An element counts as literal when it has both an
// opening and a closing quote.
bool isQuoted(const std::string& element) {
    return element.size() >= 2 && element.front() == '"' && element.back() == '"';
}

}  // namespace

std::vector<std::string> splitElements(const std::string& brackets) { return elementsOf(brackets); }

// Calls are numbered from 1 per member, including those made before this one; 0 fails every call.
// Repeated use adds further failing calls.
void FakeEngine::failOn(const std::string& member, int nth) { failing_[member].insert(nth); }

std::vector<std::string> FakeEngine::memberOrder() const {
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.substr(0, c.find('(')));
    return names;
}

// The call is logged before the throw, so failed calls appear in the log too, but the member's own
// effect does not happen.
void FakeEngine::record(const std::string& member, const std::vector<std::string>& args) {
    std::string line = member + "(";
    for (std::size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
    calls.push_back(line + ")");
    const int n = ++seen_[member];
    if (auto it = failing_.find(member); it != failing_.end() && (it->second.count(0) || it->second.count(n))) {
        throw ScriptError(kEngineError, member + " failed");
    }
}

std::string FakeEngine::CBGetCommandName(const std::string& commandLine) {
    record("CBGetCommandName", {commandLine});
    return commandNameOf(commandLine);
}

std::string FakeEngine::CBGetBrackets(const std::string& commandLine) {
    record("CBGetBrackets", {commandLine});
    return bracketsOf(commandLine);
}

std::int32_t FakeEngine::CBCountBracketElements(const std::string& brackets) {
    record("CBCountBracketElements", {brackets});
    // Lets a test report a count that disagrees with the elements, including zero or a negative
    // one.
    if (countOverride) return *countOverride;
    return static_cast<std::int32_t>(splitElements(brackets).size());
}

std::string FakeEngine::CBGetBracketElement(const std::string& brackets, std::int32_t number) {
    record("CBGetBracketElement", {brackets, std::to_string(number)});
    const auto elements = splitElements(brackets);
    // Numbers start at 1, so 0 and anything past the last element fail.
    if (number < 1 || static_cast<std::size_t>(number) > elements.size()) {
        throw ScriptError(kEngineError, "no element " + std::to_string(number));
    }
    return elements[static_cast<std::size_t>(number - 1)];
}

std::int32_t FakeEngine::CBGetElementType(const std::string& element) {
    record("CBGetElementType", {element});
    // Overrides are looked up by the element's raw text, quotes included.
    if (auto it = typeOverrides.find(element); it != typeOverrides.end()) return it->second;
    return isQuoted(element) ? 1 : 0;
}

double FakeEngine::CBGetNumElementValue(const std::string& element) {
    record("CBGetNumElementValue", {element});
    // Text that does not start with a number gives 0.
    return std::strtod(element.c_str(), nullptr);
}

std::string FakeEngine::CBGetStringElementValue(const std::string& element) {
    record("CBGetStringElementValue", {element});
    return isQuoted(element) ? element.substr(1, element.size() - 2) : element;
}

void FakeEngine::CBDebugMessage(const std::string& message) {
    record("CBDebugMessage", {message});
    messages.push_back(message);
}

void FakeEngine::CBSetString(const std::string& name, const std::string& value) {
    record("CBSetString", {name, value});
    // The map keeps the latest value per name, while the log keeps each write in order.
    variables[name] = value;
    variableLog.push_back(name + "=" + value);
}

}  // namespace orvel::plugin::testing
