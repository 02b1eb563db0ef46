// Decoders whose libraries are linked into this DLL (their licences allow it): Ogg Vorbis,
// Ogg Opus and FLAC. Each takes an opened disk file and answers null when the content is not
// its format or cannot be played (no audio, no known length).
#pragma once

#include <memory>

#include "decoder.hpp"
#include "win32/unique_handle.hpp"

namespace dralvex {

std::unique_ptr<Decoder> openVorbis(orvel::win32::UniqueFile file);
std::unique_ptr<Decoder> openOpus(orvel::win32::UniqueFile file);
std::unique_ptr<Decoder> openFlac(orvel::win32::UniqueFile file);

// Widens `frames` mono samples stored at out[frames .. 2*frames) into stereo at out[0 .. 2*frames),
// in place, front to back: each pair is written before the samples it covers are needed.
void monoToStereoInPlace(int16_t* out, int frames);

}  // namespace dralvex
