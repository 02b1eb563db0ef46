// Decoder over the module library: one library context per opened file.
#include "module_decoder.hpp"

#include <windows.h>

#include <xmp.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "beside.hpp"
#include "win32/unique_handle.hpp"

namespace dralvex {
namespace {

// Every function used from libxmp.dll, by its exported name; the types come from its header.
struct ModuleLibrary {
    decltype(&xmp_create_context) create_context;
    decltype(&xmp_free_context) free_context;
    decltype(&xmp_load_module) load_module;
    decltype(&xmp_load_module_from_memory) load_module_from_memory;
    decltype(&xmp_start_player) start_player;
    decltype(&xmp_play_buffer) play_buffer;
    decltype(&xmp_play_frame) play_frame;
    decltype(&xmp_get_frame_info) get_frame_info;
    decltype(&xmp_seek_time) seek_time;
    decltype(&xmp_end_player) end_player;
    decltype(&xmp_release_module) release_module;
    decltype(&xmp_get_module_info) get_module_info;
};

ModuleLibrary g_xmp;
bool g_bound = false;  // written once, inside the one-time initialisation
INIT_ONCE g_bindOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK bindOnce(INIT_ONCE*, void*, void**) {
    // Kept for the life of the process: contexts may outlive a Kill/Init pair.
    orvel::win32::UniqueModule owned(loadBesideThisModule("libxmp.dll"));
    HMODULE dll = owned.get();
    if (!dll) return TRUE;
    ModuleLibrary l{};
    bool ok =
        bindExport(dll, l.create_context, "xmp_create_context") &&
        bindExport(dll, l.free_context, "xmp_free_context") && bindExport(dll, l.load_module, "xmp_load_module") &&
        bindExport(dll, l.load_module_from_memory, "xmp_load_module_from_memory") &&
        bindExport(dll, l.start_player, "xmp_start_player") && bindExport(dll, l.play_buffer, "xmp_play_buffer") &&
        bindExport(dll, l.play_frame, "xmp_play_frame") && bindExport(dll, l.get_frame_info, "xmp_get_frame_info") &&
        bindExport(dll, l.seek_time, "xmp_seek_time") && bindExport(dll, l.end_player, "xmp_end_player") &&
        bindExport(dll, l.release_module, "xmp_release_module") &&
        bindExport(dll, l.get_module_info, "xmp_get_module_info");
    if (!ok) return TRUE;
    owned.release();
    g_xmp = l;
    g_bound = true;
    return TRUE;
}

// A pattern plays for seconds, rarely for minutes: a seek plays at most this many ticks (of
// some 20 ms each) to reach its point inside one.
constexpr int kLongestSeekTicks = 30000;
constexpr int kEndTailMs = 1000;

// The library's context; the module and the player in it are ended by their owner first.
void freeContext(xmp_context ctx) noexcept { g_xmp.free_context(ctx); }
using UniqueContext = orvel::win32::UniqueNullable<xmp_context, freeContext>;

class ModuleDecoder final : public Decoder {
public:
    // `ctx` holds a loaded module whose player has started.
    explicit ModuleDecoder(UniqueContext ctx) : ctx_(std::move(ctx)) {
        xmp_frame_info fi{};
        g_xmp.get_frame_info(ctx_.get(), &fi);
        length_ = fi.total_time;
    }
    ~ModuleDecoder() override {
        g_xmp.end_player(ctx_.get());
        g_xmp.release_module(ctx_.get());
    }
    ModuleDecoder(const ModuleDecoder&) = delete;
    ModuleDecoder& operator=(const ModuleDecoder&) = delete;

    int render(int16_t* out, int frames) override {
        seekedTo_ = -1;
        if (ended_) return 0;
        // One pass: the library reports the end when the song would loop back.
        if (g_xmp.play_buffer(ctx_.get(), out, frames * kChannels * int{sizeof(int16_t)}, 1) < 0) {
            ended_ = true;
            return 0;
        }
        // The end may fall inside this buffer (the rest is silence); by then the library's clock
        // has already wrapped to the restart point.
        xmp_frame_info fi{};
        g_xmp.get_frame_info(ctx_.get(), &fi);
        if (fi.loop_count > 0) ended_ = true;
        return frames;
    }
    void seek(int ms) override {
        // The library lands on the start of the pattern that holds the point, which may be many
        // seconds early: play on, unheard, up to it. Its clock moves only once a tick has played.
        // The very end lands a second before it, so that the song's last notes still sound, as a
        // seek into its last pattern always did.
        if (ms >= length_) ms = std::max(0, length_ - kEndTailMs);
        g_xmp.seek_time(ctx_.get(), ms);
        g_xmp.play_buffer(ctx_.get(), nullptr, 0, 0);  // drops a half-used frame and the loop count
        ended_ = false;
        seekedTo_ = ms;
        xmp_frame_info fi{};
        for (int ticks = 0; ticks < kLongestSeekTicks; ++ticks) {
            if (g_xmp.play_frame(ctx_.get()) != 0) break;
            g_xmp.get_frame_info(ctx_.get(), &fi);
            if (fi.loop_count > 0) {
                // The point lies in the song's last moments: play the last pattern from its start,
                // rather than wrap round to the restart point.
                g_xmp.seek_time(ctx_.get(), ms);
                break;
            }
            if (fi.time >= ms) break;
        }
        g_xmp.play_buffer(ctx_.get(), nullptr, 0, 0);
    }
    int positionMs() const override {
        // The library reports the new place only once it has rendered from there.
        if (seekedTo_ >= 0) return seekedTo_;
        // At the end the library has already wrapped to the song's restart point.
        if (ended_) return length_;
        xmp_frame_info fi{};
        g_xmp.get_frame_info(ctx_.get(), &fi);
        return fi.time;
    }
    int lengthMs() const override { return length_; }
    int length() const { return length_; }

private:
    UniqueContext ctx_;
    int length_ = 0;
    int seekedTo_ = -1;
    bool ended_ = false;
};

}  // namespace

bool bindModuleLibrary() {
    InitOnceExecuteOnce(&g_bindOnce, bindOnce, nullptr, nullptr);
    return g_bound;
}

namespace {

// Takes a context with a module loaded into it (`loaded` is the load's answer), or frees it.
std::unique_ptr<Decoder> started(UniqueContext ctx, int loaded) {
    if (loaded != 0) return nullptr;
    if (g_xmp.start_player(ctx.get(), kSampleRate, 0) != 0) {
        g_xmp.release_module(ctx.get());
        return nullptr;
    }
    auto decoder = std::make_unique<ModuleDecoder>(std::move(ctx));
    if (decoder->length() <= 0) return nullptr;
    return decoder;
}

// Larger than any module made for playing; the whole file is held while it loads.
constexpr LONGLONG kLargestModule = 128 << 20;

}  // namespace

std::unique_ptr<Decoder> openModule(const char* path) {
    if (!bindModuleLibrary()) return nullptr;
    UniqueContext ctx(g_xmp.create_context());
    if (!ctx) return nullptr;
    const int loaded = g_xmp.load_module(ctx.get(), path);
    return started(std::move(ctx), loaded);
}

namespace {

// The whole file, or nothing when it is empty, larger than `most` or cannot be read.
std::vector<char> wholeFile(HANDLE file, LONGLONG most) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || size.QuadPart > most) return {};
    std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) return {};
    bytes.resize(got);
    return bytes;
}

// Reading a name takes the whole module into memory: past this a file is not tried (the
// listener's list is read file by file, and a module this large is rare).
constexpr LONGLONG kLargestModuleForName = 32 << 20;

}  // namespace

std::optional<ModuleFacts> readModuleFacts(orvel::win32::UniqueFile file) {
    if (!bindModuleLibrary()) return std::nullopt;
    std::vector<char> bytes = wholeFile(file.get(), kLargestModuleForName);
    file.reset();
    if (bytes.empty()) return std::nullopt;
    UniqueContext ctx(g_xmp.create_context());
    if (!ctx || g_xmp.load_module_from_memory(ctx.get(), bytes.data(), static_cast<long>(bytes.size())) != 0)
        return std::nullopt;
    xmp_module_info mi{};
    g_xmp.get_module_info(ctx.get(), &mi);
    ModuleFacts facts;
    if (mi.mod) facts.name.assign(mi.mod->name, strnlen(mi.mod->name, sizeof mi.mod->name));
    if (mi.num_sequences > 0 && mi.seq_data) facts.lengthMs = mi.seq_data[0].duration;
    g_xmp.release_module(ctx.get());
    return facts;
}

std::unique_ptr<Decoder> openModule(orvel::win32::UniqueFile file) {
    if (!bindModuleLibrary()) return nullptr;
    std::vector<char> bytes = wholeFile(file.get(), kLargestModule);
    file.reset();
    if (bytes.empty()) return nullptr;
    const long got = static_cast<long>(bytes.size());
    UniqueContext ctx(g_xmp.create_context());
    if (!ctx) return nullptr;
    // The library copies what it keeps: the bytes may go once it has loaded.
    const int loaded = g_xmp.load_module_from_memory(ctx.get(), bytes.data(), static_cast<long>(got));
    return started(std::move(ctx), loaded);
}

}  // namespace dralvex
