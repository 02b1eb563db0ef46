// Which decoder a file goes to: by its content where the content names its format, else by
// the name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dralvex {

enum class Format { Module, MpegAudio, Vorbis, Opus, Flac, Midi };

// How many of a file's first bytes formatOf looks at (an Ogg page header with its segment
// table and the start of the first packet fit).
inline constexpr size_t kHeadBytes = 512;

// Bytes an ID3v2 tag at the start of `head` takes (header, body and footer), or 0.
uint32_t id3v2Size(std::string_view head);

// `head` is the file's first bytes, or those after an ID3v2 tag when `tagged`. Ogg Vorbis, Ogg
// Opus, FLAC and standard MIDI files are told by content whatever their name; tagged content
// that is none of them is MPEG audio. Otherwise the extension of the last path component
// ("\\" or "/") decides, case-insensitive: .mp1 .mp2 .mp3 .mpa are MPEG audio; every other
// name is tried as a tracker module, whose loader recognises its many formats by content.
Format formatOf(std::string_view path, std::string_view head = {}, bool tagged = false);

}  // namespace dralvex
