// How the test hosts read a command line "name(element, "literal, with comma", ...)", in either
// character width: the name before the parenthesis, what the outer parentheses hold, and the
// elements split at commas outside double quotes, each trimmed of blanks and tabs.
#pragma once

#include <string>
#include <vector>

namespace orvel::plugin::testing {

template <typename Char>
std::basic_string<Char> trimmed(const std::basic_string<Char>& s) {
    constexpr Char blanks[] = {Char(' '), Char('\t'), Char(0)};
    const auto first = s.find_first_not_of(blanks);
    if (first == std::basic_string<Char>::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

template <typename Char>
std::basic_string<Char> commandNameOf(const std::basic_string<Char>& line) {
    return trimmed(line.substr(0, line.find(Char('('))));
}

// Empty when the line has no parentheses in order.
template <typename Char>
std::basic_string<Char> bracketsOf(const std::basic_string<Char>& line) {
    const auto open = line.find(Char('(')), close = line.rfind(Char(')'));
    if (open == std::basic_string<Char>::npos || close == std::basic_string<Char>::npos || close < open) return {};
    return line.substr(open + 1, close - open - 1);
}

// None for blank brackets; an empty element stays (a, , b has three).
template <typename Char>
std::vector<std::basic_string<Char>> elementsOf(const std::basic_string<Char>& brackets) {
    std::vector<std::basic_string<Char>> out;
    if (trimmed(brackets).empty()) return out;
    std::basic_string<Char> current;
    bool quoted = false;
    for (Char c : brackets) {
        if (c == Char('"')) quoted = !quoted;
        if (c == Char(',') && !quoted) {
            out.push_back(trimmed(current));
            current.clear();
        } else {
            current += c;
        }
    }
    out.push_back(trimmed(current));
    return out;
}

}  // namespace orvel::plugin::testing
