// Checks a caller's file name, opens the file and hands it to the decoder it calls for.
#include "open_track.hpp"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "formats.hpp"
#include "linked_decoders.hpp"
#include "module_decoder.hpp"
#include "mpeg_decoder.hpp"
#include "win32/full_path.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace dralvex {
namespace {

using orvel::win32::UniqueFile;

// Longer than any name the file system takes: refused without walking the rest of it.
constexpr size_t kLongestPath = 32767;

// Only files on disk: a folder fails to open, and a device name ("CON", a pipe) could block a
// decoder's read forever.
UniqueFile diskFileOnly(HANDLE h) {
    UniqueFile file(h);
    if (file && GetFileType(file.get()) != FILE_TYPE_DISK) file.reset();
    return file;
}

constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The first bytes at `offset`, the file left at its start; empty when it cannot be read.
std::string readHead(HANDLE file, uint64_t offset) {
    std::string head(kHeadBytes, '\0');
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD got = 0;
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
        !ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr))
        got = 0;
    head.resize(got);
    at.QuadPart = 0;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    return head;
}

// What the file holds, by its content where that tells, else by `name`.
Format formatOfFile(HANDLE file, std::string_view name) {
    std::string head = readHead(file, 0);
    if (uint32_t tag = id3v2Size(head)) return formatOf(name, readHead(file, tag), true);
    return formatOf(name, head);
}

// The decoders that read from the opened file; null for the formats that do not.
std::unique_ptr<Decoder> openFromFile(Format format, UniqueFile& file) {
    switch (format) {
    case Format::MpegAudio:
        return openMpegAudio(std::move(file));
    case Format::Vorbis:
        return openVorbis(std::move(file));
    case Format::Opus:
        return openOpus(std::move(file));
    case Format::Flac:
        return openFlac(std::move(file));
    case Format::Module:
    case Format::Midi:
        break;
    }
    return nullptr;
}

}  // namespace

Track openTrack(const char* path) {
    if (!path) return {};
    size_t length = strnlen(path, kLongestPath + 1);
    if (length == 0 || length > kLongestPath) return {};
    UniqueFile file =
        diskFileOnly(CreateFileA(path, GENERIC_READ, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    Format format = formatOfFile(file.get(), {path, length});
    if (format == Format::Module) {
        // By name, so that the module library can unpack a packed module as it always has.
        file.reset();
        return {openModule(path), nullptr};
    }
    if (format == Format::Midi) {
        file.reset();
        return {nullptr, MidiSequence::open(orvel::win32::fromAnsi(path))};
    }
    return {openFromFile(format, file), nullptr};
}

Track openTrack(const wchar_t* path) {
    if (!path) return {};
    size_t length = wcsnlen(path, kLongestPath + 1);
    if (length == 0 || length > kLongestPath) return {};
    std::wstring name = orvel::win32::kernelPath(std::wstring(path, length));
    UniqueFile file = diskFileOnly(
        CreateFileW(name.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    Format format = formatOfFile(file.get(), orvel::win32::narrow(name));
    if (format == Format::Module) return {openModule(std::move(file)), nullptr};
    if (format == Format::Midi) {
        file.reset();
        return {nullptr, MidiSequence::open(name)};
    }
    return {openFromFile(format, file), nullptr};
}

UniqueFile openDiskFile(const wchar_t* path) {
    if (!path) return {};
    size_t length = wcsnlen(path, kLongestPath + 1);
    if (length == 0 || length > kLongestPath) return {};
    std::wstring name = orvel::win32::kernelPath(std::wstring(path, length));
    return diskFileOnly(
        CreateFileW(name.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace dralvex
