// An opened disk file read through a decoder library's callbacks (read, seek, tell, size),
// with the file position kept here so that telling costs no system call.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "win32/unique_handle.hpp"

namespace dralvex {

class FileSource {
public:
    explicit FileSource(orvel::win32::UniqueFile file);
    // Up to `bytes` into `to`; 0 at the end or on a read error.
    size_t read(void* to, size_t bytes);
    // `whence` as for fseek (SEEK_SET, SEEK_CUR, SEEK_END); false leaves the position as it was.
    bool seek(int64_t offset, int whence);
    int64_t tell() const { return at_; }
    int64_t size() const { return size_; }

private:
    orvel::win32::UniqueFile file_;
    int64_t at_ = 0;
    int64_t size_ = 0;
};

}  // namespace dralvex
