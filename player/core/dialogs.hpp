// CommonDialogs: the records the file dialogs are shown with, and their results.
#pragma once

#include "ports.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::player {

// Options of the open-file-name record, by their values there.
inline constexpr std::uint32_t kOfnOverwritePrompt = 0x2;
inline constexpr std::uint32_t kOfnHideReadOnly = 0x4;
inline constexpr std::uint32_t kOfnNoChangeDir = 0x8;
inline constexpr std::uint32_t kOfnAllowMultiSelect = 0x200;
inline constexpr std::uint32_t kOfnPathMustExist = 0x800;
inline constexpr std::uint32_t kOfnFileMustExist = 0x1000;
inline constexpr std::uint32_t kOfnExplorer = 0x80000;
// A file buffer for names of any length, or many names at once.
inline constexpr std::uint32_t kLongFileBuffer = 32768;

struct FileDialogRequest {
    std::string title;
    std::string filter;  // "description|patterns|description|patterns..."
    std::string defaultExt;
    std::string initialDir;
    std::string fileName;   // out: full path, empty after a cancel
    std::string fileTitle;  // out: name and extension, empty after a cancel
    std::uint32_t flags = 0;
    std::uint32_t fileBufferSize = 255;
    std::vector<std::string> fileNames;  // out: every chosen file's full path, in the order given
};

// The files a confirmed dialog's buffer names: one full path, or (several chosen) the folder
// followed by each name, NUL-separated and ended by an empty text.
std::vector<std::string> chosenFiles(std::string_view fileBuffer);

// "|" becomes NUL, and two NULs end the list.
std::string dialogFilter(std::string_view filter);
OpenFileNameRecord openFileNameRecord(const FileDialogRequest& request);

// True when the user chose a file and confirmed; fileName and fileTitle are set either way.
bool openFileDialog(DialogPort& dialogs, FileDialogRequest& request);
bool saveFileDialog(DialogPort& dialogs, FileDialogRequest& request);

}  // namespace orvel::player
