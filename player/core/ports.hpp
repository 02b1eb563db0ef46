// The player's outside world: one small interface per system the core talks to. The shell passes
// the real ones, tests pass fakes. No call may throw; a call that cannot be made answers
// std::nullopt or false and the core skips the step that needed it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvel::player {

// The media control interface's string command entry point.
class MciPort {
public:
    virtual ~MciPort() = default;
    // Sends `command` with a return buffer of `returnLength` characters. The answer is the text
    // MCI wrote (up to its NUL) when the call returned 0, std::nullopt when MCI reported an
    // error. With `returnLength` 0 no answer is expected. A command with "notify" reports its end
    // to the player (Player::mciNotice).
    virtual std::optional<std::string> send(const std::string& command, std::uint32_t returnLength) = 0;
    // The id of the device open under `alias` (what its notices carry), 0 when none is.
    virtual std::uint32_t deviceId(const std::string&) { return 0; }
};

// The audio engine library, bound by name at its first call. Every call answers std::nullopt
// (or false) when the library or that one function cannot be found.
class EnginePort {
public:
    virtual ~EnginePort() = default;
    virtual bool init() = 0;
    virtual std::optional<std::int32_t> createHandle() = 0;
    // true: the file plays; false: the library could not read or decode it.
    virtual std::optional<bool> play(std::int32_t handle, const std::string& path, std::int32_t a, std::int32_t b) = 0;
    virtual bool stop(std::int32_t handle) = 0;
    // -1 while the handle sounds.
    virtual std::optional<std::int32_t> isPlaying(std::int32_t handle) = 0;
    // 0 to 100 through the track.
    virtual std::optional<std::int32_t> getPosition(std::int32_t handle) = 0;
    virtual bool setPosition(std::int32_t handle, std::int32_t position) = 0;
    virtual bool kill() = 0;
    // Peak of what sounds now, 0 to 100; optional in the library.
    virtual std::optional<std::int32_t> getLevel(std::int32_t handle) = 0;
    // Whether the library offers getLevel at all.
    virtual bool hasLevel() { return false; }
    // Milliseconds into the current track of what is heard; optional in the library.
    virtual std::optional<std::int32_t> getPositionMs(std::int32_t) { return std::nullopt; }
    // Whether the library takes a next file to follow the current one without a gap (queue).
    virtual bool canQueue() { return false; }
    // The file that follows the current track in the same stream; an empty path clears it. true:
    // queued; false: it cannot follow (unplayable, or a kind the library plays otherwise).
    virtual std::optional<bool> queue(std::int32_t, const std::string&) { return std::nullopt; }
};

// What a file dialog is shown with.
struct FileDialogRequest {
    std::string title;
    std::string filter;  // "description|patterns|description|patterns...", the first chosen
    std::string defaultExt;
    bool several = false;  // an Open dialog where several files may be chosen at once
};

// The common dialogs and message boxes; each is modal to the player window and returns when it
// has closed.
class DialogPort {
public:
    virtual ~DialogPort() = default;
    // The existing files chosen, full paths in the order given; empty when cancelled.
    virtual std::vector<std::string> chooseFilesToOpen(const FileDialogRequest& request) = 0;
    // The file to save to, full path (the user agreed to replace it if it exists); std::nullopt
    // when cancelled.
    virtual std::optional<std::string> chooseFileToSave(const FileDialogRequest& request) = 0;
    // A box with the text and an OK button.
    virtual void tell(const std::string& text) = 0;
    // A box with the text and Yes/No; true for Yes only (a box that cannot be shown is a No).
    virtual bool ask(const std::string& text) = 0;
};

// The kernel's answers the core needs about names.
class KernelPort {
public:
    virtual ~KernelPort() = default;
    // The short form of an existing file's name; std::nullopt when there is none (the volume
    // keeps no short names, or the file does not exist).
    virtual std::optional<std::string> shortPathName(const std::string& path) = 0;
    // The path made absolute against the process's current folder and drive; std::nullopt
    // when it cannot be.
    virtual std::optional<std::string> fullPathName(const std::string& path) = 0;
    // Text in the system's ANSI code page to UTF-8, and back; back is std::nullopt when some
    // character has no form in that code page.
    virtual std::string ansiToUtf8(std::string_view ansi) = 0;
    virtual std::optional<std::string> utf8ToAnsi(std::string_view utf8) = 0;
};

// Whole-file access for playlist files.
class FilePort {
public:
    virtual ~FilePort() = default;
    // The file's bytes; std::nullopt when it cannot be opened or read, or holds more than
    // `maxBytes` bytes.
    virtual std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) = 0;
    // Why the last readFile answered std::nullopt, in words for the user.
    virtual std::string readError() { return {}; }
    // Writes `content` to a new file in the folder of `target` and returns its path; on failure
    // std::nullopt, with nothing left behind.
    virtual std::optional<std::string> writeTempBeside(const std::string& target, const std::string& content) = 0;
    // Puts `temp` in the place of `target` (created or replaced) in one step; on false `target`
    // is as it was.
    virtual bool replaceWith(const std::string& temp, const std::string& target) = 0;
    virtual void remove(const std::string& path) = 0;
    // The names of the files (not folders) directly inside `folder`; std::nullopt when it is
    // not a folder that can be listed.
    virtual std::optional<std::vector<std::string>> listFolder(const std::string&) { return std::nullopt; }
};

// What the rules do to the player window itself.
class WindowPort {
public:
    virtual ~WindowPort() = default;
    virtual double twipsPerPixelX() = 0;
    virtual double twipsPerPixelY() = 0;
    // Moves the window's top edge by `dyTwips` and then its left edge by `dxTwips`; fractions of
    // a pixel are the shell's to keep or drop.
    virtual void moveByTwips(double dxTwips, double dyTwips) = 0;
    virtual std::optional<std::intptr_t> getParent() = 0;
    virtual bool setParent(std::intptr_t parent) = 0;
    // Ends the program at once; the core does nothing after calling it.
    virtual void endProgram() = 0;
    // The window's top-left corner on the screen, in pixels; nothing when it cannot be told.
    virtual std::optional<std::pair<int, int>> windowPlace() { return std::nullopt; }
    // Puts the window's top-left corner there; a place on no screen is the shell's to refuse.
    virtual void placeWindow(int, int) {}
};

struct Ports {
    MciPort& mci;
    EnginePort& engine;
    DialogPort& dialogs;
    KernelPort& kernel;
    FilePort& files;
    WindowPort& window;
};

}  // namespace orvel::player
