// Reads a fuzzer's bytes as a stream of small choices; past the end every read answers zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::size_t left() const { return size_ - pos_; }

    std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    bool flag() { return (byte() & 1) != 0; }

    // 0 .. n-1 (n >= 1), from one byte when n fits in one.
    std::uint32_t below(std::uint32_t n) {
        if (n <= 256) return byte() % n;
        return word() % n;
    }

    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = (w << 8) | byte();
        return w;
    }
    std::int32_t int32() { return static_cast<std::int32_t>(word()); }

    // Any bit pattern, NaNs and infinities included.
    double number() {
        std::uint64_t bits = (static_cast<std::uint64_t>(word()) << 32) | word();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    // Raw bytes, up to `maxLength` of them, length first.
    std::string bytes(std::size_t maxLength) {
        std::size_t n = below(static_cast<std::uint32_t>(maxLength + 1));
        if (n > left()) n = left();
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }

    // Everything not read yet.
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(data_ + pos_), left());
        pos_ = size_;
        return s;
    }

    template <typename T>
    const T& pick(const std::vector<T>& choices) {
        return choices[below(static_cast<std::uint32_t>(choices.size()))];
    }

    // A text built from `pieces` and raw bytes: up to `maxPieces` of them. Pieces carry the
    // characters the code under test cares about, so the fuzzer meets them often.
    std::string text(const std::vector<std::string_view>& pieces, std::size_t maxPieces) {
        std::string s;
        const std::size_t n = below(static_cast<std::uint32_t>(maxPieces + 1));
        for (std::size_t i = 0; i < n && !empty(); ++i) {
            const std::uint8_t b = byte();
            if (b < 0x80 && !pieces.empty()) {
                s += pieces[b % pieces.size()];
            } else {
                s += static_cast<char>(byte());
            }
        }
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Pieces of Windows paths: separators, drive marks, dots, names, extensions, non-ASCII letters
// in UTF-8 (two, three and four bytes), a lone continuation byte, a NUL.
inline const std::vector<std::string_view> kPathPieces = {"\\",
                                                          "/",
                                                          "\\\\",
                                                          "//",
                                                          ".",
                                                          "..",
                                                          ":",
                                                          "C:",
                                                          "c:\\",
                                                          "D:/",
                                                          "plugin",
                                                          "PLUGIN",
                                                          "Plugin",
                                                          "music",
                                                          "song",
                                                          "a",
                                                          "B",
                                                          " ",
                                                          ".mp3",
                                                          ".MP3",
                                                          ".wav",
                                                          ".Mid",
                                                          ".xm",
                                                          ".m3u",
                                                          ".tar.gz",
                                                          "\xC3\xA9",
                                                          "\xC3\x89",
                                                          "\xCE\xA3",
                                                          "\xD0\x96",
                                                          "\xE2\x82\xAC",
                                                          "\xF0\x9F\x8E\xB5",
                                                          "\x80",
                                                          "\xFF",
                                                          std::string_view("\0", 1),
                                                          "\\\\?\\",
                                                          "\\\\srv\\share",
                                                          "~",
                                                          "*",
                                                          "?",
                                                          "\"",
                                                          ",",
                                                          "(",
                                                          ")"};

}  // namespace orvel::fuzz
