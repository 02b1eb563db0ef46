// The common dialogs and message boxes in their W forms: the 76-byte open-file-name record and
// the colour dialog's global block. Texts cross as UTF-16 and come back as UTF-8.
#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstring>

#include "system_ports.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

// The record without the fields added after it first shipped (76 bytes on 32-bit): every
// version of the dialog library accepts this size.
constexpr DWORD kRecordSize = offsetof(OPENFILENAMEW, lpTemplateName) + sizeof(LPCWSTR);
#ifndef _WIN64
static_assert(kRecordSize == 76);
static_assert(sizeof(CHOOSECOLORW) == 36);
#endif

constexpr const wchar_t* kBoxTitle = L"Zorvak MP3";

const wchar_t* orNull(const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); }

template <typename Call>
FileDialogAnswer show(const OpenFileNameRecord& record, HWND owner, HINSTANCE instance, Call call) {
    using orvel::win32::widen;
    // One character past each size the dialog is told, so the buffers always end in a NUL.
    std::wstring file(static_cast<std::size_t>(record.fileBufferSize) + 1, L'\0'),
        title(static_cast<std::size_t>(record.fileTitleBufferSize) + 1, L'\0');
    const std::wstring filter = widen(record.filter), initialDir = widen(record.initialDir),
                       caption = widen(record.title), defaultExt = widen(record.defaultExt);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = kRecordSize;
    ofn.hwndOwner = owner;
    ofn.hInstance = instance;
    ofn.lpstrFilter = orNull(filter);
    ofn.nFilterIndex = record.filterIndex;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = record.fileBufferSize;
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = record.fileTitleBufferSize;
    ofn.lpstrInitialDir = orNull(initialDir);
    ofn.lpstrTitle = orNull(caption);
    ofn.Flags = record.flags;
    ofn.lpstrDefExt = orNull(defaultExt);
    FileDialogAnswer answer;
    answer.confirmed = call(&ofn) != FALSE;
    answer.fileBuffer = orvel::win32::narrow(file);
    answer.fileTitleBuffer = orvel::win32::narrow(title);
    return answer;
}

}  // namespace

// Marks a common dialog open for as long as it is.
class SystemDialogs::OneAtATime {
public:
    explicit OneAtATime(bool& open) : open_(open) { open_ = true; }
    ~OneAtATime() { open_ = false; }
    OneAtATime(const OneAtATime&) = delete;
    OneAtATime& operator=(const OneAtATime&) = delete;

private:
    bool& open_;
};

FileDialogAnswer SystemDialogs::getOpenFileName(const OpenFileNameRecord& record) {
    if (commonDialogOpen_) return {};
    const OneAtATime open(commonDialogOpen_);
    return show(record, owner_, instance_, GetOpenFileNameW);
}

FileDialogAnswer SystemDialogs::getSaveFileName(const OpenFileNameRecord& record) {
    if (commonDialogOpen_) return {};
    const OneAtATime open(commonDialogOpen_);
    return show(record, owner_, instance_, GetSaveFileNameW);
}

void SystemDialogs::tell(const std::string& text) {
    MessageBoxW(owner_, orvel::win32::widen(text).c_str(), kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
}

bool SystemDialogs::ask(const std::string& text) {
    return MessageBoxW(owner_, orvel::win32::widen(text).c_str(), kBoxTitle,
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace orvel::player::win32
