// File tests and folder listings through GetFileAttributesW and FindFirstFileExW.
#include "file_system_win.hpp"

#include <windows.h>

#include <optional>
#include <utility>

#include "com_owners.hpp"
#include "core/script_error.hpp"
#include "win32/error_text.hpp"
#include "win32/full_path.hpp"
#include "win32/unique_handle.hpp"

namespace orvel::plugin::win32 {
namespace {

// Paths are widened, made absolute and, when long, prefixed before they reach the file API. The
// existence tests answer false for a path that cannot be formed or read, while forming a path and
// listing a folder throw a ScriptError with the system's text for the last error.
constexpr std::int32_t kErrPathNotFound = static_cast<std::int32_t>(0x800A004Cu);
constexpr std::int32_t kErrBadFileName = static_cast<std::int32_t>(0x800A0034u);

// Must directly follow the failed call, since another API call in between may replace the thread's
// last error.
[[noreturn]] void raiseLastError(std::int32_t number) {
    throw ScriptError(number, orvel::win32::errorText(::GetLastError()));
}

bool startsWith(const std::wstring& s, std::wstring_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

DWORD attributesOf(const std::string& path) {
    // An empty path names nothing here, whereas absolutePathName takes it as the current folder.
    if (path.empty()) return INVALID_FILE_ATTRIBUTES;
    try {
        return ::GetFileAttributesW(systemPath(widen(path)).c_str());
    } catch (const ScriptError&) {
        return INVALID_FILE_ATTRIBUTES;  // a name that cannot be formed names nothing
    }
}

}  // namespace

std::wstring fullPath(const std::wstring& path) {
    std::optional<std::wstring> full = orvel::win32::fullPath(path);
    if (!full) raiseLastError(kErrBadFileName);
    return std::move(*full);
}

std::wstring systemPath(const std::wstring& path) {
    if (startsWith(path, L"\\\\?\\")) return path;
    std::wstring full = fullPath(path);
    if (full.size() < orvel::win32::kPlainPathLimit) return full;
    if (startsWith(full, L"\\\\.\\")) return full;
    if (startsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string SystemFileSystem::absolutePathName(const std::string& path) {
    std::wstring full = fullPath(path.empty() ? std::wstring(L".") : widen(path));
    // No trailing separator, except the root's own.
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    return narrow(full);
}

std::string SystemFileSystem::fileName(const std::string& path) { return lastComponent(path); }

std::string SystemFileSystem::extensionName(const std::string& path) { return extensionOf(path); }

bool SystemFileSystem::fileExists(const std::string& path) {
    const DWORD a = attributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool SystemFileSystem::folderExists(const std::string& path) {
    const DWORD a = attributesOf(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // count as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<FolderEntry> SystemFileSystem::listFolder(const std::string& folder) {
    std::wstring pattern = systemPath(widen(folder));
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data{};
    orvel::win32::UniqueFind find(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                                     nullptr, FIND_FIRST_EX_LARGE_FETCH));
    std::vector<FolderEntry> entries;
    if (!find) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) return entries;  // an empty root
        raiseLastError(kErrPathNotFound);
    }
    do {
        const std::wstring_view name(data.cFileName);
        // In a do loop, continue still evaluates the condition, so the search moves on past these
        // two.
        if (name == L"." || name == L"..") continue;
        entries.push_back({narrow(name), data.dwFileAttributes});
    } while (::FindNextFileW(find.get(), &data));
    return entries;
}

}  // namespace orvel::plugin::win32
