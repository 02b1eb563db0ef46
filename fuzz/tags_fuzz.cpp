// The tag reader over any bytes as a whole file: an answer, never a read past them, and text
// that is valid UTF-8 which the fixed-size UTF-16 copy never overruns.
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.hpp"
#include "tags.hpp"

namespace {

class Bytes final : public dralvex::ByteSource {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::string read(std::uint64_t offset, std::size_t n) override {
        return offset >= bytes_.size() ? std::string() : bytes_.substr(static_cast<std::size_t>(offset), n);
    }

private:
    std::string bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes source(data, size);
    const dralvex::Tags tags = dralvex::readTagsOf(source);
    for (const std::string* text : {&tags.title, &tags.artist, &tags.album}) {
        char16_t out[8];
        dralvex::toUtf16(*text, out, sizeof out / sizeof out[0]);
        std::size_t n = 0;
        while (n < 8 && out[n] != 0) ++n;
        FUZZ_CHECK(n < 8);
    }
    FUZZ_CHECK(tags.lengthMs >= -1);
    return 0;
}
