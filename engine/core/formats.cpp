// File content and name to decoder.
#include "formats.hpp"

#include <array>

namespace dralvex {
namespace {

Format byName(std::string_view path) {
    std::string_view name = path;
    if (size_t slash = path.find_last_of("\\/"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot != 4) return Format::Module;
    char ext[3];
    for (int i = 0; i < 3; ++i) {
        char c = name[dot + 1 + i];
        ext[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    static constexpr std::array<std::string_view, 4> kMpeg = {"mp1", "mp2", "mp3", "mpa"};
    for (auto e : kMpeg)
        if (e == std::string_view(ext, 3)) return Format::MpegAudio;
    return Format::Module;
}

// The first packet of an Ogg stream names its codec; false when `head` holds no whole first
// page header, or it names another codec.
bool oggFirstPacketIs(std::string_view head, std::string_view magic) {
    if (head.size() < 27 || head.substr(0, 4) != "OggS") return false;
    size_t packet = 27 + static_cast<unsigned char>(head[26]);
    return head.size() >= packet + magic.size() && head.substr(packet, magic.size()) == magic;
}

}  // namespace

uint32_t id3v2Size(std::string_view head) {
    if (head.size() < 10 || head.substr(0, 3) != "ID3") return 0;
    uint32_t size = 0;
    for (int i = 6; i < 10; ++i) {
        auto b = static_cast<unsigned char>(head[i]);
        if (b & 0x80) return 0;  // not a tag: the size is stored seven bits a byte
        size = size << 7 | b;
    }
    bool footer = static_cast<unsigned char>(head[5]) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

Format formatOf(std::string_view path, std::string_view head, bool tagged) {
    using namespace std::string_view_literals;
    if (head.starts_with("fLaC")) return Format::Flac;
    if (oggFirstPacketIs(head, "\x01vorbis"sv)) return Format::Vorbis;
    if (oggFirstPacketIs(head, "OpusHead")) return Format::Opus;
    if (head.starts_with("MThd") || (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "RMID"))
        return Format::Midi;
    if (tagged) return Format::MpegAudio;
    return byName(path);
}

}  // namespace dralvex
