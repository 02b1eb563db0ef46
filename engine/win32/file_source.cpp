// Reading an opened file for the decoder libraries.
#include "file_source.hpp"

#include <cstdio>

namespace dralvex {

FileSource::FileSource(orvel::win32::UniqueFile file) : file_(std::move(file)) {
    LARGE_INTEGER size{};
    if (file_ && GetFileSizeEx(file_.get(), &size)) size_ = size.QuadPart;
}

size_t FileSource::read(void* to, size_t bytes) {
    size_t total = 0;
    while (total < bytes) {
        // ReadFile counts in a DWORD, so a larger request goes in pieces of at most 1 GiB: 2.5 GiB
        // takes reads of 1, 1 and 0.5.
        DWORD chunk = static_cast<DWORD>(bytes - total > (1u << 30) ? (1u << 30) : bytes - total);
        DWORD got = 0;
        if (!ReadFile(file_.get(), static_cast<char*>(to) + total, chunk, &got, nullptr) || got == 0) break;
        total += got;
    }
    at_ += static_cast<int64_t>(total);
    return total;
}

bool FileSource::seek(int64_t offset, int whence) {
    // An unknown `whence` gives -1 and is refused, as is a target before the start: from 100, an
    // offset of -101 fails and -100 lands on 0.
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? at_ : whence == SEEK_END ? size_ : -1;
    if (base < 0 || offset < -base) return false;
    LARGE_INTEGER to{};
    to.QuadPart = base + offset;
    if (!SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN)) return false;
    at_ = to.QuadPart;
    return true;
}

}  // namespace dralvex
