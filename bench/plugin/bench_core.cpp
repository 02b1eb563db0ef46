// Times the plug-in core against the bare port calls it cannot avoid, and prints ratios.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/commands.hpp"
#include "fakes/command_splitter.hpp"

using namespace orvel::plugin;

namespace {

// Maps "C:\..." onto a real folder so the floor is a real system call.
class PosixFileSystem : public FileSystem {
public:
    explicit PosixFileSystem(std::string root) : root_(std::move(root)) {}
    // Drops the first two characters, the drive, and turns backslashes into slashes:
    // "C:\Games\Quest" becomes root_ + "/Games/Quest". The drive letter itself plays no part.
    std::string local(const std::string& path) const {
        std::string out = root_;
        for (std::size_t i = 2; i < path.size(); ++i) out += path[i] == '\\' ? '/' : path[i];
        return out;
    }
    // No current folder is applied, so paths have to arrive complete.
    std::string absolutePathName(const std::string& path) override { return path; }
    std::string fileName(const std::string& path) override { return lastComponent(path); }
    std::string extensionName(const std::string& path) override { return extensionOf(path); }
    bool fileExists(const std::string& path) override {
        struct stat st;
        return ::stat(local(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    bool folderExists(const std::string& path) override {
        struct stat st;
        return ::stat(local(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    std::vector<FolderEntry> listFolder(const std::string& folder) override {
        std::vector<FolderEntry> out;
        DIR* d = ::opendir(local(folder).c_str());
        // A folder that cannot be opened raises a script error instead of giving an empty list.
        if (!d) throw ScriptError(0x4C, "Path not found");
        while (dirent* e = ::readdir(d)) {
            // Skips just "." and ".."; other names that begin with a dot are kept.
            if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
            // The type comes from the directory entry, which saves a stat per name. Whatever is
            // not marked as a directory counts as an archive file, and names stay in the order
            // readdir gives them.
            out.push_back({e->d_name, e->d_type == DT_DIR ? kAttrDirectory : kAttrArchive});
        }
        ::closedir(d);
        return out;
    }

private:
    std::string root_;
};

// An engine with the test hosts' splitter and no recording.
class LeanEngine : public HostCallbacks {
public:
    // Grows by one pair per CBSetString call, repeated names included, so the filelist runs empty
    // it before they start.
    std::vector<std::pair<std::string, std::string>> variables;
    std::string CBGetCommandName(const std::string& line) override { return testing::commandNameOf(line); }
    std::string CBGetBrackets(const std::string& line) override { return testing::bracketsOf(line); }
    std::int32_t CBCountBracketElements(const std::string& b) override {
        return static_cast<std::int32_t>(testing::elementsOf(b).size());
    }
    std::string CBGetBracketElement(const std::string& b, std::int32_t n) override {
        const std::vector<std::string> all = testing::elementsOf(b);
        // Elements are numbered from 1: n = 1 gives all[0]. A number outside the range gives an
        // empty string.
        if (n < 1 || n > static_cast<std::int32_t>(all.size())) return {};
        return all[static_cast<std::size_t>(n - 1)];
    }
    // An opening quote means 1, anything else 0. The element must hold at least one character.
    std::int32_t CBGetElementType(const std::string& e) override { return e.front() == '"' ? 1 : 0; }
    double CBGetNumElementValue(const std::string& e) override { return std::strtod(e.c_str(), nullptr); }
    // Cuts off the first and last character, the quotes: "save.dat" with its quotes is 10
    // characters, and the 8 from index 1 remain.
    std::string CBGetStringElementValue(const std::string& e) override { return e.substr(1, e.size() - 2); }
    void CBDebugMessage(const std::string&) override {}
    void CBSetString(const std::string& name, const std::string& value) override {
        variables.emplace_back(name, value);
    }
};

using Clock = std::chrono::steady_clock;

// Best round of each, rounds interleaved so that a busy moment of the machine hits both
// sides alike; nanoseconds per iteration.
template <typename F, typename G>
std::pair<double, double> timeBoth(int iterations, F&& measured, G&& floor) {
    // Larger than any real time, so the first round always replaces it.
    double best[2] = {1e300, 1e300};
    for (int round = 0; round < 15; ++round) {
        for (int side = 0; side < 2; ++side) {
            const auto t0 = Clock::now();
            // The side is tested inside the loop for both, so that small cost is the same in
            // either figure.
            for (int i = 0; i < iterations; ++i) side == 0 ? measured() : floor();
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / iterations;
            best[side] = std::min(best[side], ns);
        }
    }
    return {best[0], best[1]};
}

// Writes to a volatile must take place, so the compiler cannot drop the calls whose results end up
// here.
volatile double sink;

}  // namespace

int main() {
    char dirTemplate[] = "/tmp/bench-plugin-core-XXXXXX";
    if (!::mkdtemp(dirTemplate)) return 1;
    const std::string root = dirTemplate;
    ::mkdir((root + "/Games").c_str(), 0755);
    ::mkdir((root + "/Games/Quest").c_str(), 0755);
    ::mkdir((root + "/Games/Quest/plugin").c_str(), 0755);
    ::mkdir((root + "/Games/Quest/many").c_str(), 0755);
    ::close(::open((root + "/Games/Quest/save.dat").c_str(), O_CREAT | O_WRONLY, 0644));
    const int kNames = 10000;
    for (int i = 0; i < kNames; ++i) {
        char name[64];
        // 7919 and 10,000 share no factor, so each number from 0 to 9999 comes up once, but out of
        // order: i = 1 makes File07919.txt and i = 2 File05838.dat. The files are thus all
        // distinct and not created in sorted order.
        std::snprintf(name, sizeof name, "/Games/Quest/many/File%05d.%s", (i * 7919) % kNames, i % 2 ? "txt" : "dat");
        ::close(::open((root + name).c_str(), O_CREAT | O_WRONLY, 0644));
    }

    PosixFileSystem fs(root);
    LeanEngine engine;
    // The plug-in's folder lies below Quest, while save.dat and many lie in Quest itself, where
    // both floors look for them.
    Ports ports{&engine, &fs, nullptr, "C:\\Games\\Quest\\plugin"};
    std::int32_t dt = 0;
    std::string lit;
    double num = 0;

    // fileexist: six engine calls, one join, one stat.
    const std::string line = R"(fileexist("save.dat"))";
    // dt, lit and num are captured by reference, so the checks after the timings see what the last
    // run left there.
    auto fileexist = [&] {
        executeCommand(ports, line, dt, lit, num, true);
        sink = num;
    };
    auto bareCall = [&] { sink = fs.fileExists("C:\\Games\\Quest\\save.dat"); };
    // Makes the engine calls by hand, each fed from an earlier result, then joins the path and
    // asks the file system. What the core costs beyond this is its own overhead.
    auto withCallbacksCall = [&] {
        const std::string name = engine.CBGetCommandName(line);
        const std::string b = engine.CBGetBrackets(line);
        engine.CBCountBracketElements(b);
        const std::string e = engine.CBGetBracketElement(b, 1);
        engine.CBGetElementType(e);
        const std::string v = engine.CBGetStringElementValue(e);
        sink = fs.fileExists("C:\\Games\\Quest\\" + v);
    };
    const auto [core, bare] = timeBoth(5000, fileexist, bareCall);
    // The core is timed again instead of reusing the first figure, so that each ratio compares two
    // sides from the same interleaved rounds.
    const auto [core2, withCallbacks] = timeBoth(5000, fileexist, withCallbacksCall);
    // Has to come before the filelist runs, which store their own result in num.
    if (num != 1.0) std::fprintf(stderr, "fileexist did not find the file\n");
    std::printf("fileexist through the core: %.0f ns; bare port call: %.0f ns; ratio %.2fx\n", core, bare, core / bare);
    std::printf("fileexist floor with the same six engine calls: %.0f ns; ratio %.2fx\n", withCallbacks,
                core2 / withCallbacks);

    // filelist over 10,000 names: listing, sort, numbering, 10,000 engine calls.
    const std::string listLine = R"(filelist("v", "many"))";
    // Clearing is part of the timed work here and in bareListAndCalls, so it weighs on both sides
    // of that ratio.
    auto filelist = [&] {
        engine.variables.clear();
        executeCommand(ports, listLine, dt, lit, num, true);
    };
    auto bareList = [&] { sink = static_cast<double>(fs.listFolder("C:\\Games\\Quest\\many").size()); };
    // The work no implementation avoids: reading the folder and one engine call per name.
    auto bareListAndCalls = [&] {
        engine.variables.clear();
        std::int32_t n = 0;
        for (const FolderEntry& e : fs.listFolder("C:\\Games\\Quest\\many")) {
            // n is raised before it is used, so the names run from v[1] to v[10000].
            engine.CBSetString("v[" + std::to_string(++n) + "]", e.name);
        }
    };
    // One run already handles 10,000 names, so a round is a single iteration; the best of the 15
    // rounds counts.
    const auto [list, listBare] = timeBoth(1, filelist, bareList);
    const auto [list2, listWithCalls] = timeBoth(1, filelist, bareListAndCalls);
    if (num != kNames || engine.variables.size() != static_cast<std::size_t>(kNames)) {
        std::fprintf(stderr, "filelist stored %g names\n", num);
    }
    // Times are in nanoseconds per run; dividing by 1e6 gives milliseconds.
    std::printf("filelist over %d names: %.2f ms; bare folder read: %.2f ms; ratio %.2fx\n", kNames, list / 1e6,
                listBare / 1e6, list / listBare);
    std::printf("filelist floor with the same %d engine calls: %.2f ms; ratio %.2fx\n", kNames, listWithCalls / 1e6,
                list2 / listWithCalls);

    // The tree is nested and full of files, so it is removed recursively; the name comes from the
    // mkdtemp template above.
    std::system(("rm -rf '" + root + "'").c_str());
    return 0;
}
