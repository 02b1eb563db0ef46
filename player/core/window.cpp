// The window's life and dragging the borderless window by its body.
#include "player.hpp"

#include "media.hpp"

#include <cmath>

namespace orvel::player {
namespace {


// Whole twips, halves to the even number; std::nullopt when it does not fit 16 bits.
std::optional<std::int16_t> wholeTwips(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

}  // namespace

Player::Player(const Ports& ports) : ports_(ports) {}

unsigned Player::takeChanges() {
    const unsigned c = changes_;
    changes_ = 0;
    return c;
}

void Player::load() {
    loadWindow();
    loadEngine();
}

void Player::loadWindow() {
    state.dragX = 0;
    pictureClear(controls.out);
    pictureClear(controls.analyser);
    raise(kMeters | kTimeText | kSeekBar);
}

void Player::loadEngine() {
    // Without the library engine files stay silent (handle 0) while MCI files play as usual.
    ports_.engine.init();
    if (const auto handle = ports_.engine.createHandle()) state.engineHandle = *handle;
    // A file made current before (the kept state brought back) was bound to no handle.
    if (playback_ && !playback_->usesMci() && playState_ != PlayState::Playing) {
        const PlayState was = playState_;
        const bool held = held_;
        setCurrent(playback_->file());
        playState_ = was;
        held_ = held;
        if (held_) playback_->holdAt(heldMs_, heldPercent_);
    }
}

void Player::activate() {
    if (const auto parent = ports_.window.getParent()) state.parentWindow = *parent;
}

void Player::unload() {
    keepState();
    stopMci();
    ports_.engine.kill();
    ports_.window.endProgram();
}

void Player::closeButton() {
    keepState();
    stop();
    ports_.window.endProgram();
}

void Player::mouseDown(unsigned buttons, int x, int y) {
    if (buttons != kLeftButton) return;
    // A point too far out for 16 bits keeps the anchor it had.
    if (const auto ax = wholeTwips(x * ports_.window.twipsPerPixelX())) state.dragX = *ax;
    if (const auto ay = wholeTwips(y * ports_.window.twipsPerPixelY())) state.dragY = *ay;
}

// The window moves by the pointer's whole offset from the anchor, so the anchor point stays
// under the pointer however fast it goes.
void Player::mouseMove(unsigned buttons, int x, int y) {
    if (buttons != kLeftButton) return;
    const double tppX = ports_.window.twipsPerPixelX();
    const double tppY = ports_.window.twipsPerPixelY();
    const double twipsX = x * tppX, twipsY = y * tppY;
    if (state.dragX == 0) {
        if (const auto ax = wholeTwips(twipsX)) state.dragX = *ax;
        if (const auto ay = wholeTwips(twipsY)) state.dragY = *ay;
        return;
    }
    const double dx = twipsX - state.dragX;
    const double dy = twipsY - state.dragY;
    if (dx != 0 || dy != 0) ports_.window.moveByTwips(dx, dy);
    const auto parent = ports_.window.getParent();
    if (parent && *parent != state.parentWindow) ports_.window.setParent(state.parentWindow);
}

void Player::mouseUp(unsigned buttons) {
    // A drag ends with the left button; the next one anchors where it starts.
    if (buttons & kLeftButton) {
        state.dragX = 0;
        state.dragY = 0;
    }
}

}  // namespace orvel::player
