// ZVAudiereReadTagsW: a file's tags for a caller's list, read on the caller's thread without a
// handle; the tag formats are the core's, the lengths the headers do not give come from the
// decoders (MPEG audio, modules).
#define DRALVEX_BUILDING
#include "dralvex.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "formats.hpp"
#include "linked_decoders.hpp"
#include "module_decoder.hpp"
#include "mpeg_decoder.hpp"
#include "open_track.hpp"
#include "tags.hpp"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the struct's text is UTF-16");

namespace dralvex {
namespace {

class FileBytes final : public ByteSource {
public:
    explicit FileBytes(HANDLE file) : file_(file) {
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file_, &size)) size_ = static_cast<uint64_t>(size.QuadPart);
    }
    uint64_t size() const override { return size_; }
    std::string read(uint64_t offset, size_t bytes) override {
        if (offset >= size_) return {};
        std::string out(static_cast<size_t>(std::min<uint64_t>(bytes, size_ - offset)), '\0');
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        if (out.empty() || !SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) ||
            !ReadFile(file_, out.data(), static_cast<DWORD>(out.size()), &got, nullptr))
            got = 0;
        out.resize(got);
        return out;
    }

private:
    HANDLE file_;
    uint64_t size_ = 0;
};

// The length where no header gave it, from the decoder that would play the file.
int32_t decodedLength(Format format, orvel::win32::UniqueFile file) {
    std::unique_ptr<Decoder> decoder;
    switch (format) {
    case Format::MpegAudio:
        decoder = openMpegAudio(std::move(file));
        break;
    case Format::Vorbis:
        decoder = openVorbis(std::move(file));
        break;
    case Format::Opus:
        decoder = openOpus(std::move(file));
        break;
    case Format::Flac:
        decoder = openFlac(std::move(file));
        break;
    case Format::Module:
    case Format::Midi:
        break;
    }
    return decoder && decoder->lengthMs() > 0 ? decoder->lengthMs() : -1;
}

Tags readFile(const wchar_t* path, orvel::win32::UniqueFile file) {
    FileBytes bytes(file.get());
    Tags tags = readTagsOf(bytes);
    std::string head = bytes.read(0, kHeadBytes);
    if (head.starts_with("RIFF")) return tags;  // WAVE: all it holds is read above
    uint32_t id3 = id3v2Size(head);
    // Only the extension matters for telling MPEG audio from a module by name.
    const wchar_t* dot = wcsrchr(path, L'.');
    std::string extension;
    for (const wchar_t* c = dot; c && *c && extension.size() < 8; ++c)
        extension += static_cast<char>(*c < 128 ? *c : '?');
    Format format = id3 ? formatOf(extension, bytes.read(id3, kHeadBytes), true) : formatOf(extension, head);
    LARGE_INTEGER start{};
    SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN);
    if (format == Format::Module) {
        if (auto facts = readModuleFacts(std::move(file))) {
            if (tags.title.empty()) tags.title = textOfBytes(facts->name);
            if (tags.lengthMs < 0 && facts->lengthMs > 0) tags.lengthMs = facts->lengthMs;
        }
    } else if (tags.lengthMs < 0) {
        tags.lengthMs = decodedLength(format, std::move(file));
    }
    return tags;
}

void clearPastSize(ZVTags* out) {
    const uint32_t size = out->size;
    std::memset(out, 0, sizeof *out);
    out->size = size;
    out->lengthMs = -1;
}

}  // namespace
}  // namespace dralvex

int32_t DRALVEX_CALL ZVAudiereReadTagsW(const wchar_t* path, ZVTags* out) {
    using namespace dralvex;
    if (!out || out->size < sizeof(ZVTags)) return 0;
    clearPastSize(out);
    try {
        orvel::win32::UniqueFile file = openDiskFile(path);
        if (!file) return 0;
        Tags tags = readFile(path, std::move(file));
        auto put = [](const std::string& text, wchar_t* to, uint32_t bit) -> uint32_t {
            toUtf16(text, reinterpret_cast<char16_t*>(to), ZVTAGS_TEXT_CHARS);
            return text.empty() ? 0 : bit;
        };
        out->known = put(tags.title, out->title, ZVTAGS_TITLE) | put(tags.artist, out->artist, ZVTAGS_ARTIST) |
                     put(tags.album, out->album, ZVTAGS_ALBUM) | (tags.lengthMs >= 0 ? ZVTAGS_LENGTH : 0);
        out->lengthMs = tags.lengthMs;
        return 1;
    } catch (...) {
        // Out of memory part way: no half answer.
        clearPastSize(out);
        return 0;
    }
}
