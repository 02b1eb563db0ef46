// The bytes of a playlist file and the UTF-8 text the core reads and writes: which encoding a
// file is in, and the conversions.
#pragma once

#include "ports.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel::player {

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Ansi };

struct EncodingChoice {
    TextEncoding encoding;
    std::size_t bomBytes;  // the byte-order mark's length at the start, 0 when none
};

// A byte-order mark decides; without one a ".m3u8" file is UTF-8, any other is UTF-8 when its
// bytes are valid UTF-8 with non-ASCII among them, else in the ANSI code page.
EncodingChoice playlistEncoding(std::string_view bytes, std::string_view path);

// Unpaired surrogates become U+FFFD; an odd last byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

// The file's text in UTF-8, its byte-order mark left out: a view into `bytes` when they are
// UTF-8 (or ASCII) already, else into `holder`, which then keeps the converted text.
std::string_view playlistText(std::string_view bytes, std::string_view path, KernelPort& kernel, std::string& holder);

// What is written for the UTF-8 `text`: a ".m3u8" file as UTF-8; any other in the ANSI code page
// when every character fits it, else as UTF-8 behind a byte-order mark.
std::string playlistBytes(const std::string& text, std::string_view path, KernelPort& kernel);

}  // namespace orvel::player
