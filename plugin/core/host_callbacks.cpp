// Wrappers over the engine's callback object: each one fails cleanly while none is set.
#include "core/host_callbacks.hpp"

#include "core/script_error.hpp"

namespace orvel::plugin {
namespace {

// Turns a possibly null callback pointer into a usable reference, then forwards each parsing,
// debug or variable call through it. Every wrapper goes through engine() first, so a null pointer
// ends in a ScriptError before a member is called. Arguments and results pass unchanged, and an
// error thrown by the member itself travels on to the caller, since nothing here catches it.
HostCallbacks& engine(HostCallbacks* callbacks) {
    if (!callbacks) throw ScriptError(kErrObjectNotSet, "Object variable not set");
    return *callbacks;
}

}  // namespace

std::string getCommandName(HostCallbacks* callbacks, const std::string& commandLine) {
    return engine(callbacks).CBGetCommandName(commandLine);
}

std::string getBrackets(HostCallbacks* callbacks, const std::string& commandLine) {
    return engine(callbacks).CBGetBrackets(commandLine);
}

std::int32_t countBracketElements(HostCallbacks* callbacks, const std::string& brackets) {
    return engine(callbacks).CBCountBracketElements(brackets);
}

// `number` goes on as given, with no range check here; a number past the last element is left to
// the engine to answer or refuse.
std::string getBracketElement(HostCallbacks* callbacks, const std::string& brackets, std::int32_t number) {
    return engine(callbacks).CBGetBracketElement(brackets, number);
}

std::int32_t getElementType(HostCallbacks* callbacks, const std::string& element) {
    return engine(callbacks).CBGetElementType(element);
}

double getNumElementValue(HostCallbacks* callbacks, const std::string& element) {
    return engine(callbacks).CBGetNumElementValue(element);
}

std::string getStringElementValue(HostCallbacks* callbacks, const std::string& element) {
    return engine(callbacks).CBGetStringElementValue(element);
}

void debugMessage(HostCallbacks* callbacks, const std::string& message) { engine(callbacks).CBDebugMessage(message); }

void setStringVariable(HostCallbacks* callbacks, const std::string& name, const std::string& value) {
    engine(callbacks).CBSetString(name, value);
}

}  // namespace orvel::plugin
