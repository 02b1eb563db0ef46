// Tags read from byte fixtures made here: every tag kind, Unicode in each, and damaged,
// truncated and oversized tags, which must give empty fields rather than reads past the end.
#include "tags.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace dralvex {
namespace {

using namespace std::string_literals;

// Assembles small audio files as byte strings, runs the tag reader over them and compares the
// title, artist, album and length that come back. The builders nest: an encoded text goes into a
// frame, chunk or comment block, that into a container, and the finished string reaches readTagsOf
// through an in-memory ByteSource. One table of good files serves two tests, once whole and once
// cut or damaged, so a row added there gets both. The builders compute sizes from the bytes they
// are given, so a test that needs a false size writes that header by hand.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    uint64_t size() const override { return bytes_.size(); }
    // A read that runs over the end comes back short, as substr limits the count to what is left.
    // The offset is tested first because substr throws when it starts beyond the end.
    std::string read(uint64_t offset, size_t bytes) override {
        if (offset >= bytes_.size()) return {};
        return bytes_.substr(static_cast<size_t>(offset), bytes);
    }

private:
    std::string bytes_;
};

// The source lives only for this call, and the Tags come back by value, so nothing may refer to
// the source afterwards.
Tags tagsOf(const std::string& file) {
    MemorySource source(file);
    return readTagsOf(source);
}

// Each char() keeps just the low eight bits of the shifted value: 44100 is 0xAC44 and gives 44 AC
// 00 00 here, 00 00 AC 44 from be32.
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
// Seven bits go in each byte, so the top bit is never set and no byte can look like the FF of an
// audio sync. 300 is 2 * 128 + 44 and gives 00 00 02 2C. Only 28 bits fit; higher ones are lost.
std::string syncsafe(uint32_t v) {
    return {char(v >> 21 & 0x7F), char(v >> 14 & 0x7F), char(v >> 7 & 0x7F), char(v & 0x7F)};
}

// UTF-16 of `text` in either byte order.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string out;
    // Works on code units, not characters, so a surrogate pair stays in its order, high half
    // first, and only the bytes inside each half swap. U+00E9 is E9 00 little-endian and 00 E9
    // big-endian.
    for (char16_t u : text) out += bigEndian ? std::string{char(u >> 8), char(u)} : std::string{char(u), char(u >> 8)};
    return out;
}

// The header differs by version: 2 has a three-letter id, a three-byte size and no flags, so
// formatFlags is ignored there; 3 has a plain 32-bit size; 4 has a syncsafe one. A body under 128
// bytes gives the same size bytes in 3 and 4, so only longer bodies tell the two apart.
std::string frame(int version, std::string_view id, const std::string& body, unsigned char formatFlags = 0) {
    std::string out(id);
    if (version == 2)
        return out + std::string{char(body.size() >> 16), char(body.size() >> 8), char(body.size())} + body;
    out += version == 3 ? be32(uint32_t(body.size())) : syncsafe(uint32_t(body.size()));
    return out + '\0' + char(formatFlags) + body;
}

// The size written counts the frames and the padding but not the ten header bytes. The zero
// padding gives the reader something after the last frame that must not be taken for another
// frame.
std::string id3v2(int version, const std::string& frames, unsigned char flags = 0, size_t padding = 16) {
    std::string body = frames + std::string(padding, '\0');
    return "ID3"s + char(version) + '\0' + char(flags) + syncsafe(uint32_t(body.size())) + body;
}

// Title, artist and album frames of one version, each text in the encoding given.
std::string id3v2Text(int version, const std::string& title, const std::string& artist, const std::string& album) {
    // Version 2 ids have three letters, later ones four; the wrong length would shift every byte
    // after it in the frame.
    bool v2 = version == 2;
    return id3v2(version, frame(version, v2 ? "TT2" : "TIT2", title) + frame(version, v2 ? "TP1" : "TPE1", artist) +
                              frame(version, v2 ? "TAL" : "TALB", album));
}

// The s suffix is needed for the leading zero: as a plain literal it would end at once and the
// encoding byte would vanish. No terminator follows, so this text ends with its frame.
std::string latin1(std::string_view s) { return "\x00"s + std::string(s); }
// The byte order mark has to agree with the order of the units behind it, so both come from
// bigEndian. The terminator is two zero bytes, one whole unit.
std::string utf16Bom(std::u16string_view s, bool bigEndian) {
    return "\x01"s + (bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s) + utf16(s, bigEndian) + "\0\0"s;
}
// Encoding 2 is big-endian by definition, so there is no mark; the terminator is left out too, and
// the frame's size ends the text.
std::string utf16Be(std::u16string_view s) { return "\x02"s + utf16(s, true); }
std::string utf8(std::string_view s) { return "\x03"s + std::string(s) + '\0'; }

// Unsynchronisation as a writer applies it: a zero after every FF.
std::string unsync(const std::string& s) {
    std::string out;
    for (char c : s) {
        out += c;
        // The zero follows every FF, also one that already has a zero behind it: FF 00 becomes FF
        // 00 00. Undoing it must therefore drop exactly one zero for each FF.
        if (c == '\xFF') out += '\0';
    }
    return out;
}

// Filler behind or before a tag, with an MPEG frame header in front. The cases that use it without
// a length frame expect -1, so no length may be worked out from this audio.
std::string mpegFrames() { return "\xFF\xFB\x90\x64"s + std::string(400, '\x55'); }

// Comes to the fixed 128 bytes: 3 for the mark, 3 * 30 for the texts, 4 for the year, 30 for the
// comment and 1 for the genre. A text must be at most 30 bytes, or 30 - s.size() wraps round to a
// huge count and append throws.
std::string id3v1(std::string_view title, std::string_view artist, std::string_view album) {
    auto field = [](std::string_view s) { return std::string(s).append(30 - s.size(), '\0'); };
    return "TAG" + field(title) + field(artist) + field(album) + "1999" + std::string(30, '\0') + '\x11';
}

// Every length is little-endian and counts bytes, not characters. The framing byte that Vorbis
// puts after the list is not added here, since Opus and FLAC have none; a caller that wants it
// appends it.
std::string vorbisComment(const std::vector<std::string>& entries, std::string_view vendor = "maker") {
    std::string out = le32(uint32_t(vendor.size())) + std::string(vendor) + le32(uint32_t(entries.size()));
    for (const auto& e : entries) out += le32(uint32_t(e.size())) + e;
    return out;
}

// Each packet from a new page, over as many pages as its lacing needs (255 segments a page);
// the last page carries `granule`.
std::string ogg(const std::vector<std::string>& packets, uint64_t granule, uint32_t serial = 7) {
    std::string out;
    uint32_t sequence = 0;
    for (size_t i = 0; i < packets.size(); ++i) {
        // A packet ends at the first lacing value below 255, so a size that divides evenly still
        // needs a closing zero: 510 bytes give FF FF 00.
        std::string lacing(packets[i].size() / 255, '\xFF');
        lacing += char(packets[i].size() % 255);
        size_t from = 0;
        // The packet of 70044 bytes around the long COVER entry needs 275 lacing values: 255 on
        // its first page, holding 65025 bytes, and 20 on the next, holding 5019.
        for (size_t seg = 0; seg < lacing.size(); seg += 255) {
            std::string table = lacing.substr(seg, 255);
            size_t bytes = 0;
            // The cast matters where char is signed: FF would add -1 instead of 255 and the page
            // would get too few bytes.
            for (char l : table) bytes += static_cast<unsigned char>(l);
            bool last = i + 1 == packets.size() && seg + 255 >= lacing.size();
            // A page on which no packet ends carries all ones, the Ogg mark for no position. A
            // page that ends an earlier packet carries 0, and only the very last has the real end,
            // so the length has to be taken from there.
            uint64_t g = last ? granule : seg + 255 >= lacing.size() ? 0 : ~uint64_t{0};
            // Bit 2 marks the first page of the stream and bit 1 a page that continues a packet
            // from the one before.
            char type = char((sequence == 0 ? 2 : 0) | (seg > 0 ? 1 : 0));
            // The le32(0) after the sequence number is the checksum field. It stays zero, so these
            // files are readable only as long as the reader does not insist on a matching
            // checksum.
            out += "OggS"s + '\0' + type + le32(uint32_t(g)) + le32(uint32_t(g >> 32)) + le32(serial) +
                   le32(sequence++) + le32(0) + char(table.size()) + table + packets[i].substr(from, bytes);
            from += bytes;
        }
    }
    return out;
}

// The 30 bytes of a Vorbis identification packet: type and name, version 0, two channels, the
// rate, then fields left zero. The rate turns the granule into time: 441000 / 44100 gives the
// 10000 ms expected.
std::string vorbisId(uint32_t rate) { return "\x01vorbis"s + le32(0) + '\x02' + le32(rate) + std::string(14, '\0'); }
// Opus granules run at 48 kHz whatever the input rate, and the pre-skip is not part of the sound:
// (240312 - 312) / 48 gives 5000 ms.
std::string opusId(uint16_t preSkip) {
    return "OpusHead\x01\x02"s + char(preSkip) + char(preSkip >> 8) + le32(48000) + "\0\0\0"s;
}

std::string flac(uint32_t rate, uint64_t samples, const std::string& comment, bool commentFirst = false) {
    std::string info(18, '\0');
    // The rate takes 20 bits over three bytes. 44100 is 0x0AC44, so the bytes are 0A, C4 and a
    // high half of 4, which shares its byte with the channel count.
    info[10] = char(rate >> 12);
    info[11] = char(rate >> 4);
    info[12] = char((rate & 0x0F) << 4 | 0x02);  // and two channels
    info[13] = char(0xF0 | (samples >> 32 & 0x0F));
    // The high half holds the low four bits of 15, that is 16 bits a sample less one; their fifth
    // bit is the zero at the bottom of the byte before. The low half takes the top four of the 36
    // bits of the sample count.
    info.replace(14, 4, be32(uint32_t(samples)));
    info += std::string(16, '\0');  // the MD5 of the audio
    // The size has 24 bits, so substr(1) drops the top byte of be32. Bit 0x80 of the type byte
    // marks the last block, after which audio begins.
    auto block = [](int type, bool last, const std::string& body) {
        return std::string{char(type | (last ? 0x80 : 0))} + be32(uint32_t(body.size())).substr(1) + body;
    };
    // Put between the other two blocks in both orders, so the reader has to step over 3000 bytes
    // by the block's size to find the second one.
    std::string picture = block(6, false, std::string(3000, 'p'));
    // Stream info normally comes first. Here it is last, so a reader that stopped at the comment
    // would miss the length.
    if (commentFirst)
        return "fLaC" + block(4, false, comment) + picture + block(0, true, info) +
               "\xFF\xF8"
               "audio"s;
    // The audio literal is split after F8 because the letter a is a hex digit and would be drawn
    // into the escape.
    return "fLaC" + block(0, false, info) + picture + block(4, true, comment) +
           "\xFF\xF8"
           "audio"s;
}

// The size leaves out the padding byte. An odd body gets one zero so that the next chunk starts at
// an even offset: 17641 data bytes are declared as 17641 but take up 17642.
std::string chunk(std::string_view id, const std::string& body) {
    return std::string(id) + le32(uint32_t(body.size())) + body + (body.size() % 2 ? "\0"s : ""s);
}
// The declared size includes the four letters WAVE as well as the chunks, hence the 4.
std::string riff(const std::string& chunks) { return "RIFF" + le32(uint32_t(chunks.size() + 4)) + "WAVE" + chunks; }
// 44.1 kHz 16-bit stereo: 176400 bytes a second.
std::string fmtChunk() { return chunk("fmt ", "\x01\x00\x02\x00"s + le32(44100) + le32(176400) + "\x04\x00\x10\x00"s); }
// Each text is stored with its NUL, which counts in the chunk size. It must not come back as part
// of the text.
std::string info(const std::string& title, const std::string& artist, const std::string& album) {
    return chunk("LIST",
                 "INFO" + chunk("INAM", title + '\0') + chunk("IART", artist + '\0') + chunk("IPRD", album + '\0'));
}

// The values in want follow the order title, artist, album, length in milliseconds, where -1
// stands for no length found.
struct Case {
    const char* what;
    std::string file;
    Tags want;
};

std::vector<Case> taggedFiles() {
    // Each text is kept as UTF-8, the form the reader must answer in, and again as UTF-16 to build
    // fixtures from, so the expected value is not produced by the conversion under test.
    const std::string deja = "D\xC3\xA9j\xC3\xA0 vu (radio edit)";
    const std::u16string dejaU = u"D\u00E9j\u00E0 vu (radio edit)";
    const std::string greek = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1";  // Καλημέρα
    const std::u16string greekU = u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1";
    const std::string clef = "\xF0\x9D\x84\x9E clef";  // outside the BMP: a surrogate pair in UTF-16
    const std::u16string clefU = u"\U0001D11E clef";
    const std::string cyr = "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F";  // Песня
    const std::u16string cyrU = u"\u041F\u0435\u0441\u043D\u044F";
    // Lengths are worked out by hand from each fixture: 132300 FLAC samples at 44100 are 3000 ms
    // and 88200 data bytes at 176400 a second are 500. Where the WAVE data size reads FFFFFFFF,
    // the 176400 bytes really present count and give 1000.
    return {
        {"ID3v2.2, Latin-1",
         id3v2Text(2, latin1("D\xE9j\xE0 vu (radio edit)"), latin1("Art"), latin1("Alb")) + mpegFrames(),
         {deja, "Art", "Alb", -1}},
        {"ID3v2.2, UTF-16 with BOM",
         id3v2Text(2, utf16Bom(greekU, false), utf16Bom(cyrU, true), latin1("A")) + mpegFrames(),
         {greek, cyr, "A", -1}},
        {"ID3v2.3, UTF-16 little and big endian",
         id3v2Text(3, utf16Bom(dejaU, false), utf16Bom(clefU, true), utf16Bom(cyrU, false)) + mpegFrames(),
         {deja, clef, cyr, -1}},
        {"ID3v2.3, UTF-16 without BOM reads as little-endian",
         id3v2(3, frame(3, "TIT2", "\x01"s + utf16(greekU, false))) + mpegFrames(),
         {greek, "", "", -1}},
        {"ID3v2.4, UTF-8 and UTF-16BE",
         id3v2Text(4, utf8(deja), utf16Be(greekU), utf8(clef)) + mpegFrames(),
         {deja, greek, clef, -1}},
        {"ID3v2.4, the first of several strings",
         id3v2(4, frame(4, "TIT2", "\x03One\0Two"s)) + mpegFrames(),
         {"One", "", "", -1}},
        {"ID3v2.3 with a length frame",
         id3v2(3, frame(3, "TLEN", latin1("183500")) + frame(3, "TIT2", latin1("T"))) + mpegFrames(),
         {"T", "", "", 183500}},
        {"ID3v2.3 skips a compressed frame",
         id3v2(3, frame(3, "TIT2", latin1("zipped"), 0x80) + frame(3, "TPE1", latin1("plain"))) + mpegFrames(),
         {"", "plain", "", -1}},
        {"ID3v2.3 with an extended header",
         id3v2(3, be32(6) + "\0\0\0\0\0\0"s + frame(3, "TIT2", latin1("E")), 0x40) + mpegFrames(),
         {"E", "", "", -1}},
        {"ID3v2.4 with an extended header",
         id3v2(4, syncsafe(6) + "\x01\x00"s + frame(4, "TIT2", utf8("E4")), 0x40) + mpegFrames(),
         {"E4", "", "", -1}},
        {"ID3v2.3 unsynchronised",
         [] {
             // U+00FF is FF 00 in little-endian UTF-16, so the text itself holds FF bytes besides
             // the one in the mark. Its 11 bytes grow to 14.
             std::string frames = frame(3, "TIT2", utf16Bom(u"\u00FFx\u00FF", false));
             // The frame's own size was written before the zeros went in and still says 11, while
             // the tag's size below counts the stretched bytes. The zeros must be taken out before
             // frames are walked by size.
             std::string body = unsync(frames) + std::string(8, '\0');
             return "ID3\x03\x00\x80"s + syncsafe(uint32_t(body.size())) + body;
         }() +
             mpegFrames(),
         {"\xC3\xBFx\xC3\xBF", "", "", -1}},
        {"ID3v2.4 frame unsynchronised, with data length",
         [] {
             std::string text = utf16Bom(u"\u00FF", false);
             // In version 4 the frame is treated alone, and its size counts what is stored: 4
             // bytes of data length plus 9 of text. The data length says 7, the text before the
             // zeros. Flag 02 marks the added zeros and 01 the data length.
             return id3v2(4, frame(4, "TIT2", syncsafe(uint32_t(text.size())) + unsync(text), 0x03));
         }() +
             mpegFrames(),
         {"\xC3\xBF", "", "", -1}},
        {"ID3v1 only",
         mpegFrames() + id3v1("Old title", "Old artist", "Old album"),
         {"Old title", "Old artist", "Old album", -1}},
        {"ID3v1 in Latin-1, trailing spaces",
         mpegFrames() + id3v1("Caf\xE9   ", "X", ""),
         {"Caf\xC3\xA9", "X", "", -1}},
        {"ID3v1 in UTF-8", mpegFrames() + id3v1(greek, "", ""), {greek, "", "", -1}},
        {"ID3v2 wins, ID3v1 fills the rest",
         id3v2(3, frame(3, "TIT2", latin1("New"))) + mpegFrames() + id3v1("Old", "Old artist", ""),
         {"New", "Old artist", "", -1}},
        {"Ogg Vorbis",
         ogg({vorbisId(44100),
              "\x03vorbis"s + vorbisComment({"title=" + deja, "ARTIST=" + greek, "Album=" + cyr}) + '\x01', "audio"},
             441000),
         {deja, greek, cyr, 10000}},
        {"Ogg Opus, pre-skip taken off",
         ogg({opusId(312), "OpusTags" + vorbisComment({"TITLE=" + clef, "ARTIST=A"}), "audio"}, 240312),
         {clef, "A", "", 5000}},
        {"Ogg: a comment packet over several pages' worth of lacing",
         ogg({vorbisId(8000), "\x03vorbis"s + vorbisComment({"COVER=" + std::string(70000, 'c'), "TITLE=Long"}), "a"},
             16000),
         {"Long", "", "", 2000}},
        {"FLAC",
         flac(44100, 44100 * 3, vorbisComment({"TITLE=" + cyr, "ARTIST=" + deja, "ALBUM=Z"})),
         {cyr, deja, "Z", 3000}},
        {"FLAC, comment before the stream info",
         flac(48000, 96000, vorbisComment({"TITLE=F"}), true),
         {"F", "", "", 2000}},
        {"FLAC behind an ID3v2 tag",
         id3v2(3, frame(3, "TALB", latin1("From ID3"))) + flac(8000, 8000, vorbisComment({"TITLE=T"})),
         {"T", "", "From ID3", 1000}},
        {"WAVE with INFO",
         riff(fmtChunk() + info("Caf\xE9", greek, "Alb") + chunk("data", std::string(176400 / 2, '\0'))),
         {"Caf\xC3\xA9", greek, "Alb", 500}},
        {"WAVE with INFO after the data, odd sizes padded",
         riff(fmtChunk() + chunk("data", std::string(17641, '\0')) + info("Odd", "Ar", "Al")),
         {"Odd", "Ar", "Al", 100}},
        {"WAVE with an id3 chunk over INFO",
         riff(fmtChunk() + chunk("data", std::string(1764, '\0')) + info("Info title", "Info artist", "") +
              chunk("id3 ", id3v2(3, frame(3, "TIT2", utf16Bom(greekU, false))))),
         {greek, "Info artist", "", 10}},
        {"WAVE whose data size was never written",
         riff(fmtChunk() + "data"s + le32(0xFFFFFFFF) + std::string(176400, '\0')),
         {"", "", "", 1000}},
    };
}

// EXPECT rather than ASSERT, so a failing row reports all its wrong fields at once and the loop
// goes on to the next row.
void expectTags(const Tags& got, const Tags& want, const std::string& what) {
    EXPECT_EQ(got.title, want.title) << what;
    EXPECT_EQ(got.artist, want.artist) << what;
    EXPECT_EQ(got.album, want.album) << what;
    EXPECT_EQ(got.lengthMs, want.lengthMs) << what;
}

TEST(Tags, EveryKindWithUnicode) {
    for (const auto& c : taggedFiles()) expectTags(tagsOf(c.file), c.want, c.what);
}

// Every prefix of every fixture (a file cut short anywhere) and seeded byte damage: an answer,
// never a read past the end (the sanitizers watch), and no text that was not in the file.
TEST(Tags, CutShortOrDamagedAnywhere) {
    // With a fixed seed, and the raw generator output used directly, the damage is the same on
    // every run and platform, so a failure can be repeated.
    std::mt19937 rng(23);
    for (const auto& c : taggedFiles()) {
        // Each cut copies and reads the file again, so files above 4096 bytes are cut at every
        // 97th length only. Smaller ones are cut at each byte.
        size_t step = c.file.size() > 4096 ? 97 : 1;
        for (size_t n = 0; n < c.file.size(); n += step) {
            // An empty title passes the check below, as every string starts with it. What fails is
            // a title that is neither a beginning of the wanted one nor found in the file's bytes.
            Tags t = tagsOf(c.file.substr(0, n));
            // A cut tag may leave another one's title (an INFO list's under a cut ID3 chunk).
            EXPECT_TRUE(c.want.title.starts_with(t.title) || c.file.find(t.title) != std::string::npos)
                << c.what << " cut at " << n << ": " << t.title;
        }
        for (int round = 0; round < 200; ++round) {
            std::string damaged = c.file;
            for (int k = 0; k < 4; ++k) damaged[rng() % damaged.size()] = char(rng());
            // The result is ignored on purpose: after random damage no particular text can be
            // expected, only that the call returns.
            tagsOf(damaged);
        }
    }
}

TEST(Tags, BrokenAndOversizedGiveEmptyFields) {
    // In each row just one thing is wrong or lacking, and the rest would often be readable. The
    // cut FLAC comment, for example, keeps 20 bytes: 17 of lengths and vendor, then 3 of an entry
    // that declares 11.
    struct Broken {
        const char* what;
        std::string file;
    } cases[] = {
        {"nothing", ""},
        {"not a tagged file", std::string(5000, 'x')},
        {"ID3 with a size that is not syncsafe", "ID3\x03\x00\x00\x7F\x80\x7F\x7F"s + frame(3, "TIT2", latin1("T"))},
        {"ID3 of an unknown version", "ID3\x05\x00\x00"s + syncsafe(20) + frame(3, "TIT2", latin1("T"))},
        {"ID3 frame longer than the tag",
         id3v2(3, frame(3, "TPE1", latin1("A")).substr(0, 4) + be32(0x7FFFFFF0) + "\0\0\x00T"s)},
        {"ID3v2.4 frame size not syncsafe", id3v2(4, "TIT2"s + "\x00\x00\x00\xFF"s + "\0\0\x03T"s)},
        {"ID3 text frame with an unknown encoding", id3v2(3, frame(3, "TIT2", "\x07Title"s))},
        {"ID3 text frame with no body", id3v2(4, frame(4, "TIT2", ""))},
        {"ID3 with a huge extended header", id3v2(3, be32(0xFFFFFFFF) + frame(3, "TIT2", latin1("T")), 0x40)},
        {"ID3v2.2 compressed", id3v2(2, frame(2, "TT2", latin1("T")), 0x40)},
        {"Vorbis comment count past the block",
         ogg({vorbisId(44100), "\x03vorbis"s + le32(0) + le32(0xFFFFFFFF), "a"}, 0)},
        {"Vorbis comment vendor past the block",
         ogg({vorbisId(44100), "\x03vorbis"s + le32(0xFFFFFFF0) + "v", "a"}, 0)},
        {"Vorbis comment entry past the block",
         ogg({vorbisId(44100), "\x03vorbis"s + le32(0) + le32(1) + le32(900) + "TITLE=x", "a"}, 0)},
        {"Ogg page with an unknown codec",
         ogg({"\x80theora"s + std::string(40, '\0'), "\x81theora"s + vorbisComment({"TITLE=T"})}, 900)},
        {"FLAC comment cut inside its entry", "fLaC\x84\xFF\xFF\xFF"s + vorbisComment({"TITLE=Title"}).substr(0, 20)},
        {"RIFF that is not WAVE", "RIFF"s + le32(100) + "AVI " + info("T", "A", "B")},
        {"WAVE chunk size past the file", riff(chunk("LIST", "INFO" + "INAM"s + le32(0xFFFFFFF0) + "Title"))},
        {"WAVE with no format: no length", riff(chunk("data", std::string(1000, '\0')))},
    };
    // Compared with a default Tags, so the length must be left unset as well as the texts. The Ogg
    // rows with a broken comment have a granule of 0 for that reason.
    for (const auto& c : cases) expectTags(tagsOf(c.file), Tags{}, c.what);
}

// A tag's text past the bound is not read; text before a large picture still is.
TEST(Tags, OnlyTheFirstPartOfAnOversizedTagIsRead) {
    // Longer than kMostTagBytes by itself, so the artist frame behind it lies past the bound
    // whatever value that constant has.
    std::string picture = frame(3, "APIC", std::string(kMostTagBytes + 100, 'p'));
    expectTags(tagsOf(id3v2(3, frame(3, "TIT2", latin1("Before")) + picture + frame(3, "TPE1", latin1("After")))),
               {"Before", "", "", -1}, "title before the picture");
    // The size bytes are all 7F, the largest syncsafe number, 268435455. The frame must still be
    // found in the few bytes that are there.
    std::string declared = "ID3\x04\x00\x00\x7F\x7F\x7F\x7F"s + frame(4, "TIT2", utf8("Small")) + std::string(8, '\0');
    expectTags(tagsOf(declared), {"Small", "", "", -1}, "a tag declaring 256 MiB in a small file");
    std::string comment = vorbisComment({"TITLE=First", "COVER=" + std::string(kMostTagBytes, 'c'), "ARTIST=Late"});
    // The length is still wanted: it comes from the last page, beyond the part of the comment that
    // is not read. Granule 1000 at rate 1000 is 1000 ms.
    expectTags(tagsOf(ogg({vorbisId(1000), "\x03vorbis"s + comment, "a"}, 1000)), {"First", "", "", 1000}, "Ogg");
}

// A lone C3 is the start of a UTF-8 pair with its second byte gone, so the text is read as Latin-1
// and becomes C3 83. The rows also fix that text stops at a NUL, loses its outer spaces and has a
// tab turned into a space.
TEST(Tags, SingleByteTextIsUtf8WhenValidElseLatin1) {
    struct Text {
        std::string raw, want;
    } cases[] = {
        {"plain", "plain"},     {"Caf\xE9", "Caf\xC3\xA9"}, {"Caf\xC3\xA9", "Caf\xC3\xA9"}, {"  padded   ", "padded"},
        {"cut\0after"s, "cut"}, {"tab\there", "tab here"},  {"\xC3", "\xC3\x83"},           {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(textOfBytes(c.raw), c.want) << c.raw;
}

// The capacity counts the closing NUL, so abc in 3 units leaves ab. The clef needs two units: with
// the letter and the NUL that makes 4, and at 3 it is dropped whole. Invalid bytes each become one
// U+FFFD.
TEST(Tags, Utf16IntoAFixedBufferNeverSplitsAPair) {
    struct Into {
        std::string utf8;
        size_t capacity;
        std::u16string want;
    } cases[] = {
        {"abc", 8, u"abc"},
        {"abc", 3, u"ab"},
        {"abc", 1, u""},
        {"D\xC3\xA9j\xC3\xA0", 8, u"D\u00E9j\u00E0"},
        {"a\xF0\x9D\x84\x9E", 4, u"a\U0001D11E"},
        {"a\xF0\x9D\x84\x9E", 3, u"a"},  // the pair does not fit beside the NUL: left out whole
        {"bad\xFF\xC0z", 8, u"bad\uFFFD\uFFFDz"},
        {"\xED\xA0\x80", 8, u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is not a character
    };
    for (const auto& c : cases) {
        // Two units more than the function is told of, all filled with a marker. A write past the
        // end changes out[capacity], and a missing NUL lets markers into the compared text.
        std::u16string out(c.capacity + 2, u'#');
        toUtf16(c.utf8, out.data(), c.capacity);
        EXPECT_EQ(std::u16string(out.c_str()), c.want) << c.utf8;
        EXPECT_EQ(out[c.capacity], u'#') << "wrote past the buffer: " << c.utf8;
    }
    char16_t untouched = u'#';
    // With no capacity there is not even room for the NUL, so nothing at all may be written.
    toUtf16("abc", &untouched, 0);
    EXPECT_EQ(untouched, u'#');
}

}  // namespace
}  // namespace dralvex
