// The shared UTF-8 decoder: what a well-formed sequence gives, and how much of an ill-formed one is one unit.
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using orvel::text::appendUtf8;
using orvel::text::decodeUtf8;
using orvel::text::isValidUtf8;
using orvel::text::Utf8Char;

struct Case {
    const char* what;
    // A std::string rather than a literal pointer, so the NUL row can hold one zero byte; built
    // from "\0" it would be empty, which decodeUtf8 does not accept.
    std::string bytes;
    bool valid;
    char32_t value;  // checked when valid
    // For an ill-formed row, the bytes that count as one unit. E0 80 AF has both continuation
    // bytes and spells 0x2F, below the least 0x800, so it takes 3; E2 41 42 stops at the 'A' and
    // takes 1.
    std::size_t length;
};

TEST(Utf8, DecodesOneUnitAtTheStart) {
    const Case cases[] = {
        {"ASCII", "A!", true, U'A', 1},
        {"NUL", std::string(1, '\0'), true, 0, 1},
        {"two bytes, lowest", "\xC2\x80", true, 0x80, 2},
        {"two bytes, highest", "\xDF\xBF", true, 0x7FF, 2},
        {"three bytes, lowest", "\xE0\xA0\x80", true, 0x800, 3},
        {"last before surrogates", "\xED\x9F\xBF", true, 0xD7FF, 3},
        {"first after surrogates", "\xEE\x80\x80", true, 0xE000, 3},
        {"byte-order mark", "\xEF\xBB\xBF", true, 0xFEFF, 3},
        {"four bytes, lowest", "\xF0\x90\x80\x80", true, 0x10000, 4},
        {"last scalar value", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
        {"followed by more text", "\xC3\xA9xyz", true, 0xE9, 2},

        {"lone continuation", "\x80", false, 0, 1},
        {"C0 leads nothing", "\xC0\x80", false, 0, 1},
        {"C1 leads nothing", "\xC1\xBF", false, 0, 1},
        {"F5 leads nothing", "\xF5\x80\x80\x80", false, 0, 1},
        {"FF leads nothing", "\xFF", false, 0, 1},
        {"overlong three bytes", "\xE0\x80\xAF", false, 0, 3},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false, 0, 4},
        {"high surrogate", "\xED\xA0\x80", false, 0, 3},
        {"low surrogate", "\xED\xBF\xBF", false, 0, 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, 0, 4},
        {"truncated two", "\xC3", false, 0, 1},
        {"truncated three after one", "\xE2\x82", false, 0, 2},
        {"truncated four after two", "\xF0\x9F\x98", false, 0, 3},
        {"ASCII where a continuation belongs", "\xE2\x41\x42", false, 0, 1},
        {"new lead where a continuation belongs", "\xE2\x82\xC3\xA9", false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Utf8Char got = decodeUtf8(c.bytes);
        EXPECT_EQ(got.valid, c.valid);
        EXPECT_EQ(got.length, c.length);
        if (c.valid) {
            EXPECT_EQ(static_cast<std::uint32_t>(got.value), static_cast<std::uint32_t>(c.value));
        }
    }
}

TEST(Utf8, RoundTripsEveryScalarValueWithTheEncoder) {
    // Each value below 0x800, then steps of 63: one less than the 64 values a continuation byte
    // holds, so the last byte changes at each step (0x800, 0x83F and 0x87E end in 80, BF and BE).
    for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x800 ? 1 : 0x3F)) {
        // appendUtf8 would write a surrogate as three bytes, which the decoder refuses.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string bytes;
        appendUtf8(bytes, c);
        const Utf8Char got = decodeUtf8(bytes);
        ASSERT_TRUE(got.valid) << std::hex << static_cast<std::uint32_t>(c);
        ASSERT_EQ(got.value, c);
        ASSERT_EQ(got.length, bytes.size());
    }
}

TEST(Utf8, ValidTextIsEveryUnitValid) {
    // The loop never runs, so decodeUtf8 is not called on an empty view.
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_TRUE(isValidUtf8("plain ASCII"));
    EXPECT_TRUE(isValidUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"));
    EXPECT_FALSE(isValidUtf8("caf\xC3"));                  // cut at the end
    // Lead and continuation bytes are well placed here; only the range check on the finished
    // value, 0xD800, refuses it.
    EXPECT_FALSE(isValidUtf8("a\xED\xA0\x80z"));           // surrogate in the middle
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));                 // overlong '/'
    // E9 is a three-byte lead, and the space after it is no continuation byte.
    EXPECT_FALSE(isValidUtf8("Latin-1 caf\xE9 bytes"));    // the ANSI code page, not UTF-8
}

}  // namespace
