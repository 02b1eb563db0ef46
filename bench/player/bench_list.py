"""The player with a 10,000-entry playlist under Wine, in one run: from its start with the list
until the first rows show and until all do, against an empty Win32 window's start-up to its first
paint; then, while the rows' titles fill in from the tag-reading thread, how long each message
sent to the list box waits for its answer (the aim: every one within 100 ms). With
ORVEL_BENCH_BASELINE naming another orvel3.exe (an earlier build, with its dralvex.dll beside it)
its list times are printed beside. Prints figures and ratios; asserts nothing about time."""
import os
import statistics
import subprocess
import sys
import time

from wine_harness import Wine

ROWS = 10000
ROUNDS = 3
TITLE = "Bench title"


def probe(wine: Wine, *args: str) -> dict[str, float]:
    # A program that had a notification icon holds the next one's windows back for a while.
    time.sleep(4)
    r = wine.run(wine.exe("bench_window_probe.exe"), *args, timeout=400)
    out = {}
    for line in r.stdout.splitlines():
        key, _, value = line.partition(" ")
        try:
            out[key] = float(value)
        except ValueError:
            pass
    if r.returncode != 0 or not out:
        raise RuntimeError(f"probe {' '.join(args)} failed ({r.returncode}): {r.stdout} {r.stderr}")
    return out


with Wine("bench-list") as wine:
    music = wine.out / "music"
    music.mkdir()
    tone = music / "tone.wav"
    subprocess.run(["sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "2", str(tone), "synth", "2", "sine", "440"], check=True)
    for i in range(3):
        subprocess.run(["oggenc", "--quiet", "-t", f"Title {i}", "-a", "Bench", "-o", str(music / f"t{i}.ogg"),
                        str(tone)], check=True)
    subprocess.run(["oggenc", "--quiet", "-t", TITLE, "-o", str(music / "last.ogg"), str(tone)], check=True)
    listing = music / "long.m3u8"
    names = [f"t{i % 3}.ogg" for i in range(ROWS - 1)] + ["last.ogg"]
    listing.write_bytes(("\r\n".join(names) + "\r\n").encode())
    player, empty = wine.winpath(wine.exe("orvel3.exe")), wine.winpath(wine.exe("bench_window_floor.exe"))

    probe(wine, "startup", empty)  # warm the session and the file cache
    floors, runs = [], []
    for _ in range(ROUNDS):
        floors.append(probe(wine, "startup", empty)["startup_ms"])
        runs.append(probe(wine, "list", str(ROWS), TITLE, player, wine.winpath(listing)))
        wine.forget_kept_state()
    floor = statistics.median(floors)
    first = statistics.median(r["first_rows_ms"] for r in runs)
    every = statistics.median(r["all_rows_ms"] for r in runs)
    filled = statistics.median(r["filled_ms"] for r in runs)
    print(f"list of {ROWS} ({wine.arch} build): first rows shown {first:.0f} ms, all rows {every:.0f} ms after the start; "
          f"empty window to first paint {floor:.0f} ms; ratios {first / floor:.2f} and {every / floor:.2f} "
          f"(median of {ROUNDS})")
    print(f"list titles: all filled in {filled:.0f} ms after the start ({(filled - every) / ROWS:.2f} ms a row); "
          f"sent messages answered: {sum(int(r['answers']) for r in runs)}, slowest "
          f"{max(r['slowest_answer_ms'] for r in runs):.1f} ms, over 100 ms: {sum(int(r['over_100ms']) for r in runs)}")
    baseline = os.environ.get("ORVEL_BENCH_BASELINE")
    if baseline:
        old = [probe(wine, "list", str(ROWS), "-", wine.winpath(baseline), wine.winpath(listing)) for _ in range(ROUNDS)]
        print(f"list of {ROWS}, the baseline build: first rows {statistics.median(r['first_rows_ms'] for r in old):.0f} ms, "
              f"all rows {statistics.median(r['all_rows_ms'] for r in old):.0f} ms")
sys.exit(0)
