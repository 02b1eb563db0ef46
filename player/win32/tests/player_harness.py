"""Shared steps of the player's Wine tests: start orvel3.exe, read its controls."""
from __future__ import annotations

import subprocess

from wine_harness import Check, Wine

CAPTION = "Zorvak MP3"


def start_player(wine: Wine, check: Check, *args: str, exe=None, cwd=None):
    proc = wine.start(exe or wine.exe("orvel3.exe"), *args, cwd=cwd)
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
