// CommonDialogs: the records the file and colour dialogs are shown with, and their results.
#pragma once

#include "ports.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel::player {

struct FileDialogRequest {
    std::string title;
    std::string filter;  // "description|patterns|description|patterns..."
    std::string defaultExt;
    std::string initialDir;
    std::string fileName;   // out: full path, empty after a cancel
    std::string fileTitle;  // out: name and extension, empty after a cancel
};

// "|" becomes NUL, and two NULs end the list.
std::string dialogFilter(std::string_view filter);
OpenFileNameRecord openFileNameRecord(const FileDialogRequest& request);

// True when the user chose a file and confirmed; fileName and fileTitle are set either way.
bool openFileDialog(DialogPort& dialogs, FileDialogRequest& request);
bool saveFileDialog(DialogPort& dialogs, FileDialogRequest& request);

// The colour dialog with the run's custom colours, which it may change; on cancel -1 when
// `minusOneOnCancel`, else 0.
class ColorChooser {
public:
    std::int32_t chooseColor(DialogPort& dialogs, bool minusOneOnCancel);
    const std::array<std::uint32_t, 16>& customColors() const { return customColors_; }

private:
    std::array<std::uint32_t, 16> customColors_{};
};

}  // namespace orvel::player
