// Which decoder a file name goes to.
#pragma once

#include <string_view>

namespace dralvex {

enum class Format { Module, MpegAudio };

// By the extension of the last path component ("\\" or "/"), case-insensitive: .mp1 .mp2
// .mp3 .mpa are MPEG audio; every other name is tried as a tracker module, whose loader
// recognises its many formats by content.
Format formatOf(std::string_view path);

}  // namespace dralvex
