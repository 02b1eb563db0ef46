// Decodes a file PASSES times by its decoding library's own API as fast as it can, in the
// engine's buffer size and output format; prints the process CPU milliseconds and the
// milliseconds of audio made.   bench_engine_raw module|mpeg|vorbis|flac|opus FILE PASSES
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#define FLAC__NO_DLL
#include <FLAC/stream_decoder.h>
#include <mpg123.h>
#include <opusfile.h>
#include <vorbis/vorbisfile.h>
#include <xmp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Runs one library's decoder over the same file several times and adds up the audio it made, so
// that CPU time can be set against playing time. main picks the decode function by name, hands
// every pass the same buffer and stops at the first negative count. Each decode function opens the
// file anew, pulls blocks until its library reports an end, lets each block overwrite the last,
// and returns frames counted at 44.1 kHz. That common unit is what makes the formats comparable;
// opening and closing the file are part of the measured time.
constexpr int kFrames = 16384;  // the engine's buffer size
constexpr int kRate = 44100;

int64_t cpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    // FILETIME counts units of 100 ns, so 10000 of them make a millisecond. The high half is
    // widened before the shift, since shifting a 32-bit value by 32 is undefined.
    auto ms = [](FILETIME f) { return ((int64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime) / 10000; };
    return ms(kernel) + ms(user);
}

// Frames decoded, or -1.
int64_t decodeModule(const char* path, std::vector<int16_t>& buffer) {
    int64_t frames = 0;
    xmp_context ctx = xmp_create_context();
    // Format 0 is libxmp's default, signed 16-bit stereo, hence 4 bytes a frame below. The loop
    // argument 1 ends a module that repeats, which would otherwise play forever. Each successful
    // call counts as a full 16384 frames.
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
    // Forced stereo keeps a frame at 4 bytes for mono files too, and the forced rate makes the
    // frames countable at 44.1 kHz without conversion.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET, 0);
    mpg123_param(mh, MPG123_FORCE_RATE, kRate, 0);
    // Clearing the format table first leaves the one entry added next as the only output the
    // decoder may choose.
    mpg123_format_none(mh);
    mpg123_format(mh, kRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_fd(mh, fd) != MPG123_OK) return -1;
    for (;;) {
        size_t done = 0;
        int rc = mpg123_read(mh, reinterpret_cast<unsigned char*>(buffer.data()), kFrames * 4, &done);
        // Added before the result code is tested, because the read that reports the end can still
        // deliver bytes. A full read of 65536 bytes is 16384 frames.
        frames += done / 4;
        // MPG123_NEW_FORMAT announces the output format and is no end of data, so reading goes on.
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    // mpg123 does not close a descriptor it was handed by mpg123_open_fd.
    _close(fd);
    return frames;
}

// Vorbis and Opus count their frames at 44.1 kHz like the rest: the audio made, in time.
int64_t decodeVorbis(const char* path, std::vector<int16_t>& buffer) {
    OggVorbis_File vf;
    if (ov_fopen(path, &vf) != 0) return -1;
    int64_t ms = 0, frames = 0;
    int link = 0;
    long got;
    // The arguments ask for little-endian, 2-byte, signed samples. OV_HOLE marks a gap after which
    // decoding can go on; other negative results end the loop.
    while ((got = ov_read(&vf, reinterpret_cast<char*>(buffer.data()), kFrames * 4, 0, 2, 1, &link)) > 0 ||
           got == OV_HOLE)
        if (got > 0) frames += got / 4;
    // Must run before ov_clear frees the stream info. At 48 kHz, 480000 frames are 10000 ms,
    // returned as 441000 frames.
    ms = frames * 1000 / ov_info(&vf, -1)->rate;
    ov_clear(&vf);
    return ms * kRate / 1000;
}

int64_t decodeOpus(const char* path, std::vector<int16_t>& buffer) {
    int error = 0;
    OggOpusFile* of = op_open_file(path, &error);
    if (!of) return -1;
    int64_t frames = 0;
    int got;
    // The size is given in samples over both channels, but the result is frames per channel, so it
    // is added undivided.
    while ((got = op_read_stereo(of, buffer.data(), kFrames * 2)) > 0 || got == OP_HOLE)
        if (got > 0) frames += got;
    op_free(of);
    // Opus decodes at 48 kHz whatever the source was: 48000 frames become 44100.
    return frames * kRate / 48000;
}

// The library hands out blocks of 32-bit samples a channel: converted to 16-bit stereo in the
// buffer, as any player of them must.
struct FlacRun {
    std::vector<int16_t>* buffer;
    int64_t frames = 0;
    // Starts at a valid rate so that the division in decodeFlac holds even when no block arrives.
    int rate = kRate;
};

FLAC__StreamDecoderWriteStatus flacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const planes[], void* data) {
    auto& run = *static_cast<FlacRun*>(data);
    // Distance from 16 bits: a 24-bit sample is shifted right by 8, an 8-bit one left by 8.
    int n = static_cast<int>(frame->header.blocksize), shift = static_cast<int>(frame->header.bits_per_sample) - 16;
    // A mono stream plays its one plane on both sides; channels past the second are ignored.
    const FLAC__int32* right = planes[frame->header.channels > 1 ? 1 : 0];
    int16_t* out = run.buffer->data();
    for (int i = 0; i < n && i < kFrames; ++i) {
        out[2 * i] = static_cast<int16_t>(shift >= 0 ? planes[0][i] >> shift : planes[0][i] << -shift);
        out[2 * i + 1] = static_cast<int16_t>(shift >= 0 ? right[i] >> shift : right[i] << -shift);
    }
    run.frames += n;
    run.rate = static_cast<int>(frame->header.sample_rate);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// libFLAC refuses to initialise without an error callback. Doing nothing here lets the decoder
// resynchronise and carry on.
void flacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

int64_t decodeFlac(const char* path, std::vector<int16_t>& buffer) {
    FLAC__StreamDecoder* d = FLAC__stream_decoder_new();
    FlacRun run{&buffer};
    // run is passed as the client data that flacWrite casts back. It lives on this stack frame,
    // which suffices because all callbacks happen inside the process call below.
    if (!d || FLAC__stream_decoder_init_file(d, path, flacWrite, nullptr, flacError, &run) !=
                  FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return -1;
    FLAC__stream_decoder_process_until_end_of_stream(d);
    FLAC__stream_decoder_delete(d);
    return run.frames * kRate / run.rate;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_engine_raw module|mpeg|vorbis|flac|opus FILE PASSES\n");
        return 2;
    }
    struct Kind {
        const char* name;
        int64_t (*decode)(const char*, std::vector<int16_t>&);
    };
    const Kind kinds[] = {{"module", decodeModule},
                          {"mpeg", decodeMpeg},
                          {"vorbis", decodeVorbis},
                          {"flac", decodeFlac},
                          {"opus", decodeOpus}};
    int64_t (*decode)(const char*, std::vector<int16_t>&) = nullptr;
    for (const Kind& k : kinds)
        if (std::strcmp(argv[1], k.name) == 0) decode = k.decode;
    if (!decode) return 2;
    int passes = std::atoi(argv[3]);
    std::vector<int16_t> buffer(kFrames * 2);
    int64_t frames = 0;
    int64_t start = cpuMs();
    for (int p = 0; p < passes; ++p) {
        int64_t made = decode(argv[2], buffer);
        if (made < 0) {
            std::fprintf(stderr, "cannot decode %s\n", argv[2]);
            return 1;
        }
        frames += made;
    }
    std::printf("%lld %lld\n", static_cast<long long>(cpuMs() - start), static_cast<long long>(frames * 1000 / kRate));
    return 0;
}
