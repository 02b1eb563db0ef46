// Which encoding a playlist file's bytes are in, and the text read from and written to them.
#include "encoding.hpp"
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::FakeKernel;

// The rows follow the order of precedence: a mark beats everything, then a .m3u8 extension in any
// letter case, then bytes that are valid UTF-8 with at least one non-ASCII character. Whatever is
// left counts as ANSI.
TEST(Encoding, TheByteOrderMarkDecidesElseTheExtensionAndTheBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* path;
        TextEncoding encoding;
        std::size_t bom;
    };
    const std::string utf8 = "C:\\\xD0\x9C\xD1\x83\xD0\xB7\\a.mp3\r\n";  // Cyrillic folder
    // In UTF-8 the byte E9 opens a three-byte sequence, but a backslash follows instead of a
    // continuation byte, so this text can't pass as UTF-8.
    const std::string latin1 = "C:\\caf\xE9\\a.mp3\r\n";                 // "é" as one byte
    // Validity is strict: C0 AF spells a slash in two bytes where one is enough, and ED A0 80
    // would be the surrogate U+D800, so both rows fall back to ANSI. Texts with NULs are given a
    // length, since a plain literal would end at the first one.
    const Case cases[] = {
        {"UTF-8 mark on .m3u", "\xEF\xBB\xBF#EXTM3U\r\n", "a.m3u", TextEncoding::Utf8, 3},
        {"UTF-8 mark before Latin-1-looking bytes", "\xEF\xBB\xBF" + latin1, "a.m3u", TextEncoding::Utf8, 3},
        {"UTF-16 LE mark", std::string("\xFF\xFE", 2) + std::string("a\0", 2), "a.m3u8", TextEncoding::Utf16Le, 2},
        {"UTF-16 BE mark", std::string("\xFE\xFF", 2) + std::string("\0a", 2), "a.m3u", TextEncoding::Utf16Be, 2},
        {".m3u8 without a mark", latin1, "list.M3U8", TextEncoding::Utf8, 0},
        {".m3u, valid UTF-8 with non-ASCII", utf8, "a.m3u", TextEncoding::Utf8, 0},
        {".m3u, invalid UTF-8", latin1, "a.m3u", TextEncoding::Ansi, 0},
        {".m3u, ASCII only", "C:\\a.mp3\r\n", "a.m3u", TextEncoding::Ansi, 0},
        {".m3u, UTF-8 cut in the middle of a character", "C:\\\xD0", "a.m3u", TextEncoding::Ansi, 0},
        {".m3u, an overlong form", "C:\\\xC0\xAF", "a.m3u", TextEncoding::Ansi, 0},
        {".m3u, an encoded surrogate", "C:\\\xED\xA0\x80", "a.m3u", TextEncoding::Ansi, 0},
        {"no extension, valid UTF-8", utf8, "C:\\lists\\noext", TextEncoding::Utf8, 0},
        {"empty .m3u", "", "a.m3u", TextEncoding::Ansi, 0},
        {"a folder named .m3u8 is no extension", latin1, "C:\\x.m3u8\\list", TextEncoding::Ansi, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EncodingChoice choice = playlistEncoding(c.bytes, c.path);
        EXPECT_EQ(choice.encoding, c.encoding);
        EXPECT_EQ(choice.bomBytes, c.bom);
    }
}

TEST(Encoding, TextReadFromEachEncoding) {
    FakeKernel kernel;
    const std::string cafe = "C:\\caf\xC3\xA9\\\xE6\x97\xA5.mp3";  // UTF-8: "café", one CJK character
    struct Case {
        const char* name;
        std::string bytes;
        const char* path;
        std::string text;
    };
    // Some literals are split because a hex escape swallows any hex digit after it: FE followed by
    // C would be read as one number. The pair D83D DE00 gives 10000 + F400 + 200 = U+1F600 in hex,
    // hence F0 9F 98 80. A lone surrogate becomes U+FFFD and the letter after it survives.
    const Case cases[] = {
        {"UTF-8, mark dropped", "\xEF\xBB\xBF" + cafe, "a.m3u", cafe},
        {"UTF-16 LE",
         std::string("\xFF\xFE"
                     "C\0:\0\\\0\xE5\x65",
                     10),
         "a.m3u", "C:\\\xE6\x97\xA5"},
        {"UTF-16 BE, a pair beyond the basic plane", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "a.m3u",
         "\xF0\x9F\x98\x80"},
        {"UTF-16, a lone surrogate",
         std::string("\xFF\xFE\x00\xD8"
                     "a\0",
                     6),
         "a.m3u",
         "\xEF\xBF\xBD"
         "a"},
        {"ANSI through the code page", "caf\xE9", "a.m3u", "caf\xC3\xA9"},
        {".m3u8 as it is", cafe, "a.m3u8", cafe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh holder for each row, so that text left by an earlier one can't hide a mistake.
        std::string holder;
        EXPECT_EQ(playlistText(c.bytes, c.path, kernel, holder), c.text);
    }
}

TEST(Encoding, BytesWrittenForEachExtension) {
    FakeKernel kernel;
    struct Case {
        const char* name;
        std::string text;
        const char* path;
        std::string bytes;
    };
    const std::string cjk = "C:\\\xE6\x97\xA5.mp3\r\n";
    // The fake code page is Latin-1: it has a byte for é but none for the CJK character, and that
    // failed conversion is what leads to UTF-8 behind a mark.
    const Case cases[] = {
        {".m3u8 is UTF-8 without a mark", cjk, "C:\\a.m3u8", cjk},
        {".m3u that fits the code page", "C:\\caf\xC3\xA9.mp3\r\n", "C:\\a.m3u", "C:\\caf\xE9.mp3\r\n"},
        {".m3u that does not fit is UTF-8 behind a mark", cjk, "C:\\a.M3U", "\xEF\xBB\xBF" + cjk},
        {"ASCII stays as it is", "C:\\a.mp3\r\n", "C:\\a.m3u", "C:\\a.mp3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = playlistBytes(c.text, c.path, kernel);
        EXPECT_EQ(bytes, c.bytes);
        std::string holder;
        // Reading uses the same path, so the extension counts both ways. The é row comes back
        // because E9 before a dot is invalid UTF-8 and is therefore read as ANSI.
        EXPECT_EQ(playlistText(bytes, c.path, kernel, holder), c.text) << "reads back the same";
    }
}

}  // namespace
}  // namespace orvel::player
