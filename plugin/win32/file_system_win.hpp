// The core's FileSystem port over the W forms of the Win32 file API, long paths included.
#pragma once

#include <string>

#include "core/file_system.hpp"

namespace orvel::plugin::win32 {

class SystemFileSystem final : public FileSystem {
public:
    std::string absolutePathName(const std::string& path) override;
    std::string fileName(const std::string& path) override;
    std::string extensionName(const std::string& path) override;
    bool fileExists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    std::vector<FolderEntry> listFolder(const std::string& folder) override;
};

// The absolute form of `path` that the W API accepts at any length: "\\?\" (or "\\?\UNC\")
// in front once it no longer fits MAX_PATH. Throws ScriptError when it cannot be formed.
std::wstring systemPath(const std::wstring& path);

// The absolute, normalised form ("." and ".." resolved), without the "\\?\" prefix.
std::wstring fullPath(const std::wstring& path);

}  // namespace orvel::plugin::win32
