// Case folding for the common scripts, and the search over the rows.
#include "find_row.hpp"

#include "text/utf8.hpp"

namespace orvel::player {
namespace {

char32_t fold(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c == 0xB5) return 0x3BC;                                              // micro sign: mu
    if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE)) return c + 32;  // Latin-1
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A: pairs, upper case first, whose parity changes at 0x139 and 0x179.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;  // dotted I, dotless i, kra, 'n
        if (c == 0x178) return 0xFF;
        if (c == 0x17F) return 's';
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return (c % 2 == 1) == oddUpper ? c + 1 : c;
    }
    if (c >= 0x180 && c <= 0x24F) {
        // Latin Extended-B: the regular pairs only.
        if ((c >= 0x1CD && c <= 0x1DC) && c % 2 == 1) return c + 1;
        if ((c >= 0x1DE && c <= 0x1EF) && c % 2 == 0) return c + 1;
        if ((c >= 0x1F8 && c <= 0x21F) && c % 2 == 0) return c + 1;
        if ((c >= 0x222 && c <= 0x233) && c % 2 == 0) return c + 1;
        if ((c >= 0x246 && c <= 0x24F) && c % 2 == 0) return c + 1;
        return c;
    }
    if (c >= 0x370 && c <= 0x3FF) {  // Greek
        if (c == 0x386) return 0x3AC;
        if (c >= 0x388 && c <= 0x38A) return c + 37;
        if (c == 0x38C) return 0x3CC;
        if (c == 0x38E || c == 0x38F) return c + 63;
        if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB)) return c + 32;
        if (c == 0x3C2) return 0x3C3;  // final sigma
        if (c >= 0x3D8 && c <= 0x3EF && c % 2 == 0) return c + 1;
        return c;
    }
    if (c >= 0x400 && c <= 0x52F) {  // Cyrillic
        if (c <= 0x40F) return c + 80;
        if (c <= 0x42F) return c + 32;
        if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
            return c % 2 == 0 ? c + 1 : c;
        if (c == 0x4C0) return 0x4CF;
        if (c >= 0x4C1 && c <= 0x4CE) return c % 2 == 1 ? c + 1 : c;
        return c;
    }
    if (c >= 0x531 && c <= 0x556) return c + 48;  // Armenian
    if (c >= 0x1E00 && c <= 0x1EFF) {             // Latin Extended Additional (Vietnamese among it)
        if (c == 0x1E9E) return 0xDF;             // capital sharp s
        if ((c <= 0x1E95 || c >= 0x1EA0) && c % 2 == 0) return c + 1;
        return c;
    }
    if (c >= 0x1F00 && c <= 0x1FFF) {  // Greek Extended: capitals sit 8 above their small letters
        const char32_t low = c & 0xF;
        const char32_t row = c & 0xFFF0;
        const bool capitals = low >= 8 && (row <= 0x1F60 || row == 0x1F80 || row == 0x1F90 || row == 0x1FA0);
        return capitals ? c - 8 : c;
    }
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;  // full-width Latin
    return c;
}

}  // namespace

std::string foldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const orvel::text::Utf8Char c = orvel::text::decodeUtf8(utf8.substr(i));
        if (!c.valid) {
            out += utf8[i++];  // kept byte for byte: a broken name still finds itself
            continue;
        }
        orvel::text::appendUtf8(out, fold(c.value));
        i += c.length;
    }
    return out;
}

int findRow(const std::vector<std::string>& rows, std::string_view typed, int from) {
    const int n = static_cast<int>(rows.size());
    if (typed.empty() || n == 0) return -1;
    if (from < 0 || from >= n) from = 0;
    const std::string wanted = foldCase(typed);
    for (int k = 0; k < n; ++k) {
        const int row = (from + k) % n;
        if (foldCase(rows[static_cast<std::size_t>(row)]).find(wanted) != std::string::npos) return row;
    }
    return -1;
}

}  // namespace orvel::player
