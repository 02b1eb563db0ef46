// The common dialogs: the 76-byte open-file-name record and the colour dialog's global block.
#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstring>

#include "system_ports.hpp"

namespace orvel::player::win32 {
namespace {

// The record without the fields added after it first shipped (76 bytes on 32-bit): every
// version of the dialog library accepts this size.
constexpr DWORD kRecordSize = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);
#ifndef _WIN64
static_assert(kRecordSize == 76);
static_assert(sizeof(CHOOSECOLORA) == 36);
#endif

const char* orNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

template <typename Call>
FileDialogAnswer show(const OpenFileNameRecord& record, HWND owner, HINSTANCE instance, Call call) {
    std::string file(256, '\0'), title(256, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = kRecordSize;
    ofn.hwndOwner = owner;
    ofn.hInstance = instance;
    ofn.lpstrFilter = record.filter.empty() ? nullptr : record.filter.data();
    ofn.nFilterIndex = record.filterIndex;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = record.fileBufferSize;
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = record.fileTitleBufferSize;
    ofn.lpstrInitialDir = orNull(record.initialDir);
    ofn.lpstrTitle = orNull(record.title);
    ofn.Flags = record.flags;
    ofn.lpstrDefExt = orNull(record.defaultExt);
    FileDialogAnswer answer;
    answer.confirmed = call(&ofn) != FALSE;
    answer.fileBuffer = std::move(file);
    answer.fileTitleBuffer = std::move(title);
    return answer;
}

}  // namespace

FileDialogAnswer SystemDialogs::getOpenFileName(const OpenFileNameRecord& record) {
    return show(record, owner_, instance_, GetOpenFileNameA);
}

FileDialogAnswer SystemDialogs::getSaveFileName(const OpenFileNameRecord& record) {
    return show(record, owner_, instance_, GetSaveFileNameA);
}

std::optional<ChooseColorAnswer> SystemDialogs::chooseColor(const ChooseColorRecord& record) {
    constexpr std::size_t kBytes = sizeof record.customColors;  // 16 colours, 64 bytes
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBytes);
    if (!block) return std::nullopt;
    std::optional<ChooseColorAnswer> answer;
    if (auto* colors = static_cast<COLORREF*>(GlobalLock(block))) {
        std::memcpy(colors, record.customColors.data(), kBytes);
        CHOOSECOLORA cc{};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = nullptr;
        cc.hInstance = reinterpret_cast<HWND>(instance_);
        cc.rgbResult = record.initialColor;
        cc.lpCustColors = colors;
        cc.Flags = record.flags;
        if (ChooseColorA(&cc)) {
            ChooseColorAnswer chosen;
            chosen.color = cc.rgbResult;
            std::memcpy(chosen.customColors.data(), colors, kBytes);
            answer = chosen;
        }
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return answer;
}

}  // namespace orvel::player::win32
