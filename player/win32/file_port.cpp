// Whole-file access for playlist files; a save goes to a temporary file beside the target first,
// so a failed write never leaves the old playlist half-overwritten. Names of any length and script.
#include <windows.h>

#include <algorithm>

#include "system_ports.hpp"
#include "win32/error_text.hpp"
#include "win32/full_path.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

using orvel::win32::kernelPath;

using orvel::win32::narrow;
using orvel::win32::UniqueFile;
using orvel::win32::widen;

// Keeps the trailing separator so that a file name can be appended directly: C:\Music\a.m3u gives
// C:\Music\. A bare name gives an empty string, which leaves the new name relative too.
std::wstring folderOf(const std::wstring& path) {
    const auto cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

// A new file of our own beside `target`. Not GetTempFileName: it refuses folders past MAX_PATH.
UniqueFile createTempBeside(const std::wstring& target, std::wstring& name) {
    const std::wstring folder = folderOf(target);
    // The process id keeps two processes that start in the same tick from trying the same run of
    // names.
    DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (int attempt = 0; attempt < 100; ++attempt, seed = seed * 1103515245u + 12345u) {
        wchar_t tail[32];
        // Uses bits 8 to 23 of the seed, as the lowest bits of such a generator repeat soonest:
        // 0x12345678 gives orv3456.tmp.
        wsprintfW(tail, L"orv%04X.tmp", static_cast<unsigned>(seed >> 8) & 0xFFFF);
        name = folder + tail;
        UniqueFile file(CreateFileW(kernelPath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        // Only a name already taken is worth another try; a missing folder or refused access would
        // fail again. After a failure `name` still holds the last name tried, which may be
        // somebody else's file, so it must not be deleted.
        if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return UniqueFile();
}

}  // namespace

// An empty file yields an empty string; std::nullopt means failure, with the reason left in
// readError_.
std::optional<std::string> SystemFiles::readFile(const std::string& path, std::size_t maxBytes) {
    readError_.clear();
    // Reads GetLastError, so it must run straight after the call that failed.
    auto failed = [this] {
        readError_ = orvel::win32::errorText(GetLastError()) + ".";
        return std::nullopt;
    };
    UniqueFile file(CreateFileW(kernelPath(widen(path)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return failed();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return failed();
    // Checked before the buffer is allocated. The shift turns bytes into whole megabytes: 16777216
    // gives 16.
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        readError_ = "The file is larger than " + std::to_string(maxBytes >> 20) + " MB.";
        return std::nullopt;
    }
    std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        // Pieces of at most 1 MiB keep the count within a DWORD; a file of 2621440 bytes takes two
        // full pieces and one of 524288.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
        if (!ReadFile(file.get(), data.data() + done, want, &got, nullptr)) return failed();
        if (got == 0) break;  // the file shrank while we read it
        done += got;
    }
    // Drops the unfilled tail after a short read. Bytes added to the file since its size was taken
    // are not read.
    data.resize(done);
    return data;
}

std::optional<std::string> SystemFiles::writeTempBeside(const std::string& target, const std::string& content) {
    std::wstring temp;
    bool ok = false;
    {
        // The inner block closes the file before the clean-up below; it was opened without
        // sharing, so deleting it while open would fail.
        UniqueFile file = createTempBeside(widen(target), temp);
        if (!file) return std::nullopt;
        DWORD written = 0;
        // Empty content still leaves a new, empty file. Comparing with the full size also catches
        // content too long for the DWORD cast.
        ok = content.empty() ||
             (WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
              written == content.size());
        // The data must reach the disk before replaceWith gives this file the target's name.
        ok = ok && FlushFileBuffers(file.get());
    }
    if (!ok) {
        DeleteFileW(kernelPath(temp).c_str());
        return std::nullopt;
    }
    return narrow(temp);
}

// Moves within one volume only, as copying is not allowed by the flags; a temporary file beside
// its target meets that. After a failure the caller still has the temporary file to remove.
bool SystemFiles::replaceWith(const std::string& temp, const std::string& target) {
    return MoveFileExW(kernelPath(widen(temp)).c_str(), kernelPath(widen(target)).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

void SystemFiles::remove(const std::string& path) { DeleteFileW(kernelPath(widen(path)).c_str()); }

// Answers bare file names without the folder, and skips subfolders. std::nullopt means the path is
// no folder or cannot be examined; a search that finds nothing gives an empty list.
std::optional<std::vector<std::string>> SystemFiles::listFolder(const std::string& folder) {
    std::wstring path = kernelPath(widen(folder));
    if (path.empty()) return std::nullopt;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    if (path.back() != L'\\') path += L'\\';
    path += L'*';
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    orvel::win32::UniqueFind find(
        FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    if (!find) return names;
    // FindFirstFileExW has already filled `found`, so the first entry is handled before asking for
    // the next.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(narrow(found.cFileName));
    } while (FindNextFileW(find.get(), &found));
    return names;
}

}  // namespace orvel::player::win32
