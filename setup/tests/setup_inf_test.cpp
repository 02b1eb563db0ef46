// The first line of "setup.inf" in each of its encodings, and the question asked about it.
#include "setup_inf.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvel::setup {
namespace {

using namespace std::string_literals;

// Checks the reading of setup.inf's first line on bytes held in memory: takeByteOrderMark finds
// the form and moves past the mark, firstLineOf decodes the rest to UTF-8 and cuts it, and
// question builds the text of the box. utf16le and its twin utf16be write code units as bytes
// without adding a mark. They copy surrogates unchecked, which the cases with a lone surrogate
// rely on.
std::string utf16le(std::u16string_view text) {
    std::string out;
    for (char16_t u : text) out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return out;
}

// High byte first: U+0414 gives 04 14, where utf16le gives 14 04.
std::string utf16be(std::u16string_view text) {
    std::string out;
    for (char16_t u : text) out += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    return out;
}

std::string repeated(std::string_view piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

// The s suffix keeps the zero bytes of the UTF-16 heads, which a plain literal would cut off. An
// incomplete mark must stay in the text, and an empty head counts as ANSI.
TEST(SetupInf, ByteOrderMarkPicksTheFormAndIsSkipped) {
    struct Case {
        std::string head;
        TextForm form;
        std::string rest;
    } const cases[] = {
        {"\xEF\xBB\xBFName", TextForm::Utf8, "Name"},
        {"\xFF\xFEN\0"s, TextForm::Utf16Le, "N\0"s},
        {"\xFE\xFF\0N"s, TextForm::Utf16Be, "\0N"s},
        {"Name", TextForm::Ansi, "Name"},
        {"\xEF\xBBName", TextForm::Ansi, "\xEF\xBBName"},  // two bytes of a mark are text
        {"\xFF", TextForm::Ansi, "\xFF"},
        {"", TextForm::Ansi, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        std::string_view head = c.head;
        // Shortens head itself, so the next check has to come after this call.
        EXPECT_EQ(takeByteOrderMark(head), c.form);
        EXPECT_EQ(head, c.rest);
    }
}

// CR LF becomes one line feed, which counts towards the 254 characters: 253 letters and CR LF keep
// their line feed, 254 letters lose it. Malformed input turns into U+FFFD instead of ending the
// line. The overlong E0 80 AF gives one such character, while C0 AF gives two, as C0 can never
// begin a valid sequence.
TEST(SetupInf, FirstLineUnderTextModeRules) {
    const std::string long300(300, 'x');
    struct Case {
        const char* what;
        TextForm form;
        std::string text;
        std::string line;
    } const cases[] = {
        {"CRLF", TextForm::Utf8, "Demo Game\r\nsecond line\r\n", "Demo Game\n"},
        {"LF", TextForm::Utf8, "Demo Game\nsecond line\n", "Demo Game\n"},
        {"no line end at end of text", TextForm::Utf8, "Demo Game", "Demo Game"},
        {"blanks kept", TextForm::Utf8, "  Demo  Game \t\n", "  Demo  Game \t\n"},
        {"empty", TextForm::Utf8, "", ""},
        {"only a line end", TextForm::Utf8, "\r\n", "\n"},
        {"lone CR kept", TextForm::Utf8, "Demo\rGame\n", "Demo\rGame\n"},
        {"CR at the end kept", TextForm::Utf8, "Demo\r", "Demo\r"},
        {"300 characters: the first 254", TextForm::Utf8, long300 + "\n", std::string(254, 'x')},
        {"the line end counts towards the limit", TextForm::Utf8, std::string(253, 'a') + "\r\nmore",
         std::string(253, 'a') + "\n"},
        {"254 characters, then the line end", TextForm::Utf8, std::string(254, 'a') + "\n", std::string(254, 'a')},
        {"Ctrl-Z ends text", TextForm::Utf8, "Demo\x1AGame\n", "Demo"},
        {"NUL inside the line kept", TextForm::Utf8, "De\0mo\n"s, "De\0mo\n"s},
        {"UTF-8 letters", TextForm::Utf8, "Café Диск Ω\r\n", "Café Диск Ω\n"},
        {"the limit counts characters, not bytes", TextForm::Utf8, repeated("é", 300), repeated("é", 254)},
        {"four-byte characters count once", TextForm::Utf8, repeated("\U0001F3B5", 260), repeated("\U0001F3B5", 254)},
        {"stray continuation byte", TextForm::Utf8, "a\x80z", "a\uFFFDz"},
        {"cut sequence before the line end", TextForm::Utf8, "a\xC3\n", "a\uFFFD\n"},
        {"overlong form", TextForm::Utf8, "\xC0\xAF", "\uFFFD\uFFFD"},
        {"overlong three-byte form", TextForm::Utf8, "\xE0\x80\xAF!", "\uFFFD!"},
        {"overlong four-byte form", TextForm::Utf8, "\xF0\x8F\xBF\xBF!", "\uFFFD!"},
        {"encoded surrogate", TextForm::Utf8, "\xED\xA0\x80!", "\uFFFD!"},
        {"beyond U+10FFFF", TextForm::Utf8, "\xF4\x90\x80\x80!", "\uFFFD!"},
        {"UTF-16LE", TextForm::Utf16Le, utf16le(u"Café\r\nnext"), "Café\n"},
        {"UTF-16BE", TextForm::Utf16Be, utf16be(u"Диск Ω\nnext"), "Диск Ω\n"},
        {"UTF-16 pair counts once", TextForm::Utf16Le, utf16le(u"\U0001F3B5!"), "\U0001F3B5!"},
        {"UTF-16 limit", TextForm::Utf16Le, utf16le(std::u16string(300, u'é')), repeated("é", 254)},
        {"lone high surrogate", TextForm::Utf16Le, utf16le(u"a\xD83Cz"), "a\uFFFDz"},
        {"lone low surrogate", TextForm::Utf16Le, utf16le(u"a\xDF35z"), "a\uFFFDz"},
        {"odd last byte", TextForm::Utf16Le, utf16le(u"ab") + "c", "ab\uFFFD"},
        {"UTF-16 Ctrl-Z", TextForm::Utf16Le,
         utf16le(u"ab\x1A"
                 u"cd"),
         "ab"},
        {"UTF-16 NUL kept", TextForm::Utf16Be, utf16be(u"a\0b"s), "a\0b"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstLineOf(c.text, c.form), c.line);
    }
}

TEST(SetupInf, TenMegabyteLineGivesOnlyTheLimit) {
    // Each "z" is one byte in UTF-8, so the size in bytes equals the limit in characters.
    EXPECT_EQ(firstLineOf(std::string(10 * 1024 * 1024, 'z'), TextForm::Utf8).size(), kFirstLineLimit);
}

TEST(SetupInf, HeadHoldsTheLongestLineInEveryForm) {
    // 253 four-byte characters, a CR LF pair and a byte-order mark: the longest first line that
    // still ends in its line feed.
    const std::string utf8 = "\xEF\xBB\xBF" + repeated("\U0001F3B5", 253) + "\r\n";
    std::u16string wide;
    for (int i = 0; i < 253; ++i) wide += u"\U0001F3B5";
    const std::string utf16 = "\xFF\xFE" + utf16le(wide + u"\r\n");
    for (const std::string& file : {utf8, utf16}) {
        ASSERT_LE(file.size(), kInfBytes);
        std::string_view head = std::string_view(file).substr(0, kInfBytes);
        const TextForm form = takeByteOrderMark(head);
        EXPECT_EQ(firstLineOf(head, form), repeated("\U0001F3B5", 253) + "\n");
    }
}

TEST(SetupInf, WellFormedUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    } const cases[] = {
        {"ASCII", "Demo Game\r\n", true},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", true},
        {"U+FFFD written as such", "\xEF\xBF\xBD", true},
        {"Latin-1", "Caf\xE9", false},
        {"overlong", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut at the end", "ab\xE2\x82", false},
        {"a lone continuation", "a\x80", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.what;
}

TEST(SetupInf, SettingsAfterTheFirstLine) {
    const SetupInf inf = parseSetupInf(
        "  My Game \t\r\n"
        "phase2-args = /a b \r\n"
        "; runtime-args=/remark\r\n"
        "Runtime-Quiet-Args=\r\n"
        "colour=blue\r\n"
        "prose without an equals sign\r\n"
        "\x1A"
        "phase2-quiet-args=/after-the-end-of-text\r\n",
        true);
    EXPECT_EQ(inf.productName, "My Game");
    EXPECT_EQ(inf.phase2Args, "/a b");
    EXPECT_EQ(inf.phase2QuietArgs, std::nullopt);
    EXPECT_EQ(inf.runtimeArgs, std::nullopt);
    EXPECT_EQ(inf.runtimeQuietArgs, "");
    EXPECT_EQ(inf.unknownKeys, std::vector<std::string>{"colour"});

    // A first line beyond the limit: the settings start after its line feed, not at the limit.
    const SetupInf longLine = parseSetupInf(std::string(300, 'n') + "phase2-args=/cut\nphase2-args=/whole\n", true);
    EXPECT_EQ(longLine.productName, std::string(kFirstLineLimit, 'n'));
    EXPECT_EQ(longLine.phase2Args, "/whole");

    // A file that goes on beyond what was read loses its last, perhaps cut, line.
    EXPECT_EQ(parseSetupInf("G\nphase2-args=/a\nphase2-args=/b", false).phase2Args, "/a");
    EXPECT_EQ(parseSetupInf("G\nphase2-args=/a\nphase2-args=/b", true).phase2Args, "/b");
    EXPECT_EQ(parseSetupInf("Only a name, cut", false).productName, "Only a name, cut");
}

TEST(SetupInf, QuestionHoldsLongNamesWhole) {
    const std::string name(254, 'n');  // longer than the 231 characters a fixed 256-byte area holds
    const std::string q = question(name);
    // The words before the name take 23 characters and the question mark one, 278 in all. In 256
    // bytes with a closing zero, 256 - 23 - 1 - 1 = 231 would be left for the name.
    EXPECT_EQ(q.size(), 23 + 254 + 1);
    EXPECT_EQ(q.substr(0, 23), "Do you wish to install ");
    EXPECT_EQ(q.substr(23, 254), name);
    EXPECT_EQ(q.back(), '?');
    EXPECT_EQ(question(""), "Do you wish to install ?");
}

// Covers neighbouring matches and matches at both ends, where a removal that skips a position
// after each hit would leave some behind.
TEST(SetupInf, RemoveCharacterRemovesEveryOccurrence) {
    EXPECT_EQ(removeCharacter("\na\nb\n\n", '\n'), "ab");
    EXPECT_EQ(removeCharacter("", '\n'), "");
    EXPECT_EQ(removeCharacter("abc", 'x'), "abc");
}

}  // namespace
}  // namespace orvel::setup
