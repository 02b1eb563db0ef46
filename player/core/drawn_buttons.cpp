/*
 * Finds the drawn button under a point and follows a press from down through move to up, with the
 * index buttonAt gives serving as the hit that ButtonPress compares.
 */
#include "drawn_buttons.hpp"

namespace orvel::player {

int buttonAt(std::span<const ButtonPlace> places, int x, int y) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        const ButtonPlace& p = places[i];
        if (x >= p.left && x < p.right && y >= p.top && y < p.bottom) return static_cast<int>(i);
    }
    return -1;
}

bool ButtonPress::down(int hit) {
    pressed_ = hit;
    over_ = hit >= 0;
    return over_;
}

bool ButtonPress::move(int hit) {
    if (pressed_ < 0) return false;
    const bool over = hit == pressed_;
    if (over == over_) return false;
    over_ = over;
    return true;
}

int ButtonPress::up(int hit) {
    // Read before cancel(), which sets pressed_ back to -1.
    const int clicked = pressed_ >= 0 && hit == pressed_ ? pressed_ : -1;
    cancel();
    return clicked;
}

void ButtonPress::cancel() {
    pressed_ = -1;
    over_ = false;
}

}  // namespace orvel::player
