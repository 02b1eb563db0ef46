// The browser's folder rows.
#include "core/folder_rows.hpp"

#include "core/script_error.hpp"

namespace orvel::plugin {

// Builds indented rows for a folder: its root, each folder on the way down, then its visible
// subfolders one level deeper in listing order. A folder that cannot be listed still gets the rows
// leading to it.
FolderRows folderRows(FileSystem& fileSystem, const std::string& folder) {
    FolderRows out;
    auto add = [&](std::size_t depth, const std::string& name, std::string path) {
        out.rows.push_back({std::string(depth * 2, ' ') + name, std::move(path)});
    };
    std::size_t depth = 0;
    std::size_t start = folder.find('\\');
    const std::string root = start == std::string::npos ? folder : folder.substr(0, start + 1);
    add(0, root, root);
    while (start != std::string::npos && start + 1 < folder.size()) {
        const std::size_t end = folder.find('\\', start + 1);
        ++depth;
        // For C:\Games\Orvel the rows are C:\, then Games with path C:\Games, then Orvel with the
        // whole path; there end is npos and the loop stops.
        add(depth, folder.substr(start + 1, end == std::string::npos ? end : end - start - 1), folder.substr(0, end));
        start = end;
    }
    // Taken before the subfolders are added, so it marks the folder itself.
    out.current = out.rows.size() - 1;

    std::vector<std::string> inside;
    try {
        for (const auto& e : fileSystem.listFolder(folder))
            if ((e.attributes & kAttrDirectory) && !(e.attributes & (kAttrHidden | kAttrSystem)))
                inside.push_back(e.name);
    } catch (const ScriptError&) {
        inside.clear();
    }
    sortListing(inside);
    // A root already ends in a separator, so none is added.
    const std::string base = !folder.empty() && folder.back() == '\\' ? folder : folder + '\\';
    for (const auto& name : inside) add(depth + 1, name, base + name);
    return out;
}

}  // namespace orvel::plugin
