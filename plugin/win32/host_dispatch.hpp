// The engine's callback object behind the core's HostCallbacks port: late-bound calls through
// its IDispatch, every argument by reference, results converted from VARIANT.
#pragma once

#include <oaidl.h>

#include "com_owners.hpp"
#include "core/host_callbacks.hpp"
#include "thread_callbacks.hpp"

namespace orvel::plugin::win32 {

class HostDispatch final : public HostCallbacks {
public:
    // Holds its own reference for the length of one command.
    explicit HostDispatch(IDispatch* engine) : engine_(engine) {}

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
    // `args` in the callee's order; they are placed in reverse as IDispatch requires.
    void call(EngineMember member, VARIANTARG* args, UINT count, VARIANT* result);
    // Looked up once per engine object and thread, then taken from the thread's cache.
    DISPID resolve(EngineMember member);
    std::string callText(EngineMember member, const std::string& text);

    ComPtr<IDispatch> engine_;
};

}  // namespace orvel::plugin::win32
