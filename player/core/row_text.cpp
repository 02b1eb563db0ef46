// Row texts and "#EXTINF" lines.
#include "row_text.hpp"

#include "paths.hpp"

namespace orvel::player {
namespace {

constexpr std::string_view kInfoTag = "#EXTINF:";

// The comma that ends the duration and attributes: the first one outside double quotes.
std::size_t titleComma(std::string_view line) {
    // In `#EXTINF:12 a="x,y",Song` the comma between the quotes is passed over and the one before
    // Song is found. A quote left open hides every comma after it, so the line then gives no
    // title.
    bool quoted = false;
    for (std::size_t i = kInfoTag.size(); i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ',' && !quoted) return i;
    }
    return std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string extinfTitle(std::string_view line) {
    if (!line.starts_with(kInfoTag)) return {};
    const std::size_t comma = titleComma(line);
    if (comma == std::string_view::npos) return {};
    return std::string(trimmed(line.substr(comma + 1)));
}

std::optional<std::int32_t> extinfSeconds(std::string_view line) {
    if (!line.starts_with(kInfoTag)) return std::nullopt;
    std::string_view digits = trimmed(line.substr(kInfoTag.size()));
    std::size_t end = 0;
    while (end < digits.size() && digits[end] >= '0' && digits[end] <= '9') ++end;
    // No digit at the start, as in "-1", means the length is unknown. Nine digits reach at most
    // 999999999, which fits the 32-bit sum below; longer runs are refused before they could
    // overflow it.
    if (end == 0 || end > 9) return std::nullopt;
    // A line that ends right after its digits is taken as if a comma followed, so its length
    // counts though extinfTitle finds no title in it.
    const char after = end < digits.size() ? digits[end] : ',';
    if (after != ',' && after != ' ' && after != '.') return std::nullopt;
    std::int32_t seconds = 0;
    for (std::size_t i = 0; i < end; ++i) seconds = seconds * 10 + (digits[i] - '0');
    return seconds;
}

std::string rowText(const ListEntry& entry, bool fileNames) {
    if (!fileNames) {
        if (!entry.title.empty() && !entry.artist.empty()) return entry.artist + " - " + entry.title;
        if (!entry.title.empty()) return entry.title;
        // An artist known without a title is not shown: such an entry lands here and takes the
        // playlist's title.
        std::string fromList = extinfTitle(entry.info);
        if (!fromList.empty()) return fromList;
    }
    return pathFileName(entry.path);
}

std::string extinfLine(const ListEntry& entry) {
    std::int32_t seconds = -1;
    // Half a second is added before the division, so 1499 ms gives 1 and 1500 ms gives 2. The sum
    // is 64-bit because a length near the 32-bit limit would overflow.
    if (entry.lengthMs >= 0) seconds = static_cast<std::int32_t>((std::int64_t{entry.lengthMs} + 500) / 1000);
    else if (auto kept = extinfSeconds(entry.info)) seconds = *kept;
    // The default `fileNames` is false, so switching the list to file names does not change what
    // is written.
    std::string title = rowText(entry);
    for (char& c : title) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return std::string(kInfoTag) + std::to_string(seconds) + "," + title;
}

}  // namespace orvel::player
