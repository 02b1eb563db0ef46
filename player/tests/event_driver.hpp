// Events for the player core over the fakes, one after another, each drawn from a source of
// choices: the event storm test draws from a seeded series, the events fuzz target from its input.
#pragma once

#include "fakes.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvel::player::testing {

// What the events name: sound files for both back-ends, playlists, a folder, a relative name, none.
inline const std::vector<std::string> kEventFiles = {
    "C:\\m\\a.mp3",    "C:\\m\\b.wav",     "C:\\m\\c.mid", "C:\\m\\d.mod", "C:\\m\\e.xm",
    "C:\\m\\list.m3u", "C:\\m\\empty.m3u", "C:\\m",        "rel.mp3",      ""};

// A loaded, active player whose MCI opens the first three files and whose disk holds the two
// playlists and the folder.
inline void stageEvents(Rig& rig) {
    for (std::size_t i = 0; i < 3; ++i) rig.mciFile(kEventFiles[i], static_cast<std::int32_t>(50 + 100 * i));
    rig.files.files["C:\\m\\list.m3u"] = "a.mp3\r\nd.mod\n#x\r\ne.xm\rb.wav\r\n\r\nsub\\c.mid";
    rig.files.files["C:\\m\\empty.m3u"] = "";
    rig.files.folders["C:\\m"] = {"a.mp3", "b.wav", "list.m3u", "notes.txt"};
    rig.player.load();
    rig.player.activate();
}

// The first thing in the window's state that disagrees with the rest, or nullptr: the list, its
// paths and the controls agree, and nothing indexes outside the list.
inline const char* brokenInvariant(const Player& p) {
    if (p.controls.rows.size() != p.state.playlistPaths.size()) return "as many paths as rows";
    if (p.controls.selectedRow < -1 || p.controls.selectedRow >= static_cast<int>(p.controls.rows.size()))
        return "the selection is a row or none";
    if (p.controls.seekValue < 0 || p.controls.seekValue > 100) return "the seek bar within 0 to 100";
    if (p.state.levelsPosition < 0 || p.state.levelsPosition > 75) return "the level ring position within 0 to 75";
    return nullptr;
}

// Only a confirmed Save writes, and only the file it named; its temporary file is gone.
inline bool onlySaveTargetChanged(const std::map<std::string, std::string>& before,
                                  const std::map<std::string, std::string>& after, const std::string& saveTarget) {
    for (const auto& [path, content] : after) {
        const auto was = before.find(path);
        if ((was == before.end() || was->second != content) && path != saveTarget) return false;
    }
    for (const auto& entry : before)
        if (!after.count(entry.first)) return false;
    return true;
}

// Runs one event drawn from `in` (below(n), flag(), int32(), pick(choices)) and answers the file a
// confirmed Save dialog named, if any. Without `mayClose` the close button is never pressed, so
// the run can go on as long as the caller likes.
template <typename Source>
std::string runOneEvent(Rig& rig, Source& in, bool mayClose = true) {
    Player& p = rig.player;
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
        if (in.flag()) rig.dialogs.choose(in.pick(kEventFiles));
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
        p.mciNotice(static_cast<MciNotice>(in.below(4)), in.below(4));
        p.engineNotice(in.below(2) == 0 ? EngineNotice::Ended : EngineNotice::NextStarted);
        break;
    case 23:
        rig.engine.queues = in.below(2) == 0;
        p.queueNext();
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
        for (std::size_t n = in.below(4), i = 0; i < n; ++i) dropped.push_back(in.pick(kEventFiles));
        p.dropFiles(dropped);
        break;
    }
    case 28: {
        std::vector<std::string> added;
        for (std::size_t n = in.below(4), i = 0; i < n; ++i) added.push_back(in.pick(kEventFiles));
        p.addFiles(added);
        break;
    }
    case 29:
        p.openWinampPlaylist(in.pick(kEventFiles));
        break;
    case 30:
        p.startList(static_cast<int>(in.below(40)) - 2);
        break;
    default:
        if (in.below(8) == 0 && mayClose) p.closeButton();
        break;
    }
    return saveTarget;
}

}  // namespace orvel::player::testing
