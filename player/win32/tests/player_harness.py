"""Shared steps of the player's Wine tests: start orvel3.exe, read its controls."""
from __future__ import annotations

import re
import subprocess
import time
from pathlib import Path

from wine_harness import Check, Wine

CAPTION = "Zorvak MP3"


def control_ids() -> dict[str, int]:
    """The player's control identifiers as its window code reads them (player/res/control_ids.h)."""
    header = Path(__file__).resolve().parents[2] / "res" / "control_ids.h"
    return {m[1]: int(m[2]) for m in re.finditer(r"^#define (IDC_\w+) (\d+)", header.read_text(), re.M)}


IDC = control_ids()
# The buttons have no window of their own: the window draws them, and they are found as parts of
# it by their accessible names, as a screen reader finds them.
BUTTONS = {IDC["IDC_PLAY"]: "Play", IDC["IDC_COMMAND5"]: "Pause", IDC["IDC_COMMAND2"]: "Stop",
           IDC["IDC_COMMAND4"]: "Back", IDC["IDC_COMMAND6"]: "Forward", IDC["IDC_COMMAND1"]: "Open",
           IDC["IDC_COMMAND7"]: "New playlist", IDC["IDC_COMMAND8"]: "Save playlist",
           IDC["IDC_CHECK1"]: "Randomize playlist", IDC["IDC_COMMAND3"]: "Close"}


def control(cid: int) -> list[str]:
    """The driver's arguments that name a control: a window by its id, a button by its name."""
    return ["--part", BUTTONS[cid]] if cid in BUTTONS else ["--id", str(cid)]


def focused(focus_line: str) -> int:
    """The control a `focus` line names: the window's id, or the button that has the focus."""
    words = dict(w.split("=", 1) for w in focus_line.split() if "=" in w)
    if "part" in words:
        names = {name: cid for cid, name in BUTTONS.items()}
        return names.get(focus_line.split("part=", 1)[1].strip(), -1)
    focus = words.get("focus", "none")
    return int(focus) if focus.lstrip("-").isdigit() else -1
# ImageMagick -fx: the near-white grey of the system's own controls, which the skin never shows.
NEAR_WHITE = "r>0.75 && g>0.75 && b>0.75 && abs(r-g)<0.06 && abs(g-b)<0.06"


def player_output(wine: Wine) -> Path:
    """Where the player's own output (and Wine's about it) goes."""
    return wine.out / "orvel3.out"


def start_player(wine: Wine, check: Check, *args: str, exe=None, cwd=None):
    proc = wine.start(exe or wine.exe("orvel3.exe"), *args, cwd=cwd, output=player_output(wine))
    # Not through the driver's pipes: the first programs of a Wine session start its helper
    # processes, which inherit (and keep open) their standard output.
    waiter = subprocess.Popen([str(wine.loader), str(wine.exe("windriver.exe")), "wait", "--caption", CAPTION,
                               "--timeout", "40000"], env=wine.env(), cwd=wine.out,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        code = waiter.wait(90)
    except subprocess.TimeoutExpired:
        waiter.kill()
        code = -1
    check.equal(code, 0, "the player window appears")
    return proc


def shown_rows(files) -> list[str]:
    """The rows the demo files show once their tags are read: a module by its song name, the
    rest (whose tags make_demo leaves empty) by file name."""
    return ["orvel demo" if Path(f).suffix.lower() == ".mod" else Path(f).name for f in files]


def parse_children(text: str) -> dict[int, dict]:
    """windriver's `children` lines by control id: class, (x, y, w, h), text."""
    out = {}
    for line in text.splitlines():
        if not line.startswith("child "):
            continue
        head, _, rest = line.partition(" text=")
        kv = dict(p.split("=", 1) for p in head.split()[1:])
        out[int(kv["id"])] = {"class": kv["class"], "rect": tuple(map(int, kv["rect"].split(","))), "text": rest}
    return out


class Player:
    """The running player seen through the test driver and the sound sink."""

    def __init__(self, wine: Wine, check: Check, proc):
        self.wine, self.check, self.proc = wine, check, proc

    def driver(self, *args: str, timeout: float = 60):
        return self.wine.driver(args[0], "--caption", CAPTION, *args[1:], timeout=timeout)

    def press(self, control_id: int) -> None:
        # Posted, not sent: a button may open a modal dialog and return only when it closes.
        self.driver("click", *control(control_id))

    def keys(self, *keys: str) -> None:
        """Keys sent to the list box: key preview must act on them wherever the focus is."""
        self.driver("key", "--control", "ListBox", *keys)

    def rows(self) -> tuple[int, list[str]]:
        out = self.driver("items", "--control", "ListBox").stdout.splitlines()
        selected = int(out[0].split()[0].split("=")[1]) if out else -2
        return selected, [line.split(" ", 2)[2] if line.count(" ") >= 2 else "" for line in out[1:]]

    def row_becomes(self, row: int, seconds: float = 5) -> bool:
        """After keys: a query is a sent message, which overtakes posted keys still queued behind
        a slow one (an MCI open on a loaded machine), so the selection is waited for."""
        if wait_until(lambda: self.rows()[0] == row, seconds):
            return True
        print(f"     selected row {self.rows()[0]}, want {row}")
        return False

    def seek_value(self) -> int:
        out = self.driver("scrollpos", "--id", str(IDC["IDC_POS"])).stdout.strip()
        return int(out) if out.lstrip("-").isdigit() else -1

    def origin(self) -> tuple[int, int]:
        fields = dict(kv.split("=", 1) for kv in self.driver("rect").stdout.split())
        x, y = fields["window"].split(",")[:2]
        return int(x), int(y)

    def lit(self, name: str, x: int, y: int, w: int, h: int) -> float:
        """The share of pixels that are not black in a rectangle of the window, from a screenshot."""
        ox, oy = self.origin()
        shot = self.wine.screenshot(name)
        r = subprocess.run(["convert", str(shot), "-crop", f"{w}x{h}+{ox + x}+{oy + y}", "+repage",
                            "-colorspace", "Gray", "-threshold", "3%", "-format", "%[fx:mean]", "info:"],
                           capture_output=True, text=True, check=False)
        try:
            return float(r.stdout.strip())
        except ValueError:
            return -1.0

    def share_of_colour(self, name: str, x: int, y: int, w: int, h: int, fx: str) -> float:
        """The share of pixels of a rectangle of the window for which ImageMagick's `fx` holds."""
        return self.share_in_shot(self.wine.screenshot(name), x, y, w, h, fx)

    def share_in_shot(self, shot: Path, x: int, y: int, w: int, h: int, fx: str) -> float:
        """The same, in a screenshot already taken."""
        ox, oy = self.origin()
        r = subprocess.run(["convert", str(shot), "-crop", f"{w}x{h}+{ox + x}+{oy + y}", "+repage", "-fx", fx,
                            "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"],
                           capture_output=True, text=True, check=False)
        try:
            return float(r.stdout.strip())
        except ValueError:
            return -1.0

    def alive(self) -> bool:
        return self.proc.poll() is None

    def sound_after(self, mark: int, seconds: float) -> float:
        """RMS of what reached the sink after `mark` within `seconds`."""
        time.sleep(seconds)
        return self.wine.sink_rms(mark)

    def silent_for(self, seconds: float) -> bool:
        mark = self.wine.sink_size()
        time.sleep(seconds)
        return self.wine.sink_rms(mark) < 0.01

    def falls_silent(self, within: float) -> bool:
        """A whole second of silence comes within `within` seconds: what was already buffered may
        still drain on a loaded machine, but a file that goes on playing never gives one."""
        deadline = time.monotonic() + within
        while time.monotonic() < deadline:
            if self.silent_for(1.0):
                return True
        return False

    def wait_exit(self, seconds: float) -> int | None:
        try:
            return self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return None


def seconds(text: str) -> int:
    """A time display's H:MM:SS in seconds; -1000 for what is not one."""
    try:
        h, m, s = map(int, text.split(":"))
        return h * 3600 + m * 60 + s
    except ValueError:
        return -1000


def fields(text: str) -> dict[str, str]:
    """The driver's key=value lines, its child lines left out."""
    out = {}
    for line in text.splitlines():
        key, _, value = line.partition("=")
        if key and not line.startswith("child "):
            out[key] = value
    return out


def wait_until(condition, seconds: float, step: float = 0.25) -> bool:
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(step)
    return condition()
