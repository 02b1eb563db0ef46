// The keyboard's ring, what keys do on the focused control, and the seek bar's spoken value.
#include "access.hpp"

#include "fakes.hpp"

#include <gtest/gtest.h>

#include <set>

namespace orvel::player {
namespace {

// Checks keyboard access as plain functions over names, roles and keys, without a window. The
// first tests walk the focus ring through nextInRing, forwards and backwards, and pin its members
// and its ends. A table then checks which action a key has for each role, and the last tests read
// the seek bar's spoken text, once from a playing rig and once from bare Controls.
TEST(Access, TabVisitsEveryControlOnceAndComesBackShiftTabRetraces) {
    std::vector<std::string_view> forward{"playlist"};
    // One step for each ring member gives size + 1 names, with the playlist at both ends. A set of
    // exactly size names then proves that no control was skipped or met twice.
    for (std::size_t i = 0; i < std::size(kFocusRing); ++i) forward.push_back(nextInRing(forward.back(), false));
    EXPECT_EQ(forward.back(), "playlist");
    EXPECT_EQ(std::set<std::string_view>(forward.begin(), forward.end()).size(), std::size(kFocusRing));
    // Each Shift+Tab undoes one Tab.
    for (std::size_t i = forward.size() - 1; i > 0; --i) EXPECT_EQ(nextInRing(forward[i], true), forward[i - 1]);
}

// Sets are compared, so the order is free here, but a missing name fails as surely as an extra
// one.
TEST(Access, RingHoldsEveryMouseControlAndNoPictureOrLabel) {
    const std::set<std::string_view> ring(std::begin(kFocusRing), std::end(kFocusRing));
    const std::set<std::string_view> want{"play",     "Command1", "Command2", "Command3", "Command4",
                                          "Command5", "Command6", "Command7", "Command8", "Check1",
                                          "playlist", "pos"};
    EXPECT_EQ(ring, want);
}

TEST(Access, FromOutsideTheRingTabStartsAtAnEnd) {
    EXPECT_EQ(nextInRing("analyser", false), kFocusRing[0]);
    EXPECT_EQ(nextInRing("", true), kFocusRing[std::size(kFocusRing) - 1]);
    EXPECT_EQ(nextInRing("Command3", false), kFocusRing[0]);  // the last wraps to the first
}

TEST(Access, KeysOnTheFocusedControl) {
    constexpr int kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B, kSpace = 0x20, kLeft = 0x25, kZ = 'Z';
    // The role matters as much as the key: Space presses a button, plays or pauses from the list
    // and does nothing on the seek bar.
    const struct {
        ControlRole role;
        int key;
        bool shift;
        FocusKey want;
    } cases[] = {
        {ControlRole::List, kTab, false, FocusKey::Next},
        {ControlRole::SeekBar, kTab, true, FocusKey::Previous},
        {ControlRole::Button, kSpace, false, FocusKey::Press},
        {ControlRole::Button, kReturn, false, FocusKey::Press},
        {ControlRole::Check, kSpace, false, FocusKey::Press},
        {ControlRole::List, kSpace, false, FocusKey::PlayPause},
        {ControlRole::List, kReturn, false, FocusKey::None},  // the list's own Enter plays its row
        {ControlRole::SeekBar, kSpace, false, FocusKey::None},
        {ControlRole::SeekBar, kLeft, false, FocusKey::None},  // the bar steps itself
        {ControlRole::Button, kEscape, false, FocusKey::Hide},
        {ControlRole::Other, kEscape, true, FocusKey::Hide},
        {ControlRole::Button, kZ, false, FocusKey::None},  // the shortcut keys stay the core's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(focusKeyAction(c.role, c.key, c.shift), c.want);
    }
}

TEST(Access, SeekValueIsTheElapsedTimeAndFollowsASeek) {
    testing::Rig rig;
    rig.mciFile("C:\\a.wav", 120000);
    rig.player.load();
    EXPECT_EQ(seekValueText(rig.player.controls), "00:00:00");
    rig.playFile("C:\\a.wav");
    // Half of 120000 ms is 60000 ms, hence one minute. The text is right without a tick, because a
    // seek refreshes the time display itself.
    rig.player.userSeek(50);
    EXPECT_EQ(seekValueText(rig.player.controls), "00:01:00");
    rig.player.userSeek(25);
    EXPECT_EQ(seekValueText(rig.player.controls), "00:00:30");
}

// When the time text holds no time, be it a message or nothing, the bar's own value is spoken
// instead.
TEST(Access, SeekValueIsThePercentageWhileAMessageShows) {
    Controls c;
    c.seekValue = 42;
    c.timeText = kCannotPlayText;
    EXPECT_EQ(seekValueText(c), "42 %");
    c.timeText = "";
    EXPECT_EQ(seekValueText(c), "42 %");
}

}  // namespace
}  // namespace orvel::player
