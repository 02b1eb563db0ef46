// Reading the product's name from "setup.inf" and asking the question about it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvel::setup {

// At most this many characters of the first line are read (a 255-byte buffer with its zero).
inline constexpr std::size_t kFirstLineLimit = 254;

// The file's first line as the C library's text mode reads it: a CR LF pair arrives as LF,
// a Ctrl-Z ends the text, reading stops after the first LF or at kFirstLineLimit characters.
// Nothing when the file cannot be opened. The rest of the file is never read.
std::optional<std::string> readFirstLine(const char* path);

// `text` without any occurrence of `c`.
std::string removeCharacter(std::string_view text, char c);

// "Do you wish to install <name>?", whatever the name's length.
std::string question(std::string_view productName);

}  // namespace orvel::setup
