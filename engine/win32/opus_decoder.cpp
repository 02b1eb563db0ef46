// Ogg Opus through the Opus file library, reading the opened file through callbacks. The
// library decodes to 48 kHz stereo straight into the device's buffer.
#include <opusfile.h>

#include <algorithm>

#include "file_source.hpp"
#include "linked_decoders.hpp"

namespace dralvex {
namespace {

constexpr int kOpusRate = 48000;  // every Opus stream decodes at this rate

int readCallback(void* source, unsigned char* to, int bytes) {
    return bytes <= 0 ? 0 : static_cast<int>(static_cast<FileSource*>(source)->read(to, size_t(bytes)));
}
int seekCallback(void* source, opus_int64 offset, int whence) {
    return static_cast<FileSource*>(source)->seek(offset, whence) ? 0 : -1;
}
opus_int64 tellCallback(void* source) { return static_cast<FileSource*>(source)->tell(); }

using UniqueOpusFile = orvel::win32::UniqueNullable<OggOpusFile*, op_free>;

class OpusDecoder final : public Decoder {
public:
    explicit OpusDecoder(orvel::win32::UniqueFile file) : file_(std::move(file)) {}
    // The library holds the address of this object (or of file_): it never moves.
    OpusDecoder(const OpusDecoder&) = delete;
    OpusDecoder& operator=(const OpusDecoder&) = delete;

    bool open() {
        const OpusFileCallbacks callbacks{readCallback, seekCallback, tellCallback, nullptr};
        int error = 0;
        of_.reset(op_open_callbacks(&file_, &callbacks, nullptr, 0, &error));
        if (!of_) return false;
        ogg_int64_t total = op_pcm_total(of_.get(), -1);
        if (total <= 0) return false;
        length_ = static_cast<int>(std::min<int64_t>(int64_t{total} * 1000 / kOpusRate, INT32_MAX));
        return length_ > 0;
    }

    int render(int16_t* out, int frames) override {
        return readAcrossHoles(frames, OP_HOLE, [&](int have) {
            return op_read_stereo(of_.get(), out + have * kChannels, (frames - have) * kChannels);
        });
    }
    void seek(int ms) override { op_pcm_seek(of_.get(), int64_t{ms} * kOpusRate / 1000); }
    int positionMs() const override {
        ogg_int64_t at = op_pcm_tell(of_.get());
        return at <= 0 ? 0 : static_cast<int>(std::min<int64_t>(int64_t{at} * 1000 / kOpusRate, length_));
    }
    int lengthMs() const override { return length_; }
    int sampleRate() const override { return kOpusRate; }

private:
    FileSource file_;
    UniqueOpusFile of_;  // reads through file_: declared after it, so closed before it
    int length_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> openOpus(orvel::win32::UniqueFile file) { return openedOrNull<OpusDecoder>(std::move(file)); }

}  // namespace dralvex
