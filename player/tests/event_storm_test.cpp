// Long seeded runs of mixed events: the list, its paths and the controls never disagree, and
// nothing indexes outside the list, whatever order the events come in.
#include "fakes.hpp"

#include <gtest/gtest.h>

#include <random>

namespace orvel::player {
namespace {

using testing::Rig;

void expectConsistent(const Player& p) {
    ASSERT_EQ(p.controls.rows.size(), p.state.playlistPaths.size());
    ASSERT_EQ(static_cast<std::size_t>(p.state.clist), p.controls.rows.size());
    ASSERT_GE(p.controls.selectedRow, -1);
    ASSERT_LT(p.controls.selectedRow, static_cast<int>(p.controls.rows.size()));
    ASSERT_GE(p.controls.seekValue, 0);
    ASSERT_LE(p.controls.seekValue, 100);
    ASSERT_GE(p.state.levelsPosition, 0);
    ASSERT_LE(p.state.levelsPosition, 75);
    ASSERT_GE(p.state.modTime, 0);
}

TEST(EventStorm, StateStaysConsistent) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 gen(seed);
        auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
        Rig rig;
        const char* names[] = {"C:\\m\\a.mp3", "C:\\m\\b.wav", "C:\\m\\c.mid", "C:\\m\\d.mod", "C:\\m\\e.xm", ""};
        for (int i = 0; i < 3; ++i) rig.mciFile(names[i], 50 + 100 * i);
        rig.files.files["C:\\m\\list.m3u"] = "a.mp3\r\nd.mod\n#x\r\ne.xm\rb.wav\r\n\r\nsub\\c.mid";
        rig.files.files["C:\\m\\empty.m3u"] = "";
        rig.player.load();
        rig.player.activate();

        for (int step = 0; step < 5000; ++step) {
            Player& p = rig.player;
            switch (pick(24)) {
            case 0:
                p.play();
                break;
            case 1:
                p.pause();
                break;
            case 2:
                p.stop();
                break;
            case 3:
                p.back();
                break;
            case 4:
                p.forward();
                break;
            case 5:
                rig.dialogs.choose(names[pick(6)]);
                p.open();
                break;
            case 6:
                rig.dialogs.choose(pick(2) ? "C:\\m\\list.m3u" : "C:\\m\\empty.m3u");
                p.open();
                break;
            case 7:
                p.newPlaylist();
                break;
            case 8:
                p.randomSwitch(pick(2));
                break;
            case 9:
                p.selectRow(pick(static_cast<int>(p.controls.rows.size()) + 3) - 2);
                break;
            case 10:
                p.listDoubleClick();
                break;
            case 11:
                p.userSeek(pick(120) - 10);
                break;
            case 12:
            case 13:
            case 14:
                p.tick();
                break;
            case 15:
                rig.mci.advance(pick(200));
                break;
            case 16:
                rig.engine.position = pick(140) - 20;
                break;
            case 17:
                rig.engine.finish();
                break;
            case 18:
                rig.engine.missing = pick(4) == 0;
                break;
            case 19:
                p.keyDown(pick(300) - 20);
                break;
            case 20:
                p.showLevel(static_cast<std::int32_t>(gen()));
                p.meterTick();
                break;
            case 21:
                p.showPosition(pick(130) - 10);
                break;
            case 22:
                p.playSong(names[pick(6)]);
                break;
            case 23:
                p.mouseMove(static_cast<unsigned>(pick(4)), pick(300), pick(200));
                if (pick(3) == 0) p.mouseUp(kLeftButton);
                break;
            }
            expectConsistent(p);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace orvel::player
