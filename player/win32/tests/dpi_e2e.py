"""orvel3.exe under Wine at 96, 144 and 192 dots per inch: the window, its controls, the skin
picture, the level meters and the list's scroll bar (as wide as the system's at that DPI) all scale
together (at 96 pixel for pixel as the layout says), read back from the real window and from
screenshots."""
import subprocess
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import CAPTION, IDC, NEAR_WHITE, Player, control, parse_children, start_player

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "res"))
from make_demo import write_module  # noqa: E402

check = Check()


def scaled(px: int, dpi: int) -> int:
    return (px * dpi + 48) // 96


def pixel(shot: Path, x: int, y: int) -> tuple[int, int, int]:
    r = subprocess.run(["convert", str(shot), "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],"
                        f"%[fx:int(255*p{{{x},{y}}}.g)],%[fx:int(255*p{{{x},{y}}}.b)]", "info:"],
                       capture_output=True, text=True, check=False)
    try:
        return tuple(int(v) for v in r.stdout.strip().split(","))  # type: ignore[return-value]
    except ValueError:
        return (-1, -1, -1)


with Wine("player-dpi") as wine:
    module = wine.out / "tune.mod"
    write_module(module, orders=40)
    try:
        for dpi in (96, 144, 192):
            wine.reg_add(r"HKCU\Control Panel\Desktop", "LogPixels", dpi, "REG_DWORD")
            wine.kill_server()  # the display's DPI is read when the session starts
            p = Player(wine, check, start_player(wine, check, wine.winpath(module)))
            fields = dict(kv.split("=", 1) for kv in wine.driver("rect", "--caption", CAPTION).stdout.split())
            w, h = map(int, fields["client"].split(","))
            check.equal((w, h), (scaled(289, dpi), scaled(191, dpi)), f"{dpi} dpi: the window scales")
            children = parse_children(wine.driver("children", "--caption", CAPTION).stdout)
            check.equal(children.get(IDC["IDC_ANALYSER"], {}).get("rect"), (scaled(8, dpi), scaled(8, dpi), scaled(80, dpi),
                                                            scaled(30, dpi)), f"{dpi} dpi: the meter area scales")
            play = dict(kv.split("=", 1) for kv in p.driver("accessible", *control(IDC["IDC_PLAY"])).stdout.split()
                        if "=" in kv).get("place", "")
            check.equal(play, f"{scaled(16, dpi)},{scaled(80, dpi)},{scaled(17, dpi)},{scaled(17, dpi)}",
                        f"{dpi} dpi: a button scales")
            # The list's place holds the list and its bar, the bar as wide as the system's bar at
            # this DPI (17 pixels at 96, scaled).
            lx, ly, lw, lh = children.get(IDC["IDC_PLAYLIST"], {}).get("rect", (0, 0, 0, 0))
            bx, by, bw, bh = children.get(IDC["IDC_PLAYLIST_BAR"], {}).get("rect", (0, 0, 0, 0))
            check.equal((lx, ly, lw + bw, lh, bx, by, bw, bh),
                        (scaled(8, dpi), scaled(120, dpi), scaled(273, dpi), scaled(60, dpi), lx + lw, ly,
                         scaled(17, dpi), lh), f"{dpi} dpi: the list and its bar share the list's place")
            time.sleep(2.0)  # the module plays: the meters draw
            ox, oy = p.origin()
            shot = wine.screenshot(f"dpi-{dpi}")
            # The skin reaches the window's corners: its lit rim at the top left, its dark lower
            # right (not the black outside the picture) near the bottom right of the picture.
            top_left = pixel(shot, ox, oy)
            check.that(sum(top_left) > 200, f"{dpi} dpi: the skin's rim at the top-left corner {top_left}")
            bottom_right = pixel(shot, ox + scaled(288, dpi) - 2, oy + scaled(183, dpi) - 2)
            check.that(sum(bottom_right) > 12, f"{dpi} dpi: the skin at its bottom-right corner {bottom_right}")
            # The meters fill their scaled areas: their right halves are lit too.
            half = p.lit(f"meters-{dpi}", scaled(10 + 40, dpi), scaled(10, dpi), scaled(36, dpi), scaled(26, dpi))
            check.that(half > 0.02, f"{dpi} dpi: the bars fill the meter's right half too (lit {half:.3f})")
            for name, (x, y, w, h) in (("seek bar", children.get(IDC["IDC_POS"], {}).get("rect", (0, 0, 1, 1))),
                                       ("list's bar", (bx, by, bw, bh))):
                white = p.share_of_colour(f"bars-{dpi}", x, y, w, h, NEAR_WHITE)
                check.that(white == 0, f"{dpi} dpi: the {name} is drawn in the skin ({white:.3f} near-white)")
            p.press(IDC["IDC_COMMAND3"])
            check.equal(p.wait_exit(20), 0, f"{dpi} dpi: closed")
    finally:
        wine.reg_add(r"HKCU\Control Panel\Desktop", "LogPixels", 96, "REG_DWORD")
        wine.kill_server()
check.done()
