// The kept state's file: m3u8 with a few directive lines of its own.
#include "kept_state.hpp"

#include "m3u.hpp"
#include "ports.hpp"

#include <charconv>

namespace orvel::player {
namespace {

constexpr std::string_view kHeader = "#EXTM3U";
constexpr std::string_view kVersionLine = "#ORVEL3-STATE:1";
constexpr std::string_view kCurrent = "#ORVEL3-CURRENT:";
constexpr std::string_view kPosition = "#ORVEL3-POSITION:";
constexpr std::string_view kPercent = "#ORVEL3-PERCENT:";
constexpr std::string_view kShuffle = "#ORVEL3-SHUFFLE:";
constexpr std::string_view kWindow = "#ORVEL3-WINDOW:";
// Far past what 200,000 entries with their titles take.
constexpr std::size_t kMostStateBytes = 128u << 20;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A whole decimal number in [least, most] and nothing else, or nothing.
std::optional<std::int64_t> number(std::string_view text, std::int64_t least, std::int64_t most) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
    return value;
}

// Text with a NUL byte is not a playlist this player wrote, whatever else it holds.
bool looksLikeText(std::string_view content) { return content.find('\0') == std::string_view::npos; }

}  // namespace

std::string writeKeptState(const KeptState& state) {
    std::vector<std::string> paths, infos;
    paths.reserve(state.entries.size());
    infos.reserve(state.entries.size());
    for (const ListEntry& e : state.entries) {
        paths.push_back(e.path);
        infos.push_back(extinfLine(e));
    }
    std::string out(kHeader);
    out += "\r\n";
    out += kVersionLine;
    out += "\r\n";
    out += std::string(kCurrent) + std::to_string(state.currentRow) + "\r\n";
    out += std::string(kPosition) + std::to_string(state.positionMs) + "\r\n";
    out += std::string(kPercent) + std::to_string(state.positionPercent) + "\r\n";
    out += std::string(kShuffle) + (state.shuffle ? "1" : "0") + "\r\n";
    if (state.haveWindow)
        out += std::string(kWindow) + std::to_string(state.windowX) + "," + std::to_string(state.windowY) + "\r\n";
    std::string list = writeM3u(paths, infos);
    const std::string_view body =
        std::string_view(list).starts_with(kHeader) ? std::string_view(list).substr(kHeader.size() + 2) : list;
    out += body;
    return out;
}

std::optional<KeptState> readKeptState(std::string_view content, std::string_view statePath, std::size_t maxEntries) {
    if (content.starts_with(kBom)) content.remove_prefix(kBom.size());
    if (!looksLikeText(content)) return std::nullopt;
    detail::LineScanner lines(content);
    if (lines.done() || lines.next() != kHeader) return std::nullopt;
    KeptState state;
    bool versioned = false;
    // The state lines stand before the first entry; past it only the list is read.
    while (!lines.done()) {
        const std::string_view line = lines.next();
        if (detail::isEntryLine(line) || detail::isInfoLine(line)) break;
        if (line == kVersionLine) versioned = true;
        else if (line.starts_with(kCurrent))
            state.currentRow = static_cast<int>(number(line.substr(kCurrent.size()), -1, INT32_MAX).value_or(-1));
        else if (line.starts_with(kPosition))
            state.positionMs =
                static_cast<std::int32_t>(number(line.substr(kPosition.size()), 0, INT32_MAX).value_or(0));
        else if (line.starts_with(kPercent))
            state.positionPercent = static_cast<int>(number(line.substr(kPercent.size()), 0, 100).value_or(0));
        else if (line.starts_with(kShuffle)) state.shuffle = line.substr(kShuffle.size()) == "1";
        else if (line.starts_with(kWindow)) {
            const std::string_view place = line.substr(kWindow.size());
            const std::size_t comma = place.find(',');
            auto x = number(place.substr(0, comma), -32768, 32767);
            auto y = comma == std::string_view::npos ? std::nullopt : number(place.substr(comma + 1), -32768, 32767);
            state.haveWindow = x && y;
            if (state.haveWindow) {
                state.windowX = static_cast<int>(*x);
                state.windowY = static_cast<int>(*y);
            }
        }
    }
    if (!versioned) return std::nullopt;
    eachM3uEntry(content, statePath, maxEntries, [&](std::string&& path, std::string&&, std::string_view info) {
        state.entries.push_back({std::move(path), std::string(info), "", "", -1});
        return true;
    });
    if (state.currentRow >= static_cast<int>(state.entries.size())) state.currentRow = -1;
    if (state.currentRow < 0) {
        state.positionMs = 0;
        state.positionPercent = 0;
    }
    return state;
}

bool saveKeptState(FilePort& files, const std::string& path, const KeptState& state) {
    const auto temp = files.writeTempBeside(path, writeKeptState(state));
    if (!temp) return false;
    if (files.replaceWith(*temp, path)) return true;
    files.remove(*temp);
    return false;
}

std::optional<KeptState> loadKeptState(FilePort& files, const std::string& path, std::size_t maxEntries) {
    const auto content = files.readFile(path, kMostStateBytes);
    if (!content) return std::nullopt;
    return readKeptState(*content, path, maxEntries);
}

}  // namespace orvel::player
