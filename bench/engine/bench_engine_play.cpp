// Plays a file through dralvex.dll (bound by name, as the player does) to its end PLAYS times
// in a row, or feeds the same waveOut ring with silence for MS milliseconds; prints the process
// CPU milliseconds, the wall-clock milliseconds and (dll) the CPU milliseconds of the engine's
// own thread. Thread times come in ticks of 10 ms or more: several plays make them count.
//   bench_engine_play dll FILE [PLAYS]     bench_engine_play silence MS
#include <windows.h>
#include <mmsystem.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "dralvex.h"

static int64_t ms(FILETIME f);

static int64_t cpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return ms(kernel) + ms(user);
}

static int64_t ms(FILETIME f) { return ((int64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime) / 10000; }

static std::set<DWORD> threadsOfThisProcess() {
    std::set<DWORD> ids;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 t{};
    t.dwSize = sizeof t;
    for (BOOL ok = Thread32First(snap, &t); ok; ok = Thread32Next(snap, &t))
        if (t.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(t.th32ThreadID);
    CloseHandle(snap);
    return ids;
}

template <class F>
static F bind(HMODULE dll, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

static int playDll(const char* file, int plays) {
    HMODULE dll = LoadLibraryA("dralvex.dll");
    if (!dll) return 1;
    auto init = bind<ZVAudiereInitFn>(dll, "ZVAudiereInit");
    auto create = bind<ZVAudiereCreateHandleFn>(dll, "ZVAudiereCreateHandle");
    auto play = bind<ZVAudierePlayFn>(dll, "ZVAudierePlay");
    auto isPlaying = bind<ZVAudiereIsPlayingFn>(dll, "ZVAudiereIsPlaying");
    auto kill = bind<ZVAudiereKillFn>(dll, "ZVAudiereKill");
    if (!init || !create || !play || !isPlaying || !kill) return 1;
    init();
    // The engine's thread is the one that creating a handle adds.
    std::set<DWORD> before = threadsOfThisProcess();
    int32_t h = create();
    std::vector<HANDLE> engineThreads;
    for (DWORD id : threadsOfThisProcess())
        if (!before.count(id)) engineThreads.push_back(OpenThread(THREAD_QUERY_INFORMATION, FALSE, id));
    auto engineMs = [&] {
        int64_t sum = 0;
        for (HANDLE t : engineThreads) {
            FILETIME c, e, k, u;
            if (t && GetThreadTimes(t, &c, &e, &k, &u)) sum += ms(k) + ms(u);
        }
        return sum;
    };
    int64_t cpu = cpuMs();
    int64_t engine = engineMs();
    DWORD wall = GetTickCount();
    for (int i = 0; i < plays; ++i) {
        if (play(h, file, 1, 0) != 1) return 1;
        while (isPlaying(h) == -1) Sleep(250);
    }
    std::printf("%lld %lu %lld\n", static_cast<long long>(cpuMs() - cpu), GetTickCount() - wall,
                static_cast<long long>(engineMs() - engine));
    kill();
    return 0;
}

// The engine's output path alone: the same format, ring and event wait, fed zeros.
static int playSilence(int ms) {
    constexpr int kFrames = 16384, kBuffers = 3;
    HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    HWAVEOUT wave = nullptr;
    int64_t cpu = cpuMs();
    DWORD wall = GetTickCount();
    if (waveOutOpen(&wave, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT) != MMSYSERR_NOERROR)
        return 1;
    std::vector<std::vector<int16_t>> data(kBuffers, std::vector<int16_t>(kFrames * 2));
    std::vector<WAVEHDR> headers(kBuffers);
    for (int i = 0; i < kBuffers; ++i) {
        headers[i].lpData = reinterpret_cast<LPSTR>(data[i].data());
        headers[i].dwBufferLength = kFrames * 4;
        waveOutPrepareHeader(wave, &headers[i], sizeof(WAVEHDR));
        headers[i].dwFlags |= WHDR_DONE;
    }
    int64_t left = int64_t{ms} * 44100 / 1000;
    for (;;) {
        bool busy = false;
        for (auto& h : headers) {
            if (!(h.dwFlags & WHDR_DONE)) {
                busy = true;
                continue;
            }
            if (left <= 0) continue;
            std::memset(h.lpData, 0, h.dwBufferLength);  // the engine clears or fills each buffer too
            h.dwFlags &= ~WHDR_DONE;
            waveOutWrite(wave, &h, sizeof(WAVEHDR));
            left -= kFrames;
            busy = true;
        }
        if (!busy) break;
        WaitForSingleObject(done, INFINITE);
    }
    for (auto& h : headers) waveOutUnprepareHeader(wave, &h, sizeof(WAVEHDR));
    waveOutClose(wave);
    std::printf("%lld %lu\n", static_cast<long long>(cpuMs() - cpu), GetTickCount() - wall);
    return 0;
}

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "dll") == 0)
        return playDll(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 1);
    if (argc == 3 && std::strcmp(argv[1], "silence") == 0) return playSilence(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: bench_engine_play dll FILE [PLAYS] | silence MS\n");
    return 2;
}
