// The kept state's place; the file itself is written through SystemFiles (a temporary file
// beside it, then MoveFileExW over it), read back through the same port.
#include "kept_state_path.hpp"

#include <windows.h>
#include <shlobj.h>

#include "kept_state.hpp"
#include "win32/full_path.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {

std::optional<std::string> keptStatePath() {
    // The old call takes a MAX_PATH buffer, which every application-data folder fits; the newer
    // one would bring COM memory ownership for the same answer.
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::nullopt;
    std::wstring ours = std::wstring(folder) + L"\\orvel3";
    if (!CreateDirectoryW(orvel::win32::kernelPath(ours).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return std::nullopt;
    return orvel::win32::narrow(ours + L"\\" + orvel::win32::widen(kKeptStateFileName));
}

}  // namespace orvel::player::win32
