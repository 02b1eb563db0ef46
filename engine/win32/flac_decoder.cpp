// FLAC through the FLAC library's stream decoder, reading the opened file through callbacks.
// Each decoded block is converted to 16-bit stereo straight into the device's buffer; only a
// block's overhang past the buffer's end waits in a spare buffer for the next one.
#define FLAC__NO_DLL
#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <vector>

#include "file_source.hpp"
#include "linked_decoders.hpp"

namespace dralvex {
namespace {

// Decoding steps that bring no audio (damage being skipped, metadata) before giving up.
constexpr int kMostEmptySteps = 4096;

using UniqueFlacDecoder = orvel::win32::UniqueNullable<FLAC__StreamDecoder*, FLAC__stream_decoder_delete>;

class FlacDecoder final : public Decoder {
public:
    explicit FlacDecoder(orvel::win32::UniqueFile file) : file_(std::move(file)) {}
    // The library holds the address of this object (or of file_): it never moves.
    FlacDecoder(const FlacDecoder&) = delete;
    FlacDecoder& operator=(const FlacDecoder&) = delete;

    bool open() {
        decoder_.reset(FLAC__stream_decoder_new());
        if (!decoder_) return false;
        if (FLAC__stream_decoder_init_stream(decoder_.get(), readCallback, seekCallback, tellCallback, lengthCallback,
                                             eofCallback, writeCallback, metadataCallback, errorCallback,
                                             this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return false;
        if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder_.get()) || rate_ <= 0 || total_ <= 0)
            return false;
        length_ = static_cast<int>(std::min<int64_t>(total_ * 1000 / rate_, INT32_MAX));
        return length_ > 0;
    }

    int render(int16_t* out, int frames) override {
        int have = takeSpare(out, frames);
        int empty = 0;
        while (have < frames && !ended_) {
            out_ = out + have * kChannels;
            room_ = frames - have;
            made_ = 0;
            bool ok = FLAC__stream_decoder_process_single(decoder_.get());
            out_ = nullptr;
            have += made_;
            FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder_.get());
            if (!ok || state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
                ended_ = true;
            else if (made_ > 0 || !spare_.empty()) empty = 0;
            else if (++empty >= kMostEmptySteps) ended_ = true;
            if (!spare_.empty()) break;  // the buffer is full
        }
        at_ += have;
        return have;
    }
    void seek(int ms) override {
        spare_.clear();
        spareAt_ = 0;
        int64_t target = std::min<int64_t>(int64_t{ms} * rate_ / 1000, total_);
        ended_ = false;
        // The block holding the point arrives through the write callback, from the point on: kept
        // as spare for the next render.
        if (target >= total_ ||
            !FLAC__stream_decoder_seek_absolute(decoder_.get(), static_cast<FLAC__uint64>(target))) {
            if (FLAC__stream_decoder_get_state(decoder_.get()) == FLAC__STREAM_DECODER_SEEK_ERROR)
                FLAC__stream_decoder_flush(decoder_.get());
            spare_.clear();
            spareAt_ = 0;
            if (target >= total_) ended_ = true;
        }
        at_ = target;
    }
    int positionMs() const override { return static_cast<int>(std::min<int64_t>(at_ * 1000 / rate_, length_)); }
    int lengthMs() const override { return length_; }
    int sampleRate() const override { return rate_; }

private:
    static FlacDecoder& self(void* data) { return *static_cast<FlacDecoder*>(data); }

    static FLAC__StreamDecoderReadStatus readCallback(const FLAC__StreamDecoder*, FLAC__byte to[], size_t* bytes,
                                                      void* data) {
        if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        *bytes = self(data).file_.read(to, *bytes);
        return *bytes ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }
    static FLAC__StreamDecoderSeekStatus seekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
        return self(data).file_.seek(static_cast<int64_t>(offset), SEEK_SET) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                                             : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
    static FLAC__StreamDecoderTellStatus tellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
        *offset = static_cast<FLAC__uint64>(self(data).file_.tell());
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }
    static FLAC__StreamDecoderLengthStatus lengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                          void* data) {
        *length = static_cast<FLAC__uint64>(self(data).file_.size());
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }
    static FLAC__bool eofCallback(const FLAC__StreamDecoder*, void* data) {
        return self(data).file_.tell() >= self(data).file_.size();
    }
    static void metadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* data) {
        if (m->type != FLAC__METADATA_TYPE_STREAMINFO) return;
        FlacDecoder& d = self(data);
        d.rate_ = static_cast<int>(m->data.stream_info.sample_rate);
        d.total_ = static_cast<int64_t>(m->data.stream_info.total_samples);
    }
    static void errorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {
        // Damage: the library resynchronises on the next block by itself.
    }
    static FLAC__StreamDecoderWriteStatus writeCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                        const FLAC__int32* const planes[], void* data) {
        self(data).take(frame, planes);
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    // One decoded block: as much as there is room for into the device's buffer, the rest spare.
    void take(const FLAC__Frame* frame, const FLAC__int32* const planes[]) {
        int count = static_cast<int>(frame->header.blocksize);
        int channels = static_cast<int>(frame->header.channels);
        int bits = static_cast<int>(frame->header.bits_per_sample);
        if (count <= 0 || channels <= 0 || bits <= 0 || bits > 32) return;
        const FLAC__int32* left = planes[0];
        const FLAC__int32* right = planes[channels > 1 ? 1 : 0];
        int direct = out_ ? std::min(count, room_) : 0;
        convert(left, right, bits, 0, direct, out_);
        made_ += direct;
        if (direct < count) {
            spare_.resize(size_t(count - direct) * kChannels);
            spareAt_ = 0;
            convert(left, right, bits, direct, count - direct, spare_.data());
        }
    }
    static void convert(const FLAC__int32* left, const FLAC__int32* right, int bits, int from, int count, int16_t* to) {
        int down = bits > 16 ? bits - 16 : 0, up = bits < 16 ? 16 - bits : 0;
        for (int i = 0; i < count; ++i) {
            to[2 * i] = static_cast<int16_t>((left[from + i] >> down) * (1 << up));
            to[2 * i + 1] = static_cast<int16_t>((right[from + i] >> down) * (1 << up));
        }
    }
    int takeSpare(int16_t* out, int frames) {
        size_t left = spare_.size() - spareAt_;
        size_t n = std::min(left, size_t(frames) * kChannels);
        std::copy_n(spare_.data() + spareAt_, n, out);
        spareAt_ += n;
        if (spareAt_ == spare_.size()) {
            spare_.clear();
            spareAt_ = 0;
        }
        return static_cast<int>(n / kChannels);
    }

    FileSource file_;
    UniqueFlacDecoder decoder_;  // reads through file_: declared after it, so closed before it
    int rate_ = 0;
    int64_t total_ = 0;  // samples per channel, from the stream's header
    int length_ = 0;
    int64_t at_ = 0;  // samples per channel handed out, the position
    bool ended_ = false;
    int16_t* out_ = nullptr;  // where the block being decoded goes, while render asks for one
    int room_ = 0;
    int made_ = 0;
    std::vector<int16_t> spare_;
    size_t spareAt_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> openFlac(orvel::win32::UniqueFile file) { return openedOrNull<FlacDecoder>(std::move(file)); }

}  // namespace dralvex
