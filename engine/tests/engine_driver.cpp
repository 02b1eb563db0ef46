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
    ok &= bind(dll, e.readTagsW, "ZVAudiereReadTagsW");
    return ok;
}

int64_t cpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](FILETIME f) { return ((int64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime) / 10000; };
    return ms(kernel) + ms(user);
}

// Play/Stop/SetPosition in a seeded random order, as a user hammering the buttons would.
void hammer(const Engine& e, int32_t h, const std::string& path, int count, unsigned seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        switch (rng() % 3) {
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
long race(const Engine& e, int32_t h, const std::string& path, int count, int killAfterMs) {
    std::vector<std::thread> threads;
    for (unsigned seed : {11u, 12u}) threads.emplace_back([&, seed] { hammer(e, h, path, count, seed); });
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
    } else if (cmd == "race" && (in >> h >> a)) {
        int killAfter = -1;
        in >> killAfter;
        std::printf("= %ld\n", race(e, h, restOfLine(), a, killAfter));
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
