// The browser's folder list: which rows it shows for a folder and where each row leads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/file_system.hpp"

namespace orvel::plugin {

struct FolderRow {
    std::string text;  // as shown: indented two spaces a level
    std::string path;  // the full path the row opens
};

struct FolderRows {
    std::vector<FolderRow> rows;
    std::size_t current = 0;  // the row of the folder itself, the one selected
};

// The way down from the root to `folder` (a full path without trailing separator, except a
// root's), each level indented one step further, then the folders inside it that are neither
// hidden nor system, in the listing's order, one step deeper. A folder that cannot be read
// shows only the way down.
FolderRows folderRows(FileSystem& fileSystem, const std::string& folder);

}  // namespace orvel::plugin
