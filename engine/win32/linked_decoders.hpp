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

// A decoder over `file` when its open() succeeds, else null (the file closed with it).
template <class D>
std::unique_ptr<Decoder> openedOrNull(orvel::win32::UniqueFile file) {
    auto decoder = std::make_unique<D>(std::move(file));
    if (!decoder->open()) return nullptr;
    return decoder;
}

// A damaged stream may report a gap at every read: past this many in a row it is given up.
inline constexpr int kMostHolesInARow = 64;

// Fills `frames` by calling `read(have)`, which writes from frame `have` on and answers the
// frames it made, `hole` for a gap the library stepped over, or <= 0 at the end or at damage the
// library cannot read past. Answers the frames made.
template <class Read>
int readAcrossHoles(int frames, long hole, Read read) {
    int have = 0, holes = 0;
    while (have < frames) {
        const long got = read(have);
        if (got == hole && ++holes < kMostHolesInARow) continue;
        if (got <= 0) break;
        holes = 0;
        have += static_cast<int>(got);
    }
    return have;
}

// Widens `frames` mono samples stored at out[frames .. 2*frames) into stereo at out[0 .. 2*frames),
// in place, front to back: each pair is written before the samples it covers are needed.
void monoToStereoInPlace(int16_t* out, int frames);

}  // namespace dralvex
