// The in-memory file system's path rules and tree.
#include "fakes/memory_file_system.hpp"

#include "core/script_error.hpp"

namespace orvel::plugin::testing {
namespace {

// Keeps a tree of files and folders in memory and answers path queries with Windows-like rules.
// Paths go through parse, which yields a root and resolved components; make creates the nodes
// along them and find walks them without creating any. Names are matched through a case-folded
// index but keep the spelling they were added with. Queries are logged by enter, which throws when
// the member is the one set to fail.
bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Folds ASCII letters and leaves other bytes alone, so multi-byte names stay intact but
// "Ärger.txt" and "ärger.txt" are different entries.
std::string fold(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::vector<std::string> splitComponents(const std::string& s) {
    std::vector<std::string> out;
    std::string current;
    for (char c : s) {
        if (isSeparator(c)) {
            // Empty parts are dropped, so doubled and trailing separators have no effect.
            if (!current.empty()) out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// Root and the resolved components below it.
std::pair<std::string, std::vector<std::string>> parse(const std::string& given) {
    // "\\?\X:\..." and "\\?\UNC\srv\share\..." name what they would without the prefix.
    std::string path = given;
    // The UNC form has to be tested first, because the shorter prefix matches it too and would
    // leave "UNC\srv\share" as a relative path.
    if (path.rfind("\\\\?\\UNC\\", 0) == 0) path = "\\\\" + path.substr(8);
    else if (path.rfind("\\\\?\\", 0) == 0) path = path.substr(4);
    // There is no current folder: "a.txt" and "\a.txt" both mean C:\a.txt.
    std::string root = "C:";
    std::string rest = path;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        auto parts = splitComponents(path);
        // Server and share together form the root, so ".." cannot climb out of a share.
        root = "\\\\" + (parts.size() > 0 ? parts[0] : "") + "\\" + (parts.size() > 1 ? parts[1] : "");
        rest.clear();
        for (std::size_t i = 2; i < parts.size(); ++i) rest += "\\" + parts[i];
    } else if (path.size() >= 2 && path[1] == ':') {
        // "D:Sounds" is read from the drive's root, the same as "D:\Sounds".
        root = path.substr(0, 2);
        rest = path.substr(2);
    }
    std::vector<std::string> resolved;
    for (const auto& c : splitComponents(rest)) {
        if (c == ".") continue;
        if (c == "..") {
            // At the root ".." is ignored, so "C:\..\a" becomes C:\a.
            if (!resolved.empty()) resolved.pop_back();
            continue;
        }
        resolved.push_back(c);
    }
    return {root, resolved};
}

}  // namespace

std::string normaliseWindowsPath(const std::string& path) {
    auto [root, parts] = parse(path);
    // A bare root keeps its backslash; other results have no trailing one.
    if (parts.empty()) return root + "\\";
    std::string out = root;
    for (const auto& p : parts) out += "\\" + p;
    return out;
}

MemoryFileSystem::Node* MemoryFileSystem::Node::child(const std::string& childName) {
    auto it = index.find(fold(childName));
    return it == index.end() ? nullptr : &children[it->second];
}

MemoryFileSystem::Node& MemoryFileSystem::Node::add(std::string childName) {
    // The size before the push is the new child's position. A name must be looked up first, since
    // adding it twice would redirect the index and leave the old entry in listings.
    index[fold(childName)] = children.size();
    // New nodes start as folders, which is how missing parents come into being; make sets the real
    // attributes on the last one.
    children.push_back(Node{std::move(childName), kAttrDirectory, {}, {}});
    return children.back();
}

void MemoryFileSystem::enter(const std::string& member, const std::string& path) {
    calls.push_back(member + "(" + path + ")");
    if (failing == member) throw ScriptError(static_cast<std::int32_t>(0x800A0034u), member + " failed");
}

MemoryFileSystem::Node* MemoryFileSystem::find(const std::string& path) {
    auto [root, parts] = parse(path);
    auto it = roots_.find(fold(root));
    if (it == roots_.end()) return nullptr;
    Node* node = &it->second;
    for (const auto& p : parts) {
        // A path that continues below a file finds nothing.
        if (!(node->attributes & kAttrDirectory)) return nullptr;
        node = node->child(p);
        if (!node) return nullptr;
    }
    return node;
}

MemoryFileSystem::Node& MemoryFileSystem::make(const std::string& path, std::uint32_t attributes, bool folder) {
    auto [root, parts] = parse(path);
    Node* node = &roots_[fold(root)];
    node->name = root;
    node->attributes = kAttrDirectory;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Node* next = node->child(parts[i]);
        if (!next) next = &node->add(parts[i]);
        node = next;
    }
    // The folder argument overrides the directory bit in the attributes. Adding an existing path
    // again replaces its attributes and keeps its spelling and children.
    node->attributes = folder ? (attributes | kAttrDirectory) : (attributes & ~kAttrDirectory);
    return *node;
}

void MemoryFileSystem::addFile(const std::string& path, std::uint32_t attributes) { make(path, attributes, false); }

void MemoryFileSystem::addFolder(const std::string& path, std::uint32_t attributes) { make(path, attributes, true); }

std::string MemoryFileSystem::absolutePathName(const std::string& path) {
    enter("absolutePathName", path);
    return normaliseWindowsPath(path);
}

std::string MemoryFileSystem::fileName(const std::string& path) {
    enter("fileName", path);
    return lastComponent(path);
}

std::string MemoryFileSystem::extensionName(const std::string& path) {
    enter("extensionName", path);
    return extensionOf(path);
}

bool MemoryFileSystem::fileExists(const std::string& path) {
    enter("fileExists", path);
    const Node* n = find(path);
    return n && !(n->attributes & kAttrDirectory);
}

bool MemoryFileSystem::folderExists(const std::string& path) {
    enter("folderExists", path);
    const Node* n = find(path);
    return n && (n->attributes & kAttrDirectory);
}

std::vector<FolderEntry> MemoryFileSystem::listFolder(const std::string& folder) {
    enter("listFolder", folder);
    std::vector<FolderEntry> out;
    const Node* n = find(folder);
    if (!n || !(n->attributes & kAttrDirectory)) {
        // A missing folder and a path that names a file fail alike.
        throw ScriptError(static_cast<std::int32_t>(0x800A004Cu), "Path not found");
    }
    // Entries come in the order they were added, with hidden files and subfolders included.
    // Sorting and filtering are left to the caller.
    for (const Node& c : n->children) out.push_back({c.name, c.attributes});
    return out;
}

}  // namespace orvel::plugin::testing
