// Buttons drawn by the window: hits on their places, and a press followed to a click or none.
#include "drawn_buttons.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvel::player {
namespace {

// Two buttons side by side as the window's transport row has them (17 pixels, touching).
constexpr ButtonPlace kRow[] = {{16, 80, 33, 97}, {33, 80, 50, 97}};

TEST(DrawnButtons, PointsHitTheButtonWhosePlaceHoldsThem) {
    const struct {
        int x, y, want;
    } cases[] = {
        {16, 80, 0},  {32, 96, 0},   // both inside corners of the first
        {33, 80, 1},                 // where they touch: the right edge is outside the first
        {49, 96, 1},  {50, 90, -1},  // the second's right edge is outside it
        {15, 90, -1}, {20, 79, -1}, {20, 97, -1}, {-5, -5, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(buttonAt(kRow, c.x, c.y), c.want) << c.x << "," << c.y;
    EXPECT_EQ(buttonAt({}, 20, 90), -1) << "no buttons";
}

// One press as a list of pointer events: where each happened (the button hit, -1 for none).
enum class Event { Down, Move, Up, Cancel };
struct Step {
    Event event;
    int hit;
    int wantShownDown;  // the button drawn down after the step
};

TEST(DrawnButtons, APressClicksOnlyWhenLetGoOverTheButtonItBeganOn) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        int wantClicked;  // the button the last Up clicked, -1 for none
    } cases[] = {
        {"pressed and let go on it", {{Event::Down, 0, 0}, {Event::Up, 0, -1}}, 0},
        {"let go on another button", {{Event::Down, 0, 0}, {Event::Move, 1, -1}, {Event::Up, 1, -1}}, -1},
        {"moved off and back before letting go",
         {{Event::Down, 1, 1}, {Event::Move, -1, -1}, {Event::Move, 1, 1}, {Event::Up, 1, -1}},
         1},
        {"moved off and let go off it", {{Event::Down, 1, 1}, {Event::Move, -1, -1}, {Event::Up, -1, -1}}, -1},
        {"begun on the body, let go on a button", {{Event::Down, -1, -1}, {Event::Move, 0, -1}, {Event::Up, 0, -1}}, -1},
        {"the press taken away", {{Event::Down, 0, 0}, {Event::Cancel, 0, -1}, {Event::Up, 0, -1}}, -1},
        {"a release with no press before it", {{Event::Up, 0, -1}}, -1},
    };
    for (const auto& c : cases) {
        ButtonPress press;
        int clicked = -2;
        for (const Step& s : c.steps) {
            switch (s.event) {
            case Event::Down:
                press.down(s.hit);
                break;
            case Event::Move:
                press.move(s.hit);
                break;
            case Event::Up:
                clicked = press.up(s.hit);
                break;
            case Event::Cancel:
                press.cancel();
                break;
            }
            EXPECT_EQ(press.shownDown(), s.wantShownDown) << c.what;
        }
        EXPECT_EQ(clicked, c.wantClicked) << c.what;
        EXPECT_FALSE(press.held()) << c.what << ": the release ends the press";
    }
}

TEST(DrawnButtons, OnlyAChangeOfLookAsksForARedraw) {
    ButtonPress press;
    EXPECT_FALSE(press.move(0)) << "no press held";
    EXPECT_TRUE(press.down(0));
    EXPECT_FALSE(press.move(0)) << "still over it";
    EXPECT_TRUE(press.move(-1)) << "off it: drawn up";
    EXPECT_FALSE(press.move(1)) << "over another: still up";
    EXPECT_TRUE(press.move(0)) << "back: drawn down";
    EXPECT_FALSE(ButtonPress{}.down(-1)) << "a press on the body is none of theirs";
}

}  // namespace
}  // namespace orvel::player
