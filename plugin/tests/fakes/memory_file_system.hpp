// An in-memory file system with Windows path rules: case-insensitive, attributes, UTF-8 names.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/file_system.hpp"

namespace orvel::plugin::testing {

class MemoryFileSystem : public FileSystem {
public:
    // Parents are created as needed. Paths are absolute ("C:\..." or "\\srv\share\...").
    void addFile(const std::string& path, std::uint32_t attributes = kAttrArchive);
    void addFolder(const std::string& path, std::uint32_t attributes = 0);

    std::vector<std::string> calls;  // "member(path)" in call order
    // Make every call of `member` throw ScriptError.
    std::string failing;

    std::string absolutePathName(const std::string& path) override;
    std::string fileName(const std::string& path) override;
    std::string extensionName(const std::string& path) override;
    bool fileExists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    std::vector<FolderEntry> listFolder(const std::string& folder) override;

private:
    struct Node {
        std::string name;  // as created, with its case
        std::uint32_t attributes = 0;
        std::vector<Node> children;                // in creation order, the order the fake lists them
        std::map<std::string, std::size_t> index;  // folded name -> position in `children`
        Node* child(const std::string& childName);
        Node& add(std::string childName);
    };
    void enter(const std::string& member, const std::string& path);
    Node* find(const std::string& path);
    Node& make(const std::string& path, std::uint32_t attributes, bool folder);
    std::map<std::string, Node> roots_;  // key: folded root ("c:", "\\srv\share")
};

// Resolves "." and ".." and doubled separators; keeps the root ("C:" or "\\server\share").
std::string normaliseWindowsPath(const std::string& path);

}  // namespace orvel::plugin::testing
