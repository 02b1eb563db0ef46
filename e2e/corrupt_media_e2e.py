"""orvel3.exe under Wine over broken media: a generated corpus of WAV, MP3, MIDI, MPEG audio
through the engine, and tracker modules, each truncated, bit-flipped, empty, header-only or with
huge declared sizes. The player starts the playlist of them and is stepped forward through it:
it never crashes, always answers, and reaches the valid file at the end and plays it.
The corpus comes from a seeded generator; ORVEL_CORRUPT_SEED replays a given one."""
import os
import random
import sys
import time
from pathlib import Path

from media_corpus import corpus
from wine_harness import Check, Wine

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "player" / "win32" / "tests"))
from player_harness import Player, start_player, wait_until  # noqa: E402

check = Check()
LOUD = 0.02

seed = int(os.environ.get("ORVEL_CORRUPT_SEED", str(random.SystemRandom().randrange(1 << 31))))
print(f"corrupt media seed {seed} (ORVEL_CORRUPT_SEED={seed} replays this corpus)", flush=True)

with Wine("corrupt-media") as wine:
    files = corpus(wine.out / "media", seed)
    m3u = wine.out / "media" / "corrupt.m3u"
    m3u.write_bytes(b"".join(wine.winpath(f).encode() + b"\r\n" for f in files))

    p = Player(wine, check, start_player(wine, check, wine.winpath(m3u)))
    # By file name, as the list's menu switches it: a module's song name would show otherwise.
    p.driver("contextmenu", "--control", "ListBox", "40", "5", "38", "38", "13")
    check.that(wait_until(lambda: p.rows()[1] == [f.name for f in files], 10),
               f"every file of the corpus is a row ({p.rows()[1]})")
    selected, rows = p.rows()

    # Forward (B) through the list; every step must be answered and must move the selection. A
    # file that cannot play is skipped by the player itself, so the selection may jump ahead, and
    # a broken file that ends at once lets the tick move on too: a B that meets such a step can
    # wrap past the end to the first rows, from where the walk goes on.
    end = len(files) - 1
    seen = [selected]
    deadline = time.monotonic() + 60
    while selected != end and time.monotonic() < deadline and p.alive():
        # A query overtakes keys still queued behind a slow open: wait for the step to show.
        before = selected
        p.keys("B")
        if not check.that(wait_until(lambda: p.rows()[0] != before, 10), f"B moves on from row {before}"):
            break
        selected = p.rows()[0]
        seen.append(selected)
    print("rows selected in turn:", seen, flush=True)
    if not check.that(p.alive(), "the player is alive after every broken file"):
        p.wait_exit(180)  # the debugger's minidump is written before the process ends
        print(wine.crash_report() or "no crash report", flush=True)
    check.equal(selected, end, "Forward reaches the valid file after the broken ones")
    mark = wine.sink_size()
    check.that(wait_until(lambda: wine.sink_rms(mark) > LOUD, 8), "the valid file at the end plays")
    check.that(wait_until(lambda: p.seek_value() > 0, 5), "the seek bar follows it")
check.done()
