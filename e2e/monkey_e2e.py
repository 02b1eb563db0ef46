"""A monkey on the real orvel3.exe window under Wine: seeded random actions (every button but
close, keys, the seek bar, presses and drags on both scroll bars and the wheel, clicks and
double-clicks on rows, drags, the Open and Save dialogs answered or cancelled, dropped files,
files handed over by a second start) over valid and broken media. Afterwards the player is alive,
answers, its rows are all names of files it was given, and it ends cleanly when closed.
The short form runs in every test run with a fixed seed; scripts/monkey runs the long one
(ORVEL_MONKEY_ACTIONS, default there 10000) with a new seed, and ORVEL_MONKEY_SEED replays a run."""
import os
import sys
from pathlib import Path

from media_corpus import corpus
from wine_harness import Check, Wine

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "player" / "win32" / "tests"))
sys.path.insert(0, str(ROOT / "player" / "res"))
from make_demo import make_demo  # noqa: E402
from player_harness import CAPTION, Player, player_output, start_player  # noqa: E402

check = Check()
actions = int(os.environ.get("ORVEL_MONKEY_ACTIONS", "150"))
# The test run takes one seed that is known to pass, so that it fails only on a change; the long
# form (scripts/monkey) takes a new one each time.
seed = int(os.environ.get("ORVEL_MONKEY_SEED", "1718073915"))
print(f"monkey seed {seed}, {actions} actions (ORVEL_MONKEY_SEED={seed} replays it)", flush=True)

with Wine("monkey") as wine:
    valid = make_demo(wine.out / "music", module_orders=2, seconds=20)
    playlist = wine.out / "music" / "demo.m3u"
    broken = corpus(wine.out / "broken", seed)
    files = valid + [playlist] + broken
    saves = wine.out / "saves"
    saves.mkdir()

    p = Player(wine, check, start_player(wine, check))
    r = wine.run(wine.exe("windriver.exe"), "monkey", "--caption", CAPTION, str(seed), str(actions), "20",
                 wine.winpath(wine.exe("orvel3.exe")), wine.winpath(saves), *[wine.winpath(f) for f in files],
                 timeout=120 + actions * 0.5)
    (wine.out / "monkey.out").write_text(r.stdout + "\n--- stderr\n" + r.stderr)
    print(r.stdout, flush=True)
    answered = check.equal(r.returncode, 0, f"the window answered after every batch of actions (seed {seed})")
    if not answered or not check.that(p.alive(), "the player is alive"):
        # After a crash Wine's debugger writes a minidump and then ends the process: that takes
        # a while on a loaded machine.
        code = p.wait_exit(180)
        words = player_output(wine).read_text(errors="replace")[-4000:]
        state = "is still running" if code is None else f"ended with exit code {code:#x}"
        print(f"the player {state}; its last words:\n{words}", flush=True)
        if report := wine.crash_report():
            print(f"the crash: {report}", flush=True)
        check.done()

    selected, rows = p.rows()
    names = {f.name for f in files} | {"orvel demo"}  # a row shows a module by its song name once read
    check.that(set(rows) <= names, f"every row names a file the player was given: {sorted(set(rows) - names)}")
    check.that(-1 <= selected < len(rows), f"the selection is a row or none ({selected} of {len(rows)})")
    wine.driver("close", "--caption", CAPTION)
    check.equal(p.wait_exit(20), 0, "closed by the system, it ends cleanly")
check.done()
