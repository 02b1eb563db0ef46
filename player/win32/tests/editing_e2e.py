"""orvel3.exe under Wine editing its list: Delete removes the chosen rows, Ctrl+Up and Ctrl+Down
move them, Ctrl+Z undoes each, a drag drops them at a new place, the list's menu removes and
moves; the playing row removed plays on, and Forward then goes to the row that followed it."""
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import CAPTION, Player, start_player, wait_until

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "res"))
from make_demo import write_wav  # noqa: E402

check = Check()
LOUD = 0.02
UP, DOWN, DELETE, ENTER = "38", "40", "46", "13"
ROW = 14  # a row's height in pixels at 96 DPI: the font's height and one


def rows_become(p: Player, want: list[str], selected: int, what: str) -> None:
    ok = wait_until(lambda: p.rows() == (selected, want), 10)
    check.that(ok, f"{what}: {want}, row {selected} selected ({p.rows()})")


with Wine("player-editing") as wine:
    music = wine.out / "music"
    music.mkdir()
    names = ["a.wav", "b.wav", "c.wav", "d.wav"]
    for n in names:
        write_wav(music / n, 120)
    listing = music / "four.m3u"
    listing.write_text("".join(n + "\r\n" for n in names))

    p = Player(wine, check, start_player(wine, check, wine.winpath(listing)))
    rows_become(p, names, 0, "the list plays from its first row")

    p.keys(DOWN)
    rows_become(p, names, 1, "Down selects the second row")
    p.keys(DELETE)
    rows_become(p, ["a.wav", "c.wav", "d.wav"], 1, "Delete removes it")
    p.driver("chord", "--control", "ListBox", "ctrl", "Z")
    rows_become(p, names, 1, "Ctrl+Z brings it back")
    p.driver("chord", "--control", "ListBox", "ctrl", DOWN)
    rows_become(p, ["a.wav", "c.wav", "b.wav", "d.wav"], 2, "Ctrl+Down moves it down")
    p.driver("chord", "--control", "ListBox", "ctrl", UP, UP)
    rows_become(p, ["b.wav", "a.wav", "c.wav", "d.wav"], 0, "Ctrl+Up twice moves it to the top")
    p.driver("chord", "--control", "ListBox", "ctrl", "Z", "Z", "Z")
    rows_become(p, names, 1, "undone step by step")

    # The playing row removed: it plays on; Forward then takes the row that followed it.
    p.keys(UP)
    rows_become(p, names, 0, "Up selects the playing row")
    p.keys(DELETE)
    rows_become(p, ["b.wav", "c.wav", "d.wav"], 0, "Delete removes the playing row")
    mark = wine.sink_size()
    check.that(p.sound_after(mark, 1.5) > LOUD, "and it plays on")
    p.keys(DOWN, DOWN)
    rows_become(p, ["b.wav", "c.wav", "d.wav"], 2, "the selection moves away")
    p.keys("B")
    rows_become(p, ["b.wav", "c.wav", "d.wav"], 0, "Forward goes to the row that followed the removed one")

    # What plays is marked apart from the selection: its row in amber, the selected one not.
    p.keys(DOWN)
    rows_become(p, ["b.wav", "c.wav", "d.wav"], 1, "the selection moves to the second row")
    time.sleep(0.5)
    amber = "r>0.8 && g>0.55 && g<0.9 && b<0.4"
    playing = p.share_of_colour("marked", 8, 121, 120, 10, amber)
    chosen = p.share_of_colour("marked", 8, 121 + ROW, 120, 10, amber)
    check.that(playing > 0.02, f"the playing row is marked ({playing:.3f} of it amber)")
    check.that(chosen < 0.005, f"the selected row is not ({chosen:.3f})")
    p.keys(UP)
    rows_become(p, ["b.wav", "c.wav", "d.wav"], 0, "back on the playing row")

    # A drag of the selected first row below the last.
    p.driver("drag", "--control", "ListBox", "40", "5", "40", "58")
    rows_become(p, ["c.wav", "d.wav", "b.wav"], 2, "the dragged row drops at the end")

    # The list's menu: from nothing, Down is its first item (Play), then Remove, Move up, Move down.
    p.keys(UP, UP)
    rows_become(p, ["c.wav", "d.wav", "b.wav"], 0, "Up selects the first row")
    r = p.driver("contextmenu", "--control", "ListBox", "40", "5", DOWN, DOWN, DOWN, DOWN, ENTER)
    check.equal(r.stdout.strip(), "menu", "the list's menu opens")
    rows_become(p, ["d.wav", "c.wav", "b.wav"], 1, "its Move down moves the row")
    p.driver("contextmenu", "--control", "ListBox", "40", "5", DOWN, DOWN, ENTER)
    rows_become(p, ["c.wav", "b.wav"], 0, "its Remove on the row right-clicked removes it")
    p.driver("chord", "--control", "ListBox", "ctrl", "Z")
    rows_become(p, ["d.wav", "c.wav", "b.wav"], 0, "and Ctrl+Z brings it back")

    check.that(p.alive(), "the player runs on")
    wine.driver("close", "--caption", CAPTION)
    check.equal(p.wait_exit(20), 0, "closed")
check.done()
