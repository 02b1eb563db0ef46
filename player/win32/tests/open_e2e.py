"""orvel3.exe under Wine, the Open dialog and long lists: several files chosen at once are all
added in the order given and the first plays; a playlist that cannot be read (larger than the
limit) leaves the list as it was and says so in a box naming the file and the reason; a playlist
of 40,000 entries gives 40,000 rows."""
import os
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import CAPTION, IDC, Player, start_player, wait_until

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "res"))
from make_demo import write_mp3, write_wav  # noqa: E402

check = Check()
OPEN = IDC["IDC_COMMAND1"]
DIALOG = "Select Filename"
LB_GETCOUNT = 0x018B
LOUD = 0.02


def open_dialog(p: Player) -> bool:
    p.press(OPEN)
    return check.equal(p.wine.driver("wait", "--caption", DIALOG, "--timeout", "20000").returncode, 0,
                       "the open dialog appears")


def type_and_confirm(p: Player, text: str) -> None:
    p.wine.driver("settext", "--caption", DIALOG, "--control", "Edit", text)
    p.wine.driver("post", "--caption", DIALOG, "--id", "1")


with Wine("player-open") as wine:
    music = wine.out / "Музыка"
    music.mkdir()
    write_wav(music / "b first.wav", 40)
    write_mp3(music / "a second.mp3", 40)
    write_wav(music / "c third.wav", 40)
    huge = wine.out / "huge.m3u"
    with open(huge, "wb") as f:  # sparse: past the 64 MB limit without writing it
        f.write(b"x.wav\r\n")
        f.truncate(65 * 1024 * 1024)
    big = wine.out / "big.m3u"
    big.write_bytes(b"".join(b"C:\\m\\%05d.mod\r\n" % i for i in range(40000)))

    p = Player(wine, check, start_player(wine, check))

    # Several files at once, in the order typed; the first plays.
    if open_dialog(p):
        type_and_confirm(p, wine.winpath(music))  # into the folder
        time.sleep(1.0)
        mark = wine.sink_size()
        type_and_confirm(p, '"b first.wav" "a second.mp3" "c third.wav"')
        check.equal(wine.driver("gone", "--caption", DIALOG, "--timeout", "10000").returncode, 0, "the dialog closes")
    check.that(wait_until(lambda: p.rows() == (0, ["b first.wav", "a second.mp3", "c third.wav"]), 5),
               f"all three are added in the order given, the first selected ({p.rows()})")
    check.that(p.sound_after(mark, 2.0) > LOUD, "the first plays")

    # A playlist past the size limit: the list stays, and a box says which file and why.
    if open_dialog(p):
        type_and_confirm(p, wine.winpath(huge))
        r = wine.driver("ownedbox", "--caption", CAPTION, "--timeout", "10000", "ok")
        check.equal(r.returncode, 0, "a box is shown")
        text = r.stdout.strip()
        check.that("huge.m3u" in text and "64 MB" in text, f"naming the file and the reason ({text!r})")
    check.that(wait_until(lambda: p.rows()[1] == ["b first.wav", "a second.mp3", "c third.wav"], 5),
               f"the list is as it was ({p.rows()[1]})")

    # 40,000 entries: every one a row.
    r = wine.run(wine.exe("orvel3.exe"), wine.winpath(big), timeout=120)
    check.equal(r.returncode, 0, "a second start hands the long playlist over")
    count = lambda: p.driver("send", "--control", "ListBox", str(LB_GETCOUNT), "0", "0").stdout.strip()  # noqa: E731
    check.that(wait_until(lambda: count() == "40000", 30), f"the list box holds all 40,000 rows ({count()})")
    check.that(p.alive(), "the player goes on")

    wine.driver("close", "--caption", CAPTION)
    check.equal(p.wait_exit(20), 0, "closed by the system")
check.done()
