// UTF-8 encoding and decoding shared by the cores that read bytes and keep UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel::text {

// `c` must be a scalar value (no surrogate, at most U+10FFFF); callers replace the rest first.
inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

struct Utf8Char {
    char32_t value;      // the scalar value; meaningless when !valid
    std::size_t length;  // bytes taken, at least one
    bool valid;
};

// The character at the start of `s`, which must not be empty. An ill-formed start is one
// unit: a byte that leads nothing alone; else the lead with the continuation bytes present
// (up to the first missing or foreign one), or the whole sequence when it spells an overlong
// form, a surrogate or a value past U+10FFFF. Callers decide what such a unit stands for.
inline Utf8Char decodeUtf8(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t more;
    char32_t c, least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return {0, 1, false};
    }
    std::size_t n = 1;
    for (; n <= more; ++n) {
        if (n >= s.size() || (byte(n) & 0xC0) != 0x80) return {0, n, false};
        c = (c << 6) | (byte(n) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, n, false};
    return {c, n, true};
}

inline bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Char ch = decodeUtf8(s.substr(i));
        if (!ch.valid) return false;
        i += ch.length;
    }
    return true;
}

}  // namespace orvel::text
