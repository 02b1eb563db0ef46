// The file-system port and the folder listing rule shared by `filelist` and the browser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::plugin {

// Attribute bits of a folder entry, valued as the platform's so the shell passes them on.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;

struct FolderEntry {
    std::string name;  // bare name as stored, UTF-8, with its case
    std::uint32_t attributes = 0;
};

// Paths are Windows paths in UTF-8 with "\" as separator. Failures throw ScriptError.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Absolute, normalised form ("." and ".." resolved).
    virtual std::string absolutePathName(const std::string& path) = 0;
    // Last component of a path, trailing separators ignored; empty for a root.
    virtual std::string fileName(const std::string& path) = 0;
    // Text after the last dot of the last component, without the dot; empty without a dot.
    virtual std::string extensionName(const std::string& path) = 0;
    // True only for an existing file (not a folder), respectively an existing folder.
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool folderExists(const std::string& path) = 0;
    // Every entry of the folder except "." and "..", in any order.
    virtual std::vector<FolderEntry> listFolder(const std::string& folder) = 0;
};

// Portable forms of the two name rules, for shells and fakes that want them.
std::string lastComponent(std::string_view path);
std::string extensionOf(std::string_view path);

// Equal names as the file system sees them: case ignored for the letters the listing folds.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The folder listing: files only, neither hidden nor system, bare names, ordered by name
// without regard to case (Latin, Greek and Cyrillic letters), ties kept in the port's order.
std::vector<std::string> folderListing(FileSystem& fileSystem, const std::string& folder);
// The same order applied to names already read.
void sortListing(std::vector<std::string>& names);

}  // namespace orvel::plugin
