// Decoder over the MPEG audio library: one library handle per opened file.
#include "mpeg_decoder.hpp"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <mpg123.h>

#include "beside.hpp"
#include "win32/unique_handle.hpp"

// The header renames some functions by macro (mpg123_param -> mpg123_param2): bind the names
// the library really exports.
#define DRALVEX_NAME(f) DRALVEX_STR(f)
#define DRALVEX_STR(f) #f

namespace dralvex {
namespace {

struct MpegLibrary {
    decltype(&mpg123_new) create;
    decltype(&mpg123_delete) destroy;
    decltype(&mpg123_param) param;
    decltype(&mpg123_format_none) format_none;
    decltype(&mpg123_format) format;
    decltype(&mpg123_open_fd) open_fd;
    decltype(&mpg123_getformat) getformat;
    decltype(&mpg123_scan) scan;
    decltype(&mpg123_length) length;
    decltype(&mpg123_read) read;
    decltype(&mpg123_seek) seek;
    decltype(&mpg123_tell) tell;
    decltype(&mpg123_close) close;
};

MpegLibrary g_mpg;
bool g_bound = false;  // written once, inside the one-time initialisation
INIT_ONCE g_bindOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK bindOnce(INIT_ONCE*, void*, void**) {
    // Kept for the life of the process once every function is found.
    orvel::win32::UniqueModule owned(loadBesideThisModule("libmpg123-0.dll"));
    HMODULE dll = owned.get();
    if (!dll) return TRUE;
    MpegLibrary l{};
    bool ok =
        bindExport(dll, l.create, DRALVEX_NAME(mpg123_new)) &&
        bindExport(dll, l.destroy, DRALVEX_NAME(mpg123_delete)) &&
        bindExport(dll, l.param, DRALVEX_NAME(mpg123_param)) &&
        bindExport(dll, l.format_none, DRALVEX_NAME(mpg123_format_none)) &&
        bindExport(dll, l.format, DRALVEX_NAME(mpg123_format)) &&
        bindExport(dll, l.open_fd, DRALVEX_NAME(mpg123_open_fd)) &&
        bindExport(dll, l.getformat, DRALVEX_NAME(mpg123_getformat)) &&
        bindExport(dll, l.scan, DRALVEX_NAME(mpg123_scan)) && bindExport(dll, l.length, DRALVEX_NAME(mpg123_length)) &&
        bindExport(dll, l.read, DRALVEX_NAME(mpg123_read)) && bindExport(dll, l.seek, DRALVEX_NAME(mpg123_seek)) &&
        bindExport(dll, l.tell, DRALVEX_NAME(mpg123_tell)) && bindExport(dll, l.close, DRALVEX_NAME(mpg123_close));
    if (!ok) return TRUE;
    owned.release();
    g_mpg = l;
    g_bound = true;
    return TRUE;
}

// A C run-time descriptor: the library reads through it but does not own it.
struct CrtFileTraits {
    using type = int;
    static int invalid() noexcept { return -1; }
    static void close(int fd) noexcept { _close(fd); }
};
using UniqueCrtFile = orvel::win32::UniqueHandle<CrtFileTraits>;

void closeMpeg(mpg123_handle* mh) noexcept {
    g_mpg.close(mh);
    g_mpg.destroy(mh);
}
using UniqueMpeg = orvel::win32::UniqueNullable<mpg123_handle*, closeMpeg>;

class MpegDecoder final : public Decoder {
public:
    MpegDecoder(UniqueCrtFile fd, UniqueMpeg mh, long frames)
        : fd_(std::move(fd)), mh_(std::move(mh)), frames_(frames) {}

    int render(int16_t* out, int frames) override {
        const size_t want = size_t(frames) * kChannels * sizeof(int16_t);
        size_t have = 0;
        while (have < want) {
            size_t done = 0;
            int rc = g_mpg.read(mh_.get(), reinterpret_cast<unsigned char*>(out) + have, want - have, &done);
            have += done;
            if (rc == MPG123_NEW_FORMAT) continue;    // the output format is fixed, so nothing to redo
            if (rc != MPG123_OK || done == 0) break;  // the end, or a stream too broken to go on
        }
        return static_cast<int>(have / (kChannels * sizeof(int16_t)));
    }
    void seek(int ms) override {
        g_mpg.seek(mh_.get(), static_cast<off_t>(int64_t{ms} * kSampleRate / 1000), SEEK_SET);
    }
    int positionMs() const override {
        off_t at = g_mpg.tell(mh_.get());
        return at <= 0 ? 0 : static_cast<int>(int64_t{at} * 1000 / kSampleRate);
    }
    int lengthMs() const override { return static_cast<int>(int64_t{frames_} * 1000 / kSampleRate); }

private:
    UniqueCrtFile fd_;
    UniqueMpeg mh_;  // reads through fd_: declared after it, so closed before it
    long frames_;
};

}  // namespace

bool bindMpegLibrary() {
    InitOnceExecuteOnce(&g_bindOnce, bindOnce, nullptr, nullptr);
    return g_bound;
}

std::unique_ptr<Decoder> openMpegAudio(orvel::win32::UniqueFile file) {
    if (!bindMpegLibrary()) return nullptr;
    // The library reads through a C run-time descriptor, which from here on owns the handle.
    UniqueCrtFile fd(_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDONLY | _O_BINARY));
    if (!fd) return nullptr;
    file.release();
    UniqueMpeg mh(g_mpg.create(nullptr, nullptr));
    if (!mh) return nullptr;
    long rate = 0;
    int channels = 0, encoding = 0;
    bool ok = g_mpg.param(mh.get(), MPG123_ADD_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET, 0) == MPG123_OK &&
              g_mpg.param(mh.get(), MPG123_FORCE_RATE, kSampleRate, 0) == MPG123_OK &&
              g_mpg.format_none(mh.get()) == MPG123_OK &&
              g_mpg.format(mh.get(), kSampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK &&
              g_mpg.open_fd(mh.get(), fd.get()) == MPG123_OK &&
              g_mpg.getformat(mh.get(), &rate, &channels, &encoding) == MPG123_OK && g_mpg.scan(mh.get()) == MPG123_OK;
    off_t frames = ok ? g_mpg.length(mh.get()) : 0;
    if (!ok || frames <= 0 || rate != kSampleRate || channels != kChannels) return nullptr;
    return std::make_unique<MpegDecoder>(std::move(fd), std::move(mh), static_cast<long>(frames));
}

}  // namespace dralvex
