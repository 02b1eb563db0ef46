// Decodes a file PASSES times by its decoding library's own API as fast as it can, in the
// engine's buffer size and output format; prints the process CPU milliseconds and the
// milliseconds of audio made.   bench_engine_raw module|mpeg FILE PASSES
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <mpg123.h>
#include <xmp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 4096;  // the engine's buffer size
constexpr int kRate = 44100;

int64_t cpuMs() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](FILETIME f) { return ((int64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime) / 10000; };
  return ms(kernel) + ms(user);
}

// Frames decoded, or -1.
int64_t decodeModule(const char* path, std::vector<int16_t>& buffer) {
  int64_t frames = 0;
  xmp_context ctx = xmp_create_context();
  if (xmp_load_module(ctx, path) != 0 || xmp_start_player(ctx, kRate, 0) != 0) return -1;
  while (xmp_play_buffer(ctx, buffer.data(), kFrames * 4, 1) == 0) frames += kFrames;
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return frames;
}

int64_t decodeMpeg(const char* path, std::vector<int16_t>& buffer) {
  int64_t frames = 0;
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  int fd = _open(path, _O_RDONLY | _O_BINARY);
  if (!mh || fd < 0) return -1;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET, 0);
  mpg123_param(mh, MPG123_FORCE_RATE, kRate, 0);
  mpg123_format_none(mh);
  mpg123_format(mh, kRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_fd(mh, fd) != MPG123_OK) return -1;
  for (;;) {
    size_t done = 0;
    int rc = mpg123_read(mh, reinterpret_cast<unsigned char*>(buffer.data()), kFrames * 4, &done);
    frames += done / 4;
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
  }
  mpg123_close(mh);
  mpg123_delete(mh);
  _close(fd);
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_engine_raw module|mpeg FILE PASSES\n");
    return 2;
  }
  bool mpeg = std::strcmp(argv[1], "mpeg") == 0;
  int passes = std::atoi(argv[3]);
  std::vector<int16_t> buffer(kFrames * 2);
  int64_t frames = 0;
  int64_t start = cpuMs();
  for (int p = 0; p < passes; ++p) {
    int64_t made = mpeg ? decodeMpeg(argv[2], buffer) : decodeModule(argv[2], buffer);
    if (made < 0) {
      std::fprintf(stderr, "cannot decode %s\n", argv[2]);
      return 1;
    }
    frames += made;
  }
  std::printf("%lld %lld\n", static_cast<long long>(cpuMs() - start), static_cast<long long>(frames * 1000 / kRate));
  return 0;
}
