// frmFileListBrowser and frmFileListBrowserMulti: the core's Browser port as a real window with
// a drive list, a folder list, a file list and the button cmdReturn, shown modally.
#pragma once

#include "core/browser.hpp"
#include "core/file_system.hpp"

namespace orvel::plugin::win32 {

// Control identifiers, for the end-to-end tests' driver as much as for the code.
enum BrowserControl : int { kDriveList = 101, kFolderList = 102, kFileList = 103, kReturnButton = 104 };

class BrowserWindows final : public Browser {
public:
    // The file list shows `fileSystem`'s folder listing.
    explicit BrowserWindows(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

    // Runs a message loop on the calling thread until cmdReturn or the title bar ends the window.
    BrowserOutcome browse(bool multiSelect, const std::string& startFolder) override;

private:
    FileSystem& fileSystem_;
};

// At unload: a class left registered by overlapping calls on two threads must not outlive the
// window procedure it points to.
void unregisterBrowserClass();

}  // namespace orvel::plugin::win32
