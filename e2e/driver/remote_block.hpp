// Memory in another process, for messages and threads there that take pointers.
#pragma once

#include <windows.h>

namespace orvel::driver {

// Released with this owner, unless a thread there may still be using it (abandon).
class RemoteBlock {
public:
    RemoteBlock(HANDLE process, SIZE_T bytes)
        : process_(process), at_(VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    ~RemoteBlock() {
        if (at_) VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    }
    [[nodiscard]] void* get() const { return at_; }
    bool write(const void* data, SIZE_T bytes) const {
        return at_ && WriteProcessMemory(process_, at_, data, bytes, nullptr);
    }
    void abandon() { at_ = nullptr; }

private:
    HANDLE process_;
    void* at_;
};

}  // namespace orvel::driver
