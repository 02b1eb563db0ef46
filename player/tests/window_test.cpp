// Start-up, the two ways to end, the shortcut keys and dragging the window by its body.
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::Rig;

TEST(Window, LoadReadiesTheEngineAndKeepsItsHandle) {
    Rig rig;
    rig.player.state.dragX = 99;
    rig.player.load();
    EXPECT_EQ(rig.player.state.dragX, 0);
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"init", "createHandle"}));
    EXPECT_EQ(rig.player.state.engineHandle, 7);
    EXPECT_EQ(rig.player.controls.timeText, "00:00:00");
}

TEST(Window, WithoutTheEngineTheHandleStaysZeroAndMciStillPlays) {
    Rig rig;
    rig.engine.missing = true;
    rig.mciFile("C:\\a.wav", 100);
    rig.player.load();
    EXPECT_EQ(rig.player.state.engineHandle, 0);
    rig.playFile("C:\\a.wav");
    ASSERT_NE(rig.device(), nullptr);
    EXPECT_EQ(rig.device()->mode, "playing");
    rig.playFile("C:\\a.mod");  // silently nothing
    EXPECT_EQ(rig.device(), nullptr);
}

TEST(Window, SystemCloseStopsMciAndShutsTheEngineDown) {
    Rig rig;
    rig.mciFile("C:\\a.wav", 100);
    rig.player.load();
    rig.playFile("C:\\a.wav");
    rig.player.unload();
    EXPECT_EQ(rig.device(), nullptr);
    EXPECT_EQ(rig.engine.calls.back(), "kill");
    EXPECT_TRUE(rig.window.ended);
}

TEST(Window, CloseButtonStopsBothAndEndsWithoutShuttingTheEngineDown) {
    Rig rig;
    rig.player.load();
    rig.playFile("C:\\a.mod");
    rig.player.pause();
    rig.player.closeButton();
    EXPECT_FALSE(rig.engine.sounding);
    EXPECT_FALSE(rig.paused());
    EXPECT_EQ(rig.engine.calls.back(), "stop 7");
    EXPECT_EQ(std::count(rig.engine.calls.begin(), rig.engine.calls.end(), "kill"), 0);
    EXPECT_TRUE(rig.window.ended);
}

TEST(Window, ShortcutKeysIncludingTheirLowerCaseCodes) {
    const std::pair<int, const char*> cases[] = {
        {'Z', "back"}, {'X', "play"},       {'C', "pause"}, {'V', "stop"},   {'B', "forward"}, {122, "back"},
        {120, "play"}, {99, "pause"},       {118, "stop"},  {98, "forward"}, {'A', "none"},    {'N', "none"},
        {13, "none"},  {'Z' + 256, "none"}, {-1, "none"},   {0xDA, "none"},  {0xFA, "none"},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        Rig rig;
        rig.player.load();
        rig.playlist({"C:\\m\\a.mod", "C:\\m\\b.mod", "C:\\m\\c.mod"});
        rig.player.selectRow(1);
        rig.player.listDoubleClick();
        rig.engine.calls.clear();

        rig.player.keyDown(code);
        const auto& calls = rig.engine.calls;
        std::string action = "none";
        if (rig.player.controls.selectedRow == 0) action = "back";
        else if (rig.player.controls.selectedRow == 2) action = "forward";
        else if (rig.paused()) action = "pause";
        else if (calls == std::vector<std::string>{"stop 7", "play 7 C:\\m\\b.mod 1 0"}) action = "play";
        else if (calls == std::vector<std::string>{"stop 7"}) action = "stop";
        else EXPECT_TRUE(calls.empty());
        EXPECT_EQ(action, expected);
    }
}

// load() and activate() run before each test body, so a drag can start at once.
struct Drag : ::testing::Test {
    Rig rig;
    Player& player = rig.player;
    void SetUp() override {
        player.load();
        player.activate();
    }
};

TEST_F(Drag, FirstMoveAnchorsLaterMovesPullTheWindow) {
    player.mouseMove(kLeftButton, 20, 10);
    EXPECT_EQ(player.state.dragX, 300);
    EXPECT_EQ(player.state.dragY, 150);
    EXPECT_EQ(rig.window.moves, 0);

    player.mouseMove(kLeftButton, 30, 4);  // 150 twips right, 90 up: the window follows it whole
    EXPECT_EQ(rig.window.moves, 1);
    EXPECT_DOUBLE_EQ(rig.window.movedX, 150.0);
    EXPECT_DOUBLE_EQ(rig.window.movedY, -90.0);
}

// The shell reports the pointer relative to where the window is when the move arrives, so after
// each move the anchor lies under the pointer again and the next one starts from there.
TEST_F(Drag, APressAnchorsAndTheWindowFollowsThePointerOneToOne) {
    struct Step {
        int x, y;
        double movedX, movedY;  // twips, in total
    };
    player.mouseDown(kLeftButton, 20, 10);
    EXPECT_EQ(player.state.dragX, 300);
    const Step steps[] = {{70, 40, 750, 450}, {20, 10, 750, 450}, {19, 10, 735, 450}, {-180, 10, -2265, 450}};
    for (const Step& s : steps) {
        player.mouseMove(kLeftButton, s.x, s.y);
        EXPECT_DOUBLE_EQ(rig.window.movedX, s.movedX) << s.x;
        EXPECT_DOUBLE_EQ(rig.window.movedY, s.movedY) << s.y;
    }
    player.mouseDown(kRightButton, 50, 50);
    EXPECT_EQ(player.state.dragX, 300);
}

TEST_F(Drag, OnlyTheLeftButtonAloneDrags) {
    for (unsigned buttons :
         {0u, unsigned{kRightButton}, unsigned{kLeftButton | kRightButton}, unsigned{kLeftButton | kMiddleButton}}) {
        player.mouseMove(buttons, 20, 10);
        player.mouseMove(buttons, 40, 30);
    }
    EXPECT_EQ(player.state.dragX, 0);
    EXPECT_EQ(rig.window.moves, 0);
}

TEST_F(Drag, ReleasingTheButtonLetsTheNextDragAnchorWhereItStarts) {
    player.mouseMove(kLeftButton, 20, 10);
    player.mouseMove(kLeftButton, 21, 10);
    player.mouseUp(kLeftButton);
    EXPECT_EQ(player.state.dragX, 0);

    const double x = rig.window.movedX;
    player.mouseMove(kLeftButton, 200, 100);  // far from the old anchor: no jump
    EXPECT_EQ(rig.window.movedX, x);
    EXPECT_EQ(player.state.dragX, 3000);
    player.mouseUp(kRightButton);
    EXPECT_EQ(player.state.dragX, 3000);
}

TEST_F(Drag, AWindowThatLostItsParentIsPutBack) {
    rig.window.parent = 0x1234;
    // Activating again makes 0x1234 the remembered parent, which a later move restores once the
    // window reports another.
    player.activate();
    player.mouseMove(kLeftButton, 5, 5);
    player.mouseMove(kLeftButton, 6, 6);
    EXPECT_TRUE(rig.window.setParents.empty());
    rig.window.parent = 0x9999;
    player.mouseMove(kLeftButton, 7, 7);
    EXPECT_EQ(rig.window.setParents, std::vector<std::intptr_t>{0x1234});
}

TEST_F(Drag, AnchorsAtOtherScreenScalesRoundHalvesToEven) {
    rig.window.tppX = 12.5;
    rig.window.tppY = 12.5;
    player.mouseMove(kLeftButton, 1, 3);  // 12.5 and 37.5 twips
    EXPECT_EQ(player.state.dragX, 12);
    EXPECT_EQ(player.state.dragY, 38);
    player.mouseUp(kLeftButton);
    player.mouseMove(kLeftButton, 30000, 2);  // 375,000 twips does not fit 16 bits
    EXPECT_EQ(player.state.dragX, 0);
    EXPECT_EQ(player.state.dragY, 25);
}

}  // namespace
}  // namespace orvel::player
