// Ogg Vorbis through the file layer of the Vorbis library, reading the opened file through
// callbacks. Stereo decodes straight into the device's buffer.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <vector>

#include "file_source.hpp"
#include "linked_decoders.hpp"

namespace dralvex {
namespace {

size_t readCallback(void* to, size_t size, size_t count, void* source) {
    if (size == 0) return 0;
    return static_cast<FileSource*>(source)->read(to, size * count) / size;
}
int seekCallback(void* source, ogg_int64_t offset, int whence) {
    return static_cast<FileSource*>(source)->seek(offset, whence) ? 0 : -1;
}
long tellCallback(void* source) { return static_cast<long>(static_cast<FileSource*>(source)->tell()); }

// The stream is a member of the decoder; owning its address records that it was opened.
void clearVorbis(OggVorbis_File* vf) noexcept { ov_clear(vf); }
using OpenedVorbisFile = orvel::win32::UniqueNullable<OggVorbis_File*, clearVorbis>;

class VorbisDecoder final : public Decoder {
public:
    explicit VorbisDecoder(orvel::win32::UniqueFile file) : file_(std::move(file)) {}
    // The library holds the addresses of vf_ and file_: the decoder never moves.
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    bool open() {
        const ov_callbacks callbacks{readCallback, seekCallback, nullptr, tellCallback};
        if (ov_open_callbacks(&file_, &vf_, nullptr, 0, callbacks) != 0) return false;
        opened_.reset(&vf_);
        const vorbis_info* info = ov_info(&vf_, 0);
        ogg_int64_t total = ov_pcm_total(&vf_, -1);
        if (!info || info->rate <= 0 || info->channels <= 0 || total <= 0) return false;
        rate_ = static_cast<int>(info->rate);
        length_ = static_cast<int>(std::min<int64_t>(int64_t{total} * 1000 / rate_, INT32_MAX));
        return length_ > 0;
    }

    int render(int16_t* out, int frames) override {
        return readAcrossHoles(frames, OV_HOLE,
                               [&](int have) { return readSome(out + have * kChannels, frames - have); });
    }
    void seek(int ms) override { ov_pcm_seek(&vf_, int64_t{ms} * rate_ / 1000); }
    int positionMs() const override {
        ogg_int64_t at = ov_pcm_tell(const_cast<OggVorbis_File*>(&vf_));
        return at <= 0 ? 0 : static_cast<int>(std::min<int64_t>(int64_t{at} * 1000 / rate_, length_));
    }
    int lengthMs() const override { return length_; }
    int sampleRate() const override { return rate_; }

private:
    // Up to `room` frames into `at` as stereo; the library's answer otherwise (OV_HOLE, 0, < 0).
    long readSome(int16_t* at, int room) {
        const vorbis_info* info = ov_info(&vf_, -1);
        int channels = info ? info->channels : 0;
        long got = 0;
        int link = 0;
        if (channels == kChannels) {
            got = ov_read(&vf_, reinterpret_cast<char*>(at), room * 4, 0, 2, 1, &link);
            if (got > 0) got /= 4;
        } else if (channels == 1) {
            got = ov_read(&vf_, reinterpret_cast<char*>(at + room), room * 2, 0, 2, 1, &link);
            if (got > 0) {
                got /= 2;
                // Gathered at the far end of the free room, widened towards its start.
                std::copy_n(at + room, got, at + got);
                monoToStereoInPlace(at, static_cast<int>(got));
            }
        } else if (channels > 2) {
            // Surround: left is the first channel, right the third where the middle one is the
            // centre (3, 5 and more channels in Vorbis order), else the second.
            scratch_.resize(size_t(room) * channels);
            got = ov_read(&vf_, reinterpret_cast<char*>(scratch_.data()), room * channels * 2, 0, 2, 1, &link);
            if (got > 0) {
                got /= 2 * channels;
                int right = channels == 3 || channels >= 5 ? 2 : 1;
                for (long i = 0; i < got; ++i) {
                    at[2 * i] = scratch_[size_t(i) * channels];
                    at[2 * i + 1] = scratch_[size_t(i) * channels + right];
                }
            }
        }
        return got;  // no channels at all: 0, the end
    }

    FileSource file_;
    OggVorbis_File vf_{};
    OpenedVorbisFile opened_;  // declared after vf_ and file_, so cleared before they go
    int rate_ = 0;
    int length_ = 0;
    std::vector<int16_t> scratch_;
};

}  // namespace

void monoToStereoInPlace(int16_t* out, int frames) {
    // Sample i sits at out[frames + i]; its pair goes to out[2i], out[2i + 1], never past it.
    for (int i = 0; i < frames; ++i) {
        int16_t s = out[frames + i];
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
}

std::unique_ptr<Decoder> openVorbis(orvel::win32::UniqueFile file) {
    return openedOrNull<VorbisDecoder>(std::move(file));
}

}  // namespace dralvex
