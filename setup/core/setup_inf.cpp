// Reading the product's name from the first line of "setup.inf" and asking the question about it.
#include "setup_inf.hpp"

#include "text/utf8.hpp"

namespace orvel::setup {

namespace {

// Stands in for each sequence that cannot be decoded, so damaged input still counts towards the
// length of a line.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEndOfText = 0x1A;  // Ctrl-Z: text mode stops reading there

using orvel::text::appendUtf8;

// One character at a time from UTF-8 or UTF-16 bytes; malformed input gives U+FFFD and moves on.
class Decoder {
public:
    Decoder(std::string_view bytes, TextForm form) : bytes_(bytes), form_(form) {}

    bool next(char32_t& c) {
        if (pos_ >= bytes_.size()) return false;
        c = form_ == TextForm::Utf16Le || form_ == TextForm::Utf16Be ? nextUtf16() : nextUtf8();
        return true;
    }

    // Whether any sequence so far was malformed (a U+FFFD written as such is not).
    bool malformed() const { return malformed_; }

private:
    // Plain char may be signed; without the cast a byte such as 0xE9 would turn into a huge value
    // and spoil the shifts in unit().
    unsigned byte(std::size_t i) const { return static_cast<unsigned char>(bytes_[i]); }

    char32_t nextUtf8() {
        const orvel::text::Utf8Char ch = orvel::text::decodeUtf8(bytes_.substr(pos_));
        pos_ += ch.length;
        return ch.valid ? ch.value : bad();
    }

    bool unit(char16_t& u) {
        // A unit needs two bytes. Moving to the end on a single one makes the following next()
        // return false instead of meeting the same byte again.
        if (pos_ + 1 >= bytes_.size()) {
            pos_ = bytes_.size();  // an odd last byte is half a character
            return false;
        }
        const unsigned a = byte(pos_), b = byte(pos_ + 1);
        u = static_cast<char16_t>(form_ == TextForm::Utf16Le ? (b << 8 | a) : (a << 8 | b));
        pos_ += 2;
        return true;
    }

    char32_t nextUtf16() {
        char16_t u;
        if (!unit(u)) return bad();
        if (u < 0xD800 || u > 0xDFFF) return u;
        if (u > 0xDBFF) return bad();
        const std::size_t low = pos_;
        char16_t v;
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The range test on `v`
        // runs only after unit() has succeeded, because `v` is not set otherwise.
        if (unit(v) && v >= 0xDC00 && v <= 0xDFFF) return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (v - 0xDC00);
        pos_ = low;  // a lone high surrogate: what follows is read on its own
        return bad();
    }

    char32_t bad() {
        malformed_ = true;
        return kReplacement;
    }

    std::string_view bytes_;
    TextForm form_;
    std::size_t pos_ = 0;
    bool malformed_ = false;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Only `a` is lowered, so `b` must be given in lower case: "PHASE2-ARGS" matches "phase2-args",
// but not the other way round. Only ASCII letters are folded.
bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

}  // namespace

// The three marks differ in their first byte, so the order of the tests does not matter. Without a
// mark `head` stays as it was.
TextForm takeByteOrderMark(std::string_view& head) {
    if (head.starts_with("\xEF\xBB\xBF")) {
        head.remove_prefix(3);
        return TextForm::Utf8;
    }
    if (head.starts_with("\xFF\xFE")) {
        head.remove_prefix(2);
        return TextForm::Utf16Le;
    }
    if (head.starts_with("\xFE\xFF")) {
        head.remove_prefix(2);
        return TextForm::Utf16Be;
    }
    return TextForm::Ansi;
}

bool isUtf8(std::string_view bytes) {
    Decoder characters(bytes, TextForm::Utf8);
    char32_t c;
    // The characters themselves are dropped; the loop only drives the decoder to the end so that
    // its malformed flag covers all the bytes.
    while (characters.next(c)) {
    }
    return !characters.malformed();
}

std::string decodeText(std::string_view bytes, TextForm form) {
    Decoder characters(bytes, form);
    std::string text;
    text.reserve(bytes.size());
    char32_t c;
    while (characters.next(c)) appendUtf8(text, c);
    return text;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

SetupInf parseSetupInf(std::string_view text, bool complete) {
    SetupInf inf;
    // The text is UTF-8 already, whatever the file was. The name is copied within this statement
    // because trimmed() returns a view into the temporary string that removeCharacter() makes.
    inf.productName = std::string(trimmed(removeCharacter(firstLineOf(text, TextForm::Utf8), '\n')));
    // Text mode stops at a Ctrl-Z, for the settings as for the name.
    if (const auto end = text.find(static_cast<char>(kEndOfText)); end != std::string_view::npos) {
        text = text.substr(0, end);
        complete = true;
    }
    // Looked for after the cut at Ctrl-Z, so a line feed behind that mark opens no settings. The
    // settings start after the real line end, even when the name was cut at its limit.
    const auto firstBreak = text.find('\n');
    if (firstBreak == std::string_view::npos) return inf;
    std::string_view rest = text.substr(firstBreak + 1);
    if (!complete) rest = rest.substr(0, rest.rfind('\n') + 1);  // npos + 1: nothing
    while (!rest.empty()) {
        const auto lineEnd = rest.find('\n');
        const std::string_view line = trimmed(rest.substr(0, lineEnd));
        rest = lineEnd == std::string_view::npos ? std::string_view{} : rest.substr(lineEnd + 1);
        // The first "=" divides the line, so "phase2-quiet-args=/D=C:\Games" keeps "/D=C:\Games"
        // as its value.
        const auto equals = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '#' || equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        // An empty value still sets its optional, which differs from a key that is absent. A
        // repeated key overwrites the earlier value.
        std::string value(trimmed(line.substr(equals + 1)));
        if (sameKey(key, "phase2-args"))
            inf.phase2Args = std::move(value);
        else if (sameKey(key, "phase2-quiet-args"))
            inf.phase2QuietArgs = std::move(value);
        else if (sameKey(key, "runtime-args"))
            inf.runtimeArgs = std::move(value);
        else if (sameKey(key, "runtime-quiet-args"))
            inf.runtimeQuietArgs = std::move(value);
        else
            inf.unknownKeys.emplace_back(key);
    }
    return inf;
}

std::string firstLineOf(std::string_view text, TextForm form) {
    Decoder characters(text, form);
    std::string line;
    // One character is read ahead, since a CR can only be judged by what follows it.
    char32_t c = 0, after = 0;
    bool have = characters.next(c);
    // A CR LF pair takes one step of `count`. A line that reaches the limit is returned without a
    // line feed, and a Ctrl-Z is not copied.
    for (std::size_t count = 0; have && count < kFirstLineLimit && c != kEndOfText; ++count) {
        bool haveAfter = characters.next(after);
        if (c == '\r' && haveAfter && after == '\n') {
            c = '\n';
            haveAfter = characters.next(after);
        }
        appendUtf8(line, c);
        if (c == '\n') break;
        c = after, have = haveAfter;
    }
    return line;
}

std::string removeCharacter(std::string_view text, char c) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        if (ch != c) out += ch;
    return out;
}

std::string question(std::string_view productName) {
    std::string q = "Do you wish to install ";
    q += productName;
    q += '?';
    return q;
}

}  // namespace orvel::setup
