"""orvel3.exe under Wine coming back: the close button, the end of the session and the tray's Exit
keep the list, its current row paused at its place, and shuffle in the user's application data; a
start without a file brings them back (Play goes on from the kept place, a file that has gone
since stays a row), a start with a file does as before, and a damaged state file is ignored and
replaced by a good one at the next end."""
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import CAPTION, Player, start_player, wait_until

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "res"))
from make_demo import write_wav  # noqa: E402

check = Check()
PLAY, CLOSE, RANDOM = 100, 103, 109
TIME = 112
LOUD = 0.02
WM_RBUTTONUP = 0x205
WM_QUERYENDSESSION, WM_ENDSESSION = 0x11, 0x16


def time_text(p: Player) -> str:
    return p.driver("text", "--id", str(TIME)).stdout.strip()


def state_file(wine: Wine) -> Path | None:
    found = [f / "orvel3-state.m3u8" for f in wine.kept_state_folders() if (f / "orvel3-state.m3u8").exists()]
    return found[0] if found else None


with Wine("player-coming-back") as wine:
    music = wine.out / "music"
    music.mkdir()
    names = ["one.wav", "two.wav", "gone.wav"]
    for name in names:
        write_wav(music / name, 120)
    listing = music / "list.m3u"
    listing.write_text("".join(n + "\r\n" for n in names))

    # First run: the list from the command line, the second row playing for a while, shuffle on.
    p = Player(wine, check, start_player(wine, check, wine.winpath(listing)))
    check.that(wait_until(lambda: p.rows() == (0, names), 10), f"the list plays from its first row ({p.rows()})")
    p.keys("B")
    check.that(p.row_becomes(1, 20), "Forward takes the second row")
    p.press(RANDOM)
    check.that(wait_until(lambda: time_text(p) >= "00:00:03", 30), f"the second row plays on ({time_text(p)})")
    p.press(CLOSE)
    check.equal(p.wait_exit(20), 0, "the close button ends it")
    kept = state_file(wine)
    check.that(kept is not None, "the state is kept in the user's application data")
    check.that(kept is not None and not [f for f in kept.parent.iterdir() if f.name != kept.name],
               "and nothing is left beside it")
    check.that(kept is not None and "#ORVEL3-SHUFFLE:1" in kept.read_text(encoding="utf-8"), "shuffle is kept on")
    (music / "gone.wav").unlink()

    # A start without a file: the list back, the second row current and paused at its place.
    mark = wine.sink_size()
    p = Player(wine, check, start_player(wine, check))
    check.that(wait_until(lambda: p.rows() == (1, names), 10), f"the list and its current row come back ({p.rows()})")
    held = time_text(p)
    check.that(held >= "00:00:03", f"the time display shows the kept place ({held})")
    check.that(p.silent_for(2.0), "paused: nothing sounds before Play")
    check.equal(time_text(p), held, "and the time holds")
    mark = wine.sink_size()
    p.press(PLAY)
    check.that(p.sound_after(mark, 2.0) > LOUD, "Play goes on")
    check.that(wait_until(lambda: time_text(p) > held, 10), f"from the kept place ({held} -> {time_text(p)})")
    # The file gone since is still a row; going on to it steps over it, round to the first.
    p.press(RANDOM)  # shuffle came back on: off, so Forward takes the next row
    p.keys("B")
    check.that(p.row_becomes(0, 20), "Forward steps over the gone file to the first row")

    # The end of the session keeps the state too.
    p.driver("send", str(WM_QUERYENDSESSION), "0", "0")
    p.driver("send", str(WM_ENDSESSION), "1", "0")
    check.equal(p.wait_exit(20), 0, "the end of the session ends the program")
    p = Player(wine, check, start_player(wine, check))
    check.that(wait_until(lambda: p.rows() == (0, names), 10), f"after the session's end the list is back ({p.rows()})")

    # The tray's Exit keeps it as well; a start with a file then does as before.
    r = p.driver("traymenu", str(WM_RBUTTONUP), "38", "13")
    check.equal(r.stdout.strip(), "menu", "the icon's menu opens")
    check.equal(p.wait_exit(20), 0, "its Exit ends the program")
    check.that(state_file(wine) is not None and "two.wav" in state_file(wine).read_text(encoding="utf-8"),
               "the state is kept at the tray's Exit")
    p = Player(wine, check, start_player(wine, check, wine.winpath(music / "one.wav")))
    check.that(wait_until(lambda: p.rows() == (0, ["one.wav"]), 10), f"a start with a file shows only it ({p.rows()})")
    p.press(CLOSE)
    check.equal(p.wait_exit(20), 0, "closed")

    # A damaged state file: the player starts afresh and its end writes a good one over it.
    kept = state_file(wine)
    kept.write_bytes(b"#EXTM3U\r\n#ORVEL3-STATE:1\r\n\x00\x01\x02garbage")
    p = Player(wine, check, start_player(wine, check))
    time.sleep(1.0)
    check.equal(p.rows(), (-1, []), "a damaged state file brings nothing back")
    check.that(p.alive(), "and the player runs")
    p.press(CLOSE)
    check.equal(p.wait_exit(20), 0, "closed")
    text = kept.read_bytes()
    check.that(text.startswith(b"#EXTM3U\r\n#ORVEL3-STATE:1\r\n") and b"\x00" not in text,
               f"the damaged file is replaced by a good one ({text[:40]!r})")
check.done()
