// The bytes of a playlist file and the UTF-8 text the core reads and writes.
#include "encoding.hpp"

#include "paths.hpp"
#include "text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace orvel::player {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool isM3u8(std::string_view path) {
    std::string ext = pathExtension(path);
    for (char& c : ext) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return ext == "M3U8";
}

bool isAscii(std::string_view bytes) {
    // Eight bytes at a time: this runs over every byte of every playlist read.
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        // Copied rather than read through a cast pointer, as the text may start at any address.
        std::memcpy(&word, bytes.data() + i, 8);
        // The mask picks the top bit of each of the eight bytes, which only non-ASCII bytes have
        // set; byte order makes no difference.
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

using orvel::text::appendUtf8;
using orvel::text::isValidUtf8;

}  // namespace

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) -> char32_t {
        // The high byte comes second in little-endian text: 41 00 gives hi = 0x00, lo = 0x41, so
        // U+0041.
        const auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        const auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unit(i);
        // The test i + 1 < units stands before unit(i + 1), which would otherwise read past the
        // end after a lone high surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

EncodingChoice playlistEncoding(std::string_view bytes, std::string_view path) {
    // The marks come before the file name, so a ".m3u8" file with a UTF-16 mark is read as UTF-16.
    // On shorter input substr gives what there is, and the comparison fails.
    if (bytes.substr(0, 3) == kUtf8Bom) return {TextEncoding::Utf8, 3};
    if (bytes.substr(0, 2) == "\xFF\xFE") return {TextEncoding::Utf16Le, 2};
    if (bytes.substr(0, 2) == "\xFE\xFF") return {TextEncoding::Utf16Be, 2};
    if (isM3u8(path)) return {TextEncoding::Utf8, 0};
    // ASCII reads the same either way; only non-ASCII that is valid UTF-8 is taken for UTF-8.
    if (!isAscii(bytes) && isValidUtf8(bytes)) return {TextEncoding::Utf8, 0};
    return {TextEncoding::Ansi, 0};
}

// The view returned lasts only as long as the bytes or the holder behind it, so the caller must
// keep both.
std::string_view playlistText(std::string_view bytes, std::string_view path, KernelPort& kernel, std::string& holder) {
    const EncodingChoice choice = playlistEncoding(bytes, path);
    const std::string_view body = bytes.substr(choice.bomBytes);
    switch (choice.encoding) {
    case TextEncoding::Utf8:
        return body;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        holder = utf16ToUtf8(body, choice.encoding == TextEncoding::Utf16Be);
        return holder;
    case TextEncoding::Ansi:
        // ASCII needs no conversion, so the view stays in the file's bytes and the kernel is not
        // called.
        if (isAscii(body)) return body;
        holder = kernel.ansiToUtf8(body);
        return holder;
    }
    return body;
}

std::string playlistBytes(const std::string& text, std::string_view path, KernelPort& kernel) {
    // No mark is needed here: playlistEncoding takes ".m3u8" for UTF-8 by its name, and ASCII
    // reads the same either way.
    if (isM3u8(path) || isAscii(text)) return text;
    // No value means the text does not fit the code page; the mark written below then makes
    // playlistEncoding read the file back as UTF-8.
    if (std::optional<std::string> ansi = kernel.utf8ToAnsi(text)) return std::move(*ansi);
    std::string out;
    out.reserve(kUtf8Bom.size() + text.size());
    out.append(kUtf8Bom);
    out.append(text);
    return out;
}

}  // namespace orvel::player
