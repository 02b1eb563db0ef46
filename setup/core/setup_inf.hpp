// Reading the product's name from the first line of "setup.inf" and asking the question about it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel::setup {

// At most this many characters of the first line count (a 255-character buffer with its zero).
inline constexpr std::size_t kFirstLineLimit = 254;

// Bytes of the file's start that always hold a first line of kFirstLineLimit characters in any
// of the encodings read (a byte-order mark and four bytes per character at most).
inline constexpr std::size_t kHeadBytes = 1024;

enum class TextForm { Ansi, Utf8, Utf16Le, Utf16Be };

// Removes a UTF-8 or UTF-16 (either byte order) byte-order mark from `head` and names the form it
// marks; without one the bytes are in the system's ANSI code page.
TextForm takeByteOrderMark(std::string_view& head);

// The first line of `text` as UTF-8, under the C library's text-mode rules applied to characters:
// a CR LF pair becomes LF, a Ctrl-Z ends the text, and the line stops after its first LF or at
// kFirstLineLimit characters. Malformed sequences become U+FFFD. ANSI text is converted to UTF-8
// by the caller first.
std::string firstLineOf(std::string_view text, TextForm form);

// `text` without any occurrence of `c`.
std::string removeCharacter(std::string_view text, char c);

// "Do you wish to install <name>?", whatever the name's length.
std::string question(std::string_view productName);

}  // namespace orvel::setup
