// The engine's callback object as a port, and the wrappers every command calls it through.
#pragma once

#include <cstdint>
#include <string>

namespace orvel::plugin {

// The nine engine members the plug-in calls. Strings are UTF-8. Any member may throw
// ScriptError (the engine raised an error, or its answer did not convert).
class HostCallbacks {
public:
    virtual ~HostCallbacks() = default;
    virtual std::string CBGetCommandName(const std::string& commandLine) = 0;
    virtual std::string CBGetBrackets(const std::string& commandLine) = 0;
    virtual std::int32_t CBCountBracketElements(const std::string& brackets) = 0;
    // `number` counts from 1.
    virtual std::string CBGetBracketElement(const std::string& brackets, std::int32_t number) = 0;
    virtual std::int32_t CBGetElementType(const std::string& element) = 0;
    virtual double CBGetNumElementValue(const std::string& element) = 0;
    virtual std::string CBGetStringElementValue(const std::string& element) = 0;
    virtual void CBDebugMessage(const std::string& message) = 0;
    virtual void CBSetString(const std::string& name, const std::string& value) = 0;
};

// The wrappers take the possibly empty `callbacks` reference: called while it is empty (no
// setCallbacks yet) they throw ScriptError{kErrObjectNotSet, ...}.
std::string getCommandName(HostCallbacks* callbacks, const std::string& commandLine);
std::string getBrackets(HostCallbacks* callbacks, const std::string& commandLine);
std::int32_t countBracketElements(HostCallbacks* callbacks, const std::string& brackets);
std::string getBracketElement(HostCallbacks* callbacks, const std::string& brackets, std::int32_t number);
std::int32_t getElementType(HostCallbacks* callbacks, const std::string& element);
double getNumElementValue(HostCallbacks* callbacks, const std::string& element);
std::string getStringElementValue(HostCallbacks* callbacks, const std::string& element);
void debugMessage(HostCallbacks* callbacks, const std::string& message);
void setStringVariable(HostCallbacks* callbacks, const std::string& name, const std::string& value);

}  // namespace orvel::plugin
