// Test driver for dralvex.dll: binds it by name as the player does and runs one command per
// line from stdin, answering one line each, so a Wine test can measure the sound sink between
// calls. Commands: see `run` below.
#include <windows.h>
#include <mmsystem.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dralvex.h"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"  // the test speaks UTF-8; PlayW takes UTF-16

namespace {

struct Engine {
    ZVAudiereInitFn init = nullptr;
    ZVAudiereCreateHandleFn createHandle = nullptr;
    ZVAudierePlayFn play = nullptr;
    ZVAudiereStopFn stop = nullptr;
    ZVAudiereIsPlayingFn isPlaying = nullptr;
    ZVAudiereGetPositionFn getPosition = nullptr;
    ZVAudiereSetPositionFn setPosition = nullptr;
    ZVAudiereKillFn kill = nullptr;
    ZVAudiereRestartFn restart = nullptr;
    ZVAudiereDestroyHandleFn destroyHandle = nullptr;
    ZVAudiereGetLevelFn getLevel = nullptr;
    ZVAudierePlayWFn playW = nullptr;
    ZVAudiereGetPositionMsFn getPositionMs = nullptr;
    ZVAudiereQueueWFn queueW = nullptr;
    ZVAudiereSetNotifyFn setNotify = nullptr;
    ZVAudiereReadTagsWFn readTagsW = nullptr;
};

template <class F>
bool bind(HMODULE dll, F& slot, const char* name) {
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    if (!slot) std::printf("missing export %s\n", name);
    return slot != nullptr;
}

bool bindAll(HMODULE dll, Engine& e) {
    bool ok = true;
    ok &= bind(dll, e.init, "ZVAudiereInit");
    ok &= bind(dll, e.createHandle, "ZVAudiereCreateHandle");
    ok &= bind(dll, e.play, "ZVAudierePlay");
    ok &= bind(dll, e.stop, "ZVAudiereStop");
    ok &= bind(dll, e.isPlaying, "ZVAudiereIsPlaying");
    ok &= bind(dll, e.getPosition, "ZVAudiereGetPosition");
    ok &= bind(dll, e.setPosition, "ZVAudiereSetPosition");
    ok &= bind(dll, e.kill, "ZVAudiereKill");
    ok &= bind(dll, e.restart, "ZVAudiereRestart");
    ok &= bind(dll, e.destroyHandle, "ZVAudiereDestroyHandle");
    ok &= bind(dll, e.getLevel, "ZVAudiereGetLevel");
    ok &= bind(dll, e.playW, "ZVAudierePlayW");
    ok &= bind(dll, e.getPositionMs, "ZVAudiereGetPositionMs");
    ok &= bind(dll, e.queueW, "ZVAudiereQueueW");
    ok &= bind(dll, e.setNotify, "ZVAudiereSetNotify");
    ok &= bind(dll, e.readTagsW, "ZVAudiereReadTagsW");
    return ok;
}

// The library's notices arrive at a message-only window of this thread, the one that reads
// the commands, as they would at a player's window.
constexpr UINT kNoticeMessage = WM_APP + 22;

HWND noticeWindow() {
    static HWND window = [] {
        WNDCLASSW c{};
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"EngineDriverNotices";
        RegisterClassW(&c);
        return CreateWindowExW(0, c.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance, nullptr);
    }();
    return window;
}

struct Notice {
    WPARAM handle;
    LPARAM what;
};

std::vector<Notice> takeNotices() {
    std::vector<Notice> got;
    MSG m;
    while (PeekMessageW(&m, noticeWindow(), kNoticeMessage, kNoticeMessage, PM_REMOVE))
        got.push_back({m.wParam, m.lParam});
    return got;
}

// Follows handle `h` for up to `ms` until IsPlaying answers 0, polling every few ms. Answers
// one token per event in order: "n<lParam>:<posms before>:<posms after>" for each notice
// (with "!<wParam>" when it names another handle), "silent" when IsPlaying first answers 0,
// and "playing-after-end" if IsPlaying still answered -1 after the end notice had arrived.
std::string watch(const Engine& e, int32_t h, int ms) {
    std::string out;
    bool ended = false, lateSeen = false;
    int lastMs = e.getPositionMs(h);
    DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(ms)) {
        for (const Notice& n : takeNotices()) {
            out +=
                " n" + std::to_string(n.what) + ":" + std::to_string(lastMs) + ":" + std::to_string(e.getPositionMs(h));
            if (n.handle != static_cast<WPARAM>(h)) out += "!" + std::to_string(n.handle);
            if (n.what == 1) ended = true;
        }
        // Asked after the look at the queue: a notice posted after this answer comes next round.
        int32_t playing = e.isPlaying(h);
        if (playing == 0) {
            for (const Notice& n : takeNotices()) out += " n" + std::to_string(n.what) + ":late";
            return out + " silent";
        }
        if (ended && !lateSeen) {
            out += " playing-after-end";
            lateSeen = true;
        }
        lastMs = e.getPositionMs(h);
        Sleep(3);
    }
    return out + " timeout";
}

int64_t cpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](FILETIME f) { return ((int64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime) / 10000; };
    return ms(kernel) + ms(user);
}

// Play/Stop/SetPosition in a seeded random order, as a user hammering the buttons would; with
// `queue`, queueing the file and clearing the queue among them, as a player following a list.
void hammer(const Engine& e, int32_t h, const std::string& path, int count, unsigned seed, bool queue = false) {
    std::mt19937 rng(seed);
    const std::wstring wide = orvel::win32::widen(path);
    for (int i = 0; i < count; ++i) {
        switch (rng() % (queue ? 5 : 3)) {
        case 3:
            e.queueW(h, wide.c_str());
            break;
        case 4:
            e.queueW(h, nullptr);
            break;
        case 0:
            e.play(h, path.c_str(), 1, 0);
            break;
        case 1:
            e.stop(h);
            break;
        default:
            e.setPosition(h, static_cast<int32_t>(rng() % 141) - 20);
            break;
        }
    }
}

// Two threads hammer one handle while a third keeps asking it questions; with `killAfterMs`
// the main thread shuts the library down in the middle of it. Answers the count of calls.
long race(const Engine& e, int32_t h, const std::string& path, int count, int killAfterMs, bool queue = false) {
    std::vector<std::thread> threads;
    for (unsigned seed : {11u, 12u}) threads.emplace_back([&, seed] { hammer(e, h, path, count, seed, queue); });
    long asked = 0;
    bool done = false;
    threads.emplace_back([&] {
        while (!__atomic_load_n(&done, __ATOMIC_ACQUIRE)) {
            e.isPlaying(h);
            e.getPosition(h);
            e.getLevel(h);
            ++asked;
        }
    });
    if (killAfterMs >= 0) {
        Sleep(killAfterMs);
        e.kill();
    }
    threads[0].join();
    threads[1].join();
    __atomic_store_n(&done, true, __ATOMIC_RELEASE);
    threads[2].join();
    return 2L * count + asked * 3;
}

// UTF-16 text as hex of its UTF-8 bytes ("-" when empty), so that any character survives the
// line protocol.
std::string hexUtf8(const wchar_t* text) {
    std::string utf8 = orvel::win32::narrow(text), out;
    char two[3];
    for (unsigned char c : utf8) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out.empty() ? "-" : out;
}

// ReadTagsW's answer, what it knew, the length and the three texts; `size` as the caller set it.
void readTags(const Engine& e, const wchar_t* path, uint32_t size) {
    ZVTags tags;
    std::memset(&tags, 0x5A, sizeof tags);  // what the library leaves unset shows
    tags.size = size;
    int32_t r = e.readTagsW(path, &tags);
    if (size < sizeof tags) {
        // Too small a struct: nothing past `size` may have been written.
        bool untouched = tags.known == 0x5A5A5A5Au && tags.lengthMs == 0x5A5A5A5A;
        std::printf("= %d %d\n", r, untouched ? 1 : 0);
        return;
    }
    std::printf("= %d %u %d %s %s %s\n", r, tags.known, tags.lengthMs, hexUtf8(tags.title).c_str(),
                hexUtf8(tags.artist).c_str(), hexUtf8(tags.album).c_str());
}

// Four threads read the tags of `path` `count` times each, at once: answers the reads that
// differed from the first one's answer.
long tagsAtOnce(const Engine& e, const std::wstring& path, int count) {
    ZVTags first{};
    first.size = sizeof first;
    e.readTagsW(path.c_str(), &first);
    long differed = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < count; ++i) {
                ZVTags tags{};
                tags.size = sizeof tags;
                e.readTagsW(path.c_str(), &tags);
                if (std::memcmp(&tags, &first, sizeof tags) != 0) __atomic_add_fetch(&differed, 1, __ATOMIC_RELAXED);
            }
        });
    }
    for (auto& t : threads) t.join();
    return differed;
}

// Answers one command line; false ends the driver.
bool run(const Engine& e, HMODULE dll, const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    int32_t h = 0, a = 0;
    std::string rest;
    auto restOfLine = [&] {
        std::getline(in >> std::ws, rest);
        return rest;
    };
    if (cmd == "init") std::printf("= %d\n", e.init());
    else if (cmd == "create") std::printf("= %d\n", e.createHandle());
    else if (cmd == "play" && (in >> h)) std::printf("= %d\n", e.play(h, restOfLine().c_str(), 1, 0));
    else if (cmd == "playnull" && (in >> h)) std::printf("= %d\n", e.play(h, nullptr, 1, 0));
    else if (cmd == "playw" && (in >> h))
        std::printf("= %d\n", e.playW(h, orvel::win32::widen(restOfLine()).c_str(), 1, 0));
    else if (cmd == "playwnull" && (in >> h)) std::printf("= %d\n", e.playW(h, nullptr, 1, 0));
    else if (cmd == "queuew" && (in >> h))
        std::printf("= %d\n", e.queueW(h, orvel::win32::widen(restOfLine()).c_str()));
    else if (cmd == "queuenull" && (in >> h)) std::printf("= %d\n", e.queueW(h, nullptr));
    else if (cmd == "queueempty" && (in >> h)) std::printf("= %d\n", e.queueW(h, L""));
    else if (cmd == "notify" && (in >> h)) std::printf("= %d\n", e.setNotify(h, noticeWindow(), kNoticeMessage));
    else if (cmd == "notifyoff" && (in >> h)) std::printf("= %d\n", e.setNotify(h, nullptr, 0));
    else if (cmd == "notices") {
        std::string list;
        for (const Notice& n : takeNotices()) list += " " + std::to_string(n.what);
        std::printf("=%s\n", list.c_str());
    } else if (cmd == "watch" && (in >> h >> a)) std::printf("=%s\n", watch(e, h, a).c_str());
    else if (cmd == "tags") readTags(e, orvel::win32::widen(restOfLine()).c_str(), sizeof(ZVTags));
    else if (cmd == "tagsthreads" && (in >> a))
        std::printf("= %ld\n", tagsAtOnce(e, orvel::win32::widen(restOfLine()), a));
    else if (cmd == "tagsnull") readTags(e, nullptr, sizeof(ZVTags));
    else if (cmd == "tagssmall") readTags(e, orvel::win32::widen(restOfLine()).c_str(), sizeof(ZVTags) - 2);
    else if (cmd == "tagsnullout") std::printf("= %d\n", e.readTagsW(L"x", nullptr));
    else if (cmd == "stop" && (in >> h)) std::printf("= %d\n", e.stop(h));
    else if (cmd == "playing" && (in >> h)) std::printf("= %d\n", e.isPlaying(h));
    else if (cmd == "pos" && (in >> h)) std::printf("= %d\n", e.getPosition(h));
    else if (cmd == "posms" && (in >> h)) std::printf("= %d\n", e.getPositionMs(h));
    else if (cmd == "seek" && (in >> h >> a)) std::printf("= %d\n", e.setPosition(h, a));
    else if (cmd == "restart" && (in >> h)) std::printf("= %d\n", e.restart(h));
    else if (cmd == "level" && (in >> h)) std::printf("= %d\n", e.getLevel(h));
    else if (cmd == "destroy" && (in >> h)) std::printf("= %d\n", e.destroyHandle(h));
    else if (cmd == "kill") std::printf("= %d\n", e.kill());
    else if (cmd == "sleep" && (in >> a)) {
        Sleep(a);
        std::printf("= 0\n");
    } else if (cmd == "longname" && (in >> h >> a)) {
        // A name of `a` bytes of path-like garbage, NUL-terminated only at its very end.
        std::string name(static_cast<size_t>(a), 'x');
        for (size_t i = 0; i < name.size(); i += 7) name[i] = i % 3 ? '\\' : ':';
        DWORD start = GetTickCount();
        int32_t r = e.play(h, name.c_str(), 1, 0);
        std::printf("= %d %lu\n", r, GetTickCount() - start);
    } else if (cmd == "hammer" && (in >> h >> a)) {
        unsigned seed = 0;
        in >> seed;
        hammer(e, h, restOfLine(), a, seed);
        std::printf("= 0\n");
    } else if (cmd == "hammerq" && (in >> h >> a)) {
        unsigned seed = 0;
        in >> seed;
        hammer(e, h, restOfLine(), a, seed, true);
        std::printf("= 0\n");
    } else if ((cmd == "race" || cmd == "raceq") && (in >> h >> a)) {
        int killAfter = -1;
        in >> killAfter;
        std::printf("= %ld\n", race(e, h, restOfLine(), a, killAfter, cmd == "raceq"));
    } else if (cmd == "counts") {
        // A leak per call shows as growth of these: the lowest free handle slot (handle tables
        // hand out the lowest free one, so it climbs with every handle left open), the number
        // of handles where the system reports it, and private and paged bytes.
        HANDLE probe = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        CloseHandle(probe);
        DWORD handles = 0;
        GetProcessHandleCount(GetCurrentProcess(), &handles);
        PROCESS_MEMORY_COUNTERS_EX m{};
        m.cb = sizeof m;
        GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m);
        std::printf("= %llu %lu %llu %llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(probe)),
                    handles, static_cast<unsigned long long>(m.PrivateUsage),
                    static_cast<unsigned long long>(m.PagefileUsage));
    } else if (cmd == "cpu") std::printf("= %lld\n", static_cast<long long>(cpuMs()));
    else if (cmd == "mididevs") std::printf("= %u\n", midiOutGetNumDevs());
    else if (cmd == "unload") std::printf("= %d\n", FreeLibrary(dll) ? 1 : 0);
    else if (cmd == "quit") return false;
    else std::printf("? %s\n", line.c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace

int main() {
    HMODULE dll = LoadLibraryA("dralvex.dll");
    if (!dll) {
        std::printf("! cannot load dralvex.dll (%lu)\n", GetLastError());
        return 2;
    }
    Engine e;
    if (!bindAll(dll, e)) return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!run(e, dll, line)) break;
    }
    return 0;
}
