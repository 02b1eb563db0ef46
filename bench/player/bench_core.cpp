// Times loading and saving a 1001-entry m3u through the player core against the bare file
// reading and writing underneath, and prints the ratios.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "player.hpp"

using namespace orvel::player;

namespace {

// Gives nothing when the file cannot be opened or measured, is larger than maxBytes, or yields
// fewer bytes than fstat reported. An empty file is a success and gives an empty string.
std::optional<std::string> readWhole(const std::string& path, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::optional<std::string> out;
    // The size is compared before the string is made, so a file over the limit costs no allocation
    // and no read.
    if (::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) <= maxBytes) {
        std::string data(static_cast<std::size_t>(st.st_size), '\0');
        // One read call has to deliver the whole file; otherwise out stays unset, and the
        // descriptor is still closed below.
        if (::read(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size())) out = std::move(data);
    }
    ::close(fd);
    return out;
}

// Creates the file or cuts an existing one to nothing first. True only if a single write took
// every byte and close reported no error.
bool writeWhole(const std::string& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && ok;
}

// The one port with real work behind it. It goes through the same readWhole and writeWhole as the
// floors, so the ratios set the core's own work against identical system calls.
struct PosixFiles : FilePort {
    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) override {
        return readWhole(path, maxBytes);
    }
    // The temp file's name is the target's plus ".tmp", which puts it in the same directory: the
    // rename in replaceWith then never has to cross file systems. A failed write gives nothing
    // instead of a name.
    std::optional<std::string> writeTempBeside(const std::string& target, const std::string& content) override {
        const std::string temp = target + ".tmp";
        if (!writeWhole(temp, content)) return std::nullopt;
        return temp;
    }
    bool replaceWith(const std::string& temp, const std::string& target) override {
        return ::rename(temp.c_str(), target.c_str()) == 0;
    }
    void remove(const std::string& path) override { ::unlink(path.c_str()); }
};

// Fills the five ports that are not about files. Actions report failure or do nothing and
// questions get no answer, so no sound, dialog or window work enters the timings.
struct Silent : MciPort, EnginePort, DialogPort, KernelPort, WindowPort {
    std::optional<std::string> send(const std::string&, std::uint32_t) override { return std::nullopt; }
    bool init() override { return false; }
    std::optional<std::int32_t> createHandle() override { return std::nullopt; }
    std::optional<bool> play(std::int32_t, const std::string&, std::int32_t, std::int32_t) override {
        return std::nullopt;
    }
    bool stop(std::int32_t) override { return false; }
    std::optional<std::int32_t> isPlaying(std::int32_t) override { return std::nullopt; }
    std::optional<std::int32_t> getPosition(std::int32_t) override { return std::nullopt; }
    bool setPosition(std::int32_t, std::int32_t) override { return false; }
    bool kill() override { return false; }
    std::optional<std::int32_t> getLevel(std::int32_t) override { return std::nullopt; }
    std::vector<std::string> chooseFilesToOpen(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> chooseFileToSave(const FileDialogRequest&) override { return std::nullopt; }
    void tell(const std::string&) override {}
    bool ask(const std::string&) override { return false; }
    std::optional<std::string> shortPathName(const std::string&) override { return std::nullopt; }
    // The path and text conversions succeed and hand back their input unchanged, which adds a
    // string copy and no system call.
    std::optional<std::string> fullPathName(const std::string& path) override { return path; }
    std::string ansiToUtf8(std::string_view ansi) override { return std::string(ansi); }
    std::optional<std::string> utf8ToAnsi(std::string_view utf8) override { return std::string(utf8); }
    double twipsPerPixelX() override { return 15; }
    double twipsPerPixelY() override { return 15; }
    void moveByTwips(double, double) override {}
    std::optional<std::intptr_t> getParent() override { return std::nullopt; }
    bool setParent(std::intptr_t) override { return false; }
    void endProgram() override {}
};

using Clock = std::chrono::steady_clock;

// Uses the steady clock, which adjustments of the system time do not move. What f returns is
// dropped, so the callables passed in check their own results and abort on failure.
template <class F>
double microseconds(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's samples in order. The vector must not be
// empty; an even count gives the upper middle value, as v[200] of 400 samples.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The floor no list of paths can go below: the file's bytes read, and one string made per line.
std::size_t readAndSplit(const std::string& path) {
    const std::optional<std::string> bytes = readWhole(path, kMaxPlaylistFileBytes);
    if (!bytes) std::abort();
    std::vector<std::string> lines;
    const std::string& b = *bytes;
    std::size_t start = 0;
    while (start < b.size()) {
        std::size_t end = start;
        while (end < b.size() && b[end] != '\r' && b[end] != '\n') ++end;
        lines.emplace_back(b, start, end - start);
        // A "\r\n" pair counts as one line ending: in "a\r\nb" end is 1 and start moves to 3. A
        // last line without an ending puts start past the size, which ends the loop.
        start = end + (end + 1 < b.size() && b[end] == '\r' && b[end + 1] == '\n' ? 2 : 1);
    }
    return lines.size();
}

// Extended-form lines, full paths and bare names, as lists written by other tools hold.
std::string listContent(int entries) {
    std::string content = "#EXTM3U\r\n";
    for (int i = 0; i < entries; ++i) {
        // Lengths run from 120 to 319 seconds and artists from 0 to 36, so the lines differ in
        // content and a little in length.
        content += "#EXTINF:" + std::to_string(120 + i % 200) + ",Artist " + std::to_string(i % 37) + " - Track\r\n";
        // Every third entry is a bare name: 3 gives "track 3.mod", while 4 gives "C:\Music\Artist
        // 4\Album\4 - Track.mp3".
        if (i % 3 == 0) content += "track " + std::to_string(i) + ".mod\r\n";
        else
            content +=
                "C:\\Music\\Artist " + std::to_string(i % 37) + "\\Album\\" + std::to_string(i) + " - Track.mp3\r\n";
    }
    return content;
}

struct LoadTimes {
    double read, split, core;  // medians, microseconds
};

// Each round times the bare read, the split and the core one after another, so a slow spell of the
// machine falls on all three. The same player is used throughout, so each load has to replace the
// list before it.
LoadTimes timeLoad(Player& player, const std::string& list, int entries, int rounds) {
    std::vector<double> read, split, core;
    for (int i = 0; i < rounds; ++i) {
        read.push_back(microseconds([&] {
            if (!readWhole(list, kMaxPlaylistFileBytes)) std::abort();
        }));
        split.push_back(microseconds([&] {
            if (readAndSplit(list) == 0) std::abort();
        }));
        core.push_back(microseconds([&] { player.openWinampPlaylist(list); }));
        // Checked outside the timed call and in every round: rows left over from the previous
        // load, or entries dropped, would make the times meaningless, so the run ends here.
        if (player.controls.rows.size() != static_cast<std::size_t>(entries)) {
            std::fprintf(stderr, "loaded %zu entries, expected %d\n", player.controls.rows.size(), entries);
            std::exit(1);
        }
    }
    return {median(read), median(split), median(core)};
}

}  // namespace

int main() {
    // mkdtemp writes the final name into this array, so it must be writable, and dir points into
    // it.
    char dirTemplate[] = "/tmp/orvel-bench-XXXXXX";
    const char* dir = ::mkdtemp(dirTemplate);
    if (!dir) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string list = std::string(dir) + "/party.m3u";
    const std::string big = std::string(dir) + "/big.m3u";
    const std::string saved = std::string(dir) + "/saved.m3u";
    const std::string bare = std::string(dir) + "/bare.m3u";

    const std::string content = listContent(1001);
    if (!writeWhole(list, content) || !writeWhole(big, listContent(100000))) {
        std::perror("write");
        return 1;
    }

    // Declared before the player that is given them, so they are destroyed after it.
    PosixFiles files;
    Silent silent;
    Player player(Ports{silent, silent, silent, silent, files, silent});

    // The short list gets 400 rounds for a steady median; the long one has about a hundred times
    // the entries and makes do with 15.
    const LoadTimes small = timeLoad(player, list, 1001, 400);
    const LoadTimes large = timeLoad(player, big, 100000, 15);

    // The last timing left the 100,000 entries loaded; the save is measured on the short list, so
    // that is opened again.
    player.openWinampPlaylist(list);
    constexpr int kRounds = 400;
    std::vector<double> floorWrite, coreSave;
    for (int i = 0; i < kRounds; ++i) {
        std::string out;
        // The text is put together before the clock starts, so the floor is the write alone, while
        // the core's time includes building its own.
        for (const std::string& p : player.state.playlistPaths) out += p + "\r\n";
        floorWrite.push_back(microseconds([&] {
            if (!writeWhole(bare, out)) std::abort();
        }));
        coreSave.push_back(microseconds([&] {
            if (!player.saveWinampPlaylist(saved)) std::abort();
        }));
    }
    // All four files go first, because rmdir removes only an empty directory.
    for (const std::string& f : {list, big, saved, bare}) ::unlink(f.c_str());
    ::rmdir(dir);

    const double w = median(floorWrite), s = median(coreSave);
    std::printf(
        "m3u load, 1001 entries (%zu bytes): core %.1f us; floor (read + one string per line) %.1f us, "
        "ratio %.2f; file read alone %.1f us, ratio %.2f\n",
        content.size(), small.core, small.split, small.core / small.split, small.read, small.core / small.read);
    // Cost per entry at both sizes. If 1001 entries took 1001 us and 100,000 took 200,000 us, that
    // would be 1 and 2 us an entry, printed as a ratio of 2.00.
    const double perSmall = small.core / 1001, perLarge = large.core / 100000;
    // Memory past the caches makes every entry dearer at 100,000, the floor's as well: its own
    // growth is printed beside the core's.
    std::printf(
        "m3u load, 100000 entries: core %.1f us, %.3f us an entry against %.3f at 1001: ratio %.2f "
        "(1.00 = linear; the floor's own %.2f); floor ratio %.2f\n",
        large.core, perLarge, perSmall, perLarge / perSmall, (large.split / 100000) / (small.split / 1001),
        large.core / large.split);
    std::printf("m3u save, 1001 entries: core (temp file + replace) %.1f us, one plain write %.1f us, ratio %.2f\n", s,
                w, s / w);
    return 0;
}
