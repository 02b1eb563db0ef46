// Keyboard shortcuts Z X C V B. The key code is read as a character and upper-cased, so the
// keys whose codes are those of the lower-case letters (F11, F9, F7, numeric pad 3 and 2)
// act as well.
#include "player.hpp"

namespace orvel::player {

void Player::keyDown(int keyCode) {
    if (keyCode < 0 || keyCode > 255) return;
    char c = static_cast<char>(keyCode);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'Z') back();
    if (c == 'X') play();
    if (c == 'C') pause();
    if (c == 'V') stop();
    if (c == 'B') forward();
}

}  // namespace orvel::player
