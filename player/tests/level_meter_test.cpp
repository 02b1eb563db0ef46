// The level meter's pixels and the drawing operations beneath it.
#include "drawing.hpp"
#include "fakes.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

using testing::Rig;

// Checks what the level meter paints and the drawing operations it rests on. Each showLevel call
// puts one level into the ring state.levels at levelsPosition, moves that position on, and
// repaints two buffers: out, with a column per level, and analyser, with 13 mirrored bars.
// columnHeight reads a painted column back and expectedHeight says how tall it should be. Later
// tests cover when meterTick takes a level from the engine and when wantsLevelFeed asks for one.
// Rows count downwards, so 25 is the bottom row and a full column is 26 pixels high.
constexpr int kBase = 25;

// Lit pixels counted up from the base line, and whether anything is lit above them.
int columnHeight(const PixelBuffer& b, int x) {
    // Colour 0 counts as unlit. The count stops at 26, where the next pixel would be above row 0,
    // and the loop that looks for stray pixels then has nothing to visit.
    int h = 0;
    while (h <= kBase && pictureGetPixel(b, x, kBase - h) != 0) ++h;
    for (int y = kBase - h; y >= 0; --y) EXPECT_EQ(pictureGetPixel(b, x, y), 0u) << "x=" << x << " y=" << y;
    return h;
}

// Level 10 gives 10 / 4 + 1 = 3 and level 100 gives exactly 26; 104 would give 27 and is capped.
// Negative levels need their own case, since -1 / 4 + 1 would be 1.
int expectedHeight(int value) { return value < 0 ? 0 : std::min(value / 4 + 1, 26); }

struct LevelMeter : ::testing::Test {
    Rig rig;
    // Declared after rig because members are initialised in order and this refers into it.
    Player& player = rig.player;
    void SetUp() override { player.load(); }
};

TEST_F(LevelMeter, FirstCallDrawsTheValueInColumnZeroAndTheEmptyRingOnTheBaseLine) {
    player.showLevel(10);
    const PixelBuffer& out = player.controls.out;
    EXPECT_EQ(columnHeight(out, 0), 3);
    // The unused slots hold level 0, which still has height 0 / 4 + 1 = 1.
    for (int x = 1; x < 76; ++x) EXPECT_EQ(columnHeight(out, x), 1) << x;
    EXPECT_EQ(pictureGetPixel(out, 0, kBase), rgb(0, 0, 255));
    // Going up one row adds 20 to red and takes 10 from blue: two rows up that is 40 and 255 - 20
    // = 235.
    EXPECT_EQ(pictureGetPixel(out, 0, kBase - 2), rgb(40, 40, 235));

    const PixelBuffer& bars = player.controls.analyser;
    for (int x = 0; x < 76; ++x) {
        // Bars stand 6 pixels apart, 5 lit and 1 dark. Columns 5, 11 and so on are the gaps.
        const bool inBar = x % 6 != 5;
        EXPECT_EQ(pictureGetPixel(bars, x, kBase), inBar ? rgb(0, 0, 255) : 0u) << x;
        EXPECT_EQ(columnHeight(bars, x), inBar ? 1 : 0) << x;
    }
    EXPECT_EQ(player.state.levelsPosition, 1);
}

TEST_F(LevelMeter, AfterAFullRingColumnZeroIsTheNewestAndTheRestRunOldestFirst) {
    // After these calls the position has come round to 0. Column x shows the x-th level given, and
    // column 0 the 76th.
    for (int v = 1; v <= 76; ++v) player.showLevel(v);
    EXPECT_EQ(player.state.levelsPosition, 0);
    const PixelBuffer& out = player.controls.out;
    EXPECT_EQ(columnHeight(out, 0), expectedHeight(76));
    for (int x = 1; x < 76; ++x) EXPECT_EQ(columnHeight(out, x), expectedHeight(x)) << x;

    // Bars mirror around the seventh, each fed by history 5, 10, ... 35, ... 5.
    const int order[] = {5, 10, 15, 20, 25, 30, 35, 30, 25, 20, 15, 10, 5};
    for (int b = 0; b < 13; ++b) {
        // The last bar starts at 72 and would end at 77, so it is cut at the buffer's width of 76.
        for (int x = 6 * b; x < std::min(6 * b + 5, 76); ++x)
            EXPECT_EQ(columnHeight(player.controls.analyser, x), expectedHeight(order[b])) << "bar " << b;
    }
    EXPECT_EQ(pictureGetPixel(player.controls.analyser, 0, kBase - 1), rgb(20, 0, 245));
}

// One loud slot of the history at a time, the rest silent: only the bars that slot feeds stand
// tall, which pins the slot of every bar (a ramp of values cannot: neighbours share heights).
TEST(LevelMeterBars, EachBarShowsItsOwnSlotOfTheHistory) {
    const int order[] = {5, 10, 15, 20, 25, 30, 35, 30, 25, 20, 15, 10, 5};
    // Slot 35 feeds just the middle bar; the other six feed two bars each, one on either side.
    for (const int slot : {5, 10, 15, 20, 25, 30, 35}) {
        Rig rig;
        rig.player.load();
        // After 76 levels slot k (k >= 1) holds the k-th of them.
        for (int call = 1; call <= 76; ++call) rig.player.showLevel(call == slot ? 100 : 0);
        // Measuring the first column of a bar is enough here: level 100 gives 26 and the silent
        // slots give 1.
        for (int b = 0; b < 13; ++b) {
            EXPECT_EQ(columnHeight(rig.player.controls.analyser, 6 * b), order[b] == slot ? 26 : 1)
                << "slot " << slot << ", bar " << b;
        }
    }
}

TEST_F(LevelMeter, HeightsAtTheEdges) {
    // Levels that fit 16 bits keep their sign, so -5 draws nothing at all. 40000 does not fit and
    // becomes 0, which still lights one pixel.
    const std::pair<std::int32_t, int> cases[] = {
        {0, 1},      {3, 1},  {4, 2},  {10, 3},    {100, 26},      {104, 26},
        {32767, 26}, {-5, 0}, {-1, 0}, {40000, 1}, {INT32_MIN, 1}, {INT32_MAX, 1},  // beyond 16 bits: counted as 0
    };
    for (const auto& [level, height] : cases) {
        SCOPED_TRACE(level);
        player.showLevel(level);
        // The newest level is drawn in column 0 wherever the ring position stands, so the cases
        // can follow one another without a reset.
        const int newest = 0;
        EXPECT_EQ(columnHeight(player.controls.out, newest), height);
    }
}

TEST_F(LevelMeter, FullHeightColoursAreCappedAt255) {
    player.showLevel(100);
    // The top row is 25 above the base: blue is 255 - 250 = 5, and red would be 500 without the
    // cap.
    EXPECT_EQ(pictureGetPixel(player.controls.out, 0, 0), rgb(255, 255, 5));
    EXPECT_EQ(pictureGetPixel(player.controls.out, 0, kBase - 13), rgb(255, 255, 125));
    EXPECT_EQ(rgb(255, 255, 125), 0x7DFFFFu);
    // Components outside 0 to 255 are clamped before packing, so 300 cannot spill into the next
    // byte.
    EXPECT_EQ(rgb(300, -4, 0), 0x0000FFu);
}

TEST_F(LevelMeter, TheRingHasSeventySixSlots) {
    std::vector<int> seen;
    for (int i = 0; i < 78; ++i) {
        // The position is noted before the call, so seen[i] is the slot that level i goes into.
        seen.push_back(player.state.levelsPosition);
        player.showLevel(i);
    }
    EXPECT_EQ(seen[75], 75);
    EXPECT_EQ(seen[76], 0);
    EXPECT_EQ(seen[77], 1);
    // The array has an element 76, but the ring goes back to 0 after slot 75 and leaves it alone;
    // level 76 therefore overwrites slot 0.
    EXPECT_EQ(player.state.levels[76], 0);
    EXPECT_EQ(player.state.levels[0], 76);
}

TEST_F(LevelMeter, FedFromTheEngineOnlyForAnEngineFile) {
    rig.mciFile("C:\\a.mp3", 10);
    rig.playFile("C:\\a.mp3");
    rig.engine.level = 60;
    player.meterTick();
    // The engine reports 60, yet the file plays through MCI, so nothing enters the ring.
    EXPECT_EQ(player.state.levelsPosition, 0);
    rig.playFile("C:\\a.mod");
    // Takes away the changes that starting the file raised, so that the next call shows those of
    // meterTick alone.
    player.takeChanges();
    player.meterTick();
    EXPECT_EQ(player.state.levels[0], 60);
    EXPECT_EQ(player.takeChanges(), unsigned{kMeters});
    rig.engine.levelMissing = true;
    player.meterTick();
    // Without a level query the tick adds nothing, not even a 0: the position stays at 1.
    EXPECT_EQ(player.state.levelsPosition, 1);
}

// The feed needs a loaded engine whose library is present and can tell the level; beyond that,
// either a started engine file or a sounding engine is enough.
TEST(LevelFeed, WantedWhileAnEngineFileIsStartedOrTheEngineSounds) {
    struct Case {
        const char* name;
        bool loaded;
        const char* played;  // nullptr: nothing
        void (*then)(Rig&);  // nullptr: nothing
        bool wanted;
    };
    const Case cases[] = {
        {"no engine handle yet, though it sounds", false, nullptr,
         [](Rig& r) {
             r.engine.sounding = true;
         },
         false},
        {"loaded, nothing played", true, nullptr, nullptr, false},
        {"an engine file started", true, "C:\\a.mod", nullptr, true},
        {"an engine file at its end, not yet moved on", true, "C:\\a.mod", [](Rig& r) { r.engine.finish(); }, true},
        {"the engine sounds without a started file", true, nullptr, [](Rig& r) { r.engine.sounding = true; }, true},
        {"a library without the level query", true, "C:\\a.mod", [](Rig& r) { r.engine.levelMissing = true; }, false},
        {"the library gone", true, "C:\\a.mod", [](Rig& r) { r.engine.missing = true; }, false},
        {"an engine file the library refused", true, "C:\\bad.mod", nullptr, false},
        {"an engine file stopped", true, "C:\\a.mod", [](Rig& r) { r.player.stop(); }, false},
        {"an MCI file plays", true, "C:\\a.mp3", nullptr, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.mciFile("C:\\a.mp3", 10);
        rig.engine.unplayable.insert("C:\\bad.mod");
        if (c.loaded) rig.player.load();
        if (c.played) rig.playFile(c.played);
        // Runs last, so that it changes the state left by loading and playing; stop(), for
        // instance, needs a started file.
        if (c.then) c.then(rig);
        EXPECT_EQ(rig.player.wantsLevelFeed(), c.wanted) << c.name;
    }
}

TEST(Drawing, PaletteHasSixteenColoursAndBlackBeyond) {
    const std::pair<int, Color> cases[] = {
        {0, rgb(0, 0, 0)},
        {1, rgb(0, 0, 128)},
        {2, rgb(0, 128, 0)},
        {3, rgb(0, 128, 128)},
        {4, rgb(128, 0, 0)},
        {5, rgb(128, 0, 128)},
        {6, rgb(128, 128, 0)},
        {7, rgb(192, 192, 192)},
        {8, rgb(128, 128, 128)},
        {9, rgb(0, 0, 255)},
        {10, rgb(0, 255, 0)},
        {11, rgb(0, 255, 255)},
        {12, rgb(255, 0, 0)},
        {13, rgb(255, 0, 255)},
        {14, rgb(255, 255, 0)},
        {15, rgb(255, 255, 255)},
        {16, 0},
        {-1, 0},
    };
    for (const auto& [index, colour] : cases) EXPECT_EQ(paletteColor(index), colour) << index;
    EXPECT_EQ(paletteColor(12), 0x0000FFu);  // red sits in the low byte
}

TEST(Drawing, LinesStopShortOfTheirEndAndEverythingClips) {
    PixelBuffer b;
    // The end point is left out: x runs from 2 to 5.
    pictureLine(b, 2, 3, 6, 3, 5);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(pictureGetPixel(b, x, 3), x >= 2 && x < 6 ? 5u : 0u) << x;
    pictureLine(b, 10, 10, 13, 13, 9);
    EXPECT_EQ(pictureGetPixel(b, 12, 12), 9u);
    EXPECT_EQ(pictureGetPixel(b, 13, 13), 0u);

    PixelBuffer c;
    pictureLine(c, 72, 25, 200, 25, 1);
    pictureLine(c, -1000000, -5, 1000000, -5, 1);
    pictureSetPixel(c, 76, 0, 1);
    pictureSetPixel(c, -1, 0, 1);
    pictureFilledRectangle(c, -10, -10, 1, 1, 2);
    pictureRectangle(c, 70, 20, 90, 40, 3);
    int lit = 0;
    for (Color p : c.pixels) lit += p != 0;
    // The first line lights 72 to 75 (4), the second lies above the buffer, and the two single
    // pixels fall outside. The filled rectangle includes its far corner, leaving 2 by 2 (4). The
    // outline keeps 6 pixels of its top and 6 of its left edge, which share one corner.
    EXPECT_EQ(lit, 4 + 4 + 6 + 6 - 1);
    EXPECT_EQ(pictureGetPixel(c, 75, 25), 1u);
    EXPECT_EQ(pictureGetPixel(c, 70, 21), 3u);
    EXPECT_EQ(pictureGetPixel(c, 100, 100), 0u);

    c.background = 7;
    pictureClear(c);
    for (Color p : c.pixels) ASSERT_EQ(p, 7u);
}

}  // namespace
}  // namespace orvel::player
