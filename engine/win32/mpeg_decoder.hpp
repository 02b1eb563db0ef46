// MPEG audio (layers I, II and III) through the decoding library bound at run time from
// libmpg123-0.dll beside this DLL (LGPL, shipped as its own file).
#pragma once

#include <memory>

#include "decoder.hpp"
#include "win32/unique_handle.hpp"

namespace dralvex {

// Binds libmpg123-0.dll once; false when it is missing or lacks a function.
bool bindMpegLibrary();

// The MPEG audio stream in the opened disk file, converted to 44.1 kHz stereo and ready at its
// start; null when no audio frames are found in it.
std::unique_ptr<Decoder> openMpegAudio(orvel::win32::UniqueFile file);

}  // namespace dralvex
