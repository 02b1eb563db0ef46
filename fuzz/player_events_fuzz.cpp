// The player core driven by any sequence of events: buttons, keys, list clicks, seek values,
// ticks, dialog answers, dropped and handed-over files, and what MCI and the engine do meanwhile.
// After every event the window's state agrees with itself, and no file changed but the one a
// Save dialog chose.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "check.hpp"
#include "fakes.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace orvel::player;
using orvel::fuzz::FuzzInput;

const std::vector<std::string> kNames = {
    "C:\\m\\a.mp3",    "C:\\m\\b.wav",     "C:\\m\\c.mid", "C:\\m\\d.mod", "C:\\m\\e.xm",
    "C:\\m\\list.m3u", "C:\\m\\empty.m3u", "C:\\m",        "rel.mp3",      ""};

void consistent(const Player& p) {
    FUZZ_CHECK(p.controls.rows.size() == p.state.playlistPaths.size());
    FUZZ_CHECK(static_cast<std::size_t>(p.state.clist) == p.controls.rows.size());
    FUZZ_CHECK(p.controls.selectedRow >= -1 && p.controls.selectedRow < static_cast<int>(p.controls.rows.size()));
    FUZZ_CHECK(p.controls.seekValue >= 0 && p.controls.seekValue <= 100);
    FUZZ_CHECK(p.state.levelsPosition >= 0 && p.state.levelsPosition <= 75);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    testing::Rig rig;
    for (int i = 0; i < 3; ++i) rig.mciFile(kNames[static_cast<std::size_t>(i)], 50 + 100 * i);
    rig.files.files["C:\\m\\list.m3u"] = "a.mp3\r\nd.mod\n#x\r\ne.xm\rb.wav\r\n\r\nsub\\c.mid";
    rig.files.files["C:\\m\\empty.m3u"] = "";
    rig.files.folders["C:\\m"] = {"a.mp3", "b.wav", "list.m3u", "notes.txt"};
    Player& p = rig.player;
    p.load();
    p.activate();
    consistent(p);

    for (int step = 0; step < 400 && !in.empty() && !rig.window.ended; ++step) {
        const std::map<std::string, std::string> filesBefore = rig.files.files;
        std::string saveTarget;
        switch (in.below(32)) {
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
            p.playPause();
            break;
        case 6:
            if (in.flag()) rig.dialogs.choose(in.pick(kNames));
            p.open();
            break;
        case 7:
            p.newPlaylist();
            break;
        case 8:
            if (in.flag()) {
                saveTarget = in.flag() ? "C:\\m\\saved.m3u" : "C:\\m\\list.m3u";
                rig.dialogs.choose(saveTarget);
            }
            rig.files.failWrite = in.below(4) == 0;
            rig.files.failReplace = in.below(4) == 0;
            p.savePlaylist();
            rig.files.failWrite = rig.files.failReplace = false;
            break;
        case 9:
            p.randomSwitch(in.flag());
            break;
        case 10:
            p.selectRow(static_cast<int>(in.below(40)) - 2);
            break;
        case 11:
            p.listDoubleClick();
            break;
        case 12:
            p.listEnter();
            break;
        case 13:
            p.userSeek(in.int32());
            break;
        case 14:
        case 15:
            p.tick();
            break;
        case 16:
            rig.mci.advance(static_cast<std::int32_t>(in.below(300)));
            break;
        case 17:
            rig.engine.position = in.int32();
            break;
        case 18:
            rig.engine.finish();
            break;
        case 19:
            rig.engine.missing = in.below(4) == 0;
            break;
        case 20:
            p.keyDown(static_cast<int>(in.below(300)));
            break;
        case 21:
            p.showLevel(in.int32());
            p.meterTick();
            break;
        case 22:
            p.showPosition(in.int32());
            break;
        case 23:
            p.playSong(in.pick(kNames));
            break;
        case 24:
            p.mouseDown(in.below(8), static_cast<int>(in.below(400)) - 50, static_cast<int>(in.below(300)) - 50);
            break;
        case 25:
            p.mouseMove(in.below(8), static_cast<int>(in.below(400)) - 50, static_cast<int>(in.below(300)) - 50);
            break;
        case 26:
            p.mouseUp(in.below(8));
            break;
        case 27: {
            std::vector<std::string> dropped;
            for (std::size_t n = in.below(4), i = 0; i < n; ++i) dropped.push_back(in.pick(kNames));
            p.dropFiles(dropped);
            break;
        }
        case 28: {
            std::vector<std::string> added;
            for (std::size_t n = in.below(4), i = 0; i < n; ++i) added.push_back(in.pick(kNames));
            p.addFiles(added);
            break;
        }
        case 29:
            p.openWinampPlaylist(in.pick(kNames));
            break;
        case 30:
            p.startList(static_cast<int>(in.below(40)) - 2);
            break;
        default:
            if (in.below(8) == 0) p.closeButton();
            break;
        }
        consistent(p);
        // Only a confirmed Save writes, and only the file it named; its temporary file is gone.
        for (const auto& [path, content] : rig.files.files) {
            const auto was = filesBefore.find(path);
            if (was == filesBefore.end() || was->second != content) FUZZ_CHECK(path == saveTarget);
        }
        for (const auto& [path, content] : filesBefore) FUZZ_CHECK(rig.files.files.count(path) == 1);
    }
    return 0;
}
