"""orvel3.exe under Wine, its two scroll bars: the seek bar and the list's bar are drawn in the
skin's colours (no near-white system grey in them), in the system's under high contrast and in the
skin's again after it; the list's bar follows the list however it moves (keys, the wheel, the find
box, chosen rows dragged and held above it) and moves it (a click on its track, a drag of its
thumb, the wheel over it); a click on the seek bar's track pages it and a drag of its thumb with
the real pointer seeks; a reader still reads the seek bar as a slider whose value is the elapsed
time, and the list's bar as a scroll bar."""
import os
import subprocess
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import CAPTION, IDC, NEAR_WHITE, Player, fields, seconds, start_player, wait_until

check = Check()
ROWS = 40
LENGTH = 600  # seconds of each row
LIST, BAR, POS, TIME, FIND = IDC["IDC_PLAYLIST"], IDC["IDC_PLAYLIST_BAR"], IDC["IDC_POS"], IDC["IDC_PLAYTIME"], 120
STOP = IDC["IDC_COMMAND2"]
HOME, END, CTRL_F = "0x24", "0x23", "F"
LB_GETTOPINDEX = "0x018E"
ROLE_SCROLLBAR, ROLE_SLIDER = 3, 51
# The bars' places at 96 DPI (window pixels), and the seek bar's thumb: 18 pixels on a 257-pixel
# track, so a position p puts its start at round(p * 239 / 100).
SEEK_AREA, LIST_BAR_AREA = (16, 64, 257, 9), (264, 120, 17, 60)
SEEK_FREE, SEEK_THUMB = 239, 18
TROUGH = (20, 24, 34)  # the skin's track colour
ROW = 14  # a row's height at 96 DPI
ROWS_AREA = (10, 120 + ROW, 240, 3 * ROW)  # the second to the fourth row, neither chosen nor playing
LIGHTER = "r>0.2"  # the skin's thumb against its dark track


with Wine("player-scroll-bars") as wine:
    music = wine.out / "music"
    music.mkdir()
    subprocess.run(["sox", "-q", "-n", "-r", "8000", "-b", "16", "-c", "1", str(music / "tone.wav"), "synth",
                    str(LENGTH), "sine", "440", "vol", "0.3"], check=True)
    names = [f"tone {i:02}.wav" for i in range(ROWS)]
    for n in names:  # one file under many names: a long list without megabytes of sound
        os.symlink("tone.wav", music / n)
    listing = music / "long.m3u"
    listing.write_text("".join(n + "\r\n" for n in names))

    p = Player(wine, check, start_player(wine, check, wine.winpath(listing)))
    d = p.driver
    check.that(wait_until(lambda: len(p.rows()[1]) == ROWS, 15), f"the list shows its {ROWS} rows")

    def top() -> int:
        out = d("send", LB_GETTOPINDEX, "0", "0", "--id", str(LIST)).stdout.strip()
        return int(out) if out.lstrip("-").isdigit() else -1

    def bar() -> dict[str, int]:
        return {k: int(v) for k, v in fields(d("scrollinfo", "--id", str(BAR)).stdout.replace(" ", "\n")).items()}

    def in_step(what: str) -> int:
        """The list's top row and its bar's position agree (once the list has settled)."""
        ok = wait_until(lambda: bar().get("pos") == top(), 5)
        info, t = bar(), top()
        check.that(ok, f"{what}: the bar's position {info.get('pos')} is the list's top row {t}")
        return t

    def shot_share(shot: Path, area, fx: str) -> float:
        return p.share_in_shot(shot, *area, fx)

    def pixel(shot: Path, x: int, y: int) -> tuple[int, ...]:
        ox, oy = p.origin()
        r = subprocess.run(["convert", str(shot), "-format", f"%[fx:int(255*p{{{ox + x},{oy + y}}}.r)],"
                            f"%[fx:int(255*p{{{ox + x},{oy + y}}}.g)],%[fx:int(255*p{{{ox + x},{oy + y}}}.b)]",
                            "info:"], capture_output=True, text=True, check=False)
        try:
            return tuple(int(v) for v in r.stdout.strip().split(","))
        except ValueError:
            return (-1, -1, -1)

    # The range the list gives its bar: a position per row, a page of the rows that fit whole.
    info = bar()
    page = info.get("page", 0)
    check.that(info.get("min") == 0 and info.get("max") == ROWS - 1 and 1 < page < ROWS,
               f"the list's bar spans its rows with a page of the rows shown: {info}")
    last = ROWS - page

    # Keys on the list move its top row; the bar follows.
    p.keys(END)
    check.that(p.row_becomes(ROWS - 1), "End selects the last row")
    check.equal(in_step("after End"), last, "End scrolls the list to its last page")
    shot = wine.screenshot("list-end")
    bx, by, bw, bh = LIST_BAR_AREA
    low, high = shot_share(shot, (bx, by + bh - 17, bw, 17), LIGHTER), shot_share(shot, (bx, by, bw, 17), LIGHTER)
    check.that(low > 0.5 and high == 0, f"the thumb is drawn at the bottom of the bar ({low:.2f} below, {high:.2f} above)")
    p.keys(HOME)
    check.that(p.row_becomes(0), "Home selects the first row")
    check.equal(in_step("after Home"), 0, "Home scrolls it back to the top")

    # The skin's colours: dark track, a lighter thumb, no system grey.
    shot = wine.screenshot("skin")
    for name, area in (("seek bar", SEEK_AREA), ("list's bar", LIST_BAR_AREA)):
        white = shot_share(shot, area, NEAR_WHITE)
        lit = shot_share(shot, area, LIGHTER)
        check.that(white == 0, f"the {name} has no near-white system grey ({white:.3f} of it)")
        check.that(0.03 < lit < 0.6, f"the {name} shows a lighter thumb on a dark track ({lit:.2f} of it lighter)")
    check.equal(pixel(shot, bx + 8, by + bh - 4), TROUGH, "the list's bar's track is the skin's trough below the thumb")

    # The wheel over the list, and over its bar, scrolls the list.
    d("wheel", "-1", "--id", str(LIST))
    first = in_step("after a wheel notch over the list")
    check.that(0 < first <= last, f"a notch of the wheel over the list scrolls it ({first})")
    d("wheel", "-1", "--id", str(BAR))
    second = in_step("after a wheel notch over the bar")
    check.that(second > first, f"and a notch over its bar too ({first} -> {second})")

    # The bar moves the list: a click on its track below the thumb pages down, a drag of the thumb
    # to the bottom shows the last page, a drag back to the top the first.
    p.keys(HOME)
    check.equal(in_step("Home again"), 0, "back at the top")
    d("click", "--id", str(BAR), "8", "55")
    check.equal(in_step("after a click on the track"), page, "a click below the thumb moves the list a page down")
    d("click", "--id", str(BAR), "8", "1")
    check.equal(in_step("after a click above the thumb"), 0, "a click above it a page up")
    d("drag", "--id", str(BAR), "8", "5", "8", "200")
    check.equal(in_step("after a drag of the thumb"), last, "a drag of the thumb past the bottom shows the last page")
    d("drag", "--id", str(BAR), "8", "55", "8", "-100")
    check.equal(in_step("after a drag back"), 0, "and a drag past the top the first")
    check.equal(p.rows()[0], 0, "scrolling by the bar leaves the selection where it was")

    # The find box selects a row out of sight: the list scrolls to it, the bar with it. The box
    # lies over the list's right two thirds short of the bar, as it lay short of the system's bar.
    d("chord", "--id", str(LIST), "ctrl", CTRL_F)
    check.that(wait_until(lambda: d("rect", "--id", str(FIND)).returncode == 0, 5), "Ctrl+F opens the find box")
    d("settext", "--id", str(FIND), "tone 30")
    check.that(p.row_becomes(30), "typing a row's name selects it")
    shown = in_step("after the find box")
    check.that(shown <= 30 < shown + page, f"the list shows the found row ({shown} .. {shown + page - 1})")
    box = d("rect", "--id", str(FIND)).stdout
    ox, oy = p.origin()
    x, y, w, h = map(int, fields(box.replace(" ", "\n"))["window"].split(","))
    check.equal((x - ox, x - ox + w), (8 + 273 // 3, bx), "the find box ends where the bar begins")
    d("key", "--id", str(FIND), "0x1b")

    # Chosen rows dragged and held above the list scroll it, a row a step, to its top: the last
    # row dropped there goes first, not before the row that was on top when the drag began.
    p.keys(END)
    check.that(p.row_becomes(ROWS - 1), "End selects the last row again")
    check.equal(in_step("before the drag"), last, "the list shows its last page")
    d("drag", "--id", str(LIST), "40", str((page - 1) * ROW + ROW // 2), "40", "-10", "4000")
    moved = [names[-1]] + names[:-1]
    check.that(wait_until(lambda: p.rows() == (0, moved), 10),
               f"the last row dragged above the list lands first ({p.rows()[0]}, {p.rows()[1][:3]})")
    check.equal(in_step("after the drag"), 0, "the list scrolled to its top under the held drag")
    d("chord", "--id", str(LIST), "ctrl", "Z")
    check.that(wait_until(lambda: p.rows()[1] == names, 10), "Ctrl+Z puts it back")
    p.keys(HOME)
    check.equal(in_step("Home after the drag"), 0, "and Home shows the top again")

    # A reader: the seek bar a slider named Position whose value is the time; the list's bar a scroll bar.
    seek = fields(d("accessible", "--id", str(POS)).stdout)
    check.equal((seek.get("name"), int(seek.get("role", "-1"))), ("Position", ROLE_SLIDER),
                "the seek bar is read as the slider Position")
    listbar = fields(d("accessible", "--id", str(BAR)).stdout)
    check.equal((listbar.get("name"), int(listbar.get("role", "-1"))), ("Playlist scroll bar", ROLE_SCROLLBAR),
                "the list's bar is read as a scroll bar")

    # The seek bar, while the first row plays: ten minutes long, so that it moves a percent only
    # every few seconds, even with the sound sink taking sound faster than real time.
    def thumb_start(value: int) -> int:
        return (value * SEEK_FREE + 50) // 100

    sx, sy, sw, sh = SEEK_AREA
    at = p.seek_value()
    check.that(0 <= at <= 60, f"the first row plays, a little way in ({at} %)")
    d("click", "--id", str(POS), str(min(sw - 1, thumb_start(at) + SEEK_THUMB + 8)), str(sh // 2))
    check.that(wait_until(lambda: at + 10 <= p.seek_value() <= at + 13, 5),
               f"a click on the track right of the thumb pages it ({at} -> {p.seek_value()})")

    # A drag of its thumb with the real pointer, from where it is to a quarter or three quarters,
    # whichever lies farther: the track plays on from there, and a reader reads the time it plays at.
    at = p.seek_value()
    target = 25 if at >= 50 else 75
    grab = sx + thumb_start(at) + SEEK_THUMB // 2
    drop = grab + thumb_start(target) - thumb_start(at)
    ox, oy = p.origin()
    moves = [("mousemove", ox + grab, oy + sy + sh // 2), ("mousedown", 1)]
    moves += [("mousemove", ox + grab + (drop - grab) * i // 8, oy + sy + sh // 2) for i in range(1, 9)]
    for step in moves + [("mouseup", 1)]:
        subprocess.run(["xdotool", *map(str, step)], env=wine.env(), check=False)
        time.sleep(0.05)
    check.that(wait_until(lambda: target <= p.seek_value() <= target + 3, 5),
               f"the thumb dragged from {at} % to {target} % seeks there ({p.seek_value()})")
    played = lambda: seconds(d("text", "--id", str(TIME)).stdout.strip())  # noqa: E731
    check.that(wait_until(lambda: target * LENGTH // 100 <= played() <= (target + 3) * LENGTH // 100, 5),
               f"the track plays on from {target} % of its {LENGTH} s ({played()} s)")
    before = d("text", "--id", str(TIME)).stdout.strip()
    value = fields(d("accessible", "--id", str(POS)).stdout).get("value", "")
    after = d("text", "--id", str(TIME)).stdout.strip()
    check.that(seconds(before) <= seconds(value) <= seconds(after),
               f"the seek bar's value {value!r} is the time display's ({before!r} .. {after!r})")
    p.press(STOP)

    # High contrast: both bars in the system's colours, and in the skin's again when it ends.
    print("     " + d("highcontrast", "on").stdout.replace("\n", " "))
    time.sleep(1)
    shot = wine.screenshot("high-contrast")
    for name, area in (("seek bar", SEEK_AREA), ("list's bar", LIST_BAR_AREA)):
        white = shot_share(shot, area, NEAR_WHITE)
        check.that(white > 0.6, f"high contrast: the {name} takes the system's light colours ({white:.2f} of it)")
    rows = shot_share(shot, ROWS_AREA, NEAR_WHITE)
    check.that(rows > 0.6, f"high contrast: the list's rows take the system's window colour ({rows:.2f} of them)")
    d("highcontrast", "off")
    time.sleep(1)
    shot = wine.screenshot("skin-again")
    for name, area in (("seek bar", SEEK_AREA), ("list's bar", LIST_BAR_AREA)):
        white = shot_share(shot, area, NEAR_WHITE)
        check.that(white == 0, f"after high contrast the {name} is in the skin again ({white:.3f} near-white)")
    rows = shot_share(shot, ROWS_AREA, "r<0.1 && g<0.1 && b<0.1")
    check.that(rows > 0.6, f"and the rows are on the skin's black again ({rows:.2f} of them)")
    check.equal(pixel(shot, bx + 8, by + bh - 4), TROUGH, "the list's bar's track is the skin's trough again")

    check.that(p.alive(), "the player runs on")
    wine.driver("close", "--caption", CAPTION)
    check.equal(p.wait_exit(20), 0, "closed")
check.done()
