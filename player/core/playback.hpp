// A file being played: one interface, one implementation per back-end, chosen once when the file
// becomes current. The player holds at most one and its state; the back-ends hold only what
// their own commands need (the MCI device's id, the engine's resume point).
#pragma once

#include "ports.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvel::player {

enum class PlayState {
    Stopped,  // nothing sounds; Play starts the current file from its start
    Playing,  // the file sounds, and its end advances the list
    Paused,   // silent, its place kept; Play or Pause goes on from there
    Ended,    // heard to its end with nothing to follow
};

class Playback {
public:
    explicit Playback(std::string file) : file_(std::move(file)) {}
    virtual ~Playback() = default;
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    const std::string& file() const { return file_; }
    virtual bool usesMci() const = 0;

    // From the file's start; false when the back-end could not start it.
    virtual bool start() = 0;
    // Opens the file ahead, silent, so that a later start sounds at once; false where the
    // back-end has no such step or the file cannot be opened.
    virtual bool prepare() { return false; }
    // Keeps the place and falls silent.
    virtual void pause() = 0;
    // On from the kept place; false when the file no longer plays.
    virtual bool resume() = 0;
    // The user moved the bar to `percent`. True when the file now plays on from there.
    virtual bool seek(int percent) = 0;
    // While paused: where the resume goes on from.
    virtual void seekPaused(int percent) = 0;
    // Where the file stands, in milliseconds: what is heard, or the place a pause keeps; 0 when
    // neither is known.
    virtual std::int64_t placeMs() = 0;
    // Not started, yet paused at that place (as the player was left): a resume goes on from there.
    // MCI goes by the milliseconds, the engine by the percentage.
    virtual void holdAt(std::int32_t ms, int percent) = 0;

    // What the tick shows: the bar's value and the time of what is heard (std::nullopt leaves
    // each as it is), and whether the file fell silent by itself where the back-end tells no one.
    struct Progress {
        std::optional<std::int64_t> percent, elapsedMs;
        bool fellSilent = false;
    };
    virtual Progress tick() = 0;
    // The time display's text after a seek; std::nullopt leaves it as it is.
    virtual std::optional<std::int64_t> elapsedMs() = 0;
    // The file's length as the back-end tells it; std::nullopt where it cannot.
    virtual std::optional<std::int64_t> lengthMs() { return std::nullopt; }
    virtual bool sounds() = 0;
    // Whether an end notice from the back-end is this file's: the device is the one this file
    // opened (MCI), the handle has fallen silent.
    virtual bool endIsMine(std::uint32_t device) = 0;

private:
    std::string file_;
};

// The MCI layer under `alias`.
std::unique_ptr<Playback> mciPlayback(std::string file, MciPort& mci, KernelPort& kernel, std::string alias);
// The engine library on the player's one handle.
std::unique_ptr<Playback> enginePlayback(std::string file, EnginePort& engine, std::int32_t handle);
// By the upper-cased extension: MP3, WAV and MID through MCI, every other file through the engine.
std::unique_ptr<Playback> playbackFor(std::string file, const Ports& ports, std::int32_t engineHandle,
                                      const std::string& mciAlias);

}  // namespace orvel::player
