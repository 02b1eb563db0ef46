// The tag-reading thread: one file at a time through the engine library's ZVAudiereReadTagsW.
#include "tag_reader.hpp"

#include <utility>

#include "win32/srw_lock.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

using orvel::win32::SrwGuard;

std::string utf8(const wchar_t* text) { return orvel::win32::narrow(text); }

}  // namespace

TagReader::TagReader(HWND window, UINT message, ZVAudiereReadTagsWFn readTags)
    : window_(window), message_(message), readTags_(readTags) {
    // Started last, when the window, message and function are set, as run reads them without the
    // lock. If no thread can be made, requests stay unanswered and the destructor has nothing to
    // wait for.
    thread_.reset(CreateThread(nullptr, 0, threadMain, this, 0, nullptr));
}

TagReader::~TagReader() {
    {
        const SrwGuard l(lock_);
        stopping_ = true;
    }
    WakeAllConditionVariable(&wake_);
    // Waits without the lock, which run needs to see stopping_. A file being read is finished
    // first; queued ones are dropped.
    if (thread_) WaitForSingleObject(thread_.get(), INFINITE);
}

void TagReader::request(std::vector<Request> requests) {
    {
        const SrwGuard l(lock_);
        for (Request& r : requests) queue_.push_back(std::move(r));
    }
    WakeAllConditionVariable(&wake_);
}

// A file already being read has left the queue, so its answer can still arrive after this.
void TagReader::clear() {
    const SrwGuard l(lock_);
    queue_.clear();
    answers_.clear();
}

std::vector<TagReader::Answer> TagReader::takeAnswers() {
    const SrwGuard l(lock_);
    // Reset under the same lock that empties the answers, so a later answer posts a new message.
    posted_ = false;
    return std::exchange(answers_, {});
}

DWORD WINAPI TagReader::threadMain(void* self) {
    static_cast<TagReader*>(self)->run();
    return 0;
}

void TagReader::run() {
    for (;;) {
        Request next;
        {
            const SrwGuard l(lock_);  // the wait gives it up while it sleeps
            while (queue_.empty() && !stopping_) SleepConditionVariableSRW(&wake_, &lock_, INFINITE, 0);
            if (stopping_) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // A file that cannot be read is answered too, with read false and length -1.
        Answer answer{next.id, false, {}, {}, {}, -1};
        ZVTags tags{};
        tags.size = sizeof tags;
        // Read with the lock free, so a slow file does not hold up request, clear or takeAnswers.
        if (readTags_ && readTags_(orvel::win32::widen(next.path).c_str(), &tags) == 1) {
            answer.read = true;
            answer.title = utf8(tags.title);
            answer.artist = utf8(tags.artist);
            answer.album = utf8(tags.album);
            answer.lengthMs = tags.lengthMs;
        }
        bool post = false;
        {
            const SrwGuard l(lock_);
            if (stopping_) return;
            answers_.push_back(std::move(answer));
            post = !posted_;
            posted_ = true;
        }
        // One message for however many answers gather before the window takes them.
        if (post && !PostMessageW(window_, message_, 0, 0)) {
            const SrwGuard l(lock_);
            // The answers are kept, and the next one tries to post again.
            posted_ = false;
        }
    }
}

}  // namespace orvel::player::win32
