// File names to decoders: the extension of the last component decides, in any case.
#include "formats.hpp"

#include <gtest/gtest.h>

namespace dralvex {
namespace {

// Only the path is passed, so `head` is empty and `tagged` false: no content check can match and
// the name alone decides.
TEST(Formats, ExtensionOfTheLastComponentPicksTheDecoder) {
  // The dot must sit four characters from the end: ".mp2" gives 4 - 0 and matches, ".mp22" gives 5
  // and falls to Module.
  struct Case { const char* path; Format want; } cases[] = {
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
  // EXPECT_EQ carries on after a mismatch, and the streamed path tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(formatOf(c.path), c.want) << c.path;
}

}  // namespace
}  // namespace dralvex
