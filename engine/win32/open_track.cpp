// Checks a caller's file name and hands the file to the decoder its name calls for.
#include "open_track.hpp"

#include <windows.h>

#include <cstring>

#include "formats.hpp"
#include "module_decoder.hpp"
#include "mpeg_decoder.hpp"
#include "win32/unique_handle.hpp"

namespace dralvex {

std::unique_ptr<Decoder> openTrack(const char* path) {
  if (!path) return nullptr;
  // Longer than any name the file system takes: refuse without walking the rest of it.
  constexpr size_t kLongestPath = 32767;
  size_t length = strnlen(path, kLongestPath + 1);
  if (length == 0 || length > kLongestPath) return nullptr;
  {
    // Only files on disk: a folder fails here, and a device name ("CON", a pipe) could block
    // a decoder's read forever.
    orvel::win32::UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return nullptr;
  }
  switch (formatOf({path, length})) {
    case Format::MpegAudio: return openMpegAudio(path);
    case Format::Module: break;
  }
  return openModule(path);
}

}  // namespace dralvex
