// Ogg Opus through the Opus file library, reading the opened file through callbacks. The
// library decodes to 48 kHz stereo straight into the device's buffer.
#include <opusfile.h>

#include <algorithm>

#include "file_source.hpp"
#include "linked_decoders.hpp"

namespace dralvex {
namespace {

constexpr int kOpusRate = 48000;  // every Opus stream decodes at this rate
constexpr int kMostHolesInARow = 64;

int readCallback(void* source, unsigned char* to, int bytes) {
    return bytes <= 0 ? 0 : static_cast<int>(static_cast<FileSource*>(source)->read(to, size_t(bytes)));
}
int seekCallback(void* source, opus_int64 offset, int whence) {
    return static_cast<FileSource*>(source)->seek(offset, whence) ? 0 : -1;
}
opus_int64 tellCallback(void* source) { return static_cast<FileSource*>(source)->tell(); }

class OpusDecoder final : public Decoder {
public:
    explicit OpusDecoder(orvel::win32::UniqueFile file) : file_(std::move(file)) {}
    ~OpusDecoder() override {
        if (of_) op_free(of_);
    }
    OpusDecoder(const OpusDecoder&) = delete;
    OpusDecoder& operator=(const OpusDecoder&) = delete;

    bool open() {
        const OpusFileCallbacks callbacks{readCallback, seekCallback, tellCallback, nullptr};
        int error = 0;
        of_ = op_open_callbacks(&file_, &callbacks, nullptr, 0, &error);
        if (!of_) return false;
        ogg_int64_t total = op_pcm_total(of_, -1);
        if (total <= 0) return false;
        length_ = static_cast<int>(std::min<int64_t>(int64_t{total} * 1000 / kOpusRate, INT32_MAX));
        return length_ > 0;
    }

    int render(int16_t* out, int frames) override {
        int have = 0, holes = 0;
        while (have < frames) {
            int got = op_read_stereo(of_, out + have * kChannels, (frames - have) * kChannels);
            if (got == OP_HOLE && ++holes < kMostHolesInARow) continue;
            if (got <= 0) break;  // the end, or damage the library cannot read past
            holes = 0;
            have += got;
        }
        return have;
    }
    void seek(int ms) override { op_pcm_seek(of_, int64_t{ms} * kOpusRate / 1000); }
    int positionMs() const override {
        ogg_int64_t at = op_pcm_tell(of_);
        return at <= 0 ? 0 : static_cast<int>(std::min<int64_t>(int64_t{at} * 1000 / kOpusRate, length_));
    }
    int lengthMs() const override { return length_; }
    int sampleRate() const override { return kOpusRate; }

private:
    FileSource file_;
    OggOpusFile* of_ = nullptr;
    int length_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> openOpus(orvel::win32::UniqueFile file) {
    auto decoder = std::make_unique<OpusDecoder>(std::move(file));
    if (!decoder->open()) return nullptr;
    return decoder;
}

}  // namespace dralvex
