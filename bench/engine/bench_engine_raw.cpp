// Decodes a module PASSES times by the library's own API as fast as it can; prints the
// process CPU milliseconds and the milliseconds of audio made.
#include <windows.h>

#include <xmp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

static int64_t cpuMs() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](FILETIME f) { return ((int64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime) / 10000; };
  return ms(kernel) + ms(user);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_engine_raw FILE PASSES\n");
    return 2;
  }
  int passes = std::atoi(argv[2]);
  constexpr int kFrames = 4096;  // the engine's buffer size
  std::vector<int16_t> buffer(kFrames * 2);
  int64_t frames = 0;
  int64_t start = cpuMs();
  for (int p = 0; p < passes; ++p) {
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module(ctx, argv[1]) != 0 || xmp_start_player(ctx, 44100, 0) != 0) {
      std::fprintf(stderr, "cannot load %s\n", argv[1]);
      return 1;
    }
    while (xmp_play_buffer(ctx, buffer.data(), kFrames * 4, 1) == 0) frames += kFrames;
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
  }
  std::printf("%lld %lld\n", static_cast<long long>(cpuMs() - start), static_cast<long long>(frames * 1000 / 44100));
  return 0;
}
