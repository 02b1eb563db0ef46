// Test program for the player's tag-reading thread: a message-only window, a TagReader and the
// real engine library. Reads a UTF-8 list of paths (one a line) and, by its mode, prints the
// answers as they were posted back ("read"), after dropping what was queued ("clear"), or how
// long ending the reader took with thousands of files still queued ("quit").
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tag_reader.hpp"
#include "win32/wide.hpp"

namespace {

using orvel::player::win32::TagReader;

constexpr UINT kAnswersWaiting = WM_APP + 1;

// Bound as the player's engine table binds it: undecorated, else the stdcall form.
ZVAudiereReadTagsWFn boundReadTags() {
    HMODULE module = LoadLibraryW(L"dralvex.dll");
    if (!module) return nullptr;
    FARPROC f = GetProcAddress(module, "ZVAudiereReadTagsW");
#ifndef _WIN64
    if (!f) f = GetProcAddress(module, "_ZVAudiereReadTagsW@8");
#endif
    return reinterpret_cast<ZVAudiereReadTagsWFn>(reinterpret_cast<void (*)()>(f));
}

std::string hex(const std::string& text) {
    std::string out;
    char two[3];
    for (unsigned char c : text) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out.empty() ? "-" : out;
}

// Pumps messages until `want` answers came or `seconds` passed; counts the notifications.
std::vector<TagReader::Answer> gather(TagReader& reader, size_t want, DWORD seconds, int& messages) {
    std::vector<TagReader::Answer> all;
    const DWORD start = GetTickCount();
    while (all.size() < want && GetTickCount() - start < seconds * 1000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != kAnswersWaiting) continue;
            ++messages;
            for (auto& a : reader.takeAnswers()) all.push_back(std::move(a));
        }
    }
    return all;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const std::wstring mode = argv[1];
    std::ifstream list(argv[2], std::ios::binary);
    std::vector<TagReader::Request> requests;
    std::string line;
    for (std::uint64_t id = 1; std::getline(list, line); ++id) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        requests.push_back({id, line});
    }
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window) return 3;
    int messages = 0;
    if (mode == L"read") {
        TagReader reader(window, kAnswersWaiting, boundReadTags());
        std::printf("available %d\n", reader.available() ? 1 : 0);
        const size_t count = requests.size();
        reader.request(std::move(requests));
        for (const auto& a : gather(reader, count, 120, messages))
            std::printf("= %llu %d %d %s %s %s\n", static_cast<unsigned long long>(a.id), a.read ? 1 : 0, a.lengthMs,
                        hex(a.title).c_str(), hex(a.artist).c_str(), hex(a.album).c_str());
        std::printf("messages %d\n", messages);
    } else if (mode == L"clear") {
        TagReader reader(window, kAnswersWaiting, boundReadTags());
        TagReader::Request last = requests.back();
        reader.request(std::move(requests));
        reader.clear();
        reader.request({last});
        Sleep(2000);  // whatever was in flight when cleared has answered by now
        for (const auto& a : gather(reader, 1000000, 3, messages))
            std::printf("= %llu %d\n", static_cast<unsigned long long>(a.id), a.read ? 1 : 0);
    } else if (mode == L"quit") {
        DWORD took = 0;
        {
            auto reader = std::make_unique<TagReader>(window, kAnswersWaiting, boundReadTags());
            for (int copies = 0; copies < 200; ++copies) reader->request(requests);
            Sleep(50);
            const DWORD start = GetTickCount();
            reader.reset();
            took = GetTickCount() - start;
        }
        std::printf("ended in %lu ms\n", took);
    }
    std::printf("done\n");
    std::fflush(stdout);
    DestroyWindow(window);
    return 0;
}
