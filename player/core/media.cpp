// CommonMedia: the MCI command strings the player sends under one device alias.
#include "media.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace orvel::player {
namespace {

constexpr std::uint32_t kReturnLength = 255;

// One procedure's return buffer: MCI writes each answer over its start, NUL-terminated, and
// the rest keeps what it held.
class ReturnBuffer {
public:
    ReturnBuffer() { bytes_.fill('\0'); }

    void send(MciPort& mci, const std::string& command, std::uint32_t length = kReturnLength) {
        const std::optional<std::string> answer = mci.send(command, length);
        if (!answer || length == 0) return;
        const std::size_t n = std::min<std::size_t>(answer->size(), length - 1);
        std::memcpy(bytes_.data(), answer->data(), n);
        bytes_[n] = '\0';
    }
    void fillWithSpaces() { bytes_.fill(' '); }
    bool startsWith(std::string_view word) const { return std::string_view(bytes_.data(), word.size()) == word; }
    std::string text() const { return mciReturnText(std::string_view(bytes_.data(), bytes_.size())); }

private:
    std::array<char, kReturnLength> bytes_;
};

std::int32_t numberAnswer(MciPort& mci, const std::string& command) {
    ReturnBuffer buffer;
    buffer.send(mci, command);
    const std::string text = buffer.text();
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

std::string mciReturnText(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

std::int32_t mediaLength(MciPort& mci, const std::string& alias) {
    return numberAnswer(mci, "status " + alias + " length");
}

std::int32_t mediaPosition(MciPort& mci, const std::string& alias) {
    return numberAnswer(mci, "status " + alias + " position");
}

bool mediaIsPlaying(MciPort& mci, const std::string& alias) {
    ReturnBuffer buffer;
    buffer.send(mci, "status " + alias + " mode");
    return !buffer.startsWith("stopped");
}

void mediaStop(MciPort& mci, const std::string& alias) {
    // A device paused, seeking or not ready would go on holding (or sounding) otherwise.
    ReturnBuffer buffer;
    buffer.send(mci, "status " + alias + " mode");
    if (buffer.startsWith("playing")) buffer.send(mci, "stop " + alias);
    buffer.send(mci, "close " + alias);
}

namespace {

// "play alias from N" rather than "seek" and "play": one MPEG driver answers "seek" with an
// error and sets the position to 0 on "stop", while "play ... from" lands where asked on all.
// Every play asks for a notice: the end of the file is an event, not something a timer finds.
bool playFrom(MciPort& mci, std::int32_t position, const std::string& alias) {
    const std::int32_t length = mediaLength(mci, alias);
    if (position > length) position = length;
    if (position < 0) position = 0;
    return mci.send("play " + alias + " from " + std::to_string(position) + " notify", kReturnLength).has_value();
}

}  // namespace

bool mediaOpenFile(MciPort& mci, KernelPort& kernel, const std::string& file, const std::string& alias) {
    ReturnBuffer buffer;
    buffer.send(mci, "close " + alias);
    if (!mci.send("open \"" + file + "\" alias " + alias, kReturnLength)) {
        // Some drivers cannot take every name outside ASCII, or past 259 characters; for those the
        // short name is the fallback, where the volume keeps short names at all. A plain name
        // that failed would only fail again, as slowly as before.
        const bool plain = file.size() < 260 && std::none_of(file.begin(), file.end(), [](char c) {
                               return static_cast<unsigned char>(c) >= 0x80;
                           });
        if (plain) return false;
        const std::optional<std::string> shortName = kernel.shortPathName(file);
        if (!shortName || shortName->empty() || *shortName == file ||
            !mci.send("open \"" + *shortName + "\" alias " + alias, kReturnLength))
            return false;
    }
    // The time display needs milliseconds; the seek bar only takes shares, so any unit serves it.
    mci.send("set " + alias + " time format milliseconds", 0);
    return true;
}

bool mediaPlayFile(MciPort& mci, KernelPort& kernel, const std::string& file, const std::string& alias,
                   std::int32_t from) {
    if (!mediaOpenFile(mci, kernel, file, alias)) return false;
    if (from > 0) return playFrom(mci, from, alias);
    return mci.send("play " + alias + " notify", kReturnLength).has_value();
}

void mediaSeek(MciPort& mci, std::int32_t position, const std::string& alias) {
    ReturnBuffer buffer;
    buffer.send(mci, "status " + alias + " mode");
    if (buffer.startsWith("playing")) buffer.send(mci, "stop " + alias);
    playFrom(mci, position, alias);
}

}  // namespace orvel::player
