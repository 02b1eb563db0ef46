// A browser that answers from a script and records how it was opened.
#pragma once

#include <string>
#include <vector>

#include "core/browser.hpp"
#include "core/script_error.hpp"

namespace orvel::plugin::testing {

struct FakeBrowser : Browser {
    BrowserOutcome answer;
    bool cannotOpen = false;
    std::vector<std::string> opened;  // "multi C:\..." / "single C:\..."

    BrowserOutcome browse(bool multiSelect, const std::string& startFolder) override {
        opened.push_back(std::string(multiSelect ? "multi " : "single ") + startFolder);
        if (cannotOpen) throw ScriptError(kErrCannotCreateObject, "Cannot create object");
        return answer;
    }
};

}  // namespace orvel::plugin::testing
