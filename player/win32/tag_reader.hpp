// Reads list entries' tags on a thread of its own, so a long list shows at once and its titles
// fill in while the window goes on answering. Answers are gathered here and the window is told
// with one posted message whenever some are waiting; it takes them on its own thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "dralvex.h"
#include "win32/unique_handle.hpp"

namespace orvel::player::win32 {

class TagReader {
public:
    struct Request {
        std::uint64_t id;  // the caller's name for the entry (ListEdit::Id)
        std::string path;  // UTF-8
    };
    struct Answer {
        std::uint64_t id;
        bool read;  // false: the file could not be read (the row keeps its file name)
        std::string title, artist, album;
        std::int32_t lengthMs;  // -1: unknown
    };

    // Posts `message` (wParam, lParam 0) to `window` when answers wait. `readTags` is the engine
    // library's tag export as its binding found it; without it every answer is "not read".
    TagReader(HWND window, UINT message, ZVAudiereReadTagsWFn readTags);
    ~TagReader();  // ends the thread after the file being read, if any
    TagReader(const TagReader&) = delete;
    TagReader& operator=(const TagReader&) = delete;

    // Queued after what is already asked, read in order.
    void request(std::vector<Request> requests);
    // Forgets what is queued and the answers not yet taken: the list was replaced. The file being
    // read may still answer; its id names no entry of the new list.
    void clear();
    // The answers gathered since the last call, in the order they were read.
    std::vector<Answer> takeAnswers();
    // Whether the engine library can read tags at all.
    bool available() const { return readTags_ != nullptr; }

private:
    static DWORD WINAPI threadMain(void* self);
    void run();

    HWND window_;
    UINT message_;
    ZVAudiereReadTagsWFn readTags_ = nullptr;
    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE wake_ = CONDITION_VARIABLE_INIT;
    std::deque<Request> queue_;
    std::vector<Answer> answers_;
    bool stopping_ = false;
    bool posted_ = false;  // a message is on its way and the window has not taken the answers yet
    orvel::win32::UniqueKernelHandle thread_;
};

}  // namespace orvel::player::win32
