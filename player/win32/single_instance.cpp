// The first player holds a named mutex; later starts find its window and hand over.
#include "single_instance.hpp"

#include <cwchar>

#include "layout.hpp"
#include "win32/full_path.hpp"

namespace orvel::player::win32 {
namespace {

constexpr const wchar_t* kMutexName = L"Local\\orvel3.mp3player.one";
constexpr DWORD kFindMs = 10000;  // the first player may still be starting
constexpr UINT kSendMs = 10000;

HWND findRunning() {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND w = FindWindowW(kWindowClass, nullptr)) return w;
        if (GetTickCount() - start >= kFindMs) return nullptr;
        Sleep(50);
    }
}

}  // namespace

std::wstring packArguments(const std::vector<std::wstring>& arguments) {
    std::wstring block;
    for (const std::wstring& a : arguments) {
        block += a;
        block += L'\0';
    }
    return block;
}

std::optional<std::vector<std::wstring>> unpackArguments(const void* data, std::size_t bytes) {
    std::vector<std::wstring> out;
    if (bytes == 0) return out;
    if (!data || bytes % sizeof(wchar_t) != 0) return std::nullopt;
    const auto* text = static_cast<const wchar_t*>(data);
    const std::size_t count = bytes / sizeof(wchar_t);
    if (text[count - 1] != L'\0') return std::nullopt;
    for (std::size_t at = 0; at < count;) {
        const std::size_t length = std::wcslen(text + at);
        out.emplace_back(text + at, length);
        at += length + 1;
    }
    return out;
}

bool SingleInstance::claim(const std::vector<std::wstring>& arguments) {
    mutex_.reset(CreateMutexW(nullptr, FALSE, kMutexName));
    if (!mutex_ || GetLastError() != ERROR_ALREADY_EXISTS) return true;
    HWND running = findRunning();
    if (!running) return true;  // it went away meanwhile: be the player ourselves
    std::vector<std::wstring> full;
    for (const std::wstring& a : arguments) full.push_back(orvel::win32::fullPath(a).value_or(a));
    const std::wstring block = packArguments(full);
    COPYDATASTRUCT data{};
    data.dwData = kHandOverTag;
    data.cbData = static_cast<DWORD>(block.size() * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(block.data());
    // We were started by the user, so we may lend the right to come to the front.
    DWORD pid = 0;
    GetWindowThreadProcessId(running, &pid);
    AllowSetForegroundWindow(pid);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kSendMs, &result);
    return false;
}

}  // namespace orvel::player::win32
