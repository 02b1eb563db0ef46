// Reading the product's name from the first line of "setup.inf" and asking the question about it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::setup {

// At most this many characters of the first line count (a 255-character buffer with its zero).
inline constexpr std::size_t kFirstLineLimit = 254;

// Bytes of the file read at most: the first line and its settings. Lines beyond are ignored.
inline constexpr std::size_t kInfBytes = 65536;

enum class TextForm { Ansi, Utf8, Utf16Le, Utf16Be };

// Removes a UTF-8 or UTF-16 (either byte order) byte-order mark from `head` and names the form it
// marks; without one the bytes are in the system's ANSI code page.
TextForm takeByteOrderMark(std::string_view& head);

// Whether `bytes` are well-formed UTF-8 throughout (ASCII is).
bool isUtf8(std::string_view bytes);

// UTF-8 or UTF-16 bytes (after their mark) as UTF-8; malformed sequences become U+FFFD.
std::string decodeText(std::string_view bytes, TextForm form);

// `text` without blanks (space, tab, CR, VT, FF) at either end.
std::string_view trimmed(std::string_view text);

// What setup.inf says: the product's name on its first line, then optional "key=value" lines.
// Keys match in any case; values lose their outer blanks; an empty value is still given.
// Lines without "=" and lines opening with ";" or "#" are remarks.
struct SetupInf {
    std::string productName;  // the first line without line feeds, trimmed; empty when it names nothing
    std::optional<std::string> phase2Args, phase2QuietArgs, runtimeArgs, runtimeQuietArgs;
    std::vector<std::string> unknownKeys;  // for the log
};

// `text` is the file as UTF-8. When `complete` is false the file went on beyond what was read,
// and its last, perhaps cut, line is dropped.
SetupInf parseSetupInf(std::string_view text, bool complete);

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
