// Checks a caller's file name, opens the file and hands it to the decoder it calls for.
#include "open_track.hpp"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "formats.hpp"
#include "module_decoder.hpp"
#include "mpeg_decoder.hpp"
#include "win32/unique_handle.hpp"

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

// Plain names stop at MAX_PATH - 1 characters; past that only the \\?\ form reaches the file,
// and that form takes a full path with no "." or ".." and backslashes only.
std::wstring reachableName(const wchar_t* path, size_t length) {
  std::wstring name(path, length);
  if (length < MAX_PATH || name.starts_with(L"\\\\?\\") || name.starts_with(L"\\\\.\\")) return name;
  DWORD need = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (need == 0) return name;
  std::wstring full(need, L'\0');
  DWORD got = GetFullPathNameW(name.c_str(), need, full.data(), nullptr);
  if (got == 0 || got >= need) return name;
  full.resize(got);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::unique_ptr<Decoder> openTrack(const char* path) {
  if (!path) return nullptr;
  size_t length = strnlen(path, kLongestPath + 1);
  if (length == 0 || length > kLongestPath) return nullptr;
  UniqueFile file = diskFileOnly(
      CreateFileA(path, GENERIC_READ, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  if (formatOf({path, length}) == Format::MpegAudio) return openMpegAudio(std::move(file));
  // By name, so that the module library can unpack a packed module as it always has.
  file.reset();
  return openModule(path);
}

std::unique_ptr<Decoder> openTrack(const wchar_t* path) {
  if (!path) return nullptr;
  size_t length = wcsnlen(path, kLongestPath + 1);
  if (length == 0 || length > kLongestPath) return nullptr;
  std::wstring name = reachableName(path, length);
  UniqueFile file = diskFileOnly(
      CreateFileW(name.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  if (formatOf(utf8(name)) == Format::MpegAudio) return openMpegAudio(std::move(file));
  return openModule(std::move(file));
}

}  // namespace dralvex
