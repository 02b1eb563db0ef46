// File name to decoder.
#include "formats.hpp"

#include <array>

namespace dralvex {

Format formatOf(std::string_view path) {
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

}  // namespace dralvex
