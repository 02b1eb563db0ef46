// File names to decoders: the extension of the last component decides, in any case.
#include "formats.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dralvex {
namespace {

// Names alone pick only between MPEG audio and Module, and Module is the answer when nothing
// matches, even for .midi. The extension has to match whole, so .mp and .mp22 both miss, and a dot
// in a folder name does not count. A bare "mp2" has no dot and so no extension, while ".mp2" has
// one.
TEST(Formats, ExtensionOfTheLastComponentPicksTheDecoder) {
    struct Case {
        const char* path;
        Format want;
    } cases[] = {
        {"C:\\music\\song.mp2", Format::MpegAudio},
        {"C:\\music\\SONG.MP1", Format::MpegAudio},
        {"song.Mp3", Format::MpegAudio},
        {"z:/tmp/a.mpa", Format::MpegAudio},
        {"C:\\music\\song.mod", Format::Module},
        {"C:\\music\\song.xm", Format::Module},
        {"C:\\music\\song.midi", Format::Module},
        {"C:\\music\\song.mp22", Format::Module},
        {"C:\\music\\song.mp", Format::Module},
        {"C:\\folder.mp2\\song", Format::Module},
        {"C:\\folder.mp2\\song.it", Format::Module},
        {"mp2", Format::Module},
        {".mp2", Format::MpegAudio},
        {"", Format::Module},
        {"C:\\music\\", Format::Module},
    };
    for (const auto& c : cases) EXPECT_EQ(formatOf(c.path), c.want) << c.path;
}

// The first page of an Ogg stream whose first packet starts with `packet`, with `segments`
// entries in its segment table.
std::string oggPage(std::string_view packet, int segments = 1) {
    // The packet starts at 27 + segments: 4 bytes of "OggS", 22 zeros and the count make 27, then
    // comes the table. That is offset 28 for one segment and 282 for 255. The table's values are
    // filler; only their number moves the packet.
    std::string page = "OggS";
    page += std::string(22, '\0');
    // 255 may turn negative as a char, but the stored byte is still 0xff, so the reader has to
    // take it as unsigned to find the packet.
    page += static_cast<char>(segments);
    page += std::string(segments, '\x1e');
    page += packet;
    return page;
}

TEST(Formats, ContentNamesTheFormatWhateverTheName) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero bytes inside a literal, where a plain C string would end at the
    // first. The cut page holds the 27 header bytes and 73 of its 255 table entries, so its packet
    // at 282 lies past the end. These strings must outlive the table below, whose heads are views
    // into them.
    const std::string vorbis = oggPage("\x01vorbis\0\0\0\0"sv), opus = oggPage("OpusHead\x01\x02"),
                      longTable = oggPage("\x01vorbis"sv, 255), theora = oggPage("\x80theora"),
                      cutTable = longTable.substr(0, 100);
    struct Case {
        const char* what;
        std::string_view path, head;
        // Set when an ID3 tag came before the head, which then starts after the tag.
        bool tagged;
        Format want;
    } cases[] = {
        {"Vorbis named .dat", "C:\\music\\song.dat", vorbis, false, Format::Vorbis},
        {"Vorbis named .mp3", "song.mp3", vorbis, false, Format::Vorbis},
        {"Opus named .ogg", "song.ogg", opus, false, Format::Opus},
        {"Vorbis after a full segment table", "song", longTable, false, Format::Vorbis},
        {"an Ogg page cut inside its segment table", "song.ogg", cutTable, false, Format::Module},
        {"another Ogg codec", "film.ogg", theora, false, Format::Module},
        {"FLAC named .mod", "song.mod", "fLaC\0\0\0\x22"sv, false, Format::Flac},
        {"FLAC after an ID3 tag", "song.flac", "fLaC", true, Format::Flac},
        {"MIDI", "song.midi", "MThd\0\0\0\x06"sv, false, Format::Midi},
        {"RIFF MIDI", "song.rmi", "RIFF\x10\0\0\0RMIDdata"sv, false, Format::Midi},
        {"RIFF wave is not MIDI", "song.wav", "RIFF\x10\0\0\0WAVEfmt "sv, false, Format::Module},
        {"a short RIFF head", "song.rmi", "RIFF\x10", false, Format::Module},
        {"ID3-tagged MPEG audio named .dat", "song.dat", "\xff\xfb\x90\x00"sv, true, Format::MpegAudio},
        {"an empty head goes by name", "song.mp2", "", false, Format::MpegAudio},
        {"a module's head goes by name", "song.xm", "Extended Module: "sv, false, Format::Module},
    };
    for (const auto& c : cases) EXPECT_EQ(formatOf(c.path, c.head, c.tagged), c.want) << c.what;
}

// The size is four bytes of seven bits each, so 01 00 at the end means 128, not 256. The header
// adds 10, and flag 0x10 adds a 10-byte footer: 10 + 128 + 10 = 148. A wrong mark, a head shorter
// than ten bytes or a size byte with its top bit set gives 0, meaning no tag to skip.
TEST(Formats, Id3v2SizeCountsHeaderBodyAndFooter) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view head;
        uint32_t want;
    } cases[] = {
        {"ID3\x04\0\0\0\0\0\x0a"sv, 20},
        {"ID3\x04\0\x10\0\0\x01\x00"sv, 10 + 128 + 10},
        {"ID3\x03\0\0\x7f\x7f\x7f\x7f"sv, 10 + 0x0fffffff},
        {"ID3\x03\0\0\0\0\x80\0"sv, 0},  // not seven bits a byte
        {"ID3\x03\0\0\0"sv, 0},
        {"TAG\x03\0\0\0\0\0\x0a"sv, 0},
        {""sv, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(id3v2Size(c.head), c.want) << c.want;
}

}  // namespace
}  // namespace dralvex
