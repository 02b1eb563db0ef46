"""orvel3.exe under Wine without dralvex.dll: the window starts, WAV and MP3 still play through
MCI, and a module row (which only the missing library could play) is stepped over by the tick
instead of crashing or hanging the player."""
import shutil
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import IDC, Player, start_player, wait_until

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "res"))
from make_demo import make_demo  # noqa: E402

check = Check()

with Wine("player-no-engine") as wine:
    files = make_demo(wine.out / "music", module_orders=2, seconds=30)
    alone = wine.out / "alone"
    alone.mkdir()
    shutil.copy(wine.exe("orvel3.exe"), alone / "orvel3.exe")
    check.that(not (alone / "dralvex.dll").exists(), "no dralvex.dll beside this copy")

    mark = wine.sink_size()
    p = Player(wine, check, start_player(wine, check, wine.winpath(wine.out / "music" / "demo.m3u"),
                                         exe=alone / "orvel3.exe", cwd=alone))
    check.that(p.sound_after(mark, 2.5) > 0.02, "the WAV plays without the library")

    mark = wine.sink_size()
    p.keys("B")
    check.that(p.row_becomes(1), "B: the MP3 row")
    check.that(p.sound_after(mark, 3.0) > 0.02, "the MP3 plays without the library")

    # The module row: the engine cannot be asked whether it plays, so the tick moves on, once a
    # second, to the next entry (wrapping to the WAV), which plays.
    p.keys("B", "B")
    check.that(wait_until(lambda: p.rows()[0] == 0, 6), f"the tick steps over the module row ({p.rows()[0]})")
    mark = wine.sink_size()
    check.that(p.sound_after(mark, 2.0) > 0.02, "and the WAV it reached plays")
    check.that(p.alive(), "no crash")

    wine.driver("close", "--caption", "Zorvak MP3")
    check.equal(p.wait_exit(20), 0, "closed by the system, which shuts the missing engine down quietly")

    # A sound file on the command line ("Open with"), its path holding spaces, plays at once.
    spaced = wine.out / "my music" / "an arpeggio.wav"
    spaced.parent.mkdir()
    shutil.copy(files[0], spaced)
    mark = wine.sink_size()
    p = Player(wine, check, start_player(wine, check, wine.winpath(spaced), exe=alone / "orvel3.exe", cwd=alone))
    check.that(p.sound_after(mark, 2.5) > 0.02, "orvel3.exe FILE plays the file, spaces and all")
    check.equal(p.rows(), (0, [spaced.name]), "and adds it to the list as its selected row")
    p.press(IDC["IDC_COMMAND3"])
    check.equal(p.wait_exit(20), 0, "the close button ends it")
check.done()
