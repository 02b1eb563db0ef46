// The common dialogs and message boxes in their W forms: the 76-byte open-file-name record.
// Texts cross as UTF-16 and come back as UTF-8.
#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstring>

#include "dialogs.hpp"
#include "styled_controls.hpp"
#include "system_ports.hpp"
#include "win32/late_bound.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

// The dialog library is bound when the first file dialog opens, not imported: it brings the
// printing libraries with it, and most starts open no dialog.
struct FileDialogCalls {
    decltype(&::GetOpenFileNameW) open = nullptr;
    decltype(&::GetSaveFileNameW) save = nullptr;
};

const FileDialogCalls& fileDialogCalls() {
    static const FileDialogCalls bound = [] {
        FileDialogCalls d;
        const HMODULE comdlg = orvel::win32::systemLibrary(L"comdlg32.dll");
        orvel::win32::bindExport(comdlg, "GetOpenFileNameW", d.open);
        orvel::win32::bindExport(comdlg, "GetSaveFileNameW", d.save);
        return d;
    }();
    return bound;
}

// The record without the fields added after it first shipped (76 bytes on 32-bit): every
// version of the dialog library accepts this size.
constexpr DWORD kRecordSize = offsetof(OPENFILENAMEW, lpTemplateName) + sizeof(LPCWSTR);
#ifndef _WIN64
static_assert(kRecordSize == 76);
#endif

constexpr const wchar_t* kBoxTitle = L"Zorvak MP3";

const wchar_t* orNull(const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); }

// A buffer for names of any length, or many names at once.
constexpr DWORD kFileBuffer = 32768;
constexpr DWORD kTitleBuffer = 255;

// The dialog's file buffer (its NULs kept) after a confirmed choice, std::nullopt after a cancel.
template <typename Call>
std::optional<std::string> show(const FileDialogRequest& request, DWORD flags, HWND owner, HINSTANCE instance,
                                Call call) {
    using orvel::win32::widen;
    if (!call) return std::nullopt;  // no dialog library: as if cancelled
    // One character past each size the dialog is told, so the buffers always end in a NUL.
    std::wstring file(kFileBuffer + 1, L'\0'), title(kTitleBuffer + 1, L'\0');
    const std::wstring filter = widen(dialogFilter(request.filter)), caption = widen(request.title),
                       defaultExt = widen(request.defaultExt);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = kRecordSize;
    ofn.hwndOwner = owner;
    ofn.hInstance = instance;
    ofn.lpstrFilter = orNull(filter);
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kFileBuffer;
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = kTitleBuffer;
    ofn.lpstrTitle = orNull(caption);
    ofn.Flags = flags | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    ofn.lpstrDefExt = orNull(defaultExt);
    const StyledControls styled;
    if (!call(&ofn)) return std::nullopt;
    return orvel::win32::narrow(file);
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

std::vector<std::string> SystemDialogs::chooseFilesToOpen(const FileDialogRequest& request) {
    if (commonDialogOpen_) return {};
    const OneAtATime open(commonDialogOpen_);
    const DWORD flags = OFN_FILEMUSTEXIST | (request.several ? OFN_ALLOWMULTISELECT : 0);
    const std::optional<std::string> buffer = show(request, flags, owner_, instance_, fileDialogCalls().open);
    return buffer ? chosenFiles(*buffer) : std::vector<std::string>{};
}

std::optional<std::string> SystemDialogs::chooseFileToSave(const FileDialogRequest& request) {
    if (commonDialogOpen_) return std::nullopt;
    const OneAtATime open(commonDialogOpen_);
    const std::optional<std::string> buffer =
        show(request, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, owner_, instance_, fileDialogCalls().save);
    if (!buffer) return std::nullopt;
    return buffer->substr(0, buffer->find('\0'));
}

void SystemDialogs::tell(const std::string& text) {
    const StyledControls styled;
    MessageBoxW(owner_, orvel::win32::widen(text).c_str(), kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
}

bool SystemDialogs::ask(const std::string& text) {
    const StyledControls styled;
    return MessageBoxW(owner_, orvel::win32::widen(text).c_str(), kBoxTitle,
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace orvel::player::win32
