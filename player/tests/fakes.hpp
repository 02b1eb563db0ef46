// Fakes of the player's outside world: an MCI simulator that answers the real command strings,
// an engine that can be missing, dialogs answering from a queue, an in-memory file system.
#pragma once

#include "player.hpp"
#include "ports.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <charconv>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace orvel::player::testing {

// Equality covers the return length as well as the text, so a test can compare whole logs and
// catch a call that asks for the wrong buffer size.
struct SentCommand {
    std::string command;
    std::uint32_t returnLength;
    bool operator==(const SentCommand&) const = default;
};

// Devices open under an alias; each known file has a length in device units.
class FakeMci : public MciPort {
public:
    struct Device {
        std::string file;
        std::int32_t length = 0;
        std::int32_t position = 0;
        std::string mode = "stopped";
        std::uint32_t id = 0;
        bool notifying = false;  // a play with "notify" is under way
    };
    struct Notice {
        MciNotice notice;
        std::uint32_t device;
    };

    std::map<std::string, std::int32_t> files;  // openable names -> length
    // As Wine's MPEG driver: "seek" fails (error 277) and "stop" puts the position back to 0.
    bool seekFails = false;
    bool stopRewinds = false;
    // As Wine's MPEG driver too: its end notice is signed with device 0, and the device still
    // answers "playing" at its end.
    bool anonymousEnd = false;
    std::map<std::string, Device> devices;  // alias -> device
    // alias -> the time format set; lengths in `files` are taken to be milliseconds
    std::map<std::string, std::string> timeFormats;
    std::vector<SentCommand> sent;
    std::vector<Notice> notices;  // posted to the player's window, not yet delivered
    std::uint32_t nextId = 1;

    // Logs first and answers afterwards, so a command that fails can still be seen. The return
    // length is only recorded; answers are not shortened to it. std::nullopt stands for an MCI
    // error, an empty text for success with nothing to report.
    std::optional<std::string> send(const std::string& command, std::uint32_t returnLength) override {
        sent.push_back({command, returnLength});
        return answer(command);
    }

    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const SentCommand& s : sent) out.push_back(s.command);
        return out;
    }

    // Plays on by `units` on every playing device; a device that reaches its end stops there
    // and posts its notice.
    void advance(std::int32_t units) {
        for (auto& [alias, d] : devices) {
            if (d.mode != "playing") continue;
            d.position = std::min(d.length, d.position + units);
            if (d.position == d.length) {
                if (!anonymousEnd) d.mode = "stopped";
                if (std::exchange(d.notifying, false))
                    notices.push_back({MciNotice::Successful, anonymousEnd ? 0 : d.id});
            }
        }
    }

    std::uint32_t deviceId(const std::string& alias) override {
        const Device* d = device(alias);
        return d ? d->id : 0;
    }

    // The pointer leads into the map, so it stays good while other aliases open but not once its
    // own device is closed. Null means that nothing is open under the alias.
    const Device* device(const std::string& alias = "defDevice") const {
        const auto it = devices.find(alias);
        return it == devices.end() ? nullptr : &it->second;
    }

private:
    void end(Device& d, MciNotice how) {
        if (std::exchange(d.notifying, false)) notices.push_back({how, d.id});
    }

    // Splits at spaces and keeps a quoted part as one word without its quotes, so open "C:\m\a
    // b.mp3" alias defDevice gives four words and the file name keeps its space.
    static std::vector<std::string> words(const std::string& s) {
        std::vector<std::string> w;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == ' ') {
                ++i;
                continue;
            }
            std::size_t j;
            if (s[i] == '"') {
                j = s.find('"', i + 1);
                // An unclosed quote spoils the whole command: the empty list makes answer() refuse
                // it.
                if (j == std::string::npos) return {};
                w.push_back(s.substr(i + 1, j - i - 1));
                i = j + 1;
            } else {
                j = s.find(' ', i);
                if (j == std::string::npos) j = s.size();
                w.push_back(s.substr(i, j - i));
                i = j;
            }
        }
        return w;
    }

    static std::optional<std::int32_t> number(const std::string& text) {
        std::int32_t n = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole word must be a number, so "12x", an empty word and a value too large for 32
        // bits are all refused. Negative numbers pass here, and the callers check the range.
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return n;
    }

    std::optional<std::string> answer(const std::string& command) {
        const std::vector<std::string> w = words(command);
        if (w.size() == 4 && w[0] == "open" && w[2] == "alias") {
            if (devices.count(w[3]) || !files.count(w[1])) return std::nullopt;
            devices[w[3]] = Device{w[1], files[w[1]], 0, "stopped", nextId++, false};
            return "";
        }
        if (w.size() < 2) return std::nullopt;
        const auto it = devices.find(w[1]);
        if (it == devices.end()) return std::nullopt;
        Device& d = it->second;
        const bool notify = w.back() == "notify";
        const std::size_t n = w.size() - (notify ? 1 : 0);
        if (n == 2 && w[0] == "close") {
            end(d, MciNotice::Aborted);
            devices.erase(it);
            return "";
        }
        if ((n == 2 || n == 4) && w[0] == "play") {
            if (n == 4) {
                const std::optional<std::int32_t> from = w[2] == "from" ? number(w[3]) : std::nullopt;
                if (!from || *from < 0 || *from > d.length) return std::nullopt;
                d.position = *from;
            }
            end(d, MciNotice::Superseded);
            d.mode = d.position < d.length ? "playing" : "stopped";
            if (notify && d.mode == "playing") d.notifying = true;
            if (notify && d.mode == "stopped") notices.push_back({MciNotice::Successful, d.id});
            return "";
        }
        if (n == 2 && w[0] == "stop") {
            end(d, MciNotice::Aborted);
            d.mode = "stopped";
            if (stopRewinds) d.position = 0;
            return "";
        }
        if (w.size() == 2 && w[0] == "pause") {
            d.mode = "paused";
            return "";
        }
        if (w.size() == 5 && w[0] == "set" && w[2] == "time" && w[3] == "format") {
            timeFormats[w[1]] = w[4];
            return "";
        }
        if (w.size() == 4 && w[0] == "seek" && w[2] == "to") {
            const std::optional<std::int32_t> to = number(w[3]);
            if (seekFails || !to || *to < 0 || *to > d.length) return std::nullopt;
            d.position = *to;
            d.mode = "stopped";
            return "";
        }
        if (w.size() == 3 && w[0] == "status") {
            if (w[2] == "length") return std::to_string(d.length);
            if (w[2] == "position") return std::to_string(d.position);
            if (w[2] == "mode") return d.mode;
        }
        return std::nullopt;
    }
};

// Engine library with one handle; `missing` makes every call fail as if the library were absent.
class FakeEngine : public EnginePort {
public:
    bool missing = false;
    bool levelMissing = false;
    std::int32_t handle = 7;
    std::vector<std::string> calls;
    std::string file;
    bool sounding = false;
    std::int32_t position = 0;
    std::int32_t level = 0;
    std::set<std::string> unplayable;        // files the library refuses to decode
    std::optional<std::int32_t> positionMs;  // std::nullopt: a library without the time export
    bool queues = false;                     // a library with the queue export
    std::string queued;                      // what follows the current track

    bool init() override { return log("init"); }
    std::optional<std::int32_t> createHandle() override {
        if (!log("createHandle")) return std::nullopt;
        return handle;
    }
    std::optional<bool> play(std::int32_t h, const std::string& path, std::int32_t a, std::int32_t b) override {
        if (!log("play " + std::to_string(h) + " " + path + " " + std::to_string(a) + " " + std::to_string(b)))
            return std::nullopt;
        file = path;
        queued.clear();
        sounding = !path.empty() && !unplayable.count(path);
        position = 0;
        if (positionMs) positionMs = 0;
        return sounding;
    }
    bool stop(std::int32_t h) override {
        if (!log("stop " + std::to_string(h))) return false;
        sounding = false;
        queued.clear();
        return true;
    }
    std::optional<std::int32_t> isPlaying(std::int32_t) override {
        if (missing) return std::nullopt;
        return sounding ? -1 : 0;
    }
    std::optional<std::int32_t> getPosition(std::int32_t) override {
        if (missing) return std::nullopt;
        return position;
    }
    bool setPosition(std::int32_t h, std::int32_t p) override {
        if (!log("setPosition " + std::to_string(h) + " " + std::to_string(p))) return false;
        position = p;
        sounding = !file.empty();
        return true;
    }
    bool kill() override { return log("kill"); }
    std::optional<std::int32_t> getLevel(std::int32_t) override {
        if (missing || levelMissing) return std::nullopt;
        return level;
    }
    bool hasLevel() override { return !missing && !levelMissing; }
    std::optional<std::int32_t> getPositionMs(std::int32_t) override {
        if (missing) return std::nullopt;
        return positionMs;
    }

    bool canQueue() override { return queues && !missing; }
    std::optional<bool> queue(std::int32_t h, const std::string& path) override {
        if (!canQueue() || !log("queue " + std::to_string(h) + " " + path)) return std::nullopt;
        queued.clear();
        if (path.empty()) return true;
        if (unplayable.count(path)) return false;
        queued = path;
        return true;
    }

    // The track ends; a queued one takes over in the same stream. True when one did.
    bool finish() {
        if (!queued.empty()) {
            file = std::exchange(queued, {});
            position = 0;
            if (positionMs) positionMs = 0;
            return true;
        }
        sounding = false;
        position = 100;
        return false;
    }

private:
    // Every logged call passes through here, and its result decides success: with the library
    // missing nothing is recorded and the caller reports failure.
    bool log(std::string call) {
        if (missing) return false;
        calls.push_back(std::move(call));
        return true;
    }
};

class FakeDialogs : public DialogPort {
public:
    std::deque<std::vector<std::string>> answers;  // each dialog's choice in turn; empty: cancel
    std::vector<FileDialogRequest> shown;
    std::vector<std::string> saveShown;  // the titles of the save dialogs among `shown`
    std::vector<std::string> told;       // each box's text, asked or told
    std::deque<bool> replies;            // answers to `ask`; empty: No

    void choose(const std::string& path) { answers.push_back({path}); }
    // Several files at once, as the explorer-style dialog hands them to the shell.
    void chooseSeveral(const std::string& folder, const std::vector<std::string>& names) {
        std::string buffer = folder;
        for (const std::string& n : names) buffer += std::string(1, '\0') + n;
        buffer.append(2, '\0');
        answers.push_back(chosenFiles(buffer));
    }

    std::vector<std::string> chooseFilesToOpen(const FileDialogRequest& request) override { return next(request); }
    std::optional<std::string> chooseFileToSave(const FileDialogRequest& request) override {
        saveShown.push_back(request.title);
        std::vector<std::string> chosen = next(request);
        if (chosen.empty()) return std::nullopt;
        return chosen.front();
    }
    void tell(const std::string& text) override { told.push_back(text); }
    bool ask(const std::string& text) override {
        told.push_back(text);
        if (replies.empty()) return false;
        const bool yes = replies.front();
        replies.pop_front();
        return yes;
    }

private:
    std::vector<std::string> next(const FileDialogRequest& request) {
        shown.push_back(request);
        if (answers.empty()) return {};
        std::vector<std::string> a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Short names by table; a path not in it has none. The ANSI code page is Latin-1 and the
// current folder `currentFolder`.
class FakeKernel : public KernelPort {
public:
    std::map<std::string, std::string> shortNames;
    std::string currentFolder = "C:\\start\\";

    std::optional<std::string> shortPathName(const std::string& path) override {
        const auto it = shortNames.find(path);
        if (it == shortNames.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> fullPathName(const std::string& path) override {
        if (path.size() >= 2 && path[1] == ':') return path;
        if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
            if (path.size() >= 2 && (path[1] == '\\' || path[1] == '/')) return path;
            return currentFolder.substr(0, 2) + path;
        }
        return currentFolder + path;
    }
    std::string ansiToUtf8(std::string_view ansi) override {
        std::string out;
        for (const char c : ansi) orvel::text::appendUtf8(out, static_cast<unsigned char>(c));
        return out;
    }
    std::optional<std::string> utf8ToAnsi(std::string_view utf8) override {
        std::string out;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) {
                out += utf8[i];
            } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
                out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
            } else {
                return std::nullopt;  // past U+00FF: no Latin-1 form
            }
        }
        return out;
    }

};

// An exact-match store, in which even letter case counts. Saving takes two steps, writeTempBeside
// and then replaceWith, and each can be made to fail on its own.
class FakeFiles : public FilePort {
public:
    std::map<std::string, std::string> files;
    bool failWrite = false;
    // A failed replace leaves the old target and the temporary file in place, so the caller has to
    // remove the latter.
    bool failReplace = false;
    std::vector<std::size_t> readLimits;
    int temps = 0;

    std::set<std::string> locked;  // files that exist but cannot be read
    std::string lastError;
    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) override {
        readLimits.push_back(maxBytes);
        const auto it = files.find(path);
        // The order matters: the size is looked at only once the file is known to exist. A file of
        // exactly maxBytes is still read, and success clears the earlier error.
        lastError = it == files.end()              ? "The file does not exist."
                    : locked.count(path)           ? "The file is in use."
                    : it->second.size() > maxBytes ? "The file is too large."
                                                   : "";
        if (!lastError.empty()) return std::nullopt;
        return it->second;
    }
    std::string readError() override { return lastError; }
    std::optional<std::string> writeTempBeside(const std::string& target, const std::string& content) override {
        if (failWrite) return std::nullopt;
        // The growing number keeps names apart: list.m3u.tmp1, then list.m3u.tmp2. The target
        // itself isn't touched yet.
        std::string temp = target + ".tmp" + std::to_string(++temps);
        files[temp] = content;
        return temp;
    }
    bool replaceWith(const std::string& temp, const std::string& target) override {
        if (failReplace || !files.count(temp)) return false;
        files[target] = files[temp];
        files.erase(temp);
        return true;
    }
    void remove(const std::string& path) override { files.erase(path); }
    std::map<std::string, std::vector<std::string>> folders;  // folder -> the file names in it, as listed
    std::optional<std::vector<std::string>> listFolder(const std::string& folder) override {
        const auto it = folders.find(folder);
        // An unknown folder gives std::nullopt, while a known one without files gives an empty
        // list.
        if (it == folders.end()) return std::nullopt;
        return it->second;
    }
};

class FakeWindow : public WindowPort {
public:
    // 15 twips to the pixel is a 96 dpi screen, at 1440 twips to the inch.
    double tppX = 15, tppY = 15;
    double movedX = 0, movedY = 0;
    int moves = 0;
    // Holds 0, a successful answer of no parent; an empty optional would mean that the call
    // failed.
    std::optional<std::intptr_t> parent = 0;
    std::vector<std::intptr_t> setParents;
    bool ended = false;

    double twipsPerPixelX() override { return tppX; }
    double twipsPerPixelY() override { return tppY; }
    void moveByTwips(double dx, double dy) override {
        movedX += dx;
        movedY += dy;
        ++moves;
    }
    std::optional<std::intptr_t> getParent() override { return parent; }
    bool setParent(std::intptr_t p) override {
        setParents.push_back(p);
        parent = p;
        return true;
    }
    void endProgram() override { ended = true; }
    std::optional<std::pair<int, int>> place;  // what windowPlace answers
    std::vector<std::pair<int, int>> placed;   // each placeWindow
    std::optional<std::pair<int, int>> windowPlace() override { return place; }
    void placeWindow(int x, int y) override { placed.emplace_back(x, y); }
};

// A loaded player over one set of fakes.
struct Rig {
    FakeMci mci;
    FakeEngine engine;
    FakeDialogs dialogs;
    FakeKernel kernel;
    FakeFiles files;
    FakeWindow window;
    // Declared last so that the fakes exist before the player is built on them and are still there
    // when it is destroyed. Nothing in this struct calls load() or activate(); a test that needs
    // them does so itself.
    Player player{Ports{mci, engine, dialogs, kernel, files, window}};

    // A file MCI can open, whose short name is itself.
    void mciFile(const std::string& path, std::int32_t length) {
        mci.files[path] = length;
        kernel.shortNames[path] = path;
    }
    void playlist(const std::vector<std::string>& paths) {
        std::string m3u;
        for (const std::string& p : paths) m3u += p + "\r\n";
        files.files["C:\\lists\\rig.m3u"] = m3u;
        player.openWinampPlaylist("C:\\lists\\rig.m3u");
    }
    const FakeMci::Device* device() const { return mci.device(); }
    // The notices the window would get now, in the order they were posted.
    void deliverNotices() {
        for (const auto& n : std::exchange(mci.notices, {})) player.mciNotice(n.notice, n.device);
    }
    // The engine's track ends: its notice as a library that posts them would send it.
    void engineEnds() {
        const bool next = engine.finish();
        player.engineNotice(next ? EngineNotice::NextStarted : EngineNotice::Ended);
    }
    // Makes `file` current and plays it as a click on its row and Play would: a file not in the
    // list is added to it first.
    void playFile(const std::string& file) {
        std::vector<std::string> paths = player.state.playlistPaths;
        auto at = std::find(paths.begin(), paths.end(), file);
        if (at == paths.end()) {
            paths.push_back(file);
            playlist(paths);
            at = paths.end() - 1;
        }
        player.selectRow(static_cast<int>(at - paths.begin()));
        player.play();
    }
    bool paused() const { return player.playState() == PlayState::Paused; }
    bool playing() const { return player.playState() == PlayState::Playing; }
};

}  // namespace orvel::player::testing
