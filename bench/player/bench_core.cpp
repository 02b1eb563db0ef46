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

std::optional<std::string> readWhole(const std::string& path, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::optional<std::string> out;
    if (::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) <= maxBytes) {
        std::string data(static_cast<std::size_t>(st.st_size), '\0');
        if (::read(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size())) out = std::move(data);
    }
    ::close(fd);
    return out;
}

bool writeWhole(const std::string& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    return ::close(fd) == 0 && ok;
}

struct PosixFiles : FilePort {
    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) override {
        return readWhole(path, maxBytes);
    }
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

struct Silent : MciPort, EnginePort, DialogPort, KernelPort, WindowPort {
    std::optional<std::string> send(const std::string&, std::uint32_t) override { return std::nullopt; }
    bool init() override { return false; }
    std::optional<std::int32_t> createHandle() override { return std::nullopt; }
    std::optional<bool> play(std::int32_t, const std::string&, std::int32_t, std::int32_t) override { return std::nullopt; }
    bool stop(std::int32_t) override { return false; }
    std::optional<std::int32_t> isPlaying(std::int32_t) override { return std::nullopt; }
    std::optional<std::int32_t> getPosition(std::int32_t) override { return std::nullopt; }
    bool setPosition(std::int32_t, std::int32_t) override { return false; }
    bool kill() override { return false; }
    std::optional<std::int32_t> getLevel(std::int32_t) override { return std::nullopt; }
    FileDialogAnswer getOpenFileName(const OpenFileNameRecord&) override { return {}; }
    FileDialogAnswer getSaveFileName(const OpenFileNameRecord&) override { return {}; }
    std::optional<ChooseColorAnswer> chooseColor(const ChooseColorRecord&) override { return std::nullopt; }
    void tell(const std::string&) override {}
    bool ask(const std::string&) override { return false; }
    std::uint32_t getShortPathName(const std::string&, std::string&) override { return 0; }
    std::uint32_t getTempPath(std::string&) override { return 0; }
    std::uint32_t getWindowsDirectory(std::string&) override { return 0; }
    std::uint32_t getSystemDirectory(std::string&) override { return 0; }
    bool canOpenForReading(const std::string&) override { return false; }
    bool setCurrentDrive(const std::string&) override { return false; }
    bool setCurrentFolder(const std::string&) override { return false; }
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

template <class F>
double microseconds(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    char dirTemplate[] = "/tmp/orvel-bench-XXXXXX";
    const char* dir = ::mkdtemp(dirTemplate);
    if (!dir) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string list = std::string(dir) + "/party.m3u";
    const std::string saved = std::string(dir) + "/saved.m3u";
    const std::string bare = std::string(dir) + "/bare.m3u";

    // Extended-form lines, full paths and bare names, as lists written by other tools hold.
    std::string content = "#EXTM3U\r\n";
    for (int i = 0; i < 1001; ++i) {
        content += "#EXTINF:" + std::to_string(120 + i % 200) + ",Artist " + std::to_string(i % 37) + " - Track\r\n";
        if (i % 3 == 0) content += "track " + std::to_string(i) + ".mod\r\n";
        else content += "C:\\Music\\Artist " + std::to_string(i % 37) + "\\Album\\" + std::to_string(i) + " - Track.mp3\r\n";
    }
    if (!writeWhole(list, content)) {
        std::perror("write");
        return 1;
    }

    PosixFiles files;
    Silent silent;
    Player player(Ports{silent, silent, silent, silent, files, silent});

    constexpr int kRounds = 400;
    std::vector<double> floorRead, coreLoad, floorWrite, coreSave;
    for (int i = 0; i < kRounds; ++i) {
        floorRead.push_back(microseconds([&] {
            if (!readWhole(list, kMaxPlaylistFileBytes)) std::abort();
        }));
        coreLoad.push_back(microseconds([&] { player.openWinampPlaylist(list); }));
        if (player.state.clist != 1001) {
            std::fprintf(stderr, "loaded %d entries, expected 1001\n", player.state.clist);
            return 1;
        }
        std::string out;
        for (const std::string& p : player.state.playlistPaths) out += p + "\r\n";
        floorWrite.push_back(microseconds([&] {
            if (!writeWhole(bare, out)) std::abort();
        }));
        coreSave.push_back(microseconds([&] {
            if (!player.saveWinampPlaylist(saved)) std::abort();
        }));
    }
    ::unlink(list.c_str());
    ::unlink(saved.c_str());
    ::unlink(bare.c_str());
    ::rmdir(dir);

    const double r = median(floorRead), l = median(coreLoad), w = median(floorWrite), s = median(coreSave);
    std::printf("m3u load, 1001 entries (%zu bytes): core %.1f us, file read alone %.1f us, ratio %.2f\n",
                content.size(), l, r, l / r);
    std::printf("m3u save, 1001 entries: core (temp file + replace) %.1f us, one plain write %.1f us, ratio %.2f\n",
                s, w, s / w);
    return 0;
}
