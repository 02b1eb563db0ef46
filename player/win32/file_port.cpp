// Whole-file access for playlist files; a save goes to a temporary file beside the target first,
// so a failed write never leaves the old playlist half-overwritten.
#include <windows.h>

#include "system_ports.hpp"
#include "win32/unique_handle.hpp"

namespace orvel::player::win32 {
namespace {

using orvel::win32::UniqueFile;

std::string folderOf(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

}  // namespace

std::optional<std::string> SystemFiles::readFile(const std::string& path, std::size_t maxBytes) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return std::nullopt;
    std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
        if (!ReadFile(file.get(), data.data() + done, want, &got, nullptr)) return std::nullopt;
        if (got == 0) break;  // the file shrank while we read it
        done += got;
    }
    data.resize(done);
    return data;
}

std::optional<std::string> SystemFiles::writeTempBeside(const std::string& target, const std::string& content) {
    char temp[MAX_PATH + 1] = {};
    if (!GetTempFileNameA(folderOf(target).c_str(), "orv", 0, temp)) return std::nullopt;
    bool ok = false;
    {
        UniqueFile file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            DWORD written = 0;
            ok = content.empty() ||
                 (WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                  written == content.size());
            ok = ok && FlushFileBuffers(file.get());
        }
    }
    if (!ok) {
        DeleteFileA(temp);
        return std::nullopt;
    }
    return std::string(temp);
}

bool SystemFiles::replaceWith(const std::string& temp, const std::string& target) {
    return MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

void SystemFiles::remove(const std::string& path) { DeleteFileA(path.c_str()); }

}  // namespace orvel::player::win32
