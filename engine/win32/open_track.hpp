// Opening a file named by a caller for playing.
#pragma once

#include <memory>

#include "decoder.hpp"

namespace dralvex {

// A decoder at the start of the file `path` (NUL-terminated, system code page); null for a
// null, empty or overlong name, anything but a file on disk, or content no decoder takes.
std::unique_ptr<Decoder> openTrack(const char* path);
// The same for a UTF-16 name of any length the file system takes: the file is opened here,
// once, and decoded from that handle or from memory.
std::unique_ptr<Decoder> openTrack(const wchar_t* path);

}  // namespace dralvex
