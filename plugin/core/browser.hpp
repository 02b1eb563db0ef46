// The browser-window port behind `pathfinch`.
#pragma once

#include <string>
#include <vector>

namespace orvel::plugin {

struct BrowserOutcome {
    // Closed through the title bar: nothing counts as chosen and `folder` is not read.
    bool closedByTitleBar = false;
    std::string folder;               // the folder finally shown, full path
    std::vector<std::string> chosen;  // bare names of the chosen files, in list order
};

class Browser {
public:
    virtual ~Browser() = default;
    // Shows the single- or multi-select window modally, without owner, starting in
    // `startFolder` with nothing selected, and returns when the player ends it. Throws
    // ScriptError when the window cannot be made.
    virtual BrowserOutcome browse(bool multiSelect, const std::string& startFolder) = 0;
};

}  // namespace orvel::plugin
