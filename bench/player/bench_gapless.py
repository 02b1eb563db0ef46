"""The player through a list of steady tones into the real-time sink: each silence between two
tracks and each track's sounded length against the aims (no silence of ours between two engine
files, at most 5 ms; at most 0.3 s at any change that involves MCI; every track its whole length,
within 20 ms). The floor, measured in the same run, is the same tones in one WAV file: what the
sink and the reader of the recording make of a list with no change of file in it. Asserts nothing."""
import os
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(os.environ.get("ORVEL_SOURCE_DIR", ".")) / "player" / "win32" / "tests"))

import tone_analysis  # noqa: E402
from realtime_sink import RealTimeSink, SinkUnavailable  # noqa: E402
from wine_harness import Check, Wine  # noqa: E402

from tone_list import change_kind, describe, make_list, one_file, play_through  # noqa: E402

ROUNDS = 3
ENGINE_GAP, MCI_GAP, LENGTH = 0.005, 0.3, 0.020


def heard_in_order(tracks, tones):
    """The tracks of one pass through the list, or None when a tone is missing or out of order."""
    frequencies = [t.frequency for t in tones]
    got = [tone_analysis.nearest(t.frequency, frequencies) for t in tracks[:len(tones)]]
    return tracks[:len(tones)] if got == list(range(len(tones))) else None


def run(wine: Wine, m3u: Path, tones, label: str):
    with RealTimeSink(wine, f"pulse-{label.replace(' ', '-')}") as sink:
        tracks = play_through(wine, sink, Check(), m3u, len(tones))
    ordered = heard_in_order(tracks, tones)
    if ordered is None:
        print(f"gapless {label}: the tones were not all heard in order:")
        for line in describe(tracks, tones):
            print("    " + line)
    return ordered


try:
    with Wine("bench-gapless") as wine:
        m3u, tones = make_list(wine.out / "music")
        floor_m3u = wine.out / "music" / "floor.m3u"
        floor_m3u.write_bytes(one_file(wine.out / "music", tones).name.encode() + b"\r\n")
        floor = run(wine, floor_m3u, tones, "floor")
        rounds = [r for r in (run(wine, m3u, tones, f"round {i + 1}") for i in range(ROUNDS)) if r]
        build = wine.arch
except SinkUnavailable as e:
    print(f"gapless: skipped, no real-time sound sink on this machine ({e})")
    sys.exit(0)

print(f"gapless ({build} build, {len(rounds)} of {ROUNDS} rounds heard whole; figures are the worst round)")
if floor:
    gaps = [t.silence_before for t in floor[1:]]
    cuts = [abs(t.sounded - x.seconds) for t, x in zip(floor, tones)]
    print(f"  floor, the tones in one WAV: silence between tones at most {max(gaps) * 1000:.1f} ms, "
          f"lengths off by at most {max(cuts) * 1000:.1f} ms")
if not rounds:
    sys.exit(0)
for k, (a, b) in enumerate(zip(tones, tones[1:]), start=1):
    aim = ENGINE_GAP if a.back_end == b.back_end == "engine" else MCI_GAP
    gaps = [r[k].silence_before for r in rounds]
    worst = max(gaps)
    print(f"  silence {change_kind(a, b)}: {worst * 1000:7.1f} ms (rounds {', '.join(f'{g * 1000:.1f}' for g in gaps)}); "
          f"aim <= {aim * 1000:.0f} ms; ratio {worst / aim:.2f}")
for k, tone in enumerate(tones):
    lengths = [r[k].sounded for r in rounds]
    short = max(abs(x - tone.seconds) for x in lengths)
    print(f"  sounded {tone.path.name:16s}: {min(lengths):.3f} s of {tone.seconds} s (median "
          f"{statistics.median(lengths):.3f}); off by {short * 1000:.1f} ms; aim <= {LENGTH * 1000:.0f} ms; "
          f"ratio {short / LENGTH:.2f}")
sys.exit(0)
