"""orvel3.exe under Wine, the common dialogs driven by the test driver: Open on an m3u fills the
list, Open on an MP3 adds a row and plays it, a cancel changes nothing, one file dialog opens at a
time, and Save playlist writes the playlist's paths as CRLF lines through the same open dialog."""
import re
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import IDC, shown_rows, Player, start_player, wait_until

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "res"))
from make_demo import make_demo  # noqa: E402

check = Check()
OPEN, SAVE = IDC["IDC_COMMAND1"], IDC["IDC_COMMAND8"]
DIALOG = "Select Filename"


def choose(p: Player, path: str | None) -> None:
    """Answers the open dialog: types `path` and confirms, or cancels when it is None."""
    r = p.wine.driver("wait", "--caption", DIALOG, "--timeout", "20000")
    if not check.equal(r.returncode, 0, "the open dialog appears"):
        return
    kinds = p.wine.driver("combo", "--caption", DIALOG, "--id", "1136").stdout.strip()
    check.that(kinds.startswith("selected=0 ") and ("Sound Files" in kinds or "Winamp Playlist" in kinds),
               f"the first filter pair is preselected ({kinds!r})")
    if path is None:
        p.wine.driver("button", "--caption", DIALOG, "--id", "2")
    else:
        p.wine.driver("settext", "--caption", DIALOG, "--control", "Edit", path)
        p.wine.driver("button", "--caption", DIALOG, "--id", "1")
    p.wine.driver("gone", "--caption", DIALOG, "--timeout", "10000")


with Wine("player-dialogs") as wine:
    music = wine.out / "music"
    files = make_demo(music, module_orders=2, seconds=30)
    wav, mp3 = files[0], files[1]
    p = Player(wine, check, start_player(wine, check))

    p.press(OPEN)
    choose(p, None)
    check.equal(p.rows(), (-1, []), "cancel: the list stays empty")

    # The window is disabled under its dialog, but a posted click still reaches its buttons: it
    # opens no second file dialog inside the first (the system's dialog library crashes when
    # such a pair closes), and the first goes on as before.
    p.press(OPEN)
    wine.driver("wait", "--caption", DIALOG, "--timeout", "20000")
    p.press(SAVE)
    p.press(OPEN)
    time.sleep(2)
    check.equal(wine.driver("count", "--caption", DIALOG).stdout.strip(), "1", "one file dialog at a time")
    choose(p, None)
    check.that(p.alive() and p.rows() == (-1, []), "after it the player goes on, its list unchanged")

    p.press(OPEN)
    choose(p, wine.winpath(music / "demo.m3u"))
    check.that(wait_until(lambda: p.rows()[1] == shown_rows(files), 10),
               f"choosing the m3u fills the list {p.rows()}")
    check.equal(p.rows()[0], -1, "loading selects no row")

    mark = wine.sink_size()
    p.press(OPEN)
    choose(p, wine.winpath(mp3))
    selected, rows = p.rows()
    check.equal(rows, shown_rows(files) + [mp3.name], "choosing an MP3 adds its row at the end")
    check.equal(selected, len(rows) - 1, "and selects it: the selection follows what plays")
    check.that(p.sound_after(mark, 1.5) > 0.02, f"the chosen MP3 plays at once (rms {wine.sink_rms(mark):.3f})")

    # While a dialog of an action is open, the tick goes on: the bar moves under it, and after it.
    p.press(OPEN)
    wine.driver("wait", "--caption", DIALOG, "--timeout", "20000")
    held = p.seek_value()
    check.that(wait_until(lambda: p.seek_value() != held, 5), "the bar moves on under the Open dialog")
    choose(p, None)
    held = p.seek_value()
    check.that(wait_until(lambda: p.seek_value() != held, 3), "after the dialog the tick moves the bar still")

    saved = wine.out / "saved.m3u"
    p.press(SAVE)
    choose(p, wine.winpath(saved))
    check.that(wait_until(saved.exists, 5), "Save creates the file the dialog named, which did not exist")
    paths = [wine.winpath(music) + "\\" + f.name for f in files] + [wine.winpath(mp3)]
    lines = (saved.read_bytes() if saved.exists() else b"").decode("utf-8", "replace").split("\r\n")
    check.equal(lines[0], "#EXTM3U", "the saved playlist is an extended one")
    check.equal(lines[2:-1:2], paths, "its paths, one CRLF line each, in the list's order")
    shown = [re.sub(r"^#EXTINF:-?\d+,", "", line) for line in lines[1:-1:2]]
    check.that(all(re.match(r"#EXTINF:-?\d+,", line) for line in lines[1:-1:2]), "each after its length line")
    check.equal(shown, shown_rows(files) + [mp3.name], "which gives the title its row shows")

    wine.driver("close", "--caption", "Zorvak MP3")
    check.equal(p.wait_exit(20), 0, "closed by the system")
check.done()
