// Tag formats to title, artist, album and length; every offset checked against what was read.
#include "tags.hpp"

#include "text/utf8.hpp"

#include <algorithm>
#include <array>

namespace dralvex {
namespace {

using namespace std::string_view_literals;

// Also what nextUtf8 returns on failure, so a caller that must tell a failure from a real U+FFFD
// in the text has to look at the bytes, as isValidUtf8 does.
constexpr char32_t kReplacement = 0xFFFD;

// The cast keeps bytes from 0x80 up positive where char is signed; the shifts and comparisons
// below rely on that. There is no bounds check: i must be below s.size().
unsigned byteAt(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

// The caller must have checked that at + 4 bytes are there; the same holds for be32 and syncsafe,
// and at + 8 for le64.
uint32_t le32(std::string_view s, size_t at) {
    return byteAt(s, at) | byteAt(s, at + 1) << 8 | byteAt(s, at + 2) << 16 | uint32_t{byteAt(s, at + 3)} << 24;
}
uint32_t be32(std::string_view s, size_t at) {
    return uint32_t{byteAt(s, at)} << 24 | byteAt(s, at + 1) << 16 | byteAt(s, at + 2) << 8 | byteAt(s, at + 3);
}
uint64_t le64(std::string_view s, size_t at) { return le32(s, at) | uint64_t{le32(s, at + 4)} << 32; }

// Seven bits a byte; false when a byte has its top bit set (not a syncsafe number).
bool syncsafe(std::string_view s, size_t at, uint32_t& value) {
    // Bytes 00 00 02 01 give 2 << 7 | 1 = 257. On false, value holds only the part read so far and
    // must not be used.
    value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        if (byteAt(s, i) & 0x80) return false;
        value = value << 7 | byteAt(s, i);
    }
    return true;
}

// The code point at s[i], i moved past it; a malformed sequence is one U+FFFD per byte.
char32_t nextUtf8(std::string_view s, size_t& i) {
    // Needs i < s.size(). Only the first byte is consumed here; the failure returns below leave i
    // there, so the next call starts again at the byte after it.
    unsigned b = byteAt(s, i++);
    if (b < 0x80) return b;
    int more = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (more < 0 || i + more > s.size()) return kReplacement;
    // Keeps the payload bits of the lead byte: five for one continuation byte, four for two, three
    // for three. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        unsigned t = byteAt(s, i + k);
        if ((t & 0xC0) != 0x80) return kReplacement;
        c = c << 6 | (t & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (E0 80 80 would decode to 0, below the least value for three bytes),
    // values past the Unicode range and surrogates, which have no place in UTF-8.
    if (c < kLeast[more] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return kReplacement;
    i += more;
    return c;
}

bool isValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t at = i;
        // A properly encoded U+FFFD decodes to the same value as a failure, so its three bytes are
        // compared before the text is called invalid.
        if (nextUtf8(s, i) == kReplacement && s.substr(at, 3) != "\xEF\xBF\xBD"sv) return false;
    }
    return true;
}

// Cut at the first NUL, control characters and malformed bytes gone or replaced, ends trimmed.
std::string cleanUtf8(std::string_view s) {
    // With no NUL, find gives npos and substr keeps the whole view.
    s = s.substr(0, s.find('\0'));
    std::string out;
    for (size_t i = 0; i < s.size();) {
        char32_t c = nextUtf8(s, i);
        // Control characters turn into spaces rather than vanish, so words parted by a tab or
        // newline stay apart, and those at the ends go with the trimming below.
        if (c < 0x20 || c == 0x7F) c = ' ';
        orvel::text::appendUtf8(out, c);
    }
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string latin1(std::string_view s) {
    std::string out;
    // Latin-1 byte values are the code points themselves. Without the cast a byte such as E9 could
    // be sign-extended into a huge code point.
    for (char ch : s) orvel::text::appendUtf8(out, static_cast<unsigned char>(ch));
    return out;
}

// UTF-16 code units in the given byte order, the first string only (a NUL unit ends it).
std::string utf16(std::string_view s, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t at) -> char32_t {
        return bigEndian ? byteAt(s, at) << 8 | byteAt(s, at + 1) : byteAt(s, at) | byteAt(s, at + 1) << 8;
    };
    // An odd byte left at the end is ignored.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        char32_t c = unit(i);
        if (c == 0) break;
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < s.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2
                // plus the loop's own passes both units.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c < 0xE000) c = kReplacement;  // a half pair alone
        orvel::text::appendUtf8(out, c);
    }
    return out;
}

// An ID3v2 text frame's body: its encoding byte, then the text.
std::string id3Text(std::string_view body) {
    if (body.empty()) return {};
    std::string_view text = body.substr(1);
    switch (byteAt(body, 0)) {
    case 0:
        // Bytes after the first NUL are dropped before conversion; cleanUtf8 would cut there
        // anyway.
        return cleanUtf8(latin1(text.substr(0, text.find('\0'))));
    case 1:
        // With a byte-order mark; without one, little-endian as most writers make it.
        if (text.starts_with("\xFE\xFF"sv)) return cleanUtf8(utf16(text.substr(2), true));
        if (text.starts_with("\xFF\xFE"sv)) return cleanUtf8(utf16(text.substr(2), false));
        return cleanUtf8(utf16(text, false));
    case 2:
        return cleanUtf8(utf16(text, true));
    case 3:
        return cleanUtf8(text);
    }
    // An unknown encoding byte gives empty text, so takeFrame leaves the field open for a later
    // frame.
    return {};
}

// Undoes unsynchronisation: each FF 00 pair stands for FF.
std::string resync(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        // Steps over the 00 without copying it: FF 00 E0 becomes FF E0, and FF 00 00 becomes FF
        // 00, since only one zero is dropped per FF.
        if (byteAt(s, i) == 0xFF && i + 1 < s.size() && s[i + 1] == '\0') ++i;
    }
    return out;
}

void takeFrame(Tags& tags, std::string_view id, std::string_view body) {
    // The first frame that yields text wins; an empty one does not block a later frame with the
    // same id.
    auto set = [&](std::string& field) {
        if (field.empty()) field = id3Text(body);
    };
    // The four-letter ids are those of ID3v2.3 and 2.4, the three-letter ones those of 2.2.
    if (id == "TIT2" || id == "TT2") set(tags.title);
    else if (id == "TPE1" || id == "TP1") set(tags.artist);
    else if (id == "TALB" || id == "TAL") set(tags.album);
    else if ((id == "TLEN" || id == "TLE") && tags.lengthMs < 0) {
        std::string digits = id3Text(body);
        int64_t ms = 0;
        bool ok = !digits.empty() && digits.size() <= 9;
        for (char c : digits) {
            ok = ok && c >= '0' && c <= '9';
            ms = ms * 10 + (c - '0');
        }
        if (ok && ms > 0) tags.lengthMs = static_cast<int32_t>(ms);
    }
}

// The comparison is made in 64 bits, so a length too large for int32_t becomes INT32_MAX instead
// of wrapping negative.
int32_t clampMs(uint64_t ms) { return static_cast<int32_t>(std::min<uint64_t>(ms, INT32_MAX)); }

// Ogg: the first two packets of the first logical stream, and the stream's last granule.
struct OggHead {
    std::string packets[2];
    uint64_t lastGranule = 0;
    bool haveGranule = false;
};

// Pages past this many are not looked at for the header packets.
constexpr int kMostOggPages = 4096;

// Walks pages from the start until two packets are complete, then searches the end of the file for
// the granule. The two parts are independent: if the walk breaks off early, the tail is still
// searched and the packets hold what was gathered.
OggHead readOggHead(ByteSource& source) {
    OggHead head;
    uint64_t at = 0;
    uint32_t serial = 0;
    int done = 0;  // packets completed
    for (int page = 0; page < kMostOggPages && done < 2; ++page) {
        std::string header = source.read(at, 27);
        if (header.size() < 27 || !header.starts_with("OggS")) break;
        // A page header is 27 bytes, the last of which counts the entries of the lacing table that
        // follows. The body's size is the sum of those entries.
        size_t segments = byteAt(header, 26);
        std::string lacing = source.read(at + 27, segments);
        if (lacing.size() < segments) break;
        uint32_t pageSerial = le32(header, 14);
        // The first page's serial picks the stream; pages of other streams are stepped over by
        // their size.
        if (page == 0) serial = pageSerial;
        uint64_t body = at + 27 + segments;
        size_t bodySize = 0;
        for (char l : lacing) bodySize += static_cast<unsigned char>(l);
        if (pageSerial == serial) {
            std::string bytes = source.read(body, bodySize);
            if (bytes.size() < bodySize) break;  // cut short: the packets stay as far as they came
            size_t from = 0;
            for (size_t s = 0; s < segments && done < 2; ++s) {
                size_t l = byteAt(lacing, s);
                std::string& packet = head.packets[done];
                // A packet stops growing at kMostTagBytes, but from still moves on below so that
                // the following segments are found at their right place.
                if (packet.size() < kMostTagBytes)
                    packet.append(bytes, from, std::min(l, kMostTagBytes - packet.size()));
                from += l;
                // A lacing value below 255 ends a packet; 255 means it goes on, even into the next
                // page. A 600-byte packet is laced 255, 255, 90 and one of 510 bytes 255, 255, 0.
                // Since done and the packet outlive the page loop, a packet split over pages is
                // joined.
                if (l < 255) ++done;
            }
        }
        at = body + bodySize;
    }
    // The last page of the stream lies in the file's last 64 KiB (a page is at most 65307 bytes).
    uint64_t size = source.size();
    // A file shorter than 64 KiB is read from its start, which also keeps the subtraction from
    // wrapping.
    uint64_t tailAt = size > 65536 ? size - 65536 : 0;
    std::string tail = source.read(tailAt, static_cast<size_t>(size - tailAt));
    // Searches backwards so the first match is the latest page. A hit at offset 0 ends the search,
    // as p - 1 would wrap.
    for (size_t p = tail.rfind("OggS"); p != std::string::npos && !head.haveGranule;
         p = p ? tail.rfind("OggS", p - 1) : std::string::npos) {
        // The serial check passes over other streams' pages and most chance occurrences of the
        // letters inside packet data.
        if (p + 27 > tail.size() || le32(tail, p + 14) != serial) continue;
        uint64_t granule = le64(tail, p + 6);
        if (granule == ~uint64_t{0}) continue;  // a page where no packet ends
        head.lastGranule = granule;
        head.haveGranule = true;
    }
    return head;
}

Tags readOgg(ByteSource& source) {
    OggHead head = readOggHead(source);
    Tags tags;
    std::string_view id = head.packets[0], comment = head.packets[1];
    uint64_t rate = 0, skip = 0;
    // The sample rate lies after the 7-byte signature, a 4-byte version and a channel byte, hence
    // offset 12 and at least 16 bytes.
    if (id.starts_with("\x01vorbis"sv) && id.size() >= 16) {
        rate = le32(id, 12);
        if (comment.starts_with("\x03vorbis"sv)) tags = readVorbisComment(comment.substr(7));
    } else if (id.starts_with("OpusHead") && id.size() >= 12) {
        rate = 48000;  // every Opus stream's granule counts at this rate
        // Samples the decoder discards at the start; the granule counts them, so they come off the
        // length. With a granule of 480312 and a skip of 312, 480000 * 1000 / 48000 = 10000 ms.
        skip = byteAt(id, 10) | byteAt(id, 11) << 8;
        if (comment.starts_with("OpusTags")) tags = readVorbisComment(comment.substr(8));
    }
    // Comparing with skip first keeps the unsigned subtraction from wrapping. The length is set
    // after tags has been assigned, which would otherwise overwrite it.
    if (rate > 0 && head.haveGranule && head.lastGranule > skip)
        tags.lengthMs = clampMs((head.lastGranule - skip) * 1000 / rate);
    return tags;
}

// Metadata blocks past this many are not looked at.
constexpr int kMostFlacBlocks = 1024;

Tags readFlac(ByteSource& source, uint64_t at) {
    Tags tags;
    at += 4;  // "fLaC"
    for (int i = 0; i < kMostFlacBlocks; ++i) {
        std::string header = source.read(at, 4);
        if (header.size() < 4) break;
        unsigned type = byteAt(header, 0) & 0x7F;
        // The first byte holds the last-block flag and the type; the low 24 bits of the whole word
        // are the block's length, without this header.
        uint32_t length = be32(header, 0) & 0xFFFFFF;
        if (type == 0 && length >= 18) {
            std::string info = source.read(at + 4, 18);
            if (info.size() == 18) {
                // The rate is 20 bits: two whole bytes and the top half of a third. 0A C4 4x gives
                // 0xA000 + 0xC40 + 4 = 44100.
                uint32_t rate = byteAt(info, 10) << 12 | byteAt(info, 11) << 4 | byteAt(info, 12) >> 4;
                // The total is 36 bits, its top four in the low half of byte 13. Zero stands for
                // an unknown total, so the length then stays unset.
                uint64_t total = uint64_t{byteAt(info, 13) & 0x0Fu} << 32 | be32(info, 14);
                if (rate > 0 && total > 0) tags.lengthMs = clampMs(total * 1000 / rate);
            }
        } else if (type == 4) {
            // The newest comment block takes precedence, and fields it leaves empty come from
            // earlier ones. The length found so far is carried over because tags is replaced as a
            // whole.
            Tags comment = readVorbisComment(source.read(at + 4, std::min<size_t>(length, kMostTagBytes)));
            comment.lengthMs = tags.lengthMs;
            fillMissing(comment, tags);
            tags = comment;
        }
        // Tested after the block has been handled, so the last block's contents count too.
        if (byteAt(header, 0) & 0x80) break;  // the last block
        at += 4 + length;
    }
    return tags;
}

// INFO entries: INAM title, IART artist, IPRD album.
void readInfoList(Tags& tags, std::string_view list) {
    // Starts past the "INFO" word. The loop condition guarantees the 8-byte entry header, so the
    // subtraction below cannot wrap.
    for (size_t at = 4; at + 8 <= list.size();) {
        std::string_view id = list.substr(at, 4);
        uint32_t size = le32(list, at + 4);
        if (size > list.size() - at - 8) break;  // runs past the list: damaged
        std::string_view body = list.substr(at + 8, size);
        std::string* field = id == "INAM"   ? &tags.title
                             : id == "IART" ? &tags.artist
                             : id == "IPRD" ? &tags.album
                                            : nullptr;
        if (field && field->empty()) *field = textOfBytes(body);
        // Entries are padded to an even size: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
}

// Chunks past this many are not looked at.
constexpr int kMostRiffChunks = 4096;

// Walks the chunks after the 12-byte RIFF header, collecting INFO and ID3 text apart and merging
// them at the end, so the order of the chunks does not matter.
Tags readRiff(ByteSource& source) {
    Tags info, id3;
    uint64_t size = source.size(), at = 12;
    uint32_t bytesPerSecond = 0;
    uint64_t dataBytes = 0;
    bool haveData = false;
    for (int i = 0; i < kMostRiffChunks && at + 8 <= size; ++i) {
        std::string header = source.read(at, 8);
        if (header.size() < 8) break;
        std::string_view id = std::string_view(header).substr(0, 4);
        uint64_t length = le32(header, 4);
        uint64_t body = at + 8;
        if (id == "fmt ") {
            std::string fmt = source.read(body, 16);
            // Average bytes per second, at offset 8 of the format chunk. Dividing the data size by
            // it gives the length without knowing sample size or channels.
            if (fmt.size() >= 12) bytesPerSecond = le32(fmt, 8);
        } else if (id == "data") {
            // A writer that could not seek back leaves the size unset: the rest of the file.
            dataBytes = std::min(length, size - body);
            haveData = true;
        } else if (id == "LIST") {
            std::string list = source.read(body, static_cast<size_t>(std::min<uint64_t>(length, kMostTagBytes)));
            if (list.starts_with("INFO")) readInfoList(info, list);
        } else if (id == "id3 " || id == "ID3 ") {
            id3 = readId3v2(source.read(body, static_cast<size_t>(std::min<uint64_t>(length, kMostTagBytes))));
        }
        // Added in 64 bits, so even a length of 0xFFFFFFFF moves past the end and stops the loop
        // instead of wrapping back.
        at = body + length + (length & 1);
    }
    // The ID3 chunk's text may be Unicode, the INFO list's never is: it wins.
    fillMissing(id3, info);
    // Replaces a length from the ID3 chunk: 1764000 data bytes at 176400 a second make 10000 ms.
    if (haveData && bytesPerSecond > 0) id3.lengthMs = clampMs(dataBytes * 1000 / bytesPerSecond);
    return id3;
}

}  // namespace

// Checks the header, undoes unsynchronisation, skips an extended header, then hands frame after
// frame to takeFrame. Damage ends the walk, and what was found before it is returned.
Tags readId3v2(std::string_view tag) {
    Tags tags;
    uint32_t size = 0;
    if (tag.size() < 10 || !tag.starts_with("ID3") || !syncsafe(tag, 6, size)) return tags;
    unsigned version = byteAt(tag, 3), flags = byteAt(tag, 5);
    if (version < 2 || version > 4 || byteAt(tag, 4) == 0xFF) return tags;
    if (version == 2 && (flags & 0x40)) return tags;  // 2.2's whole-tag compression was never defined
    // substr stops at the end of the view, so a tag cut short is read as far as it goes.
    std::string body(tag.substr(10, size));
    // Up to 2.3 the whole tag is unsynchronised at once and frame sizes count the restored bytes,
    // so this must come before any frame is read. In 2.4 sizes count the stored bytes, and each
    // frame is restored on its own below.
    if (version < 4 && (flags & 0x80)) body = resync(body);
    std::string_view b = body;
    size_t at = 0;
    if (version >= 3 && (flags & 0x40) && b.size() >= 4) {
        uint32_t extended = 0;
        // The 2.3 size leaves out its own four bytes, hence the + 4; the min keeps that from
        // wrapping. The 2.4 size includes them. A size past the body just means the frame loop
        // does not run.
        if (version == 3) extended = std::min<uint32_t>(be32(b, 0), UINT32_MAX - 4) + 4;
        else if (!syncsafe(b, 0, extended)) return tags;
        at = extended;
    }
    const size_t headerSize = version == 2 ? 6 : 10;
    while (at + headerSize <= b.size()) {
        std::string_view id = b.substr(at, version == 2 ? 3 : 4);
        if (id[0] == '\0') break;  // padding
        uint32_t frameSize = 0;
        unsigned format = 0;
        if (version == 2) {
            frameSize = byteAt(b, at + 3) << 16 | byteAt(b, at + 4) << 8 | byteAt(b, at + 5);
        } else if (version == 3) {
            frameSize = be32(b, at + 4);
            format = byteAt(b, at + 9);
        } else {
            if (!syncsafe(b, at + 4, frameSize)) break;
            format = byteAt(b, at + 9);
        }
        // The loop condition makes the subtraction safe from wrapping.
        if (frameSize > b.size() - at - headerSize) break;  // runs past the tag: damaged
        std::string_view frame = b.substr(at + headerSize, frameSize);
        // Moves on before the tests below, so continue goes to the next frame rather than to the
        // same one again.
        at += headerSize + frameSize;
        // The flag bits differ between 2.3 and 2.4; a 2.2 frame has none, so format stays 0 and
        // the test is false.
        bool compressedOrEncrypted = version == 3 ? (format & 0xC0) : (format & 0x0C);
        if (compressedOrEncrypted) continue;
        if (version == 3 && (format & 0x20)) frame.remove_prefix(std::min<size_t>(1, frame.size()));  // group id
        // Declared outside the block because frame may point into it until takeFrame returns.
        std::string unsynced;
        if (version == 4) {
            if (format & 0x40) frame.remove_prefix(std::min<size_t>(1, frame.size()));  // group id
            // The group byte comes before the four length bytes, so the two must be removed in
            // this order. The min calls keep a frame too short for them from being cut past its
            // end.
            if (format & 0x01) frame.remove_prefix(std::min<size_t>(4, frame.size()));  // data length
            if ((format & 0x02) || (flags & 0x80)) frame = unsynced = resync(frame);
        }
        takeFrame(tags, id, frame);
    }
    return tags;
}

// Fields lie at fixed places, 30 bytes each after the 3-byte mark, padded with NULs or spaces that
// textOfBytes removes.
Tags readId3v1(std::string_view last128) {
    Tags tags;
    if (last128.size() != 128 || !last128.starts_with("TAG")) return tags;
    tags.title = textOfBytes(last128.substr(3, 30));
    tags.artist = textOfBytes(last128.substr(33, 30));
    tags.album = textOfBytes(last128.substr(63, 30));
    return tags;
}

Tags readVorbisComment(std::string_view block) {
    Tags tags;
    if (block.size() < 8) return tags;
    uint32_t vendor = le32(block, 0);
    // The 8 covers the vendor length and the entry count, so the count can be read at 4 + vendor
    // without another check.
    if (vendor > block.size() - 8) return tags;
    size_t at = 4 + vendor;
    uint32_t count = le32(block, at);
    at += 4;
    // The count comes from the file and is not relied on alone: the loop also ends when no room is
    // left for an entry's length.
    for (uint32_t i = 0; i < count && at + 4 <= block.size(); ++i) {
        uint32_t length = le32(block, at);
        at += 4;
        if (length > block.size() - at) break;  // cut short: what came before stands
        std::string_view entry = block.substr(at, length);
        at += length;
        size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key(entry.substr(0, eq));
        // Keys are compared without regard to ASCII case, so Title and TITLE fill the same field;
        // the value is left as it is.
        for (char& c : key) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        std::string* field = key == "TITLE"    ? &tags.title
                             : key == "ARTIST" ? &tags.artist
                             : key == "ALBUM"  ? &tags.album
                                               : nullptr;
        // The first non-empty entry wins, so of several ARTIST entries only one is kept.
        if (field && field->empty()) *field = cleanUtf8(entry.substr(eq + 1));
    }
    return tags;
}

Tags readTagsOf(ByteSource& source) {
    std::string head = source.read(0, 64);
    if (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "WAVE") return readRiff(source);
    if (head.starts_with("OggS")) return readOgg(source);
    if (head.starts_with("fLaC")) return readFlac(source, 0);
    Tags tags;
    uint64_t after = 0;
    uint32_t size = 0;
    if (head.size() >= 10 && head.starts_with("ID3") && syncsafe(head, 6, size)) {
        // The size in the header leaves out the 10 header bytes. The read is capped, but after
        // below uses the full size, so what follows a large tag is still found.
        tags = readId3v2(source.read(0, std::min<size_t>(size_t{size} + 10, kMostTagBytes)));
        after = uint64_t{size} + 10 + ((byteAt(head, 5) & 0x10) ? 10 : 0);
        // A FLAC stream may sit behind an ID3v2 tag; its own comments then win, and the tag only
        // fills gaps.
        if (source.read(after, 4) == "fLaC") {
            Tags flac = readFlac(source, after);
            fillMissing(flac, tags);
            return flac;
        }
    }
    // The 128 bytes must lie wholly behind the ID3v2 tag, so that tag data is not taken for an
    // ID3v1 tag. ID3v2 text wins, being free of the 30-byte limit.
    if (source.size() >= after + 128) fillMissing(tags, readId3v1(source.read(source.size() - 128, 128)));
    return tags;
}

// Whatever into already holds stays, so callers pass the preferred source first.
void fillMissing(Tags& into, const Tags& from) {
    if (into.title.empty()) into.title = from.title;
    if (into.artist.empty()) into.artist = from.artist;
    if (into.album.empty()) into.album = from.album;
    if (into.lengthMs < 0) into.lengthMs = from.lengthMs;
}

std::string textOfBytes(std::string_view raw) {
    // Cut before the encoding is judged, so leftover bytes behind the NUL cannot turn valid UTF-8
    // into Latin-1. A lone E9 fails the UTF-8 test and becomes U+00E9.
    raw = raw.substr(0, raw.find('\0'));
    return cleanUtf8(isValidUtf8(raw) ? std::string(raw) : latin1(raw));
}

void toUtf16(std::string_view utf8, char16_t* out, size_t capacity) {
    if (capacity == 0) return;
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = nextUtf8(utf8, i);
        size_t units = c >= 0x10000 ? 2 : 1;
        // With >= one unit stays free for the NUL: a pair needs a capacity of at least 3. Testing
        // both units at once keeps a pair from being split.
        if (n + units >= capacity) break;
        if (units == 2) {
            // U+1F600 less 0x10000 is 0xF600: the top ten bits 0x3D give D83D, the low ten 0x200
            // give DE00.
            out[n++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out[n++] = static_cast<char16_t>(c);
        }
    }
    // The test in the loop keeps n below capacity, so this write is in range even when nothing
    // fitted.
    out[n] = 0;
}

}  // namespace dralvex
