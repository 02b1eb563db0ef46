// The real outside world of the player core: MCI, the audio engine library, the common dialogs,
// the kernel's path calls and whole-file access. The window port lives with the window.
#pragma once

#include <windows.h>

#include "dralvex.h"
#include "ports.hpp"

namespace orvel::player::win32 {

class SystemMci final : public MciPort {
public:
    // Where the notices of commands with "notify" go (MM_MCINOTIFY).
    void notifyTo(HWND window) { window_ = window; }
    std::optional<std::string> send(const std::string& command, std::uint32_t returnLength) override;
    std::uint32_t deviceId(const std::string& alias) override;

private:
    HWND window_ = nullptr;
};

// dralvex.dll, loaded by name at the first call and never unloaded: the engine's own thread
// keeps running in it until the process ends.
class DralvexEngine final : public EnginePort {
public:
    bool init() override;
    std::optional<std::int32_t> createHandle() override;
    std::optional<bool> play(std::int32_t handle, const std::string& path, std::int32_t a, std::int32_t b) override;
    bool stop(std::int32_t handle) override;
    std::optional<std::int32_t> isPlaying(std::int32_t handle) override;
    std::optional<std::int32_t> getPosition(std::int32_t handle) override;
    bool setPosition(std::int32_t handle, std::int32_t position) override;
    bool kill() override;
    std::optional<std::int32_t> getLevel(std::int32_t handle) override;
    std::optional<std::int32_t> getPositionMs(std::int32_t handle) override;
    // Binds the library if not done yet.
    bool hasLevel() override;
    bool canQueue() override;
    std::optional<bool> queue(std::int32_t handle, const std::string& path) override;
    // The tag export, for the thread that reads tags (it needs no handle and may be called from
    // any thread); nullptr where the library has none. Binds the library if not done yet.
    static ZVAudiereReadTagsWFn readTagsExport();
    // The window and message the library's notices go to, for every handle made from now on.
    void notifyTo(HWND window, UINT message) {
        window_ = window;
        message_ = message;
    }

private:
    HWND window_ = nullptr;
    UINT message_ = 0;
};

class SystemDialogs final : public DialogPort {
public:
    SystemDialogs(HWND owner, HINSTANCE instance) : owner_(owner), instance_(instance) {}
    void setOwner(HWND owner) { owner_ = owner; }
    std::vector<std::string> chooseFilesToOpen(const FileDialogRequest& request) override;
    std::optional<std::string> chooseFileToSave(const FileDialogRequest& request) override;
    void tell(const std::string& text) override;
    bool ask(const std::string& text) override;

private:
    class OneAtATime;

    HWND owner_;
    HINSTANCE instance_;
    // A common dialog (file or colour) is open. The owner is disabled under it, but a click can
    // still reach its buttons as a posted message, and a file dialog opened inside another's
    // message loop crashes the system's dialog library when it closes: a second one is answered
    // as cancelled instead.
    bool commonDialogOpen_ = false;
};

class SystemKernel final : public KernelPort {
public:
    std::optional<std::string> shortPathName(const std::string& path) override;
    std::optional<std::string> fullPathName(const std::string& path) override;
    std::string ansiToUtf8(std::string_view ansi) override;
    std::optional<std::string> utf8ToAnsi(std::string_view utf8) override;
};

class SystemFiles final : public FilePort {
public:
    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) override;
    std::string readError() override { return readError_; }
    std::optional<std::string> writeTempBeside(const std::string& target, const std::string& content) override;
    bool replaceWith(const std::string& temp, const std::string& target) override;
    void remove(const std::string& path) override;
    std::optional<std::vector<std::string>> listFolder(const std::string& folder) override;

private:
    std::string readError_;
};

}  // namespace orvel::player::win32
