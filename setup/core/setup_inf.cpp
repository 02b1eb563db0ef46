// Reading the product's name from the first line of "setup.inf" and asking the question about it.
#include "setup_inf.hpp"

#include "text/utf8.hpp"

namespace orvel::setup {

namespace {

// Stands for each malformed sequence, so decoding never fails; it only ends when the bytes run
// out.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEndOfText = 0x1A;  // Ctrl-Z: text mode stops reading there

using orvel::text::appendUtf8;

// One character at a time from UTF-8 or UTF-16 bytes; malformed input gives U+FFFD and moves on.
class Decoder {
public:
    Decoder(std::string_view bytes, TextForm form) : bytes_(bytes), form_(form) {}

    // Each successful call consumes at least one byte, also for malformed input, so a loop over
    // next always ends.
    bool next(char32_t& c) {
        if (pos_ >= bytes_.size()) return false;
        c = form_ == TextForm::Utf16Le || form_ == TextForm::Utf16Be ? nextUtf16() : nextUtf8();
        return true;
    }

private:
    unsigned byte(std::size_t i) const { return static_cast<unsigned char>(bytes_[i]); }

    char32_t nextUtf8() {
        const unsigned lead = byte(pos_++);
        if (lead < 0x80) return lead;
        int more;
        // least is the smallest value that needs this many bytes. It exposes overlong forms: E0 80
        // 80 decodes to 0, below 0x800, and is rejected.
        char32_t c, least;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, c = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, c = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, c = lead & 0x07, least = 0x10000;
        } else {
            return kReplacement;
        }
        for (; more > 0; --more) {
            // The offending byte is not consumed, so it is read as a character of its own: E2 41
            // gives U+FFFD and then "A".
            if (pos_ >= bytes_.size() || (byte(pos_) & 0xC0) != 0x80) return kReplacement;
            c = (c << 6) | (byte(pos_++) & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
        return c;
    }

    bool unit(char16_t& u) {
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
        if (!unit(u)) return kReplacement;
        if (u < 0xD800 || u > 0xDFFF) return u;
        // A low surrogate with no high one before it.
        if (u > 0xDBFF) return kReplacement;
        const std::size_t low = pos_;
        char16_t v;
        // The high unit supplies the upper ten bits and the low unit the lower ten. For D83C DFB2
        // that is 0x10000 + 0xF000 + 0x3B2 = 0x1F3B2.
        if (unit(v) && v >= 0xDC00 && v <= 0xDFFF) return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (v - 0xDC00);
        pos_ = low;  // a lone high surrogate: what follows is read on its own
        return kReplacement;
    }

    std::string_view bytes_;
    TextForm form_;
    std::size_t pos_ = 0;
};

}  // namespace

// Only the caller's view moves forward; the bytes stay as they are. A head shorter than a mark
// cannot match it and falls through to Ansi.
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

std::string firstLineOf(std::string_view text, TextForm form) {
    Decoder characters(text, form);
    std::string line;
    char32_t c = 0, after = 0;
    bool have = characters.next(c);
    // Reads one character ahead so that CR LF can be folded into a single LF, which also counts
    // once towards the limit. A CR without LF is kept. Ctrl-Z stops the loop before it is
    // appended, and empty text gives an empty line.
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

// Compares single bytes, which suits an ASCII c in UTF-8 text: the bytes of multi-byte characters
// are all 0x80 or above.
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
