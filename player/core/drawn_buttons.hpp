// Buttons a window draws on its own body, without a window each: which one a point hits, and a
// press followed as the system follows one on a button of its own. It is down while the left
// button, pressed on it, is held over it, and clicks when let go over it; let go elsewhere, or
// with the press taken away, it does nothing.
#pragma once

#include <span>

namespace orvel::player {

// A button's place in the window, in pixels: left and top inside, right and bottom outside.
struct ButtonPlace {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The button under (x, y), -1 for none.
int buttonAt(std::span<const ButtonPlace> places, int x, int y);

class ButtonPress {
public:
    // The left button went down over button `hit` (-1: over none). True when a press began.
    bool down(int hit);
    // The pointer moved over `hit` while a press is held. True when the button's look changed.
    bool move(int hit);
    // The left button came up over `hit`: the button clicked, -1 for none. The press ends.
    int up(int hit);
    // The press was taken away (the capture lost, the window disabled): nothing clicks.
    void cancel();

    bool held() const { return pressed_ >= 0; }
    int pressed() const { return pressed_; }
    // The button drawn down: the pressed one while the pointer is over it.
    int shownDown() const { return over_ ? pressed_ : -1; }

private:
    int pressed_ = -1;
    bool over_ = false;
};

}  // namespace orvel::player
