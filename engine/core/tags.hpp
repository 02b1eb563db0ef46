// A file's title, artist, album and length read from its tags and headers, without decoding:
// ID3v2 (2.2 to 2.4) and ID3v1, Vorbis comments in Ogg Vorbis, Ogg Opus and FLAC, and RIFF
// WAVE's INFO list and id3 chunk. Every read is bounded: damaged, truncated or oversized tags
// give empty fields, never a read past what the source holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dralvex {

// UTF-8 text, empty where unknown; lengthMs -1 where unknown.
struct Tags {
    std::string title, artist, album;
    int32_t lengthMs = -1;
};

// Random access to a file's bytes, the one way the readers reach it.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Up to `bytes` from `offset`; shorter at the end or where the file cannot be read.
    virtual std::string read(uint64_t offset, size_t bytes) = 0;
};

// No more than this of one tag is read: larger ones hold pictures, and their text comes first
// (what lies past the cut is simply not seen).
inline constexpr size_t kMostTagBytes = 1 << 20;

// An ID3v2 tag from its 10-byte header on (possibly cut short).
Tags readId3v2(std::string_view tag);
// The last 128 bytes of a file, when they are an ID3v1 tag.
Tags readId3v1(std::string_view last128);
// A Vorbis comment block (vendor string, then the list), as FLAC, Vorbis and Opus hold it.
Tags readVorbisComment(std::string_view block);
// Whatever the content is, told by its first bytes: RIFF WAVE, FLAC, Ogg (Vorbis or Opus), else
// ID3v2 at the start and ID3v1 at the end. The length is known here only where a header gives
// it (WAVE, FLAC, Ogg, an ID3v2 TLEN frame).
Tags readTagsOf(ByteSource& source);

// Fills each empty field of `into` from `from`.
void fillMissing(Tags& into, const Tags& from);
// Text of a single-byte field (a module's name, an INFO entry, ID3v1): UTF-8 when it is valid
// UTF-8, else Latin-1; cut at the first NUL, control characters dropped, ends trimmed.
std::string textOfBytes(std::string_view raw);

// `utf8` as NUL-terminated UTF-16 in `out`, which holds `capacity` units (NUL included; nothing
// written when 0): cut where it does not fit, never inside a surrogate pair; malformed
// sequences become U+FFFD.
void toUtf16(std::string_view utf8, char16_t* out, size_t capacity);

}  // namespace dralvex
